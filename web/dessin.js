// Drawing the tree: the module's layout of it drawn in a frame, each node
// by its record's identity, with its motion from one drawing to the next,
// the marks of a step, the records outside the tree, and the drawing as a
// WAI-ARIA tree that the arrow keys walk. It takes nothing from the page's
// other files.
const dessin = (() => {
  'use strict';
  const SVG = 'http://www.w3.org/2000/svg';
  const duree = { duration: 500, easing: 'ease-in-out' };
  const place = (g) => /translate\((\S+) (\S+)\)/.exec(g.getAttribute('transform')).slice(1).map(Number);
  const css = ([x, y]) => `translate(${x}px, ${y}px)`;
  const calme = () => matchMedia('(prefers-reduced-motion: reduce)').matches;

  // Pixels, as the module's SVG has them: a half character, a row, a
  // box's height, the margin.
  const demi = 5;
  const rangee = 60;
  const haut = 28;
  const marge = 10;

  // The tree of a layout ({largeur, noeuds: [[id, e, parent, niveau,
  // largeur, abscisse], ...]} in pre-order, lengths in half characters,
  // and an AVL's factor after them): each node's record's identity
  // (noeud), element, factor (null for none), place, depth, parent and
  // children, the side of a child told by its place; the nodes by identity
  // and by element (the first that holds it).
  function modele(arbre) {
    const tous = (arbre?.noeuds ?? []).map(([id, e, parent, niveau, largeur, abscisse, facteur]) => ({
      noeud: String(id),
      e: String(e),
      facteur: facteur === undefined ? null : facteur > 0 ? `+${facteur}` : String(facteur),
      p: parent,
      niveau: niveau + 1,
      largeur: largeur * demi,
      x: marge + abscisse * demi,
      y: marge + haut / 2 + niveau * rangee,
      parent: null,
      gauche: null,
      droite: null,
    }));
    for (const n of tous) {
      if (n.p < 0) continue;
      n.parent = tous[n.p];
      n.parent[n.x < n.parent.x ? 'gauche' : 'droite'] = n;
    }
    const par_element = new Map();
    for (const n of tous) if (!par_element.has(n.e)) par_element.set(n.e, n);
    return { tous, racine: tous[0] ?? null, par_id: new Map(tous.map((n) => [n.noeud, n])), noeuds: par_element, largeur: arbre?.largeur ?? 0 };
  }

  const elt = (nom, attributs = {}, texte = null) => {
    const e = document.createElementNS(SVG, nom);
    for (const [k, v] of Object.entries(attributs)) e.setAttribute(k, String(v));
    if (texte !== null) e.textContent = texte;
    return e;
  };

  // The drawing of the tree t (modele), titled titre, as the module draws
  // it: an image for readers, named by its title and described by its
  // desc, their ids starting with nom.
  function dessiner(t, titre, nom) {
    const n = t.tous.length;
    const largeur = n > 0 ? t.largeur * demi + 2 * marge : 200;
    const hauteur = 2 * marge + haut + (n > 0 ? (Math.max(...t.tous.map((x) => x.niveau)) - 1) * rangee : 0);
    const svg = elt('svg', { version: '1.1', width: largeur, height: hauteur, viewBox: `0 0 ${largeur} ${hauteur}`, role: 'img' });
    const enfant = (y) => (y === null ? 'aucun' : y.e);
    const desc =
      n === 0
        ? 'Arbre vide.'
        : `${t.racine.facteur === null ? 'Arbre binaire de recherche' : 'AVL'} de ${n} ${n > 1 ? 'nœuds' : 'nœud'}, racine ${t.racine.e}.${t.tous
            .map((x) => ` ${x.e}${x.facteur === null ? '' : `, facteur ${x.facteur}`} : gauche ${enfant(x.gauche)}, droite ${enfant(x.droite)}.`)
            .join('')}`;
    svg.append(elt('title', { id: `${nom}-titre` }, titre), elt('desc', { id: `${nom}-description` }, desc));
    svg.setAttribute('aria-labelledby', `${nom}-titre`);
    svg.setAttribute('aria-describedby', `${nom}-description`);
    const g = elt('g', { 'font-family': 'DejaVu Sans Mono, Menlo, Consolas, monospace', 'font-size': 15, 'text-anchor': 'middle', 'stroke-width': 1.5 });
    svg.append(g);
    if (n === 0) g.append(elt('text', { x: 100, y: marge + haut / 2 + 5 }, '(arbre vide)'));
    // The links first, so that the boxes cover their ends.
    for (const x of t.tous)
      if (x.parent !== null)
        g.append(elt('line', { class: 'lien', 'data-parent': x.parent.e, 'data-enfant': x.e, x1: x.parent.x, y1: x.parent.y, x2: x.x, y2: x.y, stroke: 'black' }));
    for (const x of t.tous) {
      const noeud = elt('g', { class: 'noeud', 'data-element': x.e, transform: `translate(${x.x} ${x.y})`, 'data-noeud': x.noeud });
      noeud.append(elt('rect', { x: -x.largeur / 2, y: -haut / 2, width: x.largeur, height: haut, rx: haut / 2, fill: 'white', stroke: 'black' }), elt('text', { y: 5 }, x.e));
      // An AVL's factor, at the box's upper left.
      if (x.facteur !== null) noeud.append(elt('text', { class: 'facteur', x: -x.largeur / 2 + 2, y: -haut / 2 - 2, 'font-size': 11, 'text-anchor': 'end' }, x.facteur));
      g.append(noeud);
    }
    return svg;
  }

  const nombre_mots = ['aucun enfant', 'un enfant', 'deux enfants'];
  function mots_noeud(n) {
    const lien = n.parent === null ? 'racine' : `fils ${n.parent.gauche === n ? 'gauche' : 'droit'} de ${n.parent.e}`;
    const k = (n.gauche !== null) + (n.droite !== null);
    const enfants = k === 1 ? `un enfant, à ${n.gauche !== null ? 'gauche' : 'droite'}` : nombre_mots[k];
    return `${n.e}${n.facteur === null ? '' : `, facteur ${n.facteur}`}, ${lien}, ${enfants}`;
  }
  const centre = (g) => Number(/translate\((\S+)/.exec(g.getAttribute('transform'))?.[1] ?? 0);

  // Makes an SVG drawing a WAI-ARIA tree: each node a treeitem, named by its
  // words, with its level, its place among its siblings and a roving
  // tabindex; with places, each empty place below a node a dashed treeitem
  // too (g.place, data-parent and data-cote), the empty tree's root place
  // included. The keys: see clavier().
  function navigable(svg, t, { places = false, prefixe = 'dessin' } = {}) {
    const { tous, racine } = t;
    for (const n of tous) n.g = svg.querySelector(`g.noeud[data-noeud="${n.noeud}"]`);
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
      g.dataset.noeudParent = parent === null ? '0' : parent.noeud;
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
    const rang_place = (g) => (g.classList.contains('place') ? (g.dataset.cote === 'gauche' ? 0 : 1) : 0);
    for (const v of freres.values()) {
      v.sort((a, b) => rang_place(a) - rang_place(b) || centre(a) - centre(b));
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

  function roving(g) {
    for (const autre of g.ownerSVGElement.querySelectorAll('[role="treeitem"][tabindex="0"]')) if (autre !== g) autre.setAttribute('tabindex', '-1');
    g.setAttribute('tabindex', '0');
  }
  function focaliser(g) {
    roving(g);
    g.focus();
  }

  // The items of a navigable drawing in the order that they are read: each
  // node, then its left subtree or place, then its right one.
  function ordre_visible(svg) {
    const v = [];
    const par_id = (id) => (id ? svg.querySelector(`[id="${CSS.escape(id)}"]`) : null);
    const visiter = (g) => {
      if (g === null) return;
      v.push(g);
      visiter(par_id(g.dataset.gauche));
      visiter(par_id(g.dataset.droite));
    };
    visiter(par_id(svg.dataset.racine));
    return v;
  }

  // The keys of a drawing made navigable, on its frame, those of a WAI-ARIA
  // tree whose nodes are all open: ArrowDown and ArrowUp the next and the
  // previous item as they are read, Home and End the first and the last,
  // ArrowRight the first child, ArrowLeft the parent; Enter or Space clicks
  // the item, as a button's keys do, with a click's detail 0. Handled keys
  // go no further, so that the page's own arrow keys step only when the
  // focus is not on a node.
  function clavier(cadre) {
    cadre.addEventListener('keydown', (ev) => {
      const g = ev.target.closest?.('[role="treeitem"]');
      if (g === null || g === undefined || ev.ctrlKey || ev.metaKey || ev.altKey || ev.shiftKey) return;
      const svg = g.ownerSVGElement;
      if (ev.key === 'Enter' || ev.key === ' ') {
        ev.preventDefault();
        ev.stopPropagation();
        g.dispatchEvent(new MouseEvent('click', { bubbles: true }));
        return;
      }
      if (!['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End'].includes(ev.key)) return;
      ev.preventDefault();
      ev.stopPropagation();
      const items = ordre_visible(svg);
      const k = items.indexOf(g);
      const id = { ArrowLeft: g.dataset.haut, ArrowRight: g.dataset.gauche || g.dataset.droite }[ev.key];
      const cible =
        ev.key === 'ArrowDown' ? items[k + 1]
        : ev.key === 'ArrowUp' ? items[k - 1]
        : ev.key === 'Home' ? items[0]
        : ev.key === 'End' ? items.at(-1)
        : id ? svg.querySelector(`[id="${CSS.escape(id)}"]`) : null;
      if (cible !== null && cible !== undefined) focaliser(cible);
    });
    cadre.addEventListener('focusin', (ev) => {
      const g = ev.target.closest?.('[role="treeitem"]');
      if (g) roving(g);
    });
  }

  // The circled number k on the node g of a drawing, in place of any other.
  function numeroter(g, k) {
    g.querySelector('.ordre')?.remove();
    const boite = g.querySelector('rect');
    const marque = document.createElementNS(SVG, 'g');
    marque.setAttribute('class', 'ordre');
    marque.setAttribute('transform', `translate(${Number(boite.getAttribute('x')) + Number(boite.getAttribute('width'))} ${boite.getAttribute('y')})`);
    const rond = document.createElementNS(SVG, 'circle');
    rond.setAttribute('r', '10');
    const chiffre = document.createElementNS(SVG, 'text');
    chiffre.setAttribute('y', '4');
    chiffre.setAttribute('font-size', '12');
    chiffre.textContent = String(k);
    marque.append(rond, chiffre);
    g.append(marque);
  }

  // ---- A frame ----

  // The frame element, which shows one drawing at a time, its nodes named
  // prefixe-n-E. With mouvement, between two drawings the records slide
  // from their old places to their new ones, a value copied into a record
  // slides from the node it came from, new records fade in and removed ones
  // fade out, unless the reader asks for less motion; the same tree again
  // is kept as it is. With choix, a node clicked is the one selected.
  function cadre(element, { prefixe = 'dessin', mouvement = false, choix = false } = {}) {
    let pose = null; // the layout shown, as text
    let t = modele(null); // its tree
    let en_attente = new Set(); // the identities waiting at the last marks
    let vus_avant = new Map(); // where the records of the drawing replaced last were seen
    clavier(element);
    if (choix)
      element.addEventListener('click', (ev) => {
        const g = ev.target.closest?.('[role="treeitem"]');
        if (!g) return;
        for (const autre of g.ownerSVGElement.querySelectorAll('[aria-selected="true"]')) autre.removeAttribute('aria-selected');
        g.setAttribute('aria-selected', 'true');
      });

    const svg = () => element.querySelector('svg');

    // Shows the tree of layout arbre titled titre, with places to click if
    // places; for null, no drawing, and the words sans if any.
    function poser(arbre, { titre = '', places = false, sans = '' } = {}) {
      if (arbre === null || arbre === undefined) {
        // The focus in the frame stays there: on the words that stand for
        // the drawing, or on the frame itself.
        const dedans = element.contains(document.activeElement);
        const deja = element.firstElementChild;
        pose = null;
        t = modele(null);
        if (sans !== '' && element.childElementCount === 1 && deja.classList.contains('sans-dessin') && deja.textContent === sans) return null;
        element.replaceChildren();
        if (sans !== '') element.append(Object.assign(document.createElement('p'), { className: 'sans-dessin', textContent: sans }));
        if (dedans) {
          const cible = element.querySelector('.sans-dessin') ?? element;
          cible.setAttribute('tabindex', '-1');
          cible.focus({ preventScroll: true });
        }
        return null;
      }
      const texte = JSON.stringify(arbre);
      if (mouvement && texte === pose && svg() !== null) {
        svg().querySelector('title').textContent = titre;
        return svg();
      }
      pose = texte;
      const ancien = svg();
      t = modele(arbre);
      const nouveau = dessiner(t, titre, prefixe);
      const bouge = mouvement && ancien !== null && !calme();
      // Where the old drawing stood on the screen, and its scale: a record
      // slides from where it was seen, even when the drawing grows or shrinks.
      const echelle = (e, b) => b.width / Number(e.getAttribute('viewBox').split(' ')[2]);
      const b_ancien = bouge ? ancien.getBoundingClientRect() : null;
      const k_ancien = bouge ? echelle(ancien, b_ancien) : 1;
      // The focus in the frame stays there: on the same record or place,
      // or else on the new tree's first item, or on the tree itself when it
      // has none.
      const focus = element.contains(document.activeElement) ? document.activeElement : null;
      element.replaceChildren(nouveau);
      navigable(nouveau, t, { places, prefixe });
      if (focus !== null) {
        const item = focus.closest('[role="treeitem"]');
        const meme =
          item === null ? null
          : item.classList.contains('place') ? nouveau.querySelector(`[id="${CSS.escape(item.id)}"]`)
          : nouveau.querySelector(`g.noeud[data-noeud="${item.dataset.noeud}"][role="treeitem"]`);
        const g = meme ?? nouveau.querySelector('[role="treeitem"][tabindex="0"]');
        if (g !== null) roving(g);
        else nouveau.setAttribute('tabindex', '-1');
        (g ?? nouveau).focus({ preventScroll: true });
      }
      vus_avant = new Map();
      if (bouge) animer(ancien, nouveau, b_ancien, k_ancien, echelle);
      return nouveau;
    }

    function animer(ancien, nouveau, b_ancien, k_ancien, echelle) {
      const b_nouveau = nouveau.getBoundingClientRect();
      const k_nouveau = echelle(nouveau, b_nouveau);
      const ici_avant = ([x, y]) => [(b_ancien.left + x * k_ancien - b_nouveau.left) / k_nouveau, (b_ancien.top + y * k_ancien - b_nouveau.top) / k_nouveau];
      // The old records by identity, waiting ones included.
      const vieux = new Map();
      for (const g of ancien.querySelectorAll('g.noeud:not(.parti)')) vieux.set(g.dataset.noeud, { g, e: g.dataset.element, vu: ici_avant(place(g)) });
      vus_avant = new Map([...vieux].map(([id, v]) => [id, v.vu]));
      const par_element = new Map();
      for (const v of vieux.values()) if (!par_element.has(v.e)) par_element.set(v.e, v);
      const loin = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1]);
      for (const g of nouveau.querySelectorAll('g.noeud')) {
        const p = place(g);
        const v = vieux.get(g.dataset.noeud);
        if (v === undefined) {
          g.animate([{ opacity: 0 }, { opacity: 1 }], duree);
          continue;
        }
        v.pris = true;
        if (loin(v.vu, p) > 0.5) g.animate([{ transform: css(v.vu) }, { transform: css(p) }], duree);
        // A value copied into the record slides from the node that held it.
        if (v.e !== g.dataset.element) {
          const source = par_element.get(g.dataset.element);
          const texte_noeud = g.querySelector('text');
          if (source !== undefined) texte_noeud.animate([{ transform: css([source.vu[0] - p[0], source.vu[1] - p[1]]) }, { transform: 'none' }], duree);
          else texte_noeud.animate([{ opacity: 0 }, { opacity: 1 }], duree);
        }
      }
      // New links fade in; those that stay as they were do not move.
      const lien = (l) => ['x1', 'y1', 'x2', 'y2'].map((k) => l.getAttribute(k)).join();
      const liens = new Set([...ancien.querySelectorAll('.lien')].map(lien));
      for (const l of nouveau.querySelectorAll('.lien')) if (!liens.has(lien(l))) l.animate([{ opacity: 0 }, { opacity: 1 }], duree);
      // Only the removed records stay a while, as ghosts fading out.
      for (const v of vieux.values()) {
        if (v.pris) continue;
        const parti = nouveau.lastElementChild.appendChild(v.g.cloneNode(true));
        parti.setAttribute('transform', `translate(${v.vu[0]} ${v.vu[1]})`);
        parti.classList.add('parti');
        parti.classList.remove('ici');
        parti.removeAttribute('id');
        parti.removeAttribute('role');
        parti.animate([{ opacity: 1 }, { opacity: 0 }], { ...duree, fill: 'forwards' }).onfinish = () => parti.remove();
      }
    }

    // The drawing's height without the row of records outside the tree,
    // and with it.
    const sous = 48;
    function agrandir(s) {
      const [x, y, w, h] = s.getAttribute('viewBox').split(' ').map(Number);
      s.dataset.hauteur ??= String(h);
      const bas = Number(s.dataset.hauteur);
      s.setAttribute('viewBox', `${x} ${y} ${w} ${bas + sous}`);
      s.setAttribute('height', String(bas + sous));
      return { w, bas };
    }
    function sans_attente(s) {
      for (const g of s.querySelectorAll('g.attente:not(.parti)')) g.remove();
      if (s.dataset.hauteur === undefined) return;
      const [x, y, w] = s.getAttribute('viewBox').split(' ');
      s.setAttribute('viewBox', `${x} ${y} ${w} ${s.dataset.hauteur}`);
      s.setAttribute('height', s.dataset.hauteur);
    }

    // A record that the tree does not hold (yet, or any more): made and not
    // yet linked, or unlinked and not released. The records wait in a row
    // below the tree, from where each slides to its place once linked.
    function hors_de_l_arbre(s, [id, e], k, n) {
      const { w, bas } = agrandir(s);
      const largeur = 10 * Math.max(2, e.length) + 10;
      const x = (w * (k + 1)) / (n + 1);
      const g = elt('g', { class: 'noeud attente', 'data-element': e, transform: `translate(${x} ${bas + 20})`, 'data-noeud': id });
      g.append(
        elt('rect', { x: -largeur / 2, y: -14, width: largeur, height: 28, rx: 14, fill: 'white', stroke: 'black', 'stroke-dasharray': '4 3' }),
        elt('text', { y: 5 }, e),
      );
      s.querySelector('g').append(g);
      if (!mouvement || en_attente.has(id) || calme()) return;
      // A record just unlinked slides down from its place, in place of its ghost.
      const vu = vus_avant.get(id);
      if (vu === undefined) g.animate([{ opacity: 0 }, { opacity: 1 }], duree);
      else {
        for (const parti of s.querySelectorAll('g.parti')) if (parti.dataset.noeud === id) parti.remove();
        g.animate([{ transform: css(vu) }, { transform: css([x, bas + 20]) }], duree);
      }
    }

    // The marks of a step (pas.marques), by identity: the records of the
    // command's steps so far, the step's own, the walk's order of visit and
    // the call's variables that point at each, said too in each node's
    // description; the AVL's node that waits for its rotation; the records
    // made and not yet linked, or unlinked, below the tree.
    function marquer({ touches, ici, ordre, attente, pointes = new Map(), desequilibre = null }) {
      const s = svg();
      if (s === null) return;
      const attendaient = [...s.querySelectorAll('g.attente:not(.parti)')];
      sans_attente(s);
      const presents = new Set([...s.querySelectorAll('g.noeud:not(.parti)')].map((g) => g.dataset.noeud));
      const dehors = attente.map(([id, e]) => [String(id), String(e)]).filter(([id]) => !presents.has(id));
      const ids = new Set(dehors.map(([id]) => id));
      // A released record that waited fades out where it waited.
      if (mouvement && !calme())
        for (const g of attendaient) {
          if (ids.has(g.dataset.noeud) || presents.has(g.dataset.noeud)) continue;
          g.setAttribute('class', 'noeud parti');
          s.querySelector('g').append(g);
          agrandir(s);
          g.animate([{ opacity: 1 }, { opacity: 0 }], { ...duree, fill: 'forwards' }).onfinish = () => {
            g.remove();
            if (s.querySelector('g.attente, g.parti') === null) sans_attente(s);
          };
        }
      dehors.forEach((d, k) => hors_de_l_arbre(s, d, k, dehors.length));
      en_attente = ids;
      vus_avant = new Map();
      for (const t of s.querySelectorAll('text.pointeurs')) t.remove();
      for (const g of s.querySelectorAll('g.noeud:not(.parti)')) {
        const id = g.dataset.noeud;
        const touche = touches.has(id);
        g.classList.toggle('touche', touche);
        g.classList.toggle('ici', id === ici);
        const boite = g.querySelector('rect');
        boite.setAttribute('fill', touche ? '#ffd966' : 'white');
        if (touche) boite.setAttribute('stroke-width', '3.5');
        else boite.removeAttribute('stroke-width');
        if (touche) g.querySelector('text').setAttribute('font-weight', 'bold');
        else g.querySelector('text').removeAttribute('font-weight');
        // An AVL's node at +2 or -2, waiting for its rotation.
        const attend = id === desequilibre;
        if (g.classList.contains('desequilibre') !== attend) {
          g.classList.toggle('desequilibre', attend);
          boite.setAttribute('stroke', attend ? '#c00000' : 'black');
          const mots = g.getAttribute('aria-label') ?? '';
          g.setAttribute('aria-label', attend ? `${mots}, déséquilibré : il attend sa rotation` : mots.replace(/, déséquilibré : il attend sa rotation$/, ''));
        }
        g.querySelector('.ordre')?.remove();
        const rang = ordre.get(id);
        if (rang !== undefined) numeroter(g, rang);
        // The variables' names by the node's lower right corner, at its
        // place at rest.
        const noms = pointes.get(id) ?? [];
        if (noms.length > 0) {
          const [x, y] = place(g);
          const droite = Number(boite.getAttribute('x')) + Number(boite.getAttribute('width'));
          const attributs = { class: 'pointeurs', x: x + droite - 4, y: y + haut / 2 + 9, 'text-anchor': 'start', 'font-size': 12, stroke: 'white', 'stroke-width': 3, 'paint-order': 'stroke', 'aria-hidden': 'true' };
          s.querySelector('g').append(elt('text', attributs, noms.join(', ')));
        }
        const mots = [id === ici ? 'étape en cours' : '', touche ? 'touché' : '', noms.length > 0 ? `pointé par ${noms.join(' et ')}` : ''].filter((m) => m !== '');
        if (mots.length > 0) g.setAttribute('aria-description', mots.join(', '));
        else g.removeAttribute('aria-description');
      }
    }

    // Keeps the current node in view when the drawing is shown at full size
    // (the frame's class reel).
    function suivre() {
      const g = element.querySelector('g.noeud.ici');
      if (g === null || !element.classList.contains('reel')) return;
      const b = g.getBoundingClientRect();
      const c = element.getBoundingClientRect();
      if (b.left < c.left || b.right > c.right) element.scrollLeft += (b.left + b.right) / 2 - (c.left + c.right) / 2;
      if (b.top < c.top || b.bottom > c.bottom) element.scrollTop += (b.top + b.bottom) / 2 - (c.top + c.bottom) / 2;
    }

    return { element, svg, poser, marquer, suivre, modele: () => t };
  }

  return { cadre, numeroter, focaliser };
})();
