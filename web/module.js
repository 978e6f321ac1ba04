// The interpreter's WebAssembly and its calls: a script's run kept open as
// a session, which gives its summary, its downloads, any line's steps, and
// judges a place, or a node clicked as its last command's answer; an
// exercise sheet and the reading of its answers; the module's source. Each
// session has a fresh instance of the module, with its own memory. It
// takes emscripten's factory, creer_arbre_script, and the module's bytes
// from the page.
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
  const echec_module =
    "La mémoire de la page est épuisée : le script demande plus que les 64 Mio qu'elle donne à une exécution. L'exécution suivante repart d'un arbre vide.";
  // The module ends its run only when its memory runs out, after "Echec
  // malloc".
  const sortie_du_module = (e) => e?.name === 'ExitStatus';

  // A run of texte kept open, with -e if etapes, on an AVL if avl, its last
  // command's steps kept if suivre, each command's counts if compter
  // (comptes: [line, comparisons, rotations, height]): what it wrote, in
  // order, each line marked as output or problem; its summary (bilan: statut, cardinal, hauteur, the command
  // lines, the last one, what it did, the tree at the end as its layout,
  // and when that is empty the first tree that a command left: premier),
  // and the questions that the module answers about it. A run that fails
  // says why (echec), has no command to step through, and answers nothing;
  // nor does a run closed (fermer).
  async function une_session(texte, etapes, suivre, avl, compter) {
    let sortie = [];
    const lignes = sortie;
    const ecrire = (probleme) => (l) => sortie.push({ texte: `${l}\n`, probleme });
    const r = { lignes, statut: null, cardinal: null, hauteur: null, commandes: [], derniere: 0, titre: '', recit: '', touches: [], ordre: [], arbre: null };
    let m;
    let s = 0;
    try {
      m = await instance({ print: ecrire(false), printErr: ecrire(true) });
      const [p, n] = copier(m, texte);
      s = m._ouvrir(p, n, etapes ? 1 : 0, avl ? 1 : 0, suivre ? 1 : 0, compter ? 1 : 0);
      m._free(p);
      if (s === 0) throw new Error('Echec malloc');
      Object.assign(r, json(prendre(m, m._bilan(s))));
      r.recit = r.recit.trimEnd();
      r.commandes = r.lignes;
      r.lignes = lignes;
    } catch (e) {
      r.statut = sortie_du_module(e) ? e.status : 1;
      r.pile_epuisee = e instanceof RangeError;
      r.echec = e instanceof RangeError ? echec_pile : sortie_du_module(e) ? echec_module : echec_memoire(e);
      return { ...r, pas: () => null, svg: () => '', forest: () => '', place: () => null, juger: () => null, verdict: () => null, juger_cas: () => null, fermer() {} };
    }
    // The second run that gives a line's steps goes forward, and starts
    // again for a line at or before the last one it gave: what it writes up
    // to the line asked for is the script's output up to that line.
    let avance = null;
    let ecrit = [];
    let casse = false; // a run that exhausted the browser's stack or the memory, given up
    let sans_memoire = false; // the memory, which leaves the module no more to give
    // f's answer, or sinon once the module's memory has run out.
    const sauf_memoire = (f, sinon) => {
      if (s === 0 || sans_memoire) return sinon;
      try {
        return f();
      } catch (e) {
        if (!sortie_du_module(e)) throw e;
        sans_memoire = casse = true;
        return sinon;
      }
    };
    const questions = {
      // The steps of the command of line ligne, one JSON object a line,
      // the last {"fin":true,...}; the output up to that line.
      pas(ligne) {
        if (s === 0) return null;
        if (ligne === r.derniere && suivre) return { flux: prendre(m, m._pas(s, ligne)), lignes };
        if (casse) return { flux: '', lignes: [], sans_pas: true, sans_memoire };
        if (avance !== null && avance >= ligne) ecrit = [];
        avance = ligne;
        sortie = ecrit;
        try {
          return { flux: prendre(m, m._pas(s, ligne)), lignes: [...ecrit] };
        } catch (e) {
          if (!(e instanceof RangeError) && !sortie_du_module(e)) throw e;
          casse = true;
          sans_memoire = sortie_du_module(e);
          return { flux: '', lignes: [...ecrit], sans_pas: true, sans_memoire };
        } finally {
          sortie = [];
        }
      },
      svg: () => sauf_memoire(() => prendre(m, m._svg(s)), ''),
      forest: () => sauf_memoire(() => prendre(m, m._forest(s)), ''),
      // Where a would go in the tree at the end: {present, parent, cote}.
      place: (a) => sauf_memoire(() => json(prendre(m, m._place(s, a))), null),
      // A learner's place for a below the record parent (0 for the root's
      // place), on side cote: {juste, noeud, regle}.
      juger: (a, parent, cote) => sauf_memoire(() => json(prendre(m, m._juger(s, a, parent, cote === 'gauche' ? 1 : -1))), null),
      // A node clicked, by identity (0 for "aucun"), as the next of the
      // last command's answer after the identities donnees:
      // {juste, regle}.
      verdict: (donnees, clic) =>
        sauf_memoire(() => {
          const p = m._malloc(4 * donnees.length + 4);
          new Int32Array(m.HEAPU8.buffer, p, donnees.length).set(donnees);
          const v = json(prendre(m, m._verdict(s, p, donnees.length, clic)));
          m._free(p);
          return v;
        }, null),
      // A learner's answer to the last command's first rebalancing: the
      // record noeud and the case cas ('gauche-droite'): {juste, noeud, regle}.
      juger_cas: (noeud, cas) =>
        sauf_memoire(() => {
          const [p] = copier(m, cas);
          const t = prendre(m, m._juger_cas(s, noeud, p));
          m._free(p);
          return json(t);
        }, null),
      fermer() {
        if (s !== 0) m._fermer(s);
        s = 0;
      },
    };
    return { ...r, ...questions };
  }

  // Traced, a deep walk needs more of the browser's stack than the walk
  // alone: a run that exhausts it is made again untraced (sans_pas), and
  // without its counts (sans_comptes).
  async function ouvrir(texte, etapes = false, suivre = true, avl = false, compter = false) {
    const r = await une_session(texte, etapes, suivre, avl, compter);
    if (!r.pile_epuisee || !(suivre || compter)) return r;
    return { ...(await une_session(texte, etapes, false, avl, false)), sans_pas: suivre, sans_comptes: compter };
  }

  // What arbre-script --exercices graine writes, line by line; with -a if
  // avl.
  async function exercices(graine, avl = false) {
    const lignes = [];
    const m = await instance({ print: (l) => lignes.push(l), printErr: (l) => lignes.push(l) });
    if (m._exercices(graine, avl ? 1 : 0) !== 0) throw new Error(lignes.join('\n'));
    return lignes;
  }

  // What balancing saves, as the module counts it anew: the measures of
  // the curves (mesures: series, n, hauteur, comparaisons as totals) and
  // the picture that arbre-script --courbes draws (svg).
  async function courbes() {
    const m = await instance({});
    return { mesures: json(prendre(m, m._courbes(0))), svg: prendre(m, m._courbes(1)) };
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

  // The words of a learner's answer texte to commande, as the module reads
  // them: numbers and "aucun"; null when it holds none.
  async function reponse(texte, commande) {
    const m = (module_sources ??= await instance({}));
    const [p] = copier(m, texte);
    const [q] = copier(m, commande);
    const mots = prendre(m, m._reponse(p, q));
    m._free(p);
    m._free(q);
    return mots === '' ? null : mots.split(' ');
  }

  return { ouvrir, exercices, source, reponse, courbes };
})(creer_arbre_script);
