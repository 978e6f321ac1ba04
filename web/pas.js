// The steps' model and the one stepper: the module's steps read from their
// stream and what each marks; a run cut into stops to move through; the
// one queue that every action of the page waits in; the one play loop and
// its one stop. Whoever steps shows the stops that it is given. It takes
// nothing from the page's other files: a run is a session of module.js.
const pas = (() => {
  'use strict';

  // ---- The model ----

  // The steps of a stream, one JSON object a line, then what the command
  // did ({"fin":true,...}, fin) and the total when the steps were cut
  // (coupe); for each step, the index of the step whose tree it shows, the
  // last one given up to it, and its file, function, calls in progress,
  // their number and its call's variables, given only when they change.
  function lire_flux(flux) {
    const liste = [];
    let coupe = null;
    let fin = null;
    let dessin = -1;
    for (const ligne of flux.split('\n')) {
      if (ligne === '') continue;
      let o;
      try {
        o = JSON.parse(ligne);
      } catch {
        break; // a stream cut short: the steps read so far
      }
      if (o.fin === true || o.coupe !== undefined) {
        if (o.fin === true) fin = o;
        if (o.coupe !== undefined) coupe = o.coupe;
        continue;
      }
      if (o.arbre !== undefined) dessin = liste.length;
      o.dessin = dessin;
      for (const champ of ['fichier', 'fonction', 'pile', 'profondeur', 'variables'])
        if (o[champ] === undefined) o[champ] = liste.length > 0 ? liste[liste.length - 1][champ] : undefined;
      liste.push(o);
    }
    return { liste, coupe, fin };
  }

  // What step f of liste marks, its records by identity: those of the
  // command's steps so far (touches), the step's own (ici), the walk's
  // order of what was written (ordre, identity to rank), the records
  // outside the tree, [identity, element] (attente), the records that the
  // call's variables point at, identity to names (pointes), and the AVL's
  // node found at +2 or -2 that waits for its height to be set again after
  // its rotations (desequilibre); with the elements written so far, in
  // order (ecrits).
  function marques(liste, f) {
    const touches = new Set();
    const ordre = new Map();
    const ecrits = [];
    let desequilibre = null;
    for (let k = 0; k <= f; k++) {
      const q = liste[k];
      if (q.genre === 'facteur' && Math.abs(q.facteur) >= 2) desequilibre = String(q.noeud);
      else if (q.genre === 'hauteur' && String(q.noeud) === desequilibre) desequilibre = null;
      if (q.noeud === null || q.noeud === undefined) continue;
      const id = String(q.noeud);
      touches.add(id);
      if (q.genre === 'ecrit') ecrits.push(String(q.element));
      if (q.genre === 'ecrit' && !ordre.has(id)) ordre.set(id, ordre.size + 1);
    }
    const p = liste[f];
    const ici = p.noeud === null || p.noeud === undefined ? null : String(p.noeud);
    const pointes = new Map();
    for (const v of p.variables ?? [])
      if (v.noeud !== null && v.noeud !== undefined && v.element !== null) pointes.set(String(v.noeud), [...(pointes.get(String(v.noeud)) ?? []), v.nom]);
    return { touches, ici, ordre, ecrits, pointes, attente: p.dessin >= 0 ? liste[p.dessin].attente ?? [] : [], desequilibre };
  }

  // The marks of what a whole command did: its records, the walk's order.
  const marques_fin = (fin) => ({
    touches: new Set((fin?.touches ?? []).map(String)),
    ici: null,
    ordre: new Map((fin?.ordre ?? []).map((id, k) => [String(id), k + 1])),
    ecrits: [],
    pointes: new Map(),
    attente: [],
    desequilibre: null,
  });

  // ---- The one queue ----

  // Every action waits for those before it. While a region's actions wait
  // or run, it is aria-busy, which a person's screen reader and the tests
  // both read.
  let file = Promise.resolve();
  const en_attente = new Map();
  function occuper(region, d) {
    if (!region) return;
    const n = (en_attente.get(region) ?? 0) + d;
    en_attente.set(region, n);
    region.setAttribute('aria-busy', String(n > 0));
  }
  // The queue's turn: a promise of the function that ends it.
  function prendre(region) {
    occuper(region, 1);
    let libre;
    const tour = new Promise((r) => (libre = r));
    const avant = file;
    file = avant.then(() => tour);
    return avant.then(() => () => {
      occuper(region, -1);
      libre();
    });
  }
  // Runs action in its turn; an error reaches the page as thrown.
  async function agir(action, region) {
    const fin = await prendre(region);
    try {
      return await action();
    } catch (e) {
      setTimeout(() => {
        throw e;
      });
      return undefined;
    } finally {
      fin();
    }
  }

  // ---- The stepper ----

  // A run (a session of module.js) cut into stops: each command's fine
  // steps, the module's, or one stop for a command that takes none.
  // commandes: the lines (1-based) to step through, the run's by default.
  // c is the current command (-1: none), f its stop, or 'fin' for the tree
  // after it. Each command's steps are asked for once; the last few kept.
  function parcours(session, { texte, etapes, commandes = session.commandes }) {
    const lignes = texte.split('\n');
    const comptes = commandes.map(() => null);
    const runs = new Map();
    const apres = new Map(); // the tree after each command, once known
    let abandonne = false;
    const P = { session, texte, etapes, lignes, commandes, c: -1, f: 0, run: null };
    const vide = { largeur: 0, noeuds: [] };

    // The steps of command c, with the output up to it, and the tree
    // after it (apres), that of the last step that gives one; null, too
    // large to follow, when its steps give none.
    function run_de(c) {
      let r = runs.get(c);
      if (r !== undefined) return r;
      const ligne = commandes[c];
      const q = session.pas(ligne) ?? { flux: '', lignes: session.lignes, sans_pas: session.sans_pas };
      r = { ...q, ...lire_flux(q.flux), ligne };
      delete r.flux;
      const dernier = r.liste.findLast((p) => p.arbre !== undefined);
      if (dernier !== undefined) apres.set(c, dernier.arbre);
      else if (ligne === session.derniere) apres.set(c, session.arbre);
      else if (r.liste.length > 0) apres.set(c, null);
      if (comptes[c] === null) compter_c(c, r.liste.length);
      runs.set(c, r);
      if (runs.size > 4) runs.delete(runs.keys().next().value);
      return r;
    }
    // The tree after command c: a command without steps leaves the tree as
    // the one before it left it.
    function arbre_apres(c) {
      for (let k = c; k >= 0; k--) {
        if (!apres.has(k)) run_de(k);
        if (apres.has(k)) return apres.get(k);
      }
      return vide;
    }
    // The tree as step f of command c finds it: the last one that its
    // steps gave up to it; null when they gave none, too large to follow.
    function arbre_a(c, f) {
      const r = run_de(c);
      const p = f === 'fin' ? null : r.liste[f];
      if (p === null || p === undefined) return arbre_apres(c);
      return p.dessin >= 0 ? r.liste[p.dessin].arbre : null;
    }

    const compte = (c) => comptes[c] ?? 1;
    // The stops of the run, counted as their commands are: one a command
    // not counted yet.
    let total = comptes.length;
    function compter_c(c, n) {
      comptes[c] = Math.max(1, n);
      total += comptes[c] - 1;
    }
    P.total = () => total;
    // The stops before the current command's, counted from the nearer end.
    P.rang = () => {
      let g = 0;
      if (2 * P.c < comptes.length) for (let k = 0; k < P.c; k++) g += compte(k);
      else {
        g = total;
        for (let k = P.c; k < comptes.length; k++) g -= compte(k);
      }
      return g + (P.f === 'fin' ? compte(P.c) - 1 : P.f);
    };
    P.au_bout = () => P.c === commandes.length - 1 && (P.f === 'fin' || P.f === compte(P.c) - 1);
    P.abandonner = () => (abandonne = true);
    P.revenir = () => Object.assign(P, { c: -1, f: 0, run: null });
    P.arbre_apres = (c) => arbre_apres(c);
    P.run_de = run_de;

    // Counts each command's stops, in the background, for a scrubber: once
    // the run is on the screen, while it is not given up and within a few
    // seconds; yields after each.
    P.compter = async function* compter() {
      await new Promise((r) => requestAnimationFrame(() => setTimeout(r)));
      const debut = performance.now();
      for (let c = 0; c < comptes.length; c++) {
        await new Promise((r) => setTimeout(r, 0));
        if (abandonne || performance.now() - debut > 3000) return;
        if (comptes[c] !== null) continue;
        // Counted from the stream's lines, kept apart from the runs shown.
        const q = session.pas(commandes[c]);
        if (comptes[c] === null) compter_c(c, (q?.flux ?? '').split('\n').filter((l) => l.startsWith('{"genre"')).length);
        yield c;
      }
    };

    // Goes to stop f of command c: -1 is its last, 'fin' the tree after it.
    P.aller = async (c, f) => {
      const n = commandes.length;
      if (n === 0) return null;
      c = Math.min(Math.max(c, 0), n - 1);
      const r = run_de(c);
      if (f === -1) f = compte(c) - 1;
      if (f !== 'fin') f = Math.min(Math.max(f, 0), compte(c) - 1);
      Object.assign(P, { c, f, run: r });
      return arret();
    };
    // The moves: one stop, one command, the ends, over a call (passer: the
    // next step in the same call or above it) and out of it (sortir: the
    // next step above it; after the command from its outermost call), a
    // stop counted over the run (a number); the last stop stays.
    P.deplacer = (vers) => {
      const { c, f } = P;
      const n = commandes.length;
      if (n === 0) return null;
      if ((vers === 'passer' || vers === 'sortir') && c >= 0 && f !== 'fin' && f < P.run.liste.length) {
        const liste = P.run.liste;
        const d = liste[f].profondeur ?? 1;
        const g = liste.findIndex((q, k) => k > f && (q.profondeur ?? 1) < (vers === 'passer' ? d + 1 : d));
        return P.aller(c, g >= 0 ? g : 'fin');
      }
      if (vers === 'passer' || vers === 'sortir') vers = 'suivant';
      if (vers === 'suivant') {
        if (c < 0) return P.aller(0, 0);
        if (f !== 'fin' && f + 1 < compte(c)) return P.aller(c, f + 1);
        if (c + 1 < n) return P.aller(c + 1, 0);
        return P.aller(c, f);
      }
      if (vers === 'precedent') {
        if (c < 0) return P.aller(n - 1, -1);
        if (f === 'fin') return P.aller(c, -1);
        if (f > 0) return P.aller(c, f - 1);
        return P.aller(c - 1, c > 0 ? -1 : 0);
      }
      if (vers === 'commande-suivante') {
        if (c < 0) return P.aller(0, 'fin');
        if (f !== 'fin') return P.aller(c, 'fin');
        return P.aller(c + 1, 'fin');
      }
      if (vers === 'commande-precedente') {
        if (c < 0) return P.aller(n - 1, 'fin');
        if (c > 0) return P.aller(c - 1, 'fin');
        return P.aller(0, 0);
      }
      if (vers === 'premier') return P.aller(0, 0);
      if (vers === 'dernier') return P.aller(n - 1, -1);
      let g = Number(vers);
      let k = 0;
      while (k < n - 1 && g >= compte(k)) g -= compte(k++);
      return P.aller(k, g);
    };

    // The current stop: its command's line and run, its step (null after
    // the command, or for a line that calls no module function), that
    // step's marks, and its story.
    function arret() {
      const { c, f, run: r } = P;
      const ligne = commandes[c];
      const p = f === 'fin' ? null : r.liste[f] ?? null;
      let recit = p?.recit ?? '';
      if (p === null) {
        // An ecrire line tells what it wrote.
        const ecrite = /^[ \t]*ecrire([ \t]|$)/.test(lignes[ligne - 1] ?? '') ? r.lignes.filter((l) => !l.probleme).at(-1) : undefined;
        recit = r.sans_memoire
          ? 'Les pas de cette commande ne tiennent pas dans la mémoire de la page.'
          : r.sans_pas
          ? "Les pas de cette commande ne tiennent pas dans la pile du navigateur : l'arbre est trop profond pour les suivre."
          : ecrite !== undefined
            ? ecrite.texte.replace(/\n$/, '')
            : (r.fin?.recit ?? '').trimEnd();
      }
      return {
        parcours: P,
        c,
        f,
        ligne,
        run: r,
        p,
        n: r.liste.length,
        arbre: arbre_a(c, f),
        apres: arbre_apres(c),
        marques: p === null ? marques_fin(r.fin) : marques(r.liste, f),
        recit,
      };
    }
    return P;
  }


  // ---- The one play loop, and its one stop ----

  // The loop playing, if any: who plays it, and its wait between stops.
  let lecture = null;
  function arreter() {
    if (lecture === null) return;
    clearTimeout(lecture.minuterie);
    lecture.reveil?.();
    lecture = null;
  }
  const lecteur = () => lecture?.lecteur ?? null;

  // Plays P's stops one after another, each yielded to be shown, in the
  // queue's turn (region's), until arreter() or another loop starts; after
  // the last, from the first again if boucle, else null once and the end.
  // Each stop stays vitesse ms (a number, or a control's value) at least,
  // and until its story can have been read out: about 25 characters a
  // second, a brisk screen reader's pace.
  async function* lire(P, { lecteur: qui, boucle, vitesse, region }) {
    arreter();
    const moi = { lecteur: qui, minuterie: null, reveil: null };
    lecture = moi;
    try {
      while (lecture === moi) {
        const fin = await prendre(region);
        let a;
        try {
          if (lecture !== moi || P.commandes.length === 0) return;
          if (P.c >= 0 && P.au_bout() && !boucle) {
            yield null;
            return;
          }
          a = P.c >= 0 && P.au_bout() ? await P.aller(0, 0) : await P.deplacer('suivant');
          if (lecture !== moi) return;
          yield a;
        } finally {
          fin();
        }
        const ms = Math.max(typeof vitesse === 'number' ? vitesse : Number(vitesse.value), 40 * a.recit.length);
        await new Promise((r) => {
          moi.reveil = r;
          moi.minuterie = setTimeout(r, ms);
        });
      }
    } finally {
      if (lecture === moi) lecture = null;
    }
  }

  return { agir, parcours, marques_fin, lire, arreter, lecteur };
})();
