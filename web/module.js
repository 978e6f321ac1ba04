// The interpreter's WebAssembly and its calls: a script's run kept open as
// a session, which gives its summary, its downloads, any line's steps, and
// judges a place; an exercise sheet; the module's source. Each session has
// a fresh instance of the module, with its own memory. It takes
// emscripten's factory, creer_arbre_script, and the module's bytes from the
// page.
const module_arbre = ((fabrique) => {
  'use strict';
  const donnees = (id) => document.getElementById(id).textContent;

  // Decoded and compiled once, off the main thread.
  performance.mark('arbre:script');
  const compile = (() => {
    const b64 = donnees('donnees-module');
    const octets = typeof Uint8Array.fromBase64 === 'function' ? Uint8Array.fromBase64(b64) : Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const m = new WebAssembly.Module(octets);
    performance.measure('arbre:module', 'arbre:script');
    return m;
  })();
  const instance = (options) =>
    fabrique({
      ...options,
      instantiateWasm(imports, recevoir) {
        const i = new WebAssembly.Instance(compile, imports);
        recevoir(i, compile);
        return i.exports;
      },
    });

  // The NUL-terminated UTF-8 string at p in m's memory.
  function chaine(m, p) {
    return p === 0 ? '' : new TextDecoder().decode(m.HEAPU8.subarray(p, m.HEAPU8.indexOf(0, p)));
  }

  // texte in m's memory, NUL-terminated: its address and its length in bytes.
  function copier(m, texte) {
    const octets = new TextEncoder().encode(texte);
    const p = m._malloc(octets.length + 1);
    m.HEAPU8.set(octets, p);
    m.HEAPU8[p + octets.length] = 0;
    return [p, octets.length];
  }
  // The string of the heap at p, which it frees.
  function prendre(m, p) {
    const t = chaine(m, p);
    if (p !== 0) m._free(p);
    return t;
  }
  // A JSON line of the module's, or null for none.
  const json = (texte) => (texte === '' ? null : JSON.parse(texte));

  const echec_pile = "La pile du navigateur est épuisée : l'arbre est trop profond pour lui. L'exécution suivante repart d'un arbre vide.";
  const echec_memoire = (e) => `La mémoire du navigateur est épuisée (${e}). L'exécution suivante repart d'un arbre vide.`;

  // A run of texte kept open, with -e if etapes, its last command's steps
  // kept if suivre: what it wrote, in order, each line marked as output or
  // problem; its summary (bilan: statut, cardinal, hauteur, the command
  // lines, the last one, what it did, the tree at the end as its layout),
  // and the questions that the module answers about it. A run that fails
  // says why (echec), has no command to step through, and answers nothing;
  // nor does a run closed (fermer).
  async function une_session(texte, etapes, suivre, avl) {
    let sortie = [];
    const lignes = sortie;
    const ecrire = (probleme) => (l) => sortie.push({ texte: `${l}\n`, probleme });
    const r = { lignes, statut: null, cardinal: null, hauteur: null, commandes: [], derniere: 0, titre: '', recit: '', touches: [], ordre: [], arbre: null };
    let m;
    let s = 0;
    try {
      m = await instance({ print: ecrire(false), printErr: ecrire(true) });
      const [p, n] = copier(m, texte);
      s = m._ouvrir(p, n, etapes ? 1 : 0, avl ? 1 : 0, suivre ? 1 : 0);
      m._free(p);
      if (s === 0) throw new Error('Echec malloc');
      Object.assign(r, json(prendre(m, m._bilan(s))));
      r.recit = r.recit.trimEnd();
      r.commandes = r.lignes;
      r.lignes = lignes;
    } catch (e) {
      r.statut = e && e.name === 'ExitStatus' ? e.status : 1; // "Echec malloc", then exit
      r.pile_epuisee = e instanceof RangeError;
      if (!(e && e.name === 'ExitStatus')) r.echec = e instanceof RangeError ? echec_pile : echec_memoire(e);
      return { ...r, pas: () => null, svg: () => '', forest: () => '', place: () => null, juger: () => null, fermer() {} };
    }
    // The second run that gives a line's steps goes forward, and starts
    // again for a line at or before the last one it gave: what it writes up
    // to the line asked for is the script's output up to that line.
    let avance = null;
    let ecrit = [];
    let casse = false; // a run that exhausted the browser's stack, given up
    const questions = {
      // The steps of the command of line ligne, one JSON object a line,
      // the last {"fin":true,...}; the output up to that line.
      pas(ligne) {
        if (s === 0) return null;
        if (ligne === r.derniere && suivre) return { flux: prendre(m, m._pas(s, ligne)), lignes };
        if (casse) return { flux: '', lignes: [], sans_pas: true };
        if (avance !== null && avance >= ligne) ecrit = [];
        avance = ligne;
        sortie = ecrit;
        try {
          return { flux: prendre(m, m._pas(s, ligne)), lignes: [...ecrit] };
        } catch (e) {
          if (!(e instanceof RangeError)) throw e;
          casse = true;
          return { flux: '', lignes: [...ecrit], sans_pas: true };
        } finally {
          sortie = [];
        }
      },
      svg: () => (s === 0 ? '' : prendre(m, m._svg(s))),
      forest: () => (s === 0 ? '' : prendre(m, m._forest(s))),
      // Where a would go in the tree at the end: {present, parent, cote}.
      place: (a) => (s === 0 ? null : json(prendre(m, m._place(s, a)))),
      // A learner's place for a below the record parent (0 for the root's
      // place), on side cote: {juste, noeud, regle}.
      juger: (a, parent, cote) => (s === 0 ? null : json(prendre(m, m._juger(s, a, parent, cote === 'gauche' ? 1 : -1)))),
      fermer() {
        if (s !== 0) m._fermer(s);
        s = 0;
      },
    };
    return { ...r, ...questions };
  }

  // Traced, a deep walk needs more of the browser's stack than the walk
  // alone: a run that exhausts it is made again untraced (sans_pas).
  async function ouvrir(texte, etapes = false, suivre = true, avl = false) {
    const r = await une_session(texte, etapes, suivre, avl);
    if (!r.pile_epuisee || !suivre) return r;
    return { ...(await une_session(texte, etapes, false, avl)), sans_pas: true };
  }

  // What arbre-script --exercices graine writes, line by line; with -a if
  // avl.
  async function exercices(graine, avl = false) {
    const lignes = [];
    const m = await instance({ print: (l) => lignes.push(l), printErr: (l) => lignes.push(l) });
    if (m._exercices(graine, avl ? 1 : 0) !== 0) throw new Error(lignes.join('\n'));
    return lignes;
  }

  // The text of a module source file that the steps name, as it was built
  // into the module, null for none; read from a module of its own, once.
  let module_sources = null;
  const sources = new Map();
  async function source(nom) {
    if (!sources.has(nom)) {
      module_sources ??= await instance({});
      const m = module_sources;
      const [p] = copier(m, nom);
      const t = m._source(p);
      m._free(p);
      sources.set(nom, t === 0 ? null : chaine(m, t));
    }
    return sources.get(nom);
  }

  return { ouvrir, exercices, source };
})(creer_arbre_script);
