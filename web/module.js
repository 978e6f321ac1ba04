// The interpreter's WebAssembly and its calls: a script run, the steps of
// one of its commands, an exercise sheet, the module's source. Each run has
// a fresh instance of the module, with its own memory. It takes emscripten's
// factory, creer_arbre_script, and the page's data blocks.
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

  // The lines of the script that hold a command (1-based), as arbre-script
  // reads them: not blank, not a comment.
  function commandes(texte) {
    const v = [];
    texte.split('\n').forEach((ligne, i) => {
      const mots = ligne.replace(/^\uFEFF/, '').replace(/\r$/, '').replace(/^[ \t]+/, '');
      if (mots !== '' && !mots.startsWith('#')) v.push(i + 1);
    });
    return v;
  }

  // Runs texte once: what it wrote, in order, each line marked as output or
  // problem; its status; the tree's size and height at the end, and its
  // drawing as SVG and forest, with what the command of line ligne touched
  // (none for 0); that command's story and, if avec_pas, its steps' stream.
  async function une_fois(texte, etapes, ligne, avec_pas) {
    const lignes = [];
    const r = { lignes, statut: null, cardinal: null, hauteur: null, svg: '', tex: '', recit: '', flux: '' };
    const ecrire = (probleme) => (l) => lignes.push({ texte: `${l}\n`, probleme });
    try {
      const m = await instance({ print: ecrire(false), printErr: ecrire(true) });
      const octets = new TextEncoder().encode(texte);
      // The size and height, then the four strings' addresses, then the script.
      const p = m._malloc(octets.length + 24);
      m.HEAPU8.fill(0, p, p + 24);
      m.HEAPU8.set(octets, p + 24);
      try {
        r.statut = m._executer_texte(p + 24, octets.length, etapes ? 1 : 0, p, p + 8, ligne, avec_pas ? 1 : 0);
        [r.cardinal, r.hauteur] = m.HEAP32.subarray(p >> 2, (p >> 2) + 2);
        const [svg, tex, recit, flux] = m.HEAPU32.subarray((p + 8) >> 2, ((p + 8) >> 2) + 4);
        r.svg = chaine(m, svg);
        r.tex = chaine(m, tex);
        r.recit = chaine(m, recit).trimEnd();
        r.flux = chaine(m, flux);
      } catch (e) {
        if (e && e.name === 'ExitStatus') r.statut = e.status; // "Echec malloc", then exit
        else throw e;
      }
    } catch (e) {
      r.statut = 1;
      r.pile_epuisee = e instanceof RangeError;
      r.echec =
        e instanceof RangeError
          ? "La pile du navigateur est épuisée : l'arbre est trop profond pour lui. L'exécution suivante repart d'un arbre vide."
          : `La mémoire du navigateur est épuisée (${e}). L'exécution suivante repart d'un arbre vide.`;
    }
    return r;
  }

  // Traced, a deep walk needs more of the browser's stack than the walk
  // alone: a run that exhausts it is made again untraced (sans_pas).
  async function executer(texte, etapes, ligne, avec_pas) {
    const r = await une_fois(texte, etapes, ligne, avec_pas);
    if (!r.pile_epuisee || ligne === 0) return r;
    return { ...(await une_fois(texte, etapes, 0, false)), sans_pas: true };
  }

  // The whole script: its output, status, size and height; its command
  // lines; the tree at the end, with what the last command touched, and
  // that command's story. No steps: they come when the learner steps.
  async function lancer(texte, etapes) {
    const lignes = commandes(texte);
    return { ...(await executer(texte, etapes, lignes.at(-1) ?? 0, false)), commandes: lignes };
  }

  // The command of line ligne (1-based), run where the script stands before
  // it: the script's output up to it, the tree after it with what it
  // touched, its story and its steps' stream.
  function commande(texte, etapes, ligne) {
    return executer(texte.split('\n').slice(0, ligne).join('\n'), etapes, ligne, true);
  }

  // The run of texte without a command followed: the tree that it leaves
  // without marks.
  function arbre(texte, etapes = false) {
    return executer(texte, etapes, 0, false);
  }

  // What arbre-script --exercices graine writes, line by line.
  async function exercices(graine) {
    const lignes = [];
    const m = await instance({ print: (l) => lignes.push(l), printErr: (l) => lignes.push(l) });
    if (m._exercices(graine) !== 0) throw new Error(lignes.join('\n'));
    return lignes;
  }

  // The text of a module source file that the steps name, null for none.
  const sources = JSON.parse(donnees('donnees-sources'));
  const source = (nom) => (Object.hasOwn(sources, nom) ? sources[nom] : null);

  return { commandes, lancer, commande, arbre, exercices, source };
})(creer_arbre_script);
