// The exercise panel: a seed's ten exercises, each tree built by clicking
// its empty places, its edits stepped through, the answer typed or clicked
// on the drawing and graded, the progress kept; and the drawings as
// WAI-ARIA trees, walked with the arrow keys. page.js gives the runs.
function panneau_exercices(page) {
  'use strict';
  const { $, executer, image, ligne_source, creer_arbre_script } = page;
  const SVG = 'http://www.w3.org/2000/svg';
  const cle = 'arbre-script.exercices';

  // The sheet, and the current exercise's view: its stage ('construction',
  // 'pas' or 'reponse') and the stepper's state.
  const feuille = { graine: null, exercices: [], courant: 0, construire: true, termine: false };
  const vue = { etape: null, pas: null, lecture: null };
  let ouvertures = 0; // of a sheet, for tools that wait for one
  let verifications = 0;
  let actions = 0; // clicks on the drawing handled, for tools that wait

  const nouvel_etat = () => ({ verdict: null, passe: false, construit: 0, justes: 0, corriges: 0, fini: false, clics: [], erreurs: 0 });

  // ---- The sheet, from the interpreter ----

  async function lire_feuille(graine) {
    const lignes = [];
    const m = await creer_arbre_script({ print: (l) => lignes.push(l), printErr: (l) => lignes.push(l) });
    if (m._exercices(graine) !== 0) throw new Error(lignes.join('\n'));
    const exercices = [];
    for (const ligne of lignes) {
      const e = exercices.at(-1);
      if (ligne.startsWith('Exercice ')) exercices.push({ lignes: [ligne], script: [], question: null, commande: null, etat: nouvel_etat() });
      else if (e === undefined || ligne === '') continue;
      else {
        e.lignes.push(ligne);
        if (ligne.startsWith('Question')) e.question = ligne;
        else if (e.question === null) e.script.push(ligne.slice(4));
        else e.commande = ligne.slice(4);
      }
    }
    return exercices;
  }

  // The elements of the exercise's inserer line, in order.
  const elements = (e) => e.script[0].split(/\s+/).slice(1).map((m) => String(Number(m)));

  // A run's SVG, untraced, cached per text.
  const dessins = new Map();
  async function svg_de(texte) {
    if (!dessins.has(texte)) {
      const r = await executer(texte, false, 0);
      dessins.set(texte, r.svg);
      if (dessins.size > 40) dessins.delete(dessins.keys().next().value);
    }
    return dessins.get(texte);
  }

  async function corrige(e) {
    if (e.corrige === undefined) {
      const r = await executer(`${e.script.concat(e.commande).join('\n')}\n`, false, 0);
      const sortie = r.lignes.filter((l) => !l.probleme);
      e.corrige = { ligne: sortie.length > 0 ? sortie.at(-1).texte.replace(/\n$/, '') : '', svg: r.svg };
    }
    return e.corrige;
  }

  // ---- Reading an answer ----

  // The numbers and "aucun" of an answer, in order: accents and capitals,
  // the command's label, "fin du parcours", commas, semicolons and stray
  // dots aside. null when it holds neither a number nor "aucun".
  function mots_reponse(texte) {
    const t = texte
      .normalize('NFD')
      .replace(/[\u0300-\u036f]/g, '')
      .toLowerCase()
      .trim()
      .replace(/^[a-z_ ]+?(\s*[+-]?\d+)?\s*:/, '')
      .replace(/fin\s+du\s+parcours/g, ' ');
    const mots = [...t.matchAll(/[+-]?\d+|[a-z]+/g)].map((m) => m[0]).filter((m) => /\d/.test(m) || m === 'aucun');
    return mots.length === 0 ? null : mots.map((m) => (/\d/.test(m) ? String(Number(m)) : m));
  }

  // ---- The tree of a drawing ----

  // Each node of an SVG drawing: its element, place, depth, parent and
  // children, the side of a child told by its place. Links join places, as
  // an element stands in two nodes while a value is copied.
  function lire_arbre(svg) {
    const noeuds = new Map();
    const a_la_place = new Map();
    for (const g of svg.querySelectorAll('g.noeud:not(.parti):not(.attente)')) {
      const [x, y] = /translate\((\S+) (\S+)\)/.exec(g.getAttribute('transform')).slice(1).map(Number);
      const n = { e: g.dataset.element, x, y, g, parent: null, gauche: null, droite: null, niveau: 1 };
      if (!noeuds.has(n.e)) noeuds.set(n.e, n);
      a_la_place.set(`${x} ${y}`, n);
    }
    for (const l of svg.querySelectorAll('.lien')) {
      const p = a_la_place.get(`${Number(l.getAttribute('x1'))} ${Number(l.getAttribute('y1'))}`);
      const c = a_la_place.get(`${Number(l.getAttribute('x2'))} ${Number(l.getAttribute('y2'))}`);
      if (p === undefined || c === undefined || c.y <= p.y) continue;
      c.parent = p;
      p[c.x < p.x ? 'gauche' : 'droite'] = c;
    }
    const tous = [...a_la_place.values()];
    const racine = tous.find((n) => n.parent === null) ?? null;
    // Depths top-down, rows in order.
    tous.sort((a, b) => a.y - b.y);
    for (const n of tous) if (n.parent !== null) n.niveau = n.parent.niveau + 1;
    return { noeuds, tous, racine };
  }

  const nombre_mots = ['aucun enfant', 'un enfant', 'deux enfants'];
  function mots_noeud(n) {
    const lien = n.parent === null ? 'racine' : `fils ${n.parent.gauche === n ? 'gauche' : 'droit'} de ${n.parent.e}`;
    const k = (n.gauche !== null) + (n.droite !== null);
    const enfants = k === 1 ? `un enfant, à ${n.gauche !== null ? 'gauche' : 'droite'}` : nombre_mots[k];
    return `${n.e}, ${lien}, ${enfants}`;
  }

  // Makes an SVG drawing a WAI-ARIA tree: each node a treeitem, named by its
  // words, with its level, its place among its siblings and a roving
  // tabindex; with places, each empty place below a node a dashed treeitem
  // too (g.place, data-parent and data-cote), the empty tree's root place
  // included. The keys: see clavier().
  function navigable(svg, { places = false, prefixe = 'dessin' } = {}) {
    const { tous, racine } = lire_arbre(svg);
    svg.setAttribute('role', 'tree');
    const pris = new Set();
    const id_de = (n) => {
      if (n.id === undefined) {
        let id = `${prefixe}-n-${n.e}`;
        while (pris.has(id)) id += '-bis';
        pris.add(id);
        n.id = id;
      }
      return n.id;
    };
    const haut = svg.querySelector(':scope > g') ?? svg.appendChild(document.createElementNS(SVG, 'g'));
    // The wrapper stands for nothing: the items are the tree's own.
    haut.setAttribute('role', 'none');
    const items = [];
    const item = (g, id, niveau, parent) => {
      g.setAttribute('role', 'treeitem');
      g.id = id;
      g.setAttribute('aria-level', String(niveau));
      g.setAttribute('tabindex', '-1');
      g.dataset.haut = parent ?? '';
      items.push(g);
      return g;
    };
    const poser_place = (parent, cote) => {
      const g = document.createElementNS(SVG, 'g');
      g.setAttribute('class', 'place');
      g.dataset.parent = parent === null ? '' : parent.e;
      g.dataset.cote = cote;
      const [x, y] = parent === null ? [Number(svg.getAttribute('width')) / 2, 24] : [parent.x + (cote === 'gauche' ? -16 : 16), parent.y + 36];
      g.setAttribute('transform', `translate(${x} ${y})`);
      if (parent !== null) {
        const trait = document.createElementNS(SVG, 'line');
        for (const [k, v] of [['x1', parent.x - x], ['y1', parent.y + 14 - y], ['x2', 0], ['y2', -9]]) trait.setAttribute(k, String(v));
        trait.setAttribute('stroke', '#555');
        trait.setAttribute('stroke-dasharray', '3 2');
        g.append(trait);
      }
      const [w, h] = parent === null ? [40, 28] : [24, 18];
      const boite = document.createElementNS(SVG, 'rect');
      for (const [k, v] of [['x', -w / 2], ['y', -h / 2], ['width', w], ['height', h], ['rx', 4], ['fill', '#f4f8fd'], ['stroke', '#0b5cad'], ['stroke-dasharray', '4 3']])
        boite.setAttribute(k, String(v));
      g.append(boite);
      haut.append(g);
      const id = `${prefixe}-place-${g.dataset.parent || 'racine'}-${cote}`;
      item(g, id, parent === null ? 1 : parent.niveau + 1, parent === null ? null : id_de(parent));
      g.setAttribute('aria-label', parent === null ? "place vide : la racine de l'arbre vide" : `place vide à ${cote === 'gauche' ? 'gauche' : 'droite'} de ${parent.e}`);
      return id;
    };
    if (places && racine === null) {
      for (const t of svg.querySelectorAll('g > text')) t.remove();
      svg.querySelector('desc').textContent = 'Arbre vide : une place pour sa racine.';
      poser_place(null, 'gauche');
    }
    for (const n of tous) {
      item(n.g, id_de(n), n.niveau, n.parent === null ? null : id_de(n.parent));
      n.g.setAttribute('aria-label', mots_noeud(n));
      for (const cote of ['gauche', 'droite']) {
        if (n[cote] !== null) n.g.dataset[cote] = id_de(n[cote]);
        else if (places) n.g.dataset[cote] = poser_place(n, cote);
      }
      if (n.gauche !== null || n.droite !== null) n.g.setAttribute('aria-expanded', 'true');
    }
    // Siblings: the children of one parent, the left one first.
    const freres = new Map();
    for (const g of items) freres.set(g.dataset.haut, [...(freres.get(g.dataset.haut) ?? []), g]);
    for (const v of freres.values()) {
      v.sort((a, b) => (a.classList.contains('place') ? (a.dataset.cote === 'gauche' ? 0 : 1) : 0) - (b.classList.contains('place') ? (b.dataset.cote === 'gauche' ? 0 : 1) : 0) || centre(a) - centre(b));
      v.forEach((g, i) => {
        g.setAttribute('aria-setsize', String(v.length));
        g.setAttribute('aria-posinset', String(i + 1));
      });
    }
    const premier = racine?.g ?? items[0];
    premier?.setAttribute('tabindex', '0');
    svg.dataset.racine = premier?.id ?? '';
    if (places) {
      // Room for the places below the lowest row and beside the outer nodes.
      const [x, y, w, h] = svg.getAttribute('viewBox').split(' ').map(Number);
      svg.setAttribute('viewBox', `${x - 10} ${y} ${w + 20} ${h + 24}`);
      svg.setAttribute('width', String(w + 20));
      svg.setAttribute('height', String(h + 24));
    }
    return { tous, racine };
  }
  const centre = (g) => Number(/translate\((\S+)/.exec(g.getAttribute('transform'))?.[1] ?? 0);

  // The keys of a drawing made navigable, on its frame: ArrowUp the parent,
  // ArrowLeft and ArrowRight the children, Home the root, Enter or Space
  // choisir(item). Handled keys go no further, so that the page's own arrow
  // keys step only when the focus is not on a node.
  function clavier(cadre, choisir) {
    cadre.addEventListener('keydown', (ev) => {
      const g = ev.target.closest?.('[role="treeitem"]');
      if (g === null || g === undefined || ev.ctrlKey || ev.metaKey || ev.altKey) return;
      const svg = g.ownerSVGElement;
      const vers = { ArrowUp: g.dataset.haut, ArrowLeft: g.dataset.gauche, ArrowRight: g.dataset.droite, Home: svg.dataset.racine }[ev.key];
      if (ev.key === 'Enter' || ev.key === ' ') {
        ev.preventDefault();
        ev.stopPropagation();
        choisir(g);
        return;
      }
      if (!(ev.key in { ArrowUp: 1, ArrowLeft: 1, ArrowRight: 1, Home: 1, ArrowDown: 1 })) return;
      ev.preventDefault();
      ev.stopPropagation();
      const cible = vers ? svg.querySelector(`[id="${CSS.escape(vers)}"]`) : null;
      if (cible !== null) focaliser(cible);
    });
    cadre.addEventListener('focusin', (ev) => {
      const g = ev.target.closest?.('[role="treeitem"]');
      if (g) roving(g);
    });
  }
  function roving(g) {
    for (const autre of g.ownerSVGElement.querySelectorAll('[role="treeitem"][tabindex="0"]')) if (autre !== g) autre.setAttribute('tabindex', '-1');
    g.setAttribute('tabindex', '0');
  }
  function focaliser(g) {
    roving(g);
    g.focus();
  }

  // ---- The panel ----

  const e_courant = () => feuille.exercices[feuille.courant];
  const cadre = () => $('dessin-exercice');
  const question_a_clics = (commande) => /^(parcours_|chemin |predecesseur |minimum$|maximum$|rechercher )/.test(commande ?? '');
  const peut_etre_aucun = (commande) => /^(chemin |predecesseur |rechercher |minimum$|maximum$)/.test(commande ?? '');

  function garder() {
    try {
      localStorage.setItem(
        cle,
        JSON.stringify({ graine: feuille.graine, courant: feuille.courant, construire: feuille.construire, termine: feuille.termine, etats: feuille.exercices.map((e) => e.etat) }),
      );
    } catch {}
  }
  function garde() {
    try {
      return JSON.parse(localStorage.getItem(cle) ?? 'null');
    } catch {
      return null;
    }
  }
  function oublier() {
    try {
      localStorage.removeItem(cle);
    } catch {}
  }

  function montrer_score() {
    const v = feuille.exercices;
    const justes = v.filter((e) => e.etat.verdict === true).length;
    const passes = v.filter((e) => e.etat.verdict === null && e.etat.passe).length;
    $('score').textContent = v.length === 0 ? '' : `score : ${justes} / ${v.length}${passes === 0 ? '' : `, ${passes} ${passes === 1 ? 'passé' : 'passés'}`}`;
    const t = tally();
    $('construction').textContent = t.justes + t.corriges === 0 ? '' : `construction : ${t.justes} ${t.justes === 1 ? 'place juste' : 'places justes'}, ${t.corriges} ${t.corriges === 1 ? 'corrigée' : 'corrigées'}`;
  }
  const tally = () => feuille.exercices.reduce((t, e) => ({ justes: t.justes + e.etat.justes, corriges: t.corriges + e.etat.corriges }), { justes: 0, corriges: 0 });

  function dire(texte, classe = '') {
    $('verdict').textContent = texte;
    $('verdict').className = classe;
  }

  function arreter_lecture() {
    clearInterval(vue.lecture);
    vue.lecture = null;
    $('exercice-lecture').textContent = 'Lecture';
    $('exercice-lecture').setAttribute('aria-pressed', 'false');
  }

  // Shows exercise k, at the stage its progress says.
  async function montrer_exercice() {
    arreter_lecture();
    const e = e_courant();
    $('exercice').textContent = e.lignes.join('\n');
    $('reponse').value = '';
    dire('');
    $('exercice-suivant').disabled = feuille.courant === feuille.exercices.length - 1;
    $('exercice-precedent').disabled = feuille.courant === 0;
    $('construire').checked = feuille.construire;
    montrer_score();
    montrer_bilan();
    if (!feuille.construire && !e.etat.fini) e.etat.fini = true;
    if (e.etat.fini) await montrer_reponse();
    else await montrer_construction();
  }

  // ---- Building by clicking ----

  // The next element to place from k on, and the repeats skipped on the way.
  function prochain(e) {
    const v = elements(e);
    const vus = new Set(v.slice(0, e.etat.construit));
    const repetes = [];
    let k = e.etat.construit;
    while (k < v.length && vus.has(v[k])) repetes.push(v[k++]);
    return { k, element: v[k], repetes };
  }

  async function montrer_construction(placee = null) {
    const e = e_courant();
    vue.etape = 'construction';
    $('pas-exercice').hidden = true;
    $('reponse-clics').hidden = true;
    $('passer-construction').hidden = false;
    const { k, element, repetes } = prochain(e);
    e.etat.construit = k;
    if (element === undefined) return fin_construction();
    const faits = elements(e).slice(0, k);
    const svg = image(await svg_de(faits.length === 0 ? '' : `inserer ${faits.join(' ')}\n`), 'exercice');
    navigable(svg, { places: true, prefixe: 'exercice' });
    cadre().replaceChildren(svg);
    cadre().dataset.etape = 'construction';
    const deja = repetes.length === 0 ? '' : `${[...new Set(repetes)].join(', ')} déjà dans l'arbre : inserer ne l'ajoute pas deux fois, on passe. `;
    $('a-placer').textContent = `${deja}Placez ${element} : cliquez sa place vide (${k + 1} / ${elements(e).length}).`;
    if (placee !== null) {
      const g = svg.querySelector(`[id="exercice-n-${placee.element}"]`);
      g?.classList.add(placee.juste ? 'place-juste' : 'corrige');
      if (!placee.juste) svg.querySelector(`g.place[data-parent="${CSS.escape(placee.parent)}"][data-cote="${placee.cote}"]`)?.classList.add('faux');
      if (placee.clavier && g) focaliser(g);
    }
  }

  // The place where a belongs, and the comparisons on the way from the root.
  function place_de(arbre, a) {
    const chemin = [];
    let n = arbre.racine;
    let parent = null;
    let cote = 'gauche';
    while (n !== null) {
      cote = Number(a) < Number(n.e) ? 'gauche' : 'droite';
      chemin.push({ n, cote });
      parent = n;
      n = n[cote];
    }
    return { parent: parent === null ? '' : parent.e, cote, chemin };
  }

  async function placer(g, clavier = false) {
    const e = e_courant();
    if (vue.etape !== 'construction') return;
    const { element } = prochain(e);
    const arbre = lire_arbre(g.ownerSVGElement);
    const bonne = place_de(arbre, element);
    const parent = g.dataset.parent;
    const cote = g.dataset.cote;
    const juste = parent === bonne.parent && (parent === '' || cote === bonne.cote);
    if (juste) {
      e.etat.justes++;
      dire(`juste : ${element} est à sa place`, 'juste');
    } else {
      e.etat.corriges++;
      // The first comparison on the way down to the clicked place that sends
      // the element the other way.
      const vers = [];
      for (let n = arbre.noeuds.get(parent); n; n = n.parent) vers.unshift(n);
      const voulu = (i) => (i + 1 < vers.length ? (vers[i].gauche === vers[i + 1] ? 'gauche' : 'droite') : cote);
      let mot = '';
      for (let i = 0; i < vers.length; i++) {
        const va = Number(element) < Number(vers[i].e) ? 'gauche' : 'droite';
        if (va !== voulu(i)) {
          mot = va === 'gauche' ? `${element} < ${vers[i].e} : ${element} va à gauche de ${vers[i].e}` : `${element} > ${vers[i].e} : ${element} va à droite de ${vers[i].e}`;
          break;
        }
      }
      dire(`${mot} ; le voici à sa place`, 'faux');
    }
    e.etat.construit++;
    garder();
    montrer_score();
    await montrer_construction({ element, juste, parent, cote, clavier });
    document.body.dataset.actions = String(++actions);
  }

  async function fin_construction() {
    const e = e_courant();
    $('a-placer').textContent = `L'arbre de l'insertion est construit : ${e.etat.justes} ${e.etat.justes === 1 ? 'place juste' : 'places justes'}, ${e.etat.corriges} ${e.etat.corriges === 1 ? 'corrigée' : 'corrigées'}.`;
    $('passer-construction').hidden = true;
    if (e.script.length > 1) return jouer(e.script.length, 'modifications');
    e.etat.fini = true;
    garder();
    return montrer_reponse();
  }

  async function passer_construction() {
    const e = e_courant();
    arreter_lecture();
    e.etat.fini = true;
    e.etat.construit = elements(e).length;
    garder();
    await montrer_reponse();
  }

  // ---- Fine steps in the panel: an edit's, or the solution's ----

  // Plays the fine steps of line ligne (1-based) of the exercise's script
  // and command, as the module takes them; ends on the answer's stage.
  async function jouer(ligne, quoi) {
    const e = e_courant();
    const texte = `${e.script.concat(e.commande).slice(0, ligne).join('\n')}\n`;
    const r = await executer(texte, false, ligne);
    vue.etape = 'pas';
    vue.pas = { r, i: 0, quoi, ligne, texte: e.script.concat(e.commande)[ligne - 1] };
    $('pas-exercice').hidden = false;
    $('reponse-clics').hidden = true;
    $('passer-construction').hidden = true;
    montrer_pas();
    $('exercice-pas-suivant').focus();
  }

  function montrer_pas() {
    const { r, i, quoi, texte } = vue.pas;
    const p = r.pas[i];
    if (p === undefined) return fin_pas();
    const svg = image(r.pas[p.dessin]?.svg ?? r.svg, 'exercice');
    for (const g of svg.querySelectorAll('g.noeud')) g.classList.remove('touche');
    navigable(svg, { prefixe: 'exercice' });
    const touches = new Set();
    const ecrits = [];
    for (let k = 0; k <= i; k++) {
      const q = r.pas[k];
      if (q.element === null || q.element === undefined) continue;
      touches.add(String(q.element));
      if (q.genre === 'ecrit') ecrits.push(String(q.element));
    }
    for (const g of svg.querySelectorAll('g.noeud')) {
      g.classList.toggle('touche', touches.has(g.dataset.element));
      g.classList.toggle('ici', g.dataset.element === String(p.element));
    }
    ecrits.forEach((x, k) => numeroter(svg, x, k + 1));
    cadre().replaceChildren(svg);
    cadre().dataset.etape = 'pas';
    const titre = quoi === 'solution' ? 'la solution' : 'la modification';
    $('exercice-pas-numero').textContent = `${titre}, ${texte} : pas ${i + 1} / ${r.pas.length}`;
    $('exercice-recit').textContent = `${p.recit ?? ''}${ecrits.length > 0 ? `  écrit : ${ecrits.join(' ')}` : ''}`;
    $('exercice-code').textContent = `${p.fichier}:${p.ligne}  ${ligne_source(p.fichier, p.ligne).trim()}`;
    $('exercice-pas-precedent').disabled = i === 0;
  }

  function pas_exercice(d) {
    if (vue.etape !== 'pas') return;
    if (d === 'fin') {
      arreter_lecture();
      return fin_pas();
    }
    vue.pas.i = Math.max(0, vue.pas.i + d);
    return montrer_pas();
  }

  async function fin_pas() {
    arreter_lecture();
    const e = e_courant();
    const { quoi } = vue.pas;
    $('pas-exercice').hidden = true;
    if (quoi === 'modifications') {
      e.etat.fini = true;
      garder();
    }
    await montrer_reponse();
    if (quoi === 'solution') dire(`la réponse : ${(await corrige(e)).ligne.trimEnd()}`, e.etat.verdict ? 'juste' : 'faux');
    (cadre().querySelector('[role="treeitem"][tabindex="0"]') ?? $('reponse')).focus();
  }

  function lecture() {
    if (vue.lecture !== null) return arreter_lecture();
    $('exercice-lecture').textContent = 'Pause';
    $('exercice-lecture').setAttribute('aria-pressed', 'true');
    vue.lecture = setInterval(() => {
      if (vue.etape !== 'pas') return arreter_lecture();
      pas_exercice(1);
    }, 700);
  }

  async function solution() {
    const e = e_courant();
    if (e.etat.verdict === null) {
      // Seen before answered: the exercise is lost.
      e.etat.verdict = false;
      garder();
      montrer_score();
      fin_feuille();
    }
    await jouer(e.script.length + 1, 'solution');
  }

  // ---- Answering on the drawing ----

  async function montrer_reponse() {
    const e = e_courant();
    vue.etape = 'reponse';
    $('pas-exercice').hidden = true;
    $('passer-construction').hidden = true;
    const { justes, corriges } = e.etat;
    $('a-placer').textContent =
      justes + corriges > 0
        ? `L'arbre est construit : ${justes} ${justes === 1 ? 'place juste' : 'places justes'}, ${corriges} ${corriges === 1 ? 'corrigée' : 'corrigées'}.`
        : "L'arbre de l'exercice, dessiné d'un coup après son script.";
    const svg = image(await svg_de(`${e.script.join('\n')}\n`), 'exercice');
    navigable(svg, { prefixe: 'exercice' });
    cadre().replaceChildren(svg);
    cadre().dataset.etape = 'reponse';
    const clics = question_a_clics(e.commande);
    $('reponse-clics').hidden = !clics;
    $('aucun').hidden = !peut_etre_aucun(e.commande);
    if (clics) {
      const c = await corrige(e);
      const attendu = mots_reponse(c.ligne) ?? [];
      e.etat.clics.forEach((x, k) => {
        if (x !== 'aucun') numeroter(svg, x, k + 1);
      });
      for (const g of svg.querySelectorAll('g.noeud')) mettre_mots(g, e);
      $('aide-clics').textContent = e.etat.clics.length >= attendu.length ? 'Votre réponse cliquée est complète.' : 'Cliquez les nœuds de la réponse dans l\'ordre (ou Entrée sur un nœud) ; chaque clic est noté tout de suite.';
    }
  }

  function mettre_mots(g, e) {
    const base = g.getAttribute('aria-label').replace(/, (numéro|choisi) .*$/, '');
    const k = e.etat.clics.indexOf(g.dataset.element);
    g.setAttribute('aria-label', k < 0 ? base : `${base}, numéro ${k + 1} de votre réponse`);
  }

  // The circled number k on the node of x.
  function numeroter(svg, x, k) {
    const g = svg.querySelector(`g.noeud[data-element="${CSS.escape(x)}"]`);
    if (g !== null) page.numeroter(g, k);
  }

  // Why x, not the clicked c, comes next: one line.
  function regle(e, arbre, donnes, c, x) {
    const m = /^(\S+)(?: (\S+))?/.exec(e.commande);
    const [commande, a] = [m[1], m[2]];
    const n = (v) => arbre.noeuds.get(v) ?? null;
    const ancetre = (p, q) => {
      for (let k = n(q)?.parent ?? null; k !== null; k = k.parent) if (k.e === p) return true;
      return false;
    };
    const il_fallait = `il fallait ${x}`;
    if (c !== 'aucun' && donnes.includes(c)) return `${c} est déjà dans votre réponse : ${il_fallait}`;
    switch (commande) {
      case 'parcours_prefixe':
        return ancetre(x, c) ? `en ordre préfixe, ${x} s'écrit avant ses sous-arbres : ${il_fallait}` : `en ordre préfixe, un nœud, puis son sous-arbre gauche, puis le droit : ${il_fallait}`;
      case 'parcours_postfixe':
        return ancetre(c, x) ? `en ordre postfixe, ${c} s'écrit après ses sous-arbres : ${il_fallait}` : `en ordre postfixe, le sous-arbre gauche, puis le droit, puis le nœud : ${il_fallait}`;
      case 'parcours_infixe':
        return `en ordre infixe, les éléments s'écrivent du plus petit au plus grand : ${il_fallait}`;
      case 'parcours_largeur':
        return `en largeur, niveau par niveau, chacun de gauche à droite : ${il_fallait}`;
      case 'chemin': {
        const p = donnes.at(-1);
        if (p === undefined) return `le chemin part de la racine : ${il_fallait}`;
        const cote = Number(a) < Number(p) ? 'gauche' : 'droite';
        const signe = cote === 'gauche' ? '<' : '>';
        if (x === 'aucun') return `${a} ${signe} ${p} : le chemin descend à ${cote}, où ${p} n'a pas de fils : ${il_fallait}`;
        return `${a} ${signe} ${p} : le chemin descend à ${cote} : ${il_fallait}`;
      }
      case 'minimum':
        return `le minimum est au bout des fils gauches depuis la racine : ${il_fallait}`;
      case 'maximum':
        return `le maximum est au bout des fils droits depuis la racine : ${il_fallait}`;
      case 'predecesseur': {
        if (x === 'aucun') return `${a} est le minimum : il n'a pas de prédécesseur : ${il_fallait}`;
        return n(a)?.gauche ? `${a} a un sous-arbre gauche : son prédécesseur en est le maximum : ${il_fallait}` : `${a} n'a pas de sous-arbre gauche : son prédécesseur est le premier ancêtre dont il est à droite : ${il_fallait}`;
      }
      default:
        return `${commande} ${a ?? ''} écrit ${x} : ${il_fallait}`;
    }
  }

  // A click on node or "aucun": graded at once against the key.
  async function cliquer(g_ou_aucun, clavier = false) {
    const e = e_courant();
    if (vue.etape !== 'reponse' || !question_a_clics(e.commande)) return;
    const c = g_ou_aucun === 'aucun' ? 'aucun' : g_ou_aucun.dataset.element;
    const attendu = mots_reponse((await corrige(e)).ligne) ?? [];
    const donnes = e.etat.clics;
    if (donnes.length >= attendu.length) {
      dire(`votre réponse cliquée est complète : ${donnes.join(' ')}`, e.etat.verdict ? 'juste' : 'faux');
      return;
    }
    const x = attendu[donnes.length];
    const svg = cadre().querySelector('svg');
    const arbre = lire_arbre(svg);
    if (c === x) dire(`juste : ${x}`, 'juste');
    else {
      dire(regle(e, arbre, donnes, c, x), 'faux');
      e.etat.erreurs++;
      if (c !== 'aucun') arbre.noeuds.get(c)?.g.classList.add('faux');
      if (e.etat.verdict === null) e.etat.verdict = false;
    }
    donnes.push(x);
    $('reponse').value = donnes.join(' ');
    if (x !== 'aucun') numeroter(svg, x, donnes.length);
    if (donnes.length === attendu.length) {
      if (e.etat.verdict === null) e.etat.verdict = e.etat.erreurs === 0;
      const fin = e.etat.erreurs === 0 ? 'juste : la réponse est complète' : `réponse complète, ${e.etat.erreurs} ${e.etat.erreurs === 1 ? 'erreur corrigée' : 'erreurs corrigées'} : ${attendu.join(' ')}`;
      dire(c === x ? fin : `${$('verdict').textContent} ; ${fin}`, e.etat.erreurs === 0 ? 'juste' : 'faux');
      $('aide-clics').textContent = 'Votre réponse cliquée est complète.';
    }
    for (const g of svg.querySelectorAll('g.noeud')) mettre_mots(g, e);
    garder();
    montrer_score();
    fin_feuille();
    if (clavier && g_ou_aucun !== 'aucun') focaliser(g_ou_aucun);
    document.body.dataset.actions = String(++actions);
  }

  // ---- Typing ----

  async function verifier() {
    const e = e_courant();
    if (e === undefined) return;
    if ($('reponse').value.trim() === '') {
      dire("Tapez d'abord votre réponse.");
      document.body.dataset.verifications = String(++verifications);
      return;
    }
    const donnee = mots_reponse($('reponse').value);
    if (donnee === null) {
      dire('réponse non comprise : écrivez les nombres, ou aucun');
      document.body.dataset.verifications = String(++verifications);
      return;
    }
    const c = await corrige(e);
    const juste = donnee.join(' ') === (mots_reponse(c.ligne) ?? []).join(' ');
    // Only the first answer to an exercise counts.
    if (e.etat.verdict === null) e.etat.verdict = juste;
    dire(juste ? 'juste' : `faux ; la réponse : ${c.ligne.trimEnd()}`, juste ? 'juste' : 'faux');
    if (vue.etape === 'construction') await passer_construction();
    garder();
    montrer_score();
    fin_feuille();
    document.body.dataset.verifications = String(++verifications);
  }

  // ---- Moving, the end of the sheet ----

  // One move at a time: a second click waits for the first to be shown.
  let file = Promise.resolve();
  const aller_a = (k) => (file = file.then(() => aller_a_maintenant(k)));
  async function aller_a_maintenant(k) {
    const e = e_courant();
    if (e !== undefined && e.etat.verdict === null && k !== feuille.courant) e.etat.passe = true;
    feuille.courant = Math.min(Math.max(k, 0), feuille.exercices.length - 1);
    garder();
    await montrer_exercice();
    document.body.dataset.exercice = String(feuille.courant + 1);
  }

  async function exercice_suivant() {
    if (feuille.courant >= feuille.exercices.length - 1) return;
    await aller_a(feuille.courant + 1);
    $('reponse').focus();
  }

  // Once the last exercise is answered, or the sheet ended by hand.
  function fin_feuille(force = false) {
    const v = feuille.exercices;
    if (force) for (const e of v) if (e.etat.verdict === null) e.etat.passe = true;
    if (force || (feuille.courant === v.length - 1 && e_courant().etat.verdict !== null)) {
      feuille.termine = true;
      garder();
    }
    montrer_bilan();
  }

  function montrer_bilan() {
    const bilan = $('bilan');
    if (!feuille.termine) {
      bilan.hidden = true;
      return;
    }
    bilan.hidden = false;
    montrer_score();
    $('bilan-score').textContent = $('score').textContent;
    const liste = $('bilan-liste');
    liste.replaceChildren();
    feuille.exercices.forEach((e, k) => {
      if (e.etat.verdict === true) return;
      const li = document.createElement('li');
      const a = document.createElement('a');
      a.href = `#exercices=${feuille.graine}&exercice=${k + 1}`;
      a.textContent = `Exercice ${k + 1}`;
      a.addEventListener('click', async (ev) => {
        ev.preventDefault();
        await aller_a(k);
        $('panneau-exercices').scrollIntoView({ block: 'start' });
        $('reponse').focus();
      });
      li.append(a, e.etat.verdict === false ? ' : faux' : ' : passé');
      liste.append(li);
    });
    if (liste.children.length === 0) {
      const li = document.createElement('li');
      li.textContent = 'Aucun exercice manqué ni passé.';
      liste.append(li);
    }
    const t = tally();
    $('bilan-construction').textContent = `Construction : ${t.justes} ${t.justes === 1 ? 'place juste' : 'places justes'}, ${t.corriges} ${t.corriges === 1 ? 'corrigée' : 'corrigées'}.`;
  }

  // ---- Opening ----

  // The seed that the address carries after "#exercices=", or the reason
  // why it is none.
  function graine_lue(texte) {
    if (/^\d{1,10}$/.test(texte) && Number(texte) <= 4294967295) return { graine: Number(texte) };
    return { erreur: `la graine est un entier de 0 à 4294967295, pas « ${texte.length > 40 ? `${texte.slice(0, 40)}...` : texte} »` };
  }

  // Opens "GRAINE[&construire=non][&exercice=K]". The open seed again keeps
  // its progress; another starts clean; a seed kept from the last visit
  // comes back where it was; an invalid one clears the progress kept.
  async function ouvrir(texte, recommencer = false) {
    const [tete, ...parametres] = texte.split('&');
    const p = new URLSearchParams(parametres.join('&'));
    const panneau = $('panneau-exercices');
    panneau.hidden = false;
    const g = graine_lue(decodeURIComponent(tete));
    if (g.erreur !== undefined) {
      arreter_lecture();
      Object.assign(feuille, { graine: null, exercices: [], courant: 0, termine: false });
      oublier();
      $('titre-exercices').textContent = 'Exercices';
      $('exercice').textContent = `Pas d'exercices : ${g.erreur}.`;
      for (const id of ['a-placer', 'score', 'construction']) $(id).textContent = '';
      dire('');
      $('bilan').hidden = true;
      $('pas-exercice').hidden = true;
      $('reponse-clics').hidden = true;
      $('passer-construction').hidden = true;
      cadre().replaceChildren();
      document.body.dataset.exercices = String(++ouvertures);
      return;
    }
    if (recommencer) {
      arreter_lecture();
      oublier();
    }
    if (recommencer || feuille.graine !== g.graine || feuille.exercices.length === 0) {
      const exercices = await lire_feuille(g.graine);
      const kept = garde();
      Object.assign(feuille, { graine: g.graine, exercices, courant: 0, termine: false, construire: true });
      if (kept !== null && kept.graine === g.graine && Array.isArray(kept.etats) && kept.etats.length === exercices.length) {
        exercices.forEach((e, k) => Object.assign(e.etat, kept.etats[k]));
        Object.assign(feuille, { courant: Math.min(Math.max(Number(kept.courant) || 0, 0), exercices.length - 1), termine: kept.termine === true, construire: kept.construire !== false });
      }
    }
    if (p.get('construire') === 'non') feuille.construire = false;
    const k = Number(p.get('exercice'));
    if (Number.isInteger(k) && k >= 1 && k <= feuille.exercices.length) feuille.courant = k - 1;
    garder();
    $('graine').value = String(g.graine);
    $('titre-exercices').textContent = `Exercices, graine ${g.graine}`;
    await montrer_exercice();
    panneau.scrollIntoView({ block: 'start' });
    $('reponse').focus();
    document.body.dataset.exercices = String(++ouvertures);
  }

  // A seed typed and started: its sheet from the start, the open one too.
  function commencer() {
    const texte = $('graine').value.trim();
    const cible = `#exercices=${texte}`;
    const g = graine_lue(texte);
    if (g.erreur === undefined && g.graine === feuille.graine) {
      if (location.hash !== cible) history.replaceState(null, '', cible);
      ouvrir(texte, true);
    } else if (location.hash === cible) ouvrir(texte, true);
    else location.hash = cible;
  }

  function nouvelle_graine() {
    const v = new Uint32Array(1);
    crypto.getRandomValues(v);
    $('graine').value = String(v[0] % 100000);
    commencer();
  }

  function demarrer() {
    $('commencer').addEventListener('click', commencer);
    $('verifier').addEventListener('click', verifier);
    $('exercice-suivant').addEventListener('click', exercice_suivant);
    $('exercice-precedent').addEventListener('click', () => aller_a(feuille.courant - 1));
    $('passer-construction').addEventListener('click', passer_construction);
    $('construire').addEventListener('change', async () => {
      feuille.construire = $('construire').checked;
      garder();
      if (!feuille.construire && vue.etape === 'construction') await passer_construction();
    });
    $('exercice-pas-precedent').addEventListener('click', () => pas_exercice(-1));
    $('exercice-pas-suivant').addEventListener('click', () => pas_exercice(1));
    $('exercice-pas-fin').addEventListener('click', () => pas_exercice('fin'));
    $('exercice-lecture').addEventListener('click', lecture);
    $('solution').addEventListener('click', solution);
    $('aucun').addEventListener('click', () => cliquer('aucun'));
    $('terminer').addEventListener('click', () => {
      fin_feuille(true);
      montrer_score();
      $('bilan').scrollIntoView({ block: 'nearest' });
      $('bilan-titre').focus();
    });
    $('nouvelle-graine').addEventListener('click', nouvelle_graine);
    for (const [champ, action] of [['graine', commencer], ['reponse', verifier]])
      $(champ).addEventListener('keydown', (ev) => {
        if (ev.key === 'Enter' && !ev.ctrlKey && !ev.metaKey) {
          ev.preventDefault();
          action();
        }
      });
    const choisir = (g, clavier) => (g.classList.contains('place') ? placer(g, clavier) : g.classList.contains('noeud') ? cliquer(g, clavier) : null);
    cadre().addEventListener('click', (ev) => {
      const g = ev.target.closest?.('[role="treeitem"]');
      if (g) choisir(g, false);
    });
    clavier(cadre(), (g) => choisir(g, true));
    // The main drawing: Enter or Space marks the node chosen.
    clavier($('dessin'), (g) => {
      for (const autre of g.ownerSVGElement.querySelectorAll('[aria-selected="true"]')) autre.removeAttribute('aria-selected');
      g.setAttribute('aria-selected', 'true');
    });
  }

  return { ouvrir, demarrer, navigable };
}
