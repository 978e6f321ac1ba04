// Drawing the tree: the module's SVG put in a frame, with its motion from
// one drawing to the next, the marks of a step, the nodes outside the tree,
// and the drawing as a WAI-ARIA tree that the arrow keys walk. It takes
// nothing from the page's other files.
const dessin = (() => {
  'use strict';
  const SVG = 'http://www.w3.org/2000/svg';
  const duree = { duration: 500, easing: 'ease-in-out' };
  const place = (g) => /translate\((\S+) (\S+)\)/.exec(g.getAttribute('transform')).slice(1).map(Number);
  const css = ([x, y]) => `translate(${x}px, ${y}px)`;
  const calme = () => matchMedia('(prefers-reduced-motion: reduce)').matches;

  // An SVG drawing as an image for readers, named by its title and described
  // by its desc, their ids starting with nom.
  function image(texte, nom) {
    const svg = document.importNode(new DOMParser().parseFromString(texte, 'image/svg+xml').documentElement, true);
    svg.setAttribute('role', 'img');
    svg.querySelector('title').id = `${nom}-titre`;
    svg.querySelector('desc').id = `${nom}-description`;
    svg.setAttribute('aria-labelledby', `${nom}-titre`);
    svg.setAttribute('aria-describedby', `${nom}-description`);
    return svg;
  }

  // ---- The tree of a drawing ----

  // Each node of an SVG drawing: its element, place, depth, parent and
  // children, the side of a child told by its place. Links join places, as
  // an element stands in two nodes while a value is copied.
  function lire_arbre(svg) {
    const noeuds = new Map();
    const a_la_place = new Map();
    for (const g of svg.querySelectorAll('g.noeud:not(.parti):not(.attente)')) {
      const [x, y] = place(g);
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
  const centre = (g) => Number(/translate\((\S+)/.exec(g.getAttribute('transform'))?.[1] ?? 0);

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

  // The keys of a drawing made navigable, on its frame: ArrowUp the parent,
  // ArrowLeft and ArrowRight the children, Home the root; Enter or Space
  // clicks the item, as a button's keys do, with a click's detail 0.
  // Handled keys go no further, so that the page's own arrow keys step
  // only when the focus is not on a node.
  function clavier(cadre) {
    cadre.addEventListener('keydown', (ev) => {
      const g = ev.target.closest?.('[role="treeitem"]');
      if (g === null || g === undefined || ev.ctrlKey || ev.metaKey || ev.altKey) return;
      const svg = g.ownerSVGElement;
      if (ev.key === 'Enter' || ev.key === ' ') {
        ev.preventDefault();
        ev.stopPropagation();
        g.dispatchEvent(new MouseEvent('click', { bubbles: true }));
        return;
      }
      if (!['ArrowUp', 'ArrowLeft', 'ArrowRight', 'Home', 'ArrowDown'].includes(ev.key)) return;
      ev.preventDefault();
      ev.stopPropagation();
      const vers = { ArrowUp: g.dataset.haut, ArrowLeft: g.dataset.gauche, ArrowRight: g.dataset.droite, Home: svg.dataset.racine }[ev.key];
      const cible = vers ? svg.querySelector(`[id="${CSS.escape(vers)}"]`) : null;
      if (cible !== null) focaliser(cible);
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
  // prefixe-n-E. With mouvement, between two drawings the nodes slide from
  // their old places to their new ones, a value copied into a node slides
  // from the node it came from, new nodes fade in and removed ones fade
  // out, unless the reader asks for less motion; the same drawing again is
  // kept as it is. With choix, a node clicked is the one selected.
  function cadre(element, { prefixe = 'dessin', mouvement = false, choix = false } = {}) {
    let pose = null; // the text of the drawing shown
    let en_attente = new Set(); // the elements waiting at the last marks
    let vus_avant = new Map(); // where the nodes of the drawing replaced last were seen
    clavier(element);
    if (choix)
      element.addEventListener('click', (ev) => {
        const g = ev.target.closest?.('[role="treeitem"]');
        if (!g) return;
        for (const autre of g.ownerSVGElement.querySelectorAll('[aria-selected="true"]')) autre.removeAttribute('aria-selected');
        g.setAttribute('aria-selected', 'true');
      });

    const svg = () => element.querySelector('svg');

    // Shows the drawing of texte, with places to click if places; none for
    // an empty texte.
    function poser(texte, { places = false } = {}) {
      if (!texte) {
        element.replaceChildren();
        pose = null;
        return null;
      }
      if (mouvement && texte === pose) return svg();
      pose = texte;
      const ancien = svg();
      const nouveau = image(texte, prefixe);
      const bouge = mouvement && ancien !== null && !calme();
      // Where the old drawing stood on the screen, and its scale: a node
      // slides from where it was seen, even when the drawing grows or shrinks.
      const echelle = (e, b) => b.width / Number(e.getAttribute('viewBox').split(' ')[2]);
      const b_ancien = bouge ? ancien.getBoundingClientRect() : null;
      const k_ancien = bouge ? echelle(ancien, b_ancien) : 1;
      element.replaceChildren(nouveau);
      navigable(nouveau, { places, prefixe });
      vus_avant = new Map();
      if (bouge) animer(ancien, nouveau, b_ancien, k_ancien, echelle);
      return nouveau;
    }

    function animer(ancien, nouveau, b_ancien, k_ancien, echelle) {
      const b_nouveau = nouveau.getBoundingClientRect();
      const k_nouveau = echelle(nouveau, b_nouveau);
      const ici_avant = ([x, y]) => [(b_ancien.left + x * k_ancien - b_nouveau.left) / k_nouveau, (b_ancien.top + y * k_ancien - b_nouveau.top) / k_nouveau];
      // The old nodes by element; an element may stand in two nodes while a
      // value is copied.
      const vieux = [];
      const par_element = new Map();
      for (const g of ancien.querySelectorAll('g.noeud:not(.parti)')) {
        const v = { g, e: g.dataset.element, p: place(g), vu: ici_avant(place(g)), pris: false };
        vieux.push(v);
        par_element.set(v.e, [...(par_element.get(v.e) ?? []), v]);
      }
      vus_avant = new Map(vieux.map((v) => [v.e, v.vu]));
      const loin = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1]);
      const nouveaux = [...nouveau.querySelectorAll('g.noeud')].map((g) => ({ g, e: g.dataset.element, p: place(g) }));
      for (const n of nouveaux) {
        const candidats = (par_element.get(n.e) ?? []).filter((v) => !v.pris);
        if (candidats.length === 0) continue;
        n.de = candidats.reduce((a, b) => (loin(a.p, n.p) <= loin(b.p, n.p) ? a : b));
        n.de.pris = true;
      }
      // A new value where an old node stood: the same record, its value copied.
      const a_sa_place = new Map(vieux.map((v) => [v.p.join(), v]));
      for (const n of nouveaux) {
        if (n.de !== undefined) continue;
        const v = a_sa_place.get(n.p.join());
        if (v !== undefined && !v.pris) {
          v.pris = true;
          n.lieu = v;
        }
      }
      for (const n of nouveaux) {
        if (n.de !== undefined) {
          if (loin(n.de.vu, n.p) > 0.5) n.g.animate([{ transform: css(n.de.vu) }, { transform: css(n.p) }], duree);
        } else if (n.lieu !== undefined) {
          const source = par_element.get(n.e)?.[0];
          const texte_noeud = n.g.querySelector('text');
          if (loin(n.lieu.vu, n.p) > 0.5) n.g.animate([{ transform: css(n.lieu.vu) }, { transform: css(n.p) }], duree);
          if (source !== undefined && texte_noeud !== null)
            texte_noeud.animate([{ transform: css([source.vu[0] - n.p[0], source.vu[1] - n.p[1]]) }, { transform: 'none' }], duree);
          else if (texte_noeud !== null) texte_noeud.animate([{ opacity: 0 }, { opacity: 1 }], duree);
        } else n.g.animate([{ opacity: 0 }, { opacity: 1 }], duree);
      }
      // New links fade in; those that stay as they were do not move.
      const lien = (l) => ['x1', 'y1', 'x2', 'y2'].map((k) => l.getAttribute(k)).join();
      const liens = new Set([...ancien.querySelectorAll('.lien')].map(lien));
      for (const l of nouveau.querySelectorAll('.lien')) if (!liens.has(lien(l))) l.animate([{ opacity: 0 }, { opacity: 1 }], duree);
      // Only the removed nodes stay a while, as ghosts fading out.
      for (const v of vieux) {
        if (v.pris) continue;
        const parti = nouveau.lastElementChild.appendChild(v.g.cloneNode(true));
        parti.setAttribute('transform', `translate(${v.vu[0]} ${v.vu[1]})`);
        parti.classList.add('parti');
        parti.classList.remove('ici');
        parti.animate([{ opacity: 1 }, { opacity: 0 }], { ...duree, fill: 'forwards' }).onfinish = () => parti.remove();
      }
    }

    // The drawing's height without the row of nodes outside the tree, and
    // with it.
    const rangee = 48;
    function agrandir(s) {
      const [x, y, w, h] = s.getAttribute('viewBox').split(' ').map(Number);
      s.dataset.hauteur ??= String(h);
      const bas = Number(s.dataset.hauteur);
      s.setAttribute('viewBox', `${x} ${y} ${w} ${bas + rangee}`);
      s.setAttribute('height', String(bas + rangee));
      return { w, bas };
    }
    function sans_attente(s) {
      for (const g of s.querySelectorAll('g.attente:not(.parti)')) g.remove();
      if (s.dataset.hauteur === undefined) return;
      const [x, y, w] = s.getAttribute('viewBox').split(' ');
      s.setAttribute('viewBox', `${x} ${y} ${w} ${s.dataset.hauteur}`);
      s.setAttribute('height', s.dataset.hauteur);
    }

    // A node that the tree does not hold (yet, or any more): made and not
    // yet linked, or unlinked and released. It waits in a row below the
    // tree, from where it slides to its place once linked.
    function hors_de_l_arbre(s, e) {
      const { w, bas } = agrandir(s);
      const largeur = 10 * Math.max(2, e.length) + 10;
      const g = document.createElementNS(SVG, 'g');
      g.setAttribute('class', 'noeud attente');
      g.dataset.element = e;
      g.setAttribute('transform', `translate(${w / 2} ${bas + 20})`);
      const boite = document.createElementNS(SVG, 'rect');
      for (const [k, v] of [['x', -largeur / 2], ['y', -14], ['width', largeur], ['height', 28], ['rx', 14], ['fill', 'white'], ['stroke', 'black'], ['stroke-dasharray', '4 3']])
        boite.setAttribute(k, String(v));
      const texte = document.createElementNS(SVG, 'text');
      texte.setAttribute('y', '5');
      texte.textContent = e;
      g.append(boite, texte);
      s.querySelector('g').append(g);
      if (!mouvement || en_attente.has(e) || calme()) return;
      // A node just unlinked slides down from its place, in place of its ghost.
      const vu = vus_avant.get(e);
      if (vu === undefined) g.animate([{ opacity: 0 }, { opacity: 1 }], duree);
      else {
        for (const parti of s.querySelectorAll('g.parti')) if (parti.dataset.element === e) parti.remove();
        g.animate([{ transform: css(vu) }, { transform: css([w / 2, bas + 20]) }], duree);
      }
    }

    // The marks of a step (pas.marques): the nodes of the command's steps so
    // far, the step's own, and the walk's order of visit; the nodes made
    // and not yet linked, or released, below the tree.
    function marquer({ touches, ici, ordre, dehors }) {
      const s = svg();
      if (s === null) return;
      const attendaient = [...s.querySelectorAll('g.attente:not(.parti)')];
      sans_attente(s);
      const presents = new Set([...s.querySelectorAll('g.noeud:not(.parti)')].map((g) => g.dataset.element));
      const attente = new Set([...dehors].filter((e) => !presents.has(e)));
      // A released node that waited fades out where it waited.
      if (mouvement && !calme())
        for (const g of attendaient) {
          if (attente.has(g.dataset.element) || presents.has(g.dataset.element)) continue;
          g.setAttribute('class', 'noeud parti');
          s.querySelector('g').append(g);
          agrandir(s);
          g.animate([{ opacity: 1 }, { opacity: 0 }], { ...duree, fill: 'forwards' }).onfinish = () => {
            g.remove();
            if (s.querySelector('g.attente, g.parti') === null) sans_attente(s);
          };
        }
      for (const e of attente) hors_de_l_arbre(s, e);
      en_attente = attente;
      vus_avant = new Map();
      for (const g of s.querySelectorAll('g.noeud:not(.parti)')) {
        const e = g.dataset.element;
        g.classList.toggle('touche', touches.has(e));
        g.classList.toggle('ici', e === ici);
        g.querySelector('.ordre')?.remove();
        const rang = ordre.get(e);
        if (rang !== undefined) numeroter(g, rang);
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

    // The node of element e, the first of its drawing.
    const noeud = (e) => element.querySelector(`g.noeud[data-element="${CSS.escape(e)}"]`);

    return { element, svg, poser, marquer, suivre, noeud };
  }

  return { cadre, lire_arbre, numeroter, focaliser };
})();
