// The page: the editor, the runs of arbre-script's interpreter (a fresh
// module for each), step by step, the shared address and the help. Text
// from a script or an address only ever reaches the page as text.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const editeur = $('editeur');
  const sortie = $('sortie');
  const exemples = JSON.parse($('donnees-exemples').textContent);
  const glossaire = JSON.parse($('donnees-glossaire').textContent);

  // The interpreter's WebAssembly, decoded and compiled once, off the main
  // thread; each run makes a fresh instance of it, with its own memory.
  // creer_arbre_script here stands for emscripten's own, fed that module.
  performance.mark('arbre:script');
  const compile = (() => {
    const b64 = $('donnees-module').textContent;
    const octets = typeof Uint8Array.fromBase64 === 'function' ? Uint8Array.fromBase64(b64) : Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const m = new WebAssembly.Module(octets);
    performance.measure('arbre:module', 'arbre:script');
    return m;
  })();
  const fabrique = globalThis.creer_arbre_script;
  async function creer_arbre_script(options) {
    const module = compile;
    return fabrique({
      ...options,
      instantiateWasm(imports, recevoir) {
        const instance = new WebAssembly.Instance(module, imports);
        recevoir(instance, module);
        return instance.exports;
      },
    });
  }

  const mots_statut = {
    0: "chaque ligne s'est exécutée",
    1: "une opération n'a pas pu s'appliquer",
    2: 'une ligne est mal formée',
  };

  // The NUL-terminated UTF-8 string at p in m's memory.
  function chaine(m, p) {
    return p === 0 ? '' : new TextDecoder().decode(m.HEAPU8.subarray(p, m.HEAPU8.indexOf(0, p)));
  }

  // Runs texte in a new module: what it wrote, in order, each line marked
  // as output or problem; its status; the tree's size and height at the
  // end, and its drawing as SVG and forest, with what the command of line
  // ligne (1-based; the last command's by default) touched; that command's
  // story and, unless avec_pas is false, its fine steps, the module's, with
  // their count when cut. Traced, a deep walk needs more of the browser's
  // stack than the walk alone: a run that exhausts it is made again
  // untraced (sans_pas).
  async function executer(texte, etapes, ligne = derniere_commande(texte), avec_pas = true) {
    const r = await executer_une_fois(texte, etapes, ligne, avec_pas);
    if (!r.pile_epuisee || ligne === 0) return r;
    return { ...(await executer_une_fois(texte, etapes, 0, false)), sans_pas: true };
  }
  async function executer_une_fois(texte, etapes, ligne, avec_pas) {
    const lignes = [];
    const resultat = { lignes, statut: null, cardinal: null, hauteur: null, svg: null, tex: null, recit: '', pas: [], coupe: null };
    const ecrire = (probleme) => (ligne) => lignes.push({ texte: `${ligne}\n`, probleme });
    try {
      const m = await creer_arbre_script({ print: ecrire(false), printErr: ecrire(true) });
      const octets = new TextEncoder().encode(texte);
      // The size and height, then the four strings' addresses, then the script.
      const p = m._malloc(octets.length + 24);
      m.HEAPU8.fill(0, p, p + 24);
      m.HEAPU8.set(octets, p + 24);
      try {
        resultat.statut = m._executer_texte(p + 24, octets.length, etapes ? 1 : 0, p, p + 8, ligne, avec_pas ? 1 : 0);
        [resultat.cardinal, resultat.hauteur] = m.HEAP32.subarray(p >> 2, (p >> 2) + 2);
        const [svg, tex, recit, pas] = m.HEAPU32.subarray((p + 8) >> 2, ((p + 8) >> 2) + 4);
        resultat.svg = chaine(m, svg);
        resultat.tex = chaine(m, tex);
        resultat.recit = chaine(m, recit).trimEnd();
        Object.assign(resultat, lire_pas(chaine(m, pas)));
      } catch (e) {
        if (e && e.name === 'ExitStatus') resultat.statut = e.status; // "Echec malloc", then exit
        else throw e;
      }
    } catch (e) {
      resultat.statut = 1;
      resultat.pile_epuisee = e instanceof RangeError;
      resultat.echec =
        e instanceof RangeError
          ? "La pile du navigateur est épuisée : l'arbre est trop profond pour lui. L'exécution suivante repart d'un arbre vide."
          : `La mémoire du navigateur est épuisée (${e}). L'exécution suivante repart d'un arbre vide.`;
    }
    return resultat;
  }

  // The fine steps, one JSON object a line, and the total when they were
  // cut ({"coupe": N} last); for each step, the index of the step whose
  // drawing it shows, the last one given up to it, and the calls in
  // progress, the last ones given up to it.
  function lire_pas(texte) {
    const pas = [];
    let coupe = null;
    let dessin = -1;
    for (const ligne of texte.split('\n')) {
      if (ligne === '') continue;
      let o;
      try {
        o = JSON.parse(ligne);
      } catch {
        break; // a stream cut short: the steps read so far
      }
      if (o.coupe !== undefined) {
        coupe = o.coupe;
        continue;
      }
      if (typeof o.svg === 'string') dessin = pas.length;
      o.dessin = dessin;
      // The file, the function and the calls in progress come when they
      // change.
      for (const champ of ['fichier', 'fonction', 'pile'])
        if (o[champ] === undefined) o[champ] = pas.length > 0 ? pas[pas.length - 1][champ] : undefined;
      pas.push(o);
    }
    return { pas, coupe };
  }

  // The line of the script's last command (1-based), 0 if it has none.
  const derniere_commande = (texte) => (lignes_commandes(texte).pop() ?? -1) + 1;

  // The lines of the script that hold a command, as arbre-script reads
  // them: not blank, not a comment.
  function lignes_commandes(texte) {
    const v = [];
    texte.split('\n').forEach((ligne, i) => {
      const mots = ligne.replace(/^\uFEFF/, '').replace(/\r$/, '').replace(/^[ \t]+/, '');
      if (mots !== '' && !mots.startsWith('#')) v.push(i);
    });
    return v;
  }

  function aller_a_ligne(i) {
    const lignes = editeur.value.split('\n');
    const debut = lignes.slice(0, i).reduce((n, l) => n + l.length + 1, 0);
    editeur.focus();
    editeur.setSelectionRange(debut, debut + (lignes[i] || '').length);
    marquer(i);
  }

  // Shows a run's output and status; with its drawing, unless it is a
  // step's (en_pas).
  function montrer(r, en_pas = false) {
    sortie.replaceChildren();
    let image_texte = null; // the sideways picture being written
    for (const { texte, probleme } of r.lignes) {
      if (!probleme) {
        if (texte.startsWith('Affichage')) {
          image_texte = document.createElement('span');
          image_texte.className = 'image-texte';
          sortie.append(image_texte);
        } else if (image_texte !== null && !/^[ \d|+-]*\n$/.test(texte) && texte.trim() !== '(arbre vide)') image_texte = null;
        (image_texte ?? sortie).append(texte);
        continue;
      }
      image_texte = null;
      const m = /^script:(\d+): /.exec(texte);
      const lien = document.createElement(m ? 'a' : 'span');
      lien.className = m ? 'probleme' : 'echec';
      lien.textContent = texte;
      if (m) {
        lien.href = `#ligne-${m[1]}`;
        lien.title = `Aller à la ligne ${m[1]}`;
        lien.addEventListener('click', (ev) => {
          ev.preventDefault();
          aller_a_ligne(Number(m[1]) - 1);
        });
      }
      sortie.append(lien);
    }
    if (r.echec) {
      const e = document.createElement('span');
      e.className = 'echec';
      e.textContent = r.echec;
      sortie.append(e);
    }
    defiler_sortie();
    ecrire_si_change($('statut'), String(r.statut ?? '-'));
    ecrire_si_change($('cardinal'), String(r.cardinal ?? '-'));
    ecrire_si_change($('hauteur'), String(r.hauteur ?? '-'));
    accorder_sortie();
    if (en_pas) return;
    ecrire_si_change($('statut-mots'), r.echec ? 'échec' : mots_statut[r.statut] || 'échec');
    dessiner(r, derniere_commande(suivi.texte ?? ''));
  }

  // The end of what was written in view. The output's pane, out of view, is
  // not laid out: it scrolls when it comes into view.
  let sortie_a_defiler = false;
  function defiler_sortie() {
    sortie_a_defiler = !sortie.checkVisibility({ contentVisibilityAuto: true });
    if (!sortie_a_defiler) sortie.scrollTop = sortie.scrollHeight;
  }
  $('panneau-sortie').addEventListener('contentvisibilityautostatechange', (e) => {
    if (!e.skipped && sortie_a_defiler) defiler_sortie();
  });

  // The sideways pictures are hidden from screen readers while the drawing,
  // with its description, is shown, unless the reader asks for them.
  function accorder_sortie() {
    const lire = $('lire-sortie').getAttribute('aria-pressed') === 'true';
    const cachees = dessin_courant.svg !== '' && !lire;
    for (const s of sortie.querySelectorAll('.image-texte'))
      if (cachees) s.setAttribute('aria-hidden', 'true');
      else s.removeAttribute('aria-hidden');
  }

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

  // The drawing: the tree after the run, after a command, or as it stands at
  // a fine step. Between two drawings the nodes slide from their old places
  // to their new ones, a value copied into a node slides from the node it
  // came from, new nodes fade in and removed ones fade out, unless the
  // reader asks for less motion.
  let dessin_courant = { svg: '', tex: '', nom: 'arbre' };
  let svg_pose = null; // the text of the drawing shown
  const duree = { duration: 500, easing: 'ease-in-out' };
  const place = (g) => /translate\((\S+) (\S+)\)/.exec(g.getAttribute('transform')).slice(1).map(Number);
  const css = ([x, y]) => `translate(${x}px, ${y}px)`;

  function poser_dessin(texte) {
    const cadre = $('dessin');
    if (!texte) {
      cadre.replaceChildren();
      svg_pose = null;
      return;
    }
    if (texte === svg_pose) return;
    svg_pose = texte;
    const ancien = cadre.querySelector('svg');
    const svg = image(texte, 'dessin');
    const bouge = ancien !== null && !matchMedia('(prefers-reduced-motion: reduce)').matches;
    // Where the old drawing stood on the screen, and its scale: a node
    // slides from where it was seen, even when the drawing grows or shrinks.
    const echelle = (e, b) => b.width / Number(e.getAttribute('viewBox').split(' ')[2]);
    const b_ancien = bouge ? ancien.getBoundingClientRect() : null;
    const k_ancien = bouge ? echelle(ancien, b_ancien) : 1;
    cadre.replaceChildren(svg);
    exercices.navigable(svg);
    vus_avant = new Map();
    if (!bouge) return;
    const b_nouveau = svg.getBoundingClientRect();
    const k_nouveau = echelle(svg, b_nouveau);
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
    const nouveaux = [...svg.querySelectorAll('g.noeud')].map((g) => ({ g, e: g.dataset.element, p: place(g) }));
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
    for (const l of svg.querySelectorAll('.lien')) if (!liens.has(lien(l))) l.animate([{ opacity: 0 }, { opacity: 1 }], duree);
    // Only the removed nodes stay a while, as ghosts fading out.
    for (const v of vieux) {
      if (v.pris) continue;
      const parti = svg.lastElementChild.appendChild(v.g.cloneNode(true));
      parti.setAttribute('transform', `translate(${v.vu[0]} ${v.vu[1]})`);
      parti.classList.add('parti');
      parti.classList.remove('ici');
      parti.animate([{ opacity: 1 }, { opacity: 0 }], { ...duree, fill: 'forwards' }).onfinish = () => parti.remove();
    }
  }

  const SVG = 'http://www.w3.org/2000/svg';
  // A node that the tree does not hold (yet, or any more): made and not yet
  // linked, or unlinked and released. It waits in a row below the tree,
  // from where it slides to its place once linked.
  let en_attente = new Set(); // the elements waiting at the last stop
  let vus_avant = new Map(); // where the nodes of the drawing replaced last were seen
  function hors_de_l_arbre(svg, e) {
    const [x, y, w, h] = svg.getAttribute('viewBox').split(' ').map(Number);
    svg.dataset.hauteur ??= String(h);
    const bas = Number(svg.dataset.hauteur);
    svg.setAttribute('viewBox', `${x} ${y} ${w} ${bas + 48}`);
    svg.setAttribute('height', String(bas + 48));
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
    svg.querySelector('g').append(g);
    if (en_attente.has(e) || matchMedia('(prefers-reduced-motion: reduce)').matches) return;
    // A node just unlinked slides down from its place, in place of its ghost.
    const vu = vus_avant.get(e);
    if (vu === undefined) g.animate([{ opacity: 0 }, { opacity: 1 }], duree);
    else {
      for (const parti of svg.querySelectorAll('g.parti')) if (parti.dataset.element === e) parti.remove();
      g.animate([{ transform: css(vu) }, { transform: css([w / 2, bas + 20]) }], duree);
    }
  }
  function sans_attente(svg) {
    for (const g of svg.querySelectorAll('g.attente:not(.parti)')) g.remove();
    if (svg.dataset.hauteur === undefined) return;
    const [x, y, w] = svg.getAttribute('viewBox').split(' ');
    svg.setAttribute('viewBox', `${x} ${y} ${w} ${svg.dataset.hauteur}`);
    svg.setAttribute('height', svg.dataset.hauteur);
  }

  // The marks of a fine step: the nodes of the command's steps so far
  // (touche), the step's own (ici), and the walk's order of visit; the
  // nodes made and not yet linked, or released, below the tree.
  function marquer_noeuds(touches, ici, ordre, dehors) {
    const svg = $('dessin').querySelector('svg');
    if (svg === null) return;
    const attendaient = [...svg.querySelectorAll('g.attente:not(.parti)')];
    sans_attente(svg);
    const presents = new Set([...svg.querySelectorAll('g.noeud:not(.parti)')].map((g) => g.dataset.element));
    const attente = new Set([...dehors].filter((e) => !presents.has(e)));
    // A released node that waited fades out where it waited.
    if (!matchMedia('(prefers-reduced-motion: reduce)').matches)
      for (const g of attendaient) {
        if (attente.has(g.dataset.element) || presents.has(g.dataset.element)) continue;
        g.setAttribute('class', 'noeud parti');
        svg.querySelector('g').append(g);
        const [x, y, w] = svg.getAttribute('viewBox').split(' ');
        const bas = Number(svg.dataset.hauteur);
        svg.setAttribute('viewBox', `${x} ${y} ${w} ${bas + 48}`);
        svg.setAttribute('height', String(bas + 48));
        g.animate([{ opacity: 1 }, { opacity: 0 }], { ...duree, fill: 'forwards' }).onfinish = () => {
          g.remove();
          if (svg.querySelector('g.attente, g.parti') === null) sans_attente(svg);
        };
      }
    for (const e of attente) hors_de_l_arbre(svg, e);
    en_attente = attente;
    vus_avant = new Map();
    for (const g of svg.querySelectorAll('g.noeud:not(.parti)')) {
      const e = g.dataset.element;
      g.classList.toggle('touche', touches.has(e));
      g.classList.toggle('ici', e === ici);
      g.querySelector('.ordre')?.remove();
      const rang = ordre.get(e);
      if (rang !== undefined) numeroter(g, rang);
    }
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

  // Keeps the current node in view when the drawing is shown at full size.
  function suivre_noeud() {
    const cadre = $('dessin');
    const g = cadre.querySelector('g.noeud.ici');
    if (g === null || !$('zoom').checked) return;
    const b = g.getBoundingClientRect();
    const c = cadre.getBoundingClientRect();
    if (b.left < c.left || b.right > c.right) cadre.scrollLeft += (b.left + b.right) / 2 - (c.left + c.right) / 2;
    if (b.top < c.top || b.bottom > c.bottom) cadre.scrollTop += (b.top + b.bottom) / 2 - (c.top + c.bottom) / 2;
  }

  // The drawing of a run, or of a command, with its own marks, and its story.
  // The drawing of a run, or of a command, with its own marks, and its story;
  // ligne is the line of the command that it follows (1-based).
  function dessiner(r, ligne) {
    $('recit').textContent = r.recit ?? '';
    $('ecrit').textContent = '';
    poser_dessin(r.svg);
    tenir_dessin(r, ligne);
  }

  // What the download buttons save: the tree after the command of line
  // ligne, in files named after that line: ligne-07-chemin-35.svg.
  function tenir_dessin(r, ligne) {
    const mots = (suivi.lignes[ligne - 1] ?? '')
      .normalize('NFD')
      .replace(/[\u0300-\u036f]/g, '')
      .replace(/^[ \t]*(?!ecrire\b)([^#]*)#.*$/, '$1')
      .trim()
      .split(/[ \t]+/)
      .map((m) => m.replace(/[^A-Za-z0-9_-]/g, ''))
      .filter((m) => m !== '')
      .join('-')
      .slice(0, 40)
      .replace(/-+$/, '');
    const nom = ligne > 0 ? `ligne-${String(ligne).padStart(2, '0')}${mots === '' ? '' : `-${mots}`}` : 'arbre';
    dessin_courant = r.svg ? { svg: r.svg, tex: r.tex, nom } : { svg: '', tex: '', nom };
    for (const id of ['telecharger-svg', 'telecharger-tex']) $(id).disabled = dessin_courant.svg === '';
    $('rien-a-telecharger').hidden = dessin_courant.svg !== '';
    accorder_sortie();
  }

  // The exercise panel (exercises.js), with the runs and the module's source.
  const exercices = panneau_exercices({
    $,
    executer,
    image,
    numeroter,
    creer_arbre_script,
    ligne_source: (f, n) => sources[f]?.lignes[n - 1] ?? '',
  });

  function telecharger(texte, nom, type) {
    if (!texte) return;
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([texte], { type }));
    a.download = nom;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  // The module's source, as the steps name it: each file's lines, and its
  // functions, from a definition at column 0 to the next line "}".
  const sources = {};
  for (const [fichier, texte] of Object.entries(JSON.parse($('donnees-sources').textContent))) {
    const lignes = texte.split('\n');
    if (lignes.at(-1) === '') lignes.pop();
    const fonctions = [];
    lignes.forEach((l, i) => {
      const m = /^[A-Za-z_][\w\s*&:<>,]*?\b(\w+)\(/.exec(l);
      if (m === null || l.trimEnd().endsWith(';')) return;
      const fin = lignes.indexOf('}', i);
      if (fin > i) fonctions.push({ fichier, nom: m[1], debut: i + 1, fin: fin + 1 });
    });
    sources[fichier] = { lignes, fonctions };
  }

  // The functions that the steps of a run go through, in the files' order.
  function fonctions_du_run(r) {
    const v = new Set();
    for (const p of r.pas) {
      const f = sources[p.fichier];
      if (f === undefined) continue;
      for (const fn of f.fonctions) if (fn.nom === p.fonction || (fn.debut <= p.ligne && p.ligne <= fn.fin)) v.add(fn);
    }
    return [...v].sort((a, b) => a.fichier.localeCompare(b.fichier) || a.debut - b.debut);
  }

  // #code: the functions of the current command, each line numbered, the
  // number outside its code; the current step's line marked and in view.
  let code_montre = null;
  let lignes_code = new Map();
  let ligne_courante = null;
  function montrer_code(r) {
    if (code_montre === r) return;
    code_montre = r;
    ligne_courante = null;
    lignes_code = new Map();
    const code = $('code');
    code.replaceChildren();
    for (const fn of r === null ? [] : fonctions_du_run(r)) {
      const bloc = document.createElement('div');
      bloc.className = 'fonction';
      for (let n = fn.debut; n <= fn.fin; n++) {
        const l = document.createElement('div');
        l.className = 'ligne-code';
        l.dataset.fichier = fn.fichier;
        l.dataset.ligne = String(n);
        const numero = document.createElement('span');
        numero.className = 'numero';
        numero.setAttribute('aria-hidden', 'true');
        numero.textContent = String(n);
        const texte = document.createElement('code');
        texte.textContent = sources[fn.fichier].lignes[n - 1];
        l.append(numero, texte);
        bloc.append(l);
        lignes_code.set(`${fn.fichier}:${n}`, l);
      }
      code.append(bloc);
    }
  }
  function marquer_code(p) {
    ligne_courante?.removeAttribute('aria-current');
    ligne_courante = p === null ? null : lignes_code.get(`${p.fichier}:${p.ligne}`) ?? null;
    if (ligne_courante === null) {
      $('ligne-code').textContent = p === null ? '' : `${p.fichier}, ligne ${p.ligne}`;
      return;
    }
    ligne_courante.setAttribute('aria-current', 'step');
    const texte = ligne_courante.querySelector('code').textContent.trim();
    $('ligne-code').textContent = `En cours : ${p.fichier}, ligne ${p.ligne}, dans ${p.fonction} : ${texte}`;
    const code = $('code');
    const b = ligne_courante.getBoundingClientRect();
    const c = code.getBoundingClientRect();
    if (b.top < c.top || b.bottom > c.bottom) code.scrollTop += (b.top + b.bottom) / 2 - (c.top + c.bottom) / 2;
  }

  // #pile: the calls in progress, innermost last; the deepest 40 of a long one.
  function montrer_pile(pile) {
    const ol = $('pile');
    const debut = Math.max(0, pile.length - 40);
    ol.start = debut + 1;
    ol.replaceChildren(
      ...pile.slice(debut).map((appel) => {
        const li = document.createElement('li');
        li.textContent = appel;
        return li;
      }),
    );
  }

  // Step by step. The run is cut into stops: each command's fine steps, the
  // module's, or one stop for a command that takes none. c is the current
  // command (-1: none, the whole run shown), f its stop, or 'fin' for the
  // tree after the command. Each command runs once, for its steps; the
  // last few runs are kept.
  const suivi = { texte: null, lignes: [], etapes: false, commandes: [], comptes: [], c: -1, f: 0, run: null, runs: new Map(), generation: 0 };
  let execution = 0;
  let arrets = 0; // stops shown, for tools that wait for one
  let file = Promise.resolve();

  // Runs action after those before it; an error reaches the page as thrown.
  function agir(action) {
    file = file.then(action).catch((e) => setTimeout(() => { throw e; }));
    return file;
  }

  // Starts again from the editor's text, when it has changed.
  function preparer() {
    if (suivi.texte === editeur.value && suivi.etapes === $('etapes').checked) return;
    Object.assign(suivi, {
      texte: editeur.value,
      lignes: editeur.value.split('\n'),
      etapes: $('etapes').checked,
      commandes: lignes_commandes(editeur.value),
      c: -1,
      f: 0,
      run: null,
      runs: new Map(),
      generation: suivi.generation + 1,
    });
    suivi.comptes = suivi.commandes.map(() => null);
    compter(suivi.generation);
  }

  // The run of command c, made once.
  async function run_de(c) {
    let r = suivi.runs.get(c);
    if (r !== undefined) return r;
    const ligne = suivi.commandes[c];
    r = await executer(suivi.lignes.slice(0, ligne + 1).join('\n'), suivi.etapes, ligne + 1);
    if (suivi.comptes[c] === null) suivi.comptes[c] = Math.max(1, r.pas.length);
    suivi.runs.set(c, r);
    if (suivi.runs.size > 4) suivi.runs.delete(suivi.runs.keys().next().value);
    accorder_curseur();
    return r;
  }

  // Counts each command's stops, in the background, for the scrubber: as
  // long as the text stays and within a few seconds; an uncounted command
  // counts as one stop.
  async function compter(generation) {
    const debut = performance.now();
    for (let c = 0; c < suivi.comptes.length; c++) {
      await new Promise((r) => setTimeout(r, 0));
      if (suivi.generation !== generation || performance.now() - debut > 3000) return;
      if (suivi.comptes[c] !== null) continue;
      const ligne = suivi.commandes[c];
      const r = await executer(suivi.lignes.slice(0, ligne + 1).join('\n'), false, ligne + 1);
      if (suivi.generation !== generation) return;
      if (suivi.comptes[c] === null) suivi.comptes[c] = Math.max(1, r.pas.length);
      accorder_curseur();
    }
  }

  const compte = (c) => suivi.comptes[c] ?? 1;
  function rang(c, f) {
    let g = 0;
    for (let k = 0; k < c; k++) g += compte(k);
    return g + (f === 'fin' ? compte(c) - 1 : f);
  }
  function accorder_curseur() {
    const curseur = $('curseur');
    let total = 0;
    for (let k = 0; k < suivi.comptes.length; k++) total += compte(k);
    curseur.max = String(Math.max(0, total - 1));
    curseur.disabled = total === 0;
    if (suivi.c >= 0) curseur.value = String(rang(suivi.c, suivi.f));
  }

  // Goes to stop f of command c: -1 is its last, 'fin' the tree after it.
  async function aller(c, f) {
    const n = suivi.commandes.length;
    if (n === 0) return;
    c = Math.min(Math.max(c, 0), n - 1);
    const r = await run_de(c);
    if (f === -1) f = compte(c) - 1;
    if (f !== 'fin') f = Math.min(Math.max(f, 0), compte(c) - 1);
    Object.assign(suivi, { c, f, run: r });
    montrer_arret();
  }

  const au_bout = () => suivi.c === suivi.commandes.length - 1 && (suivi.f === 'fin' || suivi.f === compte(suivi.c) - 1);

  // The moves: one stop, one command, the ends, a stop of the scrubber.
  const bouger = (vers) => agir(() => deplacer(vers));
  async function deplacer(vers) {
    {
      preparer();
      const { c, f } = suivi;
      const n = suivi.commandes.length;
      if (n === 0) return;
      if (vers === 'suivant') {
        if (c < 0) await aller(0, 0);
        else if (f !== 'fin' && f + 1 < compte(c)) await aller(c, f + 1);
        else if (c + 1 < n) await aller(c + 1, 0);
        else await aller(c, f); // the last stop stays
      } else if (vers === 'precedent') {
        if (c < 0) await aller(n - 1, -1);
        else if (f === 'fin') await aller(c, -1);
        else if (f > 0) await aller(c, f - 1);
        else await aller(c - 1, c > 0 ? -1 : 0);
      } else if (vers === 'commande-suivante') {
        if (c < 0) await aller(0, 'fin');
        else if (f !== 'fin') await aller(c, 'fin');
        else await aller(c + 1, 'fin');
      } else if (vers === 'commande-precedente') {
        if (c < 0) await aller(n - 1, 'fin');
        else if (c > 0) await aller(c - 1, 'fin');
        else await aller(0, 0);
      } else if (vers === 'premier') await aller(0, 0);
      else if (vers === 'dernier') await aller(n - 1, -1);
      else {
        // A stop of the scrubber, counted over the run.
        let g = Number(vers);
        let k = 0;
        while (k < n - 1 && g >= compte(k)) g -= compte(k++);
        await aller(k, g);
      }
    }
  }
  function pas_a_pas(vers) {
    if (lecture !== null) arreter_lecture();
    return bouger(vers);
  }

  // Shows the current stop: the output up to its command, the line marked
  // in the editor and in #code, the calls in progress, the tree as the step
  // finds it with its marks, and what the step does.
  let run_montre = null;
  function montrer_arret() {
    const debut = performance.now();
    const { c, f, run: r } = suivi;
    const ligne = suivi.commandes[c] + 1;
    if (run_montre !== r) {
      run_montre = r;
      montrer(r, true);
      marquer(ligne - 1);
      montrer_code(r);
    }
    const mots = r.echec ? 'échec' : mots_statut[r.statut] || 'échec';
    ecrire_si_change($('statut-mots'), r.statut === 0 ? `exécuté jusqu'à la ligne ${ligne}` : `${mots}, à la ligne ${ligne} au plus tard`);
    tenir_dessin(r, ligne);
    const p = f === 'fin' ? null : r.pas[f] ?? null;
    if (p === null) {
      // The tree after the command, or a line that calls no module function.
      $('pas').textContent = f === 'fin' ? `ligne ${ligne}, après la commande` : `ligne ${ligne}, pas 1 / 1`;
      // An ecrire line tells what it wrote.
      const ecrite = /^[ \t]*ecrire([ \t]|$)/.test(suivi.lignes[ligne - 1] ?? '') ? r.lignes.filter((l) => !l.probleme).at(-1) : undefined;
      const recit = r.sans_pas
        ? "Les pas de cette commande ne tiennent pas dans la pile du navigateur : l'arbre est trop profond pour les suivre."
        : ecrite !== undefined
          ? ecrite.texte.replace(/\n$/, '')
          : r.recit;
      poser_dessin(r.svg);
      $('recit').textContent = recit;
      $('ecrit').textContent = '';
      marquer_code(null);
      montrer_pile([]);
    } else {
      const coupe = r.coupe === null ? '' : ` (les ${r.pas.length} premiers de ${r.coupe})`;
      $('pas').textContent = `ligne ${ligne}, pas ${f + 1} / ${r.pas.length}${coupe}`;
      poser_dessin(p.dessin >= 0 ? r.pas[p.dessin].svg : r.svg);
      const touches = new Set();
      const ordre = new Map();
      let cree = null; // the last node made
      for (let k = 0; k <= f; k++) {
        const q = r.pas[k];
        if (q.element === null || q.element === undefined) continue;
        touches.add(String(q.element));
        if (q.genre === 'ecrit' && !ordre.has(String(q.element))) ordre.set(String(q.element), ordre.size + 1);
        if (q.genre === 'cree') cree = String(q.element);
      }
      const ici = p.element === null || p.element === undefined ? null : String(p.element);
      marquer_noeuds(touches, ici, ordre, new Set([cree, ici].filter((e) => e !== null)));
      $('recit').textContent = p.recit ?? '';
      $('ecrit').textContent = ordre.size > 0 ? `écrit : ${[...ordre.keys()].join(' ')}` : '';
      marquer_code(p);
      montrer_pile(p.pile ?? []);
      suivre_noeud();
    }
    const curseur = $('curseur');
    accorder_curseur();
    curseur.setAttribute('aria-valuetext', $('pas').textContent);
    texte_montre = suivi.texte;
    accorder_perime();
    document.body.dataset.pasMs = String(performance.now() - debut);
    document.body.dataset.pas = String(++arrets);
  }

  // The text whose run the output and the drawing show; null for none.
  let texte_montre = null;
  function accorder_perime() {
    const perime = texte_montre !== null && editeur.value !== texte_montre;
    for (const p of document.querySelectorAll('.perime')) p.hidden = !perime;
  }

  function ecrire_si_change(e, texte) {
    if (e.textContent !== texte) e.textContent = texte;
  }

  // Lecture: the fine steps one after another at the chosen speed, from the
  // beginning again after the last.
  let lecture = null;
  function arreter_lecture() {
    clearTimeout(lecture);
    lecture = null;
    $('lecture').textContent = 'Lecture';
    $('lecture').setAttribute('aria-pressed', 'false');
  }
  function lire() {
    if (lecture !== null) {
      arreter_lecture();
      return;
    }
    $('lecture').textContent = 'Pause';
    $('lecture').setAttribute('aria-pressed', 'true');
    const tic = async () => {
      await agir(async () => {
        preparer();
        if (lecture === null) return;
        if (suivi.commandes.length === 0) arreter_lecture();
        else if (suivi.c >= 0 && au_bout()) await aller(0, 0);
        else await deplacer('suivant');
      });
      // Each step stays until its story can have been read out: about 25
      // characters a second, a brisk screen reader's pace.
      if (lecture !== null) lecture = setTimeout(tic, Math.max(Number($('vitesse').value), 40 * $('recit').textContent.length));
    };
    lecture = setTimeout(tic, 0);
  }

  async function lancer(texte) {
    const debut = performance.now();
    // The steps come when the learner steps.
    const r = await executer(texte, $('etapes').checked, derniere_commande(texte), false);
    montrer(r);
    document.body.dataset.dureeMs = String(performance.now() - debut);
    return r;
  }

  // Runs the whole script. When it leaves the tree empty, the drawing shows
  // the first command's tree that is not, so that a tree is in view.
  function tout_executer() {
    if (lecture !== null) arreter_lecture();
    return agir(async () => {
      preparer();
      suivi.c = -1;
      run_montre = null;
      marquer(-1);
      $('pas').textContent = '';
      montrer_code(null);
      marquer_code(null);
      montrer_pile([]);
      const r = await lancer(editeur.value);
      texte_montre = suivi.texte;
      accorder_perime();
      // Untraced: the tree alone, without the command's marks.
      if (r.cardinal === 0 && !r.echec)
        for (let c = 0; c < Math.min(suivi.commandes.length, 20); c++) {
          const rc = await executer(suivi.lignes.slice(0, suivi.commandes[c] + 1).join('\n'), suivi.etapes, 0);
          if (rc.cardinal > 0 && rc.svg) {
            const ligne = suivi.commandes[c] + 1;
            poser_dessin(null); // no motion from the empty tree
            dessiner({ ...rc, recit: `L'arbre après la ligne ${ligne} : ${suivi.lignes[ligne - 1].trim()}` }, ligne);
            break;
          }
        }
      accorder_curseur();
      $('curseur').value = '0';
      document.body.dataset.execution = String(++execution);
    });
  }

  // The numbers beside the editor, the current line's marked.
  let ligne_marquee = -1;
  function marquer(i) {
    ligne_marquee = i;
    const n = editeur.value.split('\n').length;
    // Lines a to b (0-based, b excluded), numbered, as one text.
    const de = (a, b) => Array.from({ length: b - a }, (_, k) => `${a + k + 1}\n`).join('');
    if (i < 0 || i >= n) $('numeros').replaceChildren(de(0, n));
    else {
      const s = document.createElement('span');
      s.textContent = `\u25B6 ${i + 1}\n`;
      s.className = 'courante';
      $('numeros').replaceChildren(de(0, i), s, de(i + 1, n));
    }
    placer_marque();
  }
  function placer_marque() {
    const marque = $('marque');
    numeros_suivent();
    if (ligne_marquee < 0) {
      marque.hidden = true;
      return;
    }
    const style = getComputedStyle(editeur);
    const hauteur_ligne = parseFloat(style.lineHeight);
    const haut = parseFloat(style.paddingTop) + ligne_marquee * hauteur_ligne - editeur.scrollTop;
    marque.hidden = false;
    marque.style.top = `${haut}px`;
    marque.style.height = `${hauteur_ligne}px`;
    if (haut < 0 || haut > editeur.clientHeight - hauteur_ligne)
      editeur.scrollTop += haut - editeur.clientHeight / 2;
  }
  function numeros_suivent() {
    $('numeros').scrollTop = editeur.scrollTop;
  }

  // The address of a script: "#script=" and its UTF-8 bytes in base64url.
  function adresse(texte) {
    const octets = new TextEncoder().encode(texte);
    let binaire = '';
    for (let i = 0; i < octets.length; i += 0x8000)
      binaire += String.fromCharCode(...octets.subarray(i, i + 0x8000));
    const b64 = btoa(binaire).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    return `${location.href.split('#')[0]}#script=${b64}`;
  }
  // The script that the address carries, { texte }; { erreur } when it
  // cannot be read; null when the address carries none.
  function script_de_l_adresse() {
    if (!location.hash.startsWith('#script=')) return null;
    const m = /^#script=([A-Za-z0-9_-]*)={0,2}$/.exec(location.hash);
    let octets;
    try {
      const b64 = m[1].replace(/-/g, '+').replace(/_/g, '/');
      const binaire = atob(b64 + '='.repeat((4 - (b64.length % 4)) % 4));
      octets = Uint8Array.from(binaire, (c) => c.charCodeAt(0));
    } catch {
      return { erreur: "ce n'est pas du base64url" };
    }
    try {
      return { texte: new TextDecoder('utf-8', { fatal: true }).decode(octets) };
    } catch {
      return { erreur: "ses octets ne sont pas de l'UTF-8" };
    }
  }

  // Opens the script of the address, if it carries one: run, or the reason
  // why it cannot be read, in place of the output.
  async function ouvrir_adresse() {
    if (location.hash.startsWith('#exercices=')) {
      await exercices.ouvrir(location.hash.slice(11));
      return false; // the editor keeps its own text
    }
    const a = script_de_l_adresse();
    if (a === null) return false;
    if (a.erreur === undefined) {
      editeur.value = a.texte;
      accorder_menu("(script de l'adresse)");
      await tout_executer();
      return true;
    }
    const adresse_coupee = location.hash.length > 80 ? `${location.hash.slice(0, 80)}...` : location.hash;
    if (lecture !== null) arreter_lecture();
    await agir(() => {
      suivi.c = -1;
      suivi.texte = null;
      run_montre = null;
      $('pas').textContent = '';
      montrer_code(null);
      marquer_code(null);
      montrer_pile([]);
    });
    marquer(-1);
    texte_montre = null;
    accorder_perime();
    montrer({
      lignes: [],
      statut: null,
      echec: `L'adresse de la page ne porte pas un script lisible (${a.erreur}) : ${adresse_coupee}. Rien n'a été exécuté.`,
    });
    document.body.dataset.execution = String(++execution);
    return true;
  }

  // The editor's text, kept in the page's local storage across reloads.
  const cle = 'arbre-script.texte';
  function texte_garde() {
    try {
      return localStorage.getItem(cle);
    } catch {
      return null; // storage turned off
    }
  }
  function garder() {
    try {
      localStorage.setItem(cle, editeur.value);
    } catch {}
  }

  // Whether texte reached the clipboard.
  async function copier(texte) {
    try {
      await navigator.clipboard.writeText(texte);
      return true;
    } catch {
      // A page opened from disk may not have the clipboard API.
      const zone = document.createElement('textarea');
      zone.value = texte;
      document.body.append(zone);
      zone.select();
      const fait = document.execCommand('copy');
      zone.remove();
      return fait;
    }
  }

  async function partager() {
    const lien = $('lien');
    lien.value = adresse(editeur.value);
    lien.select();
    const fait = await copier(lien.value);
    const disque = location.protocol === 'file:' ? " C'est une adresse file: : elle ne marche que sur cet ordinateur, où est ce fichier." : '';
    $('lien-copie').textContent = `${fait ? 'Lien copié.' : 'Le lien est dans le champ : copiez-le.'}${disque}`;
  }

  async function copier_sortie() {
    await copier(sortie.textContent);
    $('copie').textContent = 'Sortie copiée.';
  }

  async function aide() {
    // The command table that aide writes: "  name arguments   what it does".
    const r = await executer('aide\n', false);
    const commandes = $('commandes').tBodies[0];
    for (const { texte } of r.lignes) {
      const [, forme, mots] = /^ {2}(.*?) {2,}(.*)$/.exec(texte.trimEnd());
      const tr = commandes.insertRow();
      tr.insertCell().textContent = forme;
      tr.insertCell().textContent = mots;
    }
    const statuts = $('statuts');
    for (const [n, mots] of Object.entries(mots_statut)) {
      const dt = document.createElement('dt');
      const dd = document.createElement('dd');
      dt.textContent = n;
      dd.textContent = mots;
      statuts.append(dt, dd);
    }
    const corps = $('glossaire').tBodies[0];
    for (const [francais, anglais] of glossaire) {
      const tr = corps.insertRow();
      tr.insertCell().textContent = francais;
      const en = tr.insertCell();
      en.lang = 'en';
      en.textContent = anglais;
    }
  }

  // An example's title: its first line when that is a comment.
  const titre = (nom) => /^# (.+)/.exec(exemples[nom])?.[1] ?? nom.replace(/\.txt$/, '');

  function menu() {
    const choix = $('exemples');
    const noms = Object.keys(exemples).sort((a, b) => (a === 'demonstration.txt' ? -1 : b === 'demonstration.txt' ? 1 : a < b ? -1 : 1));
    for (const nom of noms) choix.add(new Option(titre(nom), nom));
    choix.addEventListener('change', () => {
      const texte = choix.value === '' ? texte_apprenant : exemples[choix.value];
      if (texte === null) return;
      // The learner's own text stays in the menu, and in the editor's undo.
      if (choix.value !== '' && nom_exemple(editeur.value) === undefined) texte_apprenant = editeur.value;
      remplacer(texte);
      choix.focus();
      garder();
      accorder_menu();
      tout_executer();
    });
  }

  // Replaces the editor's text as an edit, which Ctrl+Z undoes.
  function remplacer(texte) {
    editeur.focus();
    editeur.select();
    if (!document.execCommand('insertText', false, texte) || editeur.value !== texte) editeur.value = texte;
    editeur.setSelectionRange(0, 0);
    editeur.scrollTop = 0;
  }

  // The menu shows the example that the editor holds, or the learner's own
  // text, under etiquette: the one in the editor, or the one kept while an
  // example stands in its place.
  let texte_apprenant = null;
  let etiquette_apprenant = '(votre script)';
  const nom_exemple = (texte) => Object.keys(exemples).find((n) => exemples[n] === texte);
  function accorder_menu(etiquette) {
    const choix = $('exemples');
    const nom = nom_exemple(editeur.value);
    if (nom === undefined) texte_apprenant = null;
    if (etiquette !== undefined) etiquette_apprenant = etiquette;
    const a_soi = choix.options.length > 0 && choix.options[0].value === '';
    if (a_soi && choix.options[0].textContent !== etiquette_apprenant) choix.options[0].textContent = etiquette_apprenant;
    if (a_soi && nom !== undefined && texte_apprenant === null) choix.remove(0);
    if (!a_soi && (nom === undefined || texte_apprenant !== null)) choix.add(new Option(etiquette_apprenant, ''), 0);
    if (choix.value !== (nom ?? '')) choix.value = nom ?? '';
  }

  // Where keys are text, or the control's own: the editor and the fields.
  const champ = (e) => e instanceof HTMLTextAreaElement || e instanceof HTMLSelectElement || e instanceof HTMLInputElement;

  async function demarrer() {
    menu();
    $('executer').addEventListener('click', tout_executer);
    for (const id of ['suivant', 'precedent', 'commande-suivante', 'commande-precedente', 'premier', 'dernier'])
      $(id).addEventListener('click', () => pas_a_pas(id));
    $('curseur').addEventListener('input', () => pas_a_pas($('curseur').value));
    $('zoom').addEventListener('change', () => {
      $('dessin').classList.toggle('reel', $('zoom').checked);
      suivre_noeud();
    });
    $('partager').addEventListener('click', partager);
    $('copier').addEventListener('click', copier_sortie);
    $('lecture').addEventListener('click', lire);
    $('telecharger-svg').addEventListener('click', () => telecharger(dessin_courant.svg, `${dessin_courant.nom}.svg`, 'image/svg+xml'));
    $('telecharger-tex').addEventListener('click', () => telecharger(dessin_courant.tex, `${dessin_courant.nom}.tex`, 'text/x-tex'));
    $('lire-sortie').addEventListener('click', () => {
      const b = $('lire-sortie');
      b.setAttribute('aria-pressed', String(b.getAttribute('aria-pressed') !== 'true'));
      accorder_sortie();
    });
    exercices.demarrer();
    $('etapes').addEventListener('change', () => {
      if (suivi.c < 0) return tout_executer();
      const { c, f } = suivi;
      return agir(() => {
        preparer();
        return aller(c, f);
      });
    });
    editeur.addEventListener('input', () => {
      if (lecture !== null) arreter_lecture();
      garder();
      $('copie').textContent = '';
      suivi.texte = null;
      suivi.generation++;
      $('pas').textContent = '';
      marquer(-1);
      accorder_perime();
      accorder_menu();
    });
    editeur.addEventListener('scroll', placer_marque);
    document.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' && (e.ctrlKey || e.metaKey)) {
        e.preventDefault();
        tout_executer();
      } else if (e.key === 'F8') {
        e.preventDefault();
        pas_a_pas(e.shiftKey ? 'precedent' : 'suivant');
      } else if (e.ctrlKey || e.metaKey || e.altKey || champ(e.target)) {
        // Typing, or a key of the browser's.
      } else if (e.key === ' ' && !(e.target instanceof HTMLButtonElement)) {
        e.preventDefault();
        lire();
      } else if (e.key === 'ArrowRight' || e.key === 'ArrowLeft') {
        e.preventDefault();
        const avant = e.key === 'ArrowRight';
        pas_a_pas(e.shiftKey ? (avant ? 'commande-suivante' : 'commande-precedente') : avant ? 'suivant' : 'precedent');
      }
    });
    // A script in the address wins over the text kept from the last visit.
    editeur.value = texte_garde() ?? exemples['demonstration.txt'];
    accorder_menu('(votre script)');
    window.addEventListener('hashchange', ouvrir_adresse);
    performance.mark('arbre:premier-run');
    if (!(await ouvrir_adresse())) await tout_executer();
    performance.measure('arbre:premier-run', 'arbre:premier-run');
    document.body.dataset.pretMs = String(performance.now());
    // The help, once the first view is on the screen.
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r)));
    performance.mark('arbre:aide');
    await aide();
    performance.measure('arbre:aide', 'arbre:aide');
    document.body.dataset.aide = 'prete';
  }

  demarrer();
})();
