// The exercise panel: a seed's ten exercises, on the seed's tree or on an
// AVL, each tree built by clicking its empty places (on an AVL, each
// rebalancing's node clicked and its case chosen), its edits stepped through, the answer typed or clicked
// on the drawing and graded, the progress kept. It takes the module's calls
// (module.js), the stepper and its queue (pas.js), the drawing (dessin.js)
// and the module's source (code.js).
const exercices = ((module, pas, dessin, code) => {
  'use strict';
  const $ = (id) => document.getElementById(id);
  const cle = 'arbre-script.exercices';
  const panneau = $('panneau-exercices');
  const vue_dessin = dessin.cadre($('dessin-exercice'), { prefixe: 'exercice' });
  // Each action of the panel in the page's one queue.
  const agir = (action) => pas.agir(action, panneau);

  // The sheet, and the current exercise's view: its stage ('construction',
  // 'pas' or 'reponse') and the steps played.
  const feuille = { graine: null, exercices: [], courant: 0, construire: true, termine: false };
  const vue = { etape: null, pas: null };

  // n and its noun, singular for 0 and 1 as French has it.
  const compte = (n, un, plusieurs) => `${n} ${Math.abs(n) < 2 ? un : plusieurs}`;
  const bilan_places = (justes, corriges) => `${compte(justes, 'place juste', 'places justes')}, ${compte(corriges, 'corrigée', 'corrigées')}`;

  const nouvel_etat = () => ({ verdict: null, passe: false, construit: 0, justes: 0, corriges: 0, fini: false, clics: [], erreurs: 0 });

  // ---- The sheet, from the interpreter ----

  async function lire_feuille(graine) {
    const lignes = await module.exercices(graine);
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

  // Whether the exercises run on an AVL.
  const sur_avl = () => $('exercice-avl').checked;

  // A run of texte, untraced, kept open for the last few texts: the tree
  // that it leaves, as the module lays it out, and the module's judgment of
  // a place clicked in it.
  const runs = new Map();
  async function run_de(texte) {
    const cle_run = `${sur_avl() ? 'avl' : 'abr'}\n${texte}`;
    let r = runs.get(cle_run);
    if (r === undefined) {
      r = await module.ouvrir(texte, false, false, sur_avl());
      runs.set(cle_run, r);
      if (runs.size > 4) {
        const [ancien, q] = runs.entries().next().value;
        q.fermer();
        runs.delete(ancien);
      }
    }
    return r;
  }
  const texte_construit = (faits) => (faits.length === 0 ? '' : `inserer ${faits.join(' ')}\n`);

  // The last line that the exercise's command writes, the key, and its
  // words as the module reads an answer.
  async function corrige(e) {
    const k = sur_avl() ? 'corrige_avl' : 'corrige';
    if (e[k] === undefined) {
      const r = await module.ouvrir(`${e.script.concat(e.commande).join('\n')}\n`, false, false, sur_avl());
      r.fermer();
      const sortie = r.lignes.filter((l) => !l.probleme);
      const ligne = sortie.length > 0 ? sortie.at(-1).texte.replace(/\n$/, '') : '';
      e[k] = { ligne, mots: (await module.reponse(ligne, e.commande)) ?? [] };
    }
    return e[k];
  }

  // The run of the exercise's script and command, its steps kept, which
  // judges a node clicked as the command's answer; one at a time.
  let juge = { cle: null, r: null };
  async function juge_de(e) {
    const texte = `${e.script.concat(e.commande).join('\n')}\n`;
    const cle = `${sur_avl()}:${texte}`;
    if (juge.cle !== cle) {
      juge.r?.fermer();
      juge = { cle, r: null };
      juge.r = await module.ouvrir(texte, false, true, sur_avl());
    }
    return juge.r;
  }

  // ---- The panel ----

  const e_courant = () => feuille.exercices[feuille.courant];
  const cadre = () => vue_dessin.element;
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

  function montrer_score() {
    const v = feuille.exercices;
    const justes = v.filter((e) => e.etat.verdict === true).length;
    const passes = v.filter((e) => e.etat.verdict === null && e.etat.passe).length;
    $('score').textContent = v.length === 0 ? '' : `score : ${justes} / ${v.length}${passes === 0 ? '' : `, ${compte(passes, 'passé', 'passés')}`}`;
    const t = tally();
    $('construction').textContent = t.justes + t.corriges === 0 ? '' : `construction : ${bilan_places(t.justes, t.corriges)}`;
  }
  const tally = () => feuille.exercices.reduce((t, e) => ({ justes: t.justes + e.etat.justes, corriges: t.corriges + e.etat.corriges }), { justes: 0, corriges: 0 });

  function dire(texte, classe = '') {
    $('verdict').textContent = texte;
    $('verdict').className = classe;
  }

  // The panel's play: stopped, if it is the panel's; its button says so.
  function arreter_lecture() {
    if (pas.lecteur() === panneau) pas.arreter();
    $('exercice-lecture').textContent = 'Lecture';
    $('exercice-lecture').setAttribute('aria-pressed', 'false');
  }

  // Shows exercise k, at the stage its progress says.
  async function montrer_exercice() {
    arreter_lecture();
    fermer_cas();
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

  // ---- Room for a finger ----

  // A hit area's side, in the drawing's units: a place's, and a node's
  // height; the drawing is shown large enough on a touch screen that it
  // spans 44 px (see cadrer).
  const doigt = 48;
  const SVG = 'http://www.w3.org/2000/svg';

  // A transparent rect over g, its hit area: nothing else in g takes a
  // click (the exercises' style).
  function cible(g, gauche, haut, largeur, hauteur) {
    g.querySelector(':scope > rect.cible')?.remove();
    const r = document.createElementNS(SVG, 'rect');
    for (const [k, v] of [['class', 'cible'], ['x', gauche], ['y', haut], ['width', largeur], ['height', hauteur], ['fill', 'transparent'], ['pointer-events', 'all']]) r.setAttribute(k, String(v));
    g.append(r);
    return { gauche, droite: gauche + largeur };
  }

  // The empty places of the drawing t (dessin's model) spread out, row by
  // row, so that their centres stand a finger apart at least, each as
  // close to its own node as that leaves it, and a finger square its hit
  // area; gives their boxes, in the drawing's units.
  function etaler_places(svg, t) {
    const rangs = new Map();
    for (const g of svg.querySelectorAll('g.place')) {
      const n = t.par_id.get(g.dataset.noeudParent) ?? null;
      const x = n === null ? 100 : n.x + (g.dataset.cote === 'gauche' ? -16 : 16);
      const y = n === null ? 24 : n.y + 36;
      const rang = n === null ? 0 : n.niveau;
      rangs.set(rang, [...(rangs.get(rang) ?? []), { g, n, x, y }]);
    }
    const boites = [];
    for (const v of rangs.values()) {
      v.sort((a, b) => a.x - b.x);
      // From the left, then from the right; their mean keeps the gaps.
      const gauche = [];
      const droite = [];
      v.forEach((p, i) => (gauche[i] = i === 0 ? p.x : Math.max(p.x, gauche[i - 1] + doigt)));
      for (let i = v.length - 1; i >= 0; i--) droite[i] = i === v.length - 1 ? v[i].x : Math.min(v[i].x, droite[i + 1] - doigt);
      v.forEach((p, i) => {
        const x = (gauche[i] + droite[i]) / 2;
        p.g.setAttribute('transform', `translate(${x} ${p.y})`);
        const trait = p.g.querySelector('line');
        if (trait !== null && p.n !== null) trait.setAttribute('x1', String(p.n.x - x));
        const b = cible(p.g, -doigt / 2, -doigt / 2, doigt, doigt);
        boites.push({ gauche: x + b.gauche, droite: x + b.droite, haut: p.y - doigt / 2, bas: p.y + doigt / 2 });
      });
    }
    return boites;
  }

  // Each node's hit area: its row's band, rows apart, and across to
  // halfway to its neighbours in the row, or a finger's half beyond its box
  // if they stand further; gives their boxes, and the narrowest.
  function cibles_noeuds(t) {
    const rangs = new Map();
    for (const n of t.tous) rangs.set(n.niveau, [...(rangs.get(n.niveau) ?? []), n]);
    const boites = [];
    let etroite = Infinity;
    const bande = 56; // of the rows' 60
    for (const v of rangs.values()) {
      v.sort((a, b) => a.x - b.x);
      v.forEach((n, i) => {
        const seul = Math.max(doigt, n.largeur + doigt / 2) / 2;
        const gauche = i > 0 ? Math.max((v[i - 1].x + n.x) / 2, n.x - seul) : n.x - seul;
        const droite = i < v.length - 1 ? Math.min((n.x + v[i + 1].x) / 2, n.x + seul) : n.x + seul;
        cible(n.g, gauche - n.x, -bande / 2, droite - gauche, bande);
        etroite = Math.min(etroite, droite - gauche, bande);
        boites.push({ gauche, droite, haut: n.y - bande / 2, bas: n.y + bande / 2 });
      });
    }
    return { boites, etroite };
  }

  // Fits the drawing's frame to all it shows, the hit areas and the
  // circled numbers of an answer included, so that nothing is cut off;
  // with mains, the hit areas of its places or nodes made. On a touch
  // screen the drawing is never drawn smaller than its hit areas need for
  // 44 px (--largeur-doigt); it scrolls instead, as at full size.
  function cadrer(svg, mains) {
    if (svg === null) return null;
    const t = vue_dessin.modele();
    let boites = t.tous.map((n) => ({ gauche: n.x - n.largeur / 2 - 4, droite: n.x + n.largeur / 2 + 12, haut: n.y - 26, bas: n.y + 18 }));
    let etroite = Infinity;
    if (t.tous.length === 0) boites.push({ gauche: 0, droite: 200, haut: 0, bas: 48 });
    if (mains === 'places') {
      boites = boites.concat(etaler_places(svg, t));
      etroite = doigt;
    } else if (mains === 'noeuds') {
      const c = cibles_noeuds(t);
      boites = boites.concat(c.boites);
      etroite = c.etroite;
    }
    const gauche = Math.min(...boites.map((b) => b.gauche)) - 2;
    const haut = Math.min(...boites.map((b) => b.haut)) - 2;
    const largeur = Math.max(...boites.map((b) => b.droite)) + 2 - gauche;
    const hauteur = Math.max(...boites.map((b) => b.bas)) + 2 - haut;
    svg.setAttribute('viewBox', `${gauche} ${haut} ${largeur} ${hauteur}`);
    svg.setAttribute('width', String(largeur));
    svg.setAttribute('height', String(hauteur));
    const echelle = Number.isFinite(etroite) ? 44.5 / etroite : 0;
    svg.style.setProperty('--largeur-doigt', `${Math.ceil(largeur * echelle)}px`);
    return svg;
  }

  // ---- Building by clicking ----

  // The next element to place from k on, and the repeats skipped on the
  // way: those that the module finds in the tree built so far.
  async function prochain(e) {
    const v = elements(e);
    const repetes = [];
    let k = e.etat.construit;
    while (k < v.length && (await run_de(texte_construit(v.slice(0, k)))).place(Number(v[k]))?.present) repetes.push(v[k++]);
    return { k, element: v[k], repetes };
  }

  async function montrer_construction(placee = null) {
    const e = e_courant();
    fermer_cas();
    vue.etape = 'construction';
    $('pas-exercice').hidden = true;
    $('reponse-clics').hidden = true;
    $('passer-construction').hidden = false;
    const { k, element, repetes } = await prochain(e);
    e.etat.construit = k;
    if (element === undefined) return fin_construction();
    const faits = elements(e).slice(0, k);
    const r = await run_de(texte_construit(faits));
    const svg = cadrer(vue_dessin.poser(r.arbre, { titre: r.titre, places: true }), 'places');
    cadre().dataset.etape = 'construction';
    const deja = repetes.length === 0 ? '' : `${[...new Set(repetes)].join(', ')} déjà dans l'arbre : inserer ne l'ajoute pas deux fois, on passe. `;
    $('a-placer').textContent = `${deja}Placez ${element} : cliquez sa place vide (${k + 1} / ${elements(e).length}).`;
    if (placee !== null) {
      const g = svg.querySelector(`[id="exercice-n-${placee.element}"]`);
      g?.classList.add(placee.juste ? 'place-juste' : 'corrige');
      if (!placee.juste) svg.querySelector(`g.place[data-parent="${CSS.escape(placee.parent)}"][data-cote="${placee.cote}"]`)?.classList.add('faux');
      if (placee.clavier && g) dessin.focaliser(g);
    }
  }

  async function placer(g, clavier = false) {
    const e = e_courant();
    if (vue.etape !== 'construction') return;
    const { k, element } = await prochain(e);
    const parent = g.dataset.parent;
    const cote = g.dataset.cote;
    // The module judges the place, in the tree built so far: its rule is
    // the first comparison on the way down that the place contradicts.
    const r = await run_de(texte_construit(elements(e).slice(0, k)));
    const { juste, regle } = r.juger(Number(element), Number(g.dataset.noeudParent), cote);
    if (juste) {
      e.etat.justes++;
      dire(`juste : ${element} est à sa place`, 'juste');
    } else {
      e.etat.corriges++;
      dire(`${regle} ; le voici à sa place`, 'faux');
    }
    e.etat.construit++;
    garder();
    montrer_score();
    const placee = { element, juste, parent, cote, clavier };
    if (sur_avl() && (await demander_cas(e, element, k, placee))) return;
    await montrer_construction(placee);
  }

  // ---- On an AVL: the node that an insertion unbalances, and its case ----

  // After element is placed, the k elements before it in the tree: when
  // its insertion unbalances the tree, the tree as the module finds it at
  // its first factor of +2 or -2, drawn without the factors, for the
  // learner to click that node and choose its case; false when the tree
  // stays balanced.
  async function demander_cas(e, element, k, placee) {
    const texte = `${texte_construit(elements(e).slice(0, k))}inserer ${element}\n`;
    const S = await module.ouvrir(texte, false, true, true);
    if (!(S.equilibrages > 0)) {
      S.fermer();
      return false;
    }
    const P = pas.parcours(S, { texte, etapes: false, commandes: [S.derniere] });
    const f = P.run_de(0).liste.findIndex((p) => p.genre === 'facteur' && Math.abs(p.facteur) >= 2);
    const { arbre } = await P.aller(0, f);
    vue.etape = 'equilibre';
    vue.cas = { S, placee, choisi: null };
    cadrer(vue_dessin.poser({ ...arbre, noeuds: arbre.noeuds.map((n) => n.slice(0, 6)) }, { titre: `Affichage (inserer ${element})` }), 'noeuds');
    cadre().dataset.etape = 'equilibre';
    $('passer-construction').hidden = true;
    $('choix-cas').hidden = false;
    $('a-placer').textContent = `${element} est inséré et l'arbre n'est plus équilibré : cliquez le premier nœud de facteur +2 ou -2 en remontant depuis ${element}, puis choisissez son cas.`;
    return true;
  }

  function fermer_cas() {
    vue.cas?.S.fermer();
    vue.cas = null;
    $('choix-cas').hidden = true;
  }

  function choisir_noeud(g, clavier) {
    for (const autre of g.ownerSVGElement.querySelectorAll('[aria-selected="true"]')) autre.removeAttribute('aria-selected');
    g.setAttribute('aria-selected', 'true');
    vue.cas.choisi = g.dataset.noeud;
    dire(`${g.dataset.element} choisi : choisissez son cas.`);
    if (clavier) dessin.focaliser(g);
    else $('choix-cas').querySelector('button').focus();
  }

  // The case chosen, judged by the module at once, with its rule; then the
  // tree rebalanced, for the next placement.
  async function repondre_cas(cas) {
    if (vue.etape !== 'equilibre') return;
    const q = vue.cas;
    if (q.choisi === null) {
      dire("Cliquez d'abord le nœud déséquilibré.", 'faux');
      return;
    }
    const { juste, regle } = q.S.juger_cas(Number(q.choisi), cas);
    const e = e_courant();
    if (juste) e.etat.cas_justes = (e.etat.cas_justes ?? 0) + 1;
    else e.etat.cas_faux = (e.etat.cas_faux ?? 0) + 1;
    garder();
    await montrer_construction(q.placee);
    dire(juste ? `juste : ${regle}` : `non : ${regle}`, juste ? 'juste' : 'faux');
  }

  async function fin_construction() {
    const e = e_courant();
    $('a-placer').textContent = `L'arbre de l'insertion est construit : ${bilan_places(e.etat.justes, e.etat.corriges)}.`;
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
    const lignes = e.script.concat(e.commande);
    const texte = `${lignes.slice(0, ligne).join('\n')}\n`;
    vue.pas?.P.session.fermer();
    const P = pas.parcours(await module.ouvrir(texte, false, true, sur_avl()), { texte, etapes: false, commandes: [ligne] });
    vue.etape = 'pas';
    vue.pas = { P, quoi, texte: lignes[ligne - 1] };
    // The build's last verdict is the build's, not the edit's.
    if (quoi === 'modifications') dire('');
    $('pas-exercice').hidden = false;
    $('reponse-clics').hidden = true;
    $('passer-construction').hidden = true;
    await montrer_pas(await P.aller(0, 0));
    $('exercice-pas-suivant').focus();
  }

  // A stop of the steps played; past the last, the answer's stage.
  async function montrer_pas(a) {
    if (a === null || a.p === null) return fin_pas();
    const { quoi, texte } = vue.pas;
    const { p, run: r } = a;
    await code.charger(r.liste);
    cadrer(vue_dessin.poser(a.arbre, { titre: r.fin?.titre ?? '' }), null);
    vue_dessin.marquer(a.marques);
    cadre().dataset.etape = 'pas';
    const { ecrits } = a.marques;
    const titre = quoi === 'solution' ? 'la solution' : 'la modification';
    $('exercice-pas-numero').textContent = `${titre}, ${texte} : pas ${a.f + 1} / ${a.n}`;
    $('exercice-recit').textContent = `${a.recit}${ecrits.length > 0 ? `  écrit : ${ecrits.join(' ')}` : ''}`;
    $('exercice-code').textContent = `${p.fichier}:${p.ligne}  ${code.ligne(p.fichier, p.ligne).trim()}`;
    $('exercice-pas-precedent').disabled = a.f === 0;
  }

  async function pas_exercice(d) {
    if (vue.etape !== 'pas') return;
    const { P } = vue.pas;
    if (d === 'fin' || (d > 0 && P.au_bout())) return fin_pas();
    await montrer_pas(await P.deplacer(d > 0 ? 'suivant' : 'precedent'));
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

  // Lecture: the steps played one after another in the page's one play
  // loop, then the answer's stage; Pause stops it where it is.
  async function lecture() {
    if (pas.lecteur() === panneau) return arreter_lecture();
    if (vue.etape !== 'pas') return;
    $('exercice-lecture').textContent = 'Pause';
    $('exercice-lecture').setAttribute('aria-pressed', 'true');
    for await (const a of pas.lire(vue.pas.P, { lecteur: panneau, boucle: false, vitesse: 700, region: panneau })) {
      if (a === null) {
        await fin_pas();
        break;
      }
      await montrer_pas(a);
    }
    if (pas.lecteur() !== panneau) arreter_lecture();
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
        ? `L'arbre est construit : ${bilan_places(justes, corriges)}.`
        : "L'arbre de l'exercice, dessiné d'un coup après son script.";
    const r = await run_de(`${e.script.join('\n')}\n`);
    const clics = question_a_clics(e.commande);
    const svg = cadrer(vue_dessin.poser(r.arbre, { titre: r.titre }), clics ? 'noeuds' : null);
    cadre().dataset.etape = 'reponse';
    $('reponse-clics').hidden = !clics;
    $('aucun').hidden = !peut_etre_aucun(e.commande);
    if (clics) {
      const attendu = (await corrige(e)).mots;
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
    if (g !== null) dessin.numeroter(g, k);
  }

  // What the score keeps of an exercise answered again: its first answer.
  const premiere = (e) => (e.etat.verdict === false ? ' ; le score compte la première réponse : cet exercice reste faux' : '');

  // A click on node or "aucun": graded at once by the module, which tells
  // the rule that a wrong one breaks. A wrong node of a longer answer is
  // told, and the right one put in its place; a wrong answer of one node
  // is told by its rule, and may be tried again.
  async function cliquer(g_ou_aucun, clavier = false) {
    const e = e_courant();
    if (vue.etape !== 'reponse' || !question_a_clics(e.commande)) return;
    const c = g_ou_aucun === 'aucun' ? 'aucun' : g_ou_aucun.dataset.element;
    const attendu = (await corrige(e)).mots;
    const donnes = e.etat.clics;
    if (donnes.length >= attendu.length) {
      dire(`votre réponse cliquée est complète : ${donnes.join(' ')}`, e.etat.verdict ? 'juste' : 'faux');
      return;
    }
    const x = attendu[donnes.length];
    const un_seul = attendu.length === 1;
    const svg = cadre().querySelector('svg');
    const arbre = vue_dessin.modele();
    // The records by identity, "aucun" 0, as the module names them.
    const id = (v) => (v === 'aucun' ? 0 : Number(arbre.noeuds.get(v)?.noeud ?? -1));
    const jugement = (await juge_de(e)).verdict(donnes.map(id), c === 'aucun' ? 0 : Number(g_ou_aucun.dataset.noeud));
    const juste = jugement?.juste === true;
    if (!juste) {
      e.etat.erreurs++;
      if (c !== 'aucun') arbre.noeuds.get(c)?.g.classList.add('faux');
      const avant = e.etat.verdict;
      if (e.etat.verdict === null) e.etat.verdict = false;
      if (un_seul) {
        dire(`${jugement?.regle ?? ''}${avant === null ? ' ; essayez encore : le score compte la première réponse' : ''}`, 'faux');
        garder();
        montrer_score();
        if (clavier && g_ou_aucun !== 'aucun') dessin.focaliser(g_ou_aucun);
        return;
      }
      dire(jugement?.regle ?? '', 'faux');
    } else dire(`juste : ${x}`, 'juste');
    donnes.push(x);
    $('reponse').value = donnes.join(' ');
    if (x !== 'aucun') {
      numeroter(svg, x, donnes.length);
      arbre.noeuds.get(x)?.g.classList.remove('faux');
    }
    if (donnes.length === attendu.length) {
      if (e.etat.verdict === null) e.etat.verdict = e.etat.erreurs === 0;
      const fin = e.etat.erreurs === 0 ? 'juste : la réponse est complète' : un_seul ? `juste : ${x}${premiere(e)}` : `réponse complète, ${compte(e.etat.erreurs, 'erreur corrigée', 'erreurs corrigées')} : ${attendu.join(' ')}`;
      dire(juste ? fin : `${$('verdict').textContent} ; ${fin}`, juste && (e.etat.verdict || un_seul) ? 'juste' : 'faux');
      $('aide-clics').textContent = 'Votre réponse cliquée est complète.';
    }
    for (const g of svg.querySelectorAll('g.noeud')) mettre_mots(g, e);
    garder();
    montrer_score();
    fin_feuille();
    if (clavier && g_ou_aucun !== 'aucun') dessin.focaliser(g_ou_aucun);
  }

  // ---- Typing ----

  async function verifier() {
    const e = e_courant();
    if (e === undefined) return;
    if ($('reponse').value.trim() === '') {
      dire("Tapez d'abord votre réponse.");
      return;
    }
    const donnee = await module.reponse($('reponse').value, e.commande);
    if (donnee === null) {
      dire('réponse non comprise : écrivez les nombres, ou aucun');
      return;
    }
    const c = await corrige(e);
    const juste = donnee.join(' ') === c.mots.join(' ');
    // Only the first answer to an exercise counts; a wrong one may be
    // tried again, the key kept for the solution.
    const avant = e.etat.verdict;
    if (avant === null) e.etat.verdict = juste;
    if (juste) dire(`juste${premiere(e)}`, 'juste');
    else dire(avant === null ? 'faux : essayez encore ; le score compte la première réponse' : `faux : essayez encore${avant ? ' ; le score compte la première réponse, qui était juste' : ''}`, 'faux');
    if (vue.etape === 'construction') await passer_construction();
    garder();
    montrer_score();
    fin_feuille();
  }

  // ---- Moving, the end of the sheet ----

  async function aller_a(k) {
    const e = e_courant();
    if (e !== undefined && e.etat.verdict === null && k !== feuille.courant) e.etat.passe = true;
    feuille.courant = Math.min(Math.max(k, 0), feuille.exercices.length - 1);
    garder();
    await montrer_exercice();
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
      a.addEventListener('click', (ev) => {
        ev.preventDefault();
        agir(async () => {
          await aller_a(k);
          panneau.scrollIntoView({ block: 'start' });
          $('reponse').focus();
        });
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
    $('bilan-construction').textContent = `Construction : ${bilan_places(t.justes, t.corriges)}.`;
  }

  // ---- Opening ----

  // The seed that the address carries after "#exercices=", or the reason
  // why it is none.
  function graine_lue(texte) {
    if (/^\d{1,10}$/.test(texte) && Number(texte) <= 4294967295) return { graine: Number(texte) };
    return { erreur: `la graine est un entier de 0 à 4294967295, pas « ${texte.length > 40 ? `${texte.slice(0, 40)}...` : texte} »` };
  }

  // Whether progress kept (as garde() gives it) holds something done: an
  // answer, a click, a place.
  const a_du_travail = (k) => Array.isArray(k?.etats) && k.etats.some((x) => x.verdict !== null || x.construit > 0 || x.erreurs > 0 || x.clics?.length > 0);
  const repondus = (k) => compte(k.etats.filter((x) => x.verdict !== null).length, 'exercice répondu', 'exercices répondus');
  // The progress that a restart or another seed set aside, for Annuler.
  let mise_de_cote = null;

  // Opens "GRAINE[&construire=non][&exercice=K]". The open seed again keeps
  // its progress; another starts clean, and so does the open one started
  // again, the progress they replace set aside until Annuler; a seed kept
  // from the last visit comes back where it was; an invalid one opens
  // nothing and leaves the progress kept as it was.
  async function ouvrir(texte, recommencer = false) {
    const [tete, ...parametres] = texte.split('&');
    const p = new URLSearchParams(parametres.join('&'));
    const panneau = $('panneau-exercices');
    panneau.hidden = false;
    $('reprendre').hidden = true;
    const g = graine_lue(decodeURIComponent(tete));
    if (g.erreur !== undefined) {
      arreter_lecture();
      Object.assign(feuille, { graine: null, exercices: [], courant: 0, termine: false });
      $('titre-exercices').textContent = 'Exercices';
      $('exercice').textContent = `Pas d'exercices : ${g.erreur}.`;
      for (const id of ['a-placer', 'score', 'construction']) $(id).textContent = '';
      dire('');
      $('bilan').hidden = true;
      $('pas-exercice').hidden = true;
      $('reponse-clics').hidden = true;
      $('passer-construction').hidden = true;
      vue_dessin.poser(null);
      return;
    }
    if (recommencer) arreter_lecture();
    if (recommencer || feuille.graine !== g.graine || feuille.exercices.length === 0) {
      const exercices = await lire_feuille(g.graine);
      const kept = garde();
      Object.assign(feuille, { graine: g.graine, exercices, courant: 0, termine: false, construire: true });
      if (!recommencer && kept?.graine === g.graine && Array.isArray(kept.etats) && kept.etats.length === exercices.length) {
        exercices.forEach((e, k) => Object.assign(e.etat, kept.etats[k]));
        Object.assign(feuille, { courant: Math.min(Math.max(Number(kept.courant) || 0, 0), exercices.length - 1), termine: kept.termine === true, construire: kept.construire !== false });
      } else if (a_du_travail(kept)) mise_de_cote = kept;
      else mise_de_cote = null;
      $('annulation').hidden = mise_de_cote === null;
      if (mise_de_cote !== null)
        $('annulation-texte').textContent = `${recommencer ? 'Feuille recommencée' : `Graine ${g.graine} ouverte`} : la feuille de la graine ${mise_de_cote.graine} (${repondus(mise_de_cote)}) est mise de côté.`;
    }
    if (p.get('construire') === 'non') feuille.construire = false;
    if (p.has('arbre')) $('exercice-avl').checked = p.get('arbre') === 'avl';
    const k = Number(p.get('exercice'));
    if (Number.isInteger(k) && k >= 1 && k <= feuille.exercices.length) feuille.courant = k - 1;
    garder();
    $('graine').value = String(g.graine);
    $('titre-exercices').textContent = `Exercices, graine ${g.graine}`;
    await montrer_exercice();
    panneau.scrollIntoView({ block: 'start' });
    $('reponse').focus();
  }

  // Annuler: the progress set aside comes back, where it was.
  async function annuler() {
    const k = mise_de_cote;
    if (k === null) return;
    mise_de_cote = null;
    $('annulation').hidden = true;
    try {
      localStorage.setItem(cle, JSON.stringify(k));
    } catch {}
    arreter_lecture();
    feuille.exercices = [];
    history.replaceState(null, '', `#exercices=${k.graine}`);
    await ouvrir(String(k.graine));
  }

  // Without a sheet in the address, the sheet in progress is offered.
  function offrir_reprise() {
    const k = garde();
    if (location.hash.startsWith('#exercices=') || !a_du_travail(k) || graine_lue(String(k.graine)).erreur !== undefined) return;
    $('reprendre').textContent = `Reprendre la feuille de la graine ${k.graine} (${repondus(k)} sur ${k.etats.length})`;
    $('reprendre').hidden = false;
  }

  // A seed typed and started: its sheet from the start, the open one too.
  function commencer() {
    const texte = $('graine').value.trim();
    const cible = `#exercices=${texte}`;
    const g = graine_lue(texte);
    if (g.erreur === undefined && g.graine === feuille.graine) {
      if (location.hash !== cible) history.replaceState(null, '', cible);
      agir(() => ouvrir(texte, true));
    } else if (location.hash === cible) agir(() => ouvrir(texte, true));
    else location.hash = cible;
  }

  function nouvelle_graine() {
    const v = new Uint32Array(1);
    crypto.getRandomValues(v);
    $('graine').value = String(v[0] % 100000);
    commencer();
  }

  // The controls, each action in the queue.
  function demarrer() {
    const sur = (id, action) => $(id).addEventListener('click', () => agir(action));
    $('commencer').addEventListener('click', commencer);
    sur('verifier', verifier);
    sur('exercice-suivant', exercice_suivant);
    sur('exercice-precedent', () => aller_a(feuille.courant - 1));
    sur('passer-construction', passer_construction);
    $('construire').addEventListener('change', () =>
      agir(async () => {
        feuille.construire = $('construire').checked;
        garder();
        if (!feuille.construire && vue.etape === 'construction') await passer_construction();
      }),
    );
    for (const b of $('choix-cas').querySelectorAll('button')) b.addEventListener('click', () => agir(() => repondre_cas(b.dataset.cas)));
    $('exercice-avl').addEventListener('change', () => agir(montrer_exercice));
    sur('exercice-pas-precedent', () => pas_exercice(-1));
    sur('exercice-pas-suivant', () => pas_exercice(1));
    sur('exercice-pas-fin', () => pas_exercice('fin'));
    // Lecture waits in the queue stop by stop, not as a whole.
    $('exercice-lecture').addEventListener('click', lecture);
    sur('solution', solution);
    sur('aucun', () => cliquer('aucun'));
    sur('terminer', () => {
      fin_feuille(true);
      montrer_score();
      $('bilan').scrollIntoView({ block: 'nearest' });
      $('bilan-titre').focus();
    });
    $('nouvelle-graine').addEventListener('click', nouvelle_graine);
    $('zoom-exercice').addEventListener('change', () => cadre().classList.toggle('reel', $('zoom-exercice').checked));
    sur('annuler', annuler);
    $('reprendre').addEventListener('click', () => {
      location.hash = `#exercices=${garde()?.graine}`;
    });
    offrir_reprise();
    for (const [champ, action] of [['graine', commencer], ['reponse', () => agir(verifier)]])
      $(champ).addEventListener('keydown', (ev) => {
        if (ev.key === 'Enter' && !ev.ctrlKey && !ev.metaKey) {
          ev.preventDefault();
          action();
        }
      });
    // A node or place clicked, or chosen by its keys (a click's detail 0).
    cadre().addEventListener('click', (ev) => {
      const g = ev.target.closest?.('[role="treeitem"]');
      const clavier = ev.detail === 0;
      if (g?.classList.contains('place')) agir(() => placer(g, clavier));
      else if (g?.classList.contains('noeud') && vue.etape === 'equilibre') agir(async () => choisir_noeud(g, clavier));
      else if (g?.classList.contains('noeud')) agir(() => cliquer(g, clavier));
    });
  }

  return { ouvrir, demarrer };
})(module_arbre, pas, dessin, code);
