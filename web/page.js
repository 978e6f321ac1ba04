// The page: the editor, the runs' output, the main drawing's stops, the
// shared address and the help, and the wiring of every control. Text from a
// script or an address only ever reaches the page as text. It takes the
// module's calls (module.js), the stepper (pas.js), the drawing
// (dessin.js), the code pane (code.js), the call's variables (variables.js),
// the mode "Je devine" (devine.js), the exercises (exercises.js) and the
// tree chosen (arbres.js).
((module, pas, dessin, code, variables, devine, exercices, arbres) => {
  'use strict';
  const $ = (id) => document.getElementById(id);
  const editeur = $('editeur');
  const sortie = $('sortie');
  const principal = document.querySelector('main');
  const exemples = JSON.parse($('donnees-exemples').textContent);
  const glossaire = JSON.parse($('donnees-glossaire').textContent);
  const vue_dessin = dessin.cadre($('dessin'), { mouvement: true });
  const vue_code = code.volet({ code: $('code'), ligne: $('ligne-code'), pile: $('pile') });
  const vue_variables = variables.volet($('variables'));
  // Each action of the script's panes in the page's one queue.
  const agir = (action) => pas.agir(action, principal);
  // Je devine: a stop held back is shown once answered, after its verdict;
  // a play that its question stopped goes on once the verdict is read.
  const deviner = devine.mode({
    bouton: $('deviner'),
    compte: $('devinettes'),
    recit: $('recit'),
    annonce: $('annonce'),
    reponses: $('reponses-devine'),
    gauche: $('a-gauche'),
    droite: $('a-droite'),
    aucun: $('a-aucun'),
    cas: [...document.querySelectorAll('#reponses-devine [data-cas]')],
    aide: $('aide-devine'),
    dessin: $('dessin'),
    montrer: async (a, verdict, lecture) => {
      const b = await agir(async () => {
        if (a.parcours !== P) return null;
        const b = await P.aller(a.c, a.f);
        await aller(b, verdict);
        return b;
      });
      if (!lecture || b === null) return;
      await new Promise((r) => setTimeout(r, Math.max(Number($('vitesse').value), 40 * $('recit').textContent.length)));
      if (arret_montre === b && pas.lecteur() === null) lire();
    },
  });

  const mots_statut = {
    0: "chaque ligne s'est exécutée",
    1: "une opération n'a pas pu s'appliquer",
    2: 'une ligne est mal formée',
  };

  function ecrire_si_change(e, texte) {
    if (e.textContent !== texte) e.textContent = texte;
  }

  function aller_a_ligne(i) {
    const lignes = editeur.value.split('\n');
    const debut = lignes.slice(0, i).reduce((n, l) => n + l.length + 1, 0);
    editeur.focus();
    editeur.setSelectionRange(debut, debut + (lignes[i] || '').length);
    marquer(i);
  }

  // ---- The output ----

  // Shows a run's output and status; with its drawing, unless it is a
  // stop's (en_pas) or another drawing follows (sans_dessin).
  function montrer(r, en_pas = false, sans_dessin = false) {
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
    if (!sans_dessin) dessiner(r, r.derniere ?? 0, r.fermer === undefined ? null : r);
  }

  // The end of what was written in view. The output's pane, out of view, is
  // not laid out: it scrolls when it comes into view. Whether it is in view
  // is known from the browser's word, which asks for no layout.
  let sortie_a_defiler = false;
  let sortie_en_vue = false;
  function defiler_sortie() {
    sortie_a_defiler = !sortie_en_vue;
    if (sortie_en_vue) sortie.scrollTop = sortie.scrollHeight;
  }
  $('panneau-sortie').addEventListener('contentvisibilityautostatechange', (e) => {
    sortie_en_vue = !e.skipped;
    if (sortie_en_vue && sortie_a_defiler) defiler_sortie();
  });

  // The sideways pictures are hidden from screen readers while the drawing,
  // with its description, is shown, unless the reader asks for them.
  function accorder_sortie() {
    const lire = $('lire-sortie').getAttribute('aria-pressed') === 'true';
    const cachees = vue_dessin.svg() !== null && !lire;
    for (const s of sortie.querySelectorAll('.image-texte'))
      if (cachees) s.setAttribute('aria-hidden', 'true');
      else s.removeAttribute('aria-hidden');
  }

  // ---- The drawing and its downloads ----

  // The drawing of a run (a session of module.js), or of the tree after a
  // command, with what it touched, and its story; ligne is the line of the
  // command that it follows (1-based), session the run whose files the
  // downloads save (null: that of the script up to ligne).
  function dessiner(r, ligne, session) {
    $('recit').textContent = r.recit ?? '';
    $('ecrit').textContent = '';
    // The module lays out no tree too large to draw usefully.
    const sans = !r.echec && r.arbre === null && r.cardinal > 0 ? `L'arbre a ${r.cardinal} nœuds : trop pour être dessiné ici. La commande afficher l'écrit en texte dans la sortie.` : '';
    vue_dessin.poser(r.echec ? null : r.arbre, { titre: r.titre, sans });
    if (!r.echec) vue_dessin.marquer(pas.marques_fin(r));
    tenir_dessin(r.echec || r.statut === null ? null : session, ligne);
  }

  // What the download buttons save: the tree after the command of line
  // ligne, in files named after that line: ligne-07-chemin-35.svg; the
  // files of session, or else those of a run of the script up to that
  // line, made when asked for. Nothing with no session and no line.
  let dessin_courant = { nom: 'arbre', fichiers: null };
  function tenir_dessin(session, ligne) {
    const lignes = editeur_lignes();
    const mots = (lignes[ligne - 1] ?? '')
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
    const etapes = $('etapes').checked;
    const texte = lignes.slice(0, ligne).join('\n');
    const fichiers =
      session !== null
        ? async () => ({ svg: session.svg(), tex: session.forest() })
        : ligne > 0
          ? async () => {
              const q = await module.ouvrir(texte, etapes, false, arbres.avl());
              const f = { svg: q.svg(), tex: q.forest() };
              q.fermer();
              return f;
            }
          : null;
    dessin_courant = { nom, fichiers };
    for (const id of ['telecharger-svg', 'telecharger-tex']) $(id).disabled = fichiers === null;
    $('rien-a-telecharger').hidden = fichiers !== null;
    accorder_sortie();
  }
  // The lines of the text whose run is shown, or else the editor's.
  const editeur_lignes = () => (P !== null ? P.lignes : editeur.value.split('\n'));

  async function telecharger_dessin(genre) {
    const { nom, fichiers } = dessin_courant;
    if (fichiers === null) return;
    const f = await fichiers();
    if (genre === 'svg') telecharger(f.svg, `${nom}.svg`, 'image/svg+xml');
    else telecharger(f.tex, `${nom}.tex`, 'text/x-tex');
  }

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

  // ---- Step by step ----

  // The run stepped through, a session of the module, opened again on the
  // editor's text when that, -e or the tree chosen has changed, or when
  // asked (encore); with both trees, each command's counts, and the other
  // tree's run. Its stops are counted in the background, for the scrubber,
  // when the run was quick and its steps fit the browser's stack: counting
  // runs each line again with its steps heard, which takes a long run
  // longer still, and the page would not answer meanwhile.
  const run_rapide = 200; // ms
  let S = null;
  let P = null;
  async function parcours(encore = false) {
    const texte = editeur.value;
    const etapes = $('etapes').checked;
    const arbre = `${arbres.choix()} ${arbres.suivi()}`;
    if (!encore && P !== null && P.texte === texte && P.etapes === etapes && P.choix_arbre === arbre) return P;
    P?.abandonner();
    S?.fermer();
    const debut = performance.now();
    S = await module.ouvrir(texte, etapes, true, arbres.avl(), arbres.deux());
    P = pas.parcours(S, { texte, etapes });
    P.choix_arbre = arbre;
    await arbres.montrer(P);
    P.rapide = performance.now() - debut < run_rapide && !S.sans_pas;
    if (P.rapide) compter(P);
    return P;
  }
  async function compter(Q) {
    for await (const _ of Q.compter()) if (Q === P) accorder_curseur();
  }

  function accorder_curseur() {
    const curseur = $('curseur');
    const total = P === null ? 0 : P.total();
    curseur.max = String(Math.max(0, total - 1));
    curseur.disabled = total === 0;
    if (P !== null && P.c >= 0) curseur.value = String(P.rang());
  }

  // Nothing stepped: no stop, no line marked, no code.
  function sans_arret() {
    run_montre = null;
    arret_montre = null;
    deviner.oublier();
    marquer(-1);
    $('pas').textContent = '';
    vue_code.montrer(null);
    vue_code.marquer(null);
    vue_code.pile([]);
    vue_variables.montrer(null);
    ligne_dite = null;
    $('annonce').textContent = '';
  }

  // What a screen reader hears of a stop, once, in the one live region: its
  // place, the line of code when it is not the one said last, the verdict
  // on the answer to its question if any, and its story.
  let ligne_dite = null;
  function annoncer(a, place, verdict = '') {
    const { p } = a;
    const ligne = p === null ? null : `${p.fichier}:${p.ligne}`;
    const texte = ligne === null || ligne === ligne_dite ? '' : ` Code, ${p.fichier} ligne ${p.ligne} : ${code.ligne(p.fichier, p.ligne).trim()}`;
    ligne_dite = ligne;
    ecrire_si_change($('annonce'), `${place}.${texte} ${verdict} ${a.recit}`.replace(/ +/g, ' ').trim());
  }

  // Before any step, the code of the first command that takes steps, at
  // the line of its first step; after a quick run only, since a line's
  // steps are all heard to give its first (a chain's insertion: millions).
  async function montrer_premier_pas(Q) {
    for (let c = 0; c < Math.min(Q.commandes.length, 5); c++) {
      const r = Q.run_de(c);
      if (r.liste.length === 0) continue;
      await code.charger(r.liste);
      vue_code.montrer(r.liste);
      vue_code.annoncer(r.liste[0]);
      return;
    }
  }

  // What a stop's run had done up to its command: its status, known when
  // no problem was written up to there, or all of the run's were; the size
  // and height of the tree after it, when the module laid it out.
  function etat_a(a) {
    const { session: s } = a.parcours;
    const problemes = (l) => l.filter((x) => x.probleme).length;
    const k = problemes(a.run.lignes);
    const statut = s.echec ? s.statut : k === 0 ? 0 : k === problemes(s.lignes) ? s.statut : null;
    const t = a.apres;
    const cardinal = t === null ? null : t.noeuds.length;
    const hauteur = t === null ? null : t.noeuds.reduce((h, n) => Math.max(h, n[3] + 1), 0);
    return { lignes: a.run.lignes, statut, cardinal, hauteur, echec: s.echec };
  }

  // Shows a stop (pas.parcours): the output up to its command, the line
  // marked in the editor and in the code, the calls in progress, the tree
  // as the step finds it with its marks, and what the step does, after the
  // verdict on the answer to its question, if any.
  let run_montre = null;
  let arret_montre = null;
  function montrer_arret(a, verdict = '') {
    if (a === null) return;
    arret_montre = a;
    performance.mark('arbre:pas');
    const { run: r, ligne, p } = a;
    const etat = etat_a(a);
    if (run_montre !== r) {
      run_montre = r;
      montrer(etat, true);
      marquer(ligne - 1);
      vue_code.montrer(r.liste);
    }
    let dite; // the stop's place, as it is said
    const mots = etat.echec ? 'échec' : etat.statut === null ? 'un problème' : mots_statut[etat.statut] || 'échec';
    ecrire_si_change($('statut-mots'), etat.statut === 0 ? `exécuté jusqu'à la ligne ${ligne}` : `${mots}, à la ligne ${ligne} au plus tard`);
    tenir_dessin(ligne === a.parcours.session.derniere ? a.parcours.session : null, ligne);
    $('recit').textContent = verdict === '' ? a.recit : `${verdict} ${a.recit}`;
    const sans = etat.echec ? '' : "L'arbre est trop grand pour être dessiné à ce pas.";
    vue_dessin.poser(etat.echec ? null : a.arbre, { titre: r.fin?.titre ?? '', sans });
    vue_dessin.marquer(a.marques);
    arbres.a_la_commande(a.c);
    if (p === null) {
      // The tree after the command, or a line that calls no module function.
      $('pas').textContent = a.f === 'fin' ? `ligne ${ligne}, après la commande` : `ligne ${ligne}, pas 1 / 1`;
      $('ecrit').textContent = '';
      vue_code.marquer(null);
      vue_code.pile([]);
      vue_variables.montrer(null);
      dite = $('pas').textContent.replace(' / ', ' sur ');
    } else {
      const coupe = r.coupe === null ? '' : ` (les ${a.n} premiers de ${r.coupe})`;
      $('pas').textContent = `ligne ${ligne}, pas ${a.f + 1} / ${a.n}${coupe}`;
      dite = `ligne ${ligne}, pas ${a.f + 1} sur ${a.n}${coupe}`;
      const { ecrits } = a.marques;
      $('ecrit').textContent = ecrits.length > 0 ? `écrit : ${ecrits.join(' ')}` : '';
      vue_code.marquer(p);
      vue_code.pile(p.pile ?? []);
      vue_variables.montrer(p);
      vue_dessin.suivre();
    }
    annoncer(a, dite, verdict);
    accorder_curseur();
    $('curseur').setAttribute('aria-valuetext', $('pas').textContent);
    texte_montre = a.parcours.texte;
    accorder_perime();
    performance.measure('arbre:pas', 'arbre:pas');
  }

  // A stop shown, once the code that its steps name is read.
  async function aller(a, verdict = '') {
    await code.charger(a?.run.liste ?? []);
    montrer_arret(a, verdict);
  }

  // A move, by hand: the play stops, and a question waiting goes; forward,
  // it is asked again, as the run waits at the stop before it.
  function pas_a_pas(vers) {
    arreter_lecture();
    return agir(async () => {
      const Q = await parcours();
      deviner.oublier();
      const a = await Q.deplacer(vers);
      if (vers !== 'suivant' || !(await retenir(Q, a))) await aller(a);
    });
  }

  // The next stop a of Q held back while its question waits, when the one
  // before it is shown: Q stays there. Whether it was. lecture: the play
  // stops for it.
  async function retenir(Q, a, lecture = false) {
    const m = arret_montre;
    if (m === null || m.parcours !== Q || (m.c === a?.c && m.f === a?.f) || !deviner.demander(a, lecture)) return false;
    await Q.aller(m.c, m.f);
    return true;
  }

  // Lecture: the stops one after another in the page's one play loop, at
  // the chosen speed, from the first again after the last.
  function arreter_lecture() {
    if (pas.lecteur() === principal) pas.arreter();
    $('lecture').textContent = 'Lecture';
    $('lecture').setAttribute('aria-pressed', 'false');
  }
  async function lire() {
    if (pas.lecteur() === principal) return arreter_lecture();
    $('lecture').textContent = 'Pause';
    $('lecture').setAttribute('aria-pressed', 'true');
    const Q = await agir(parcours);
    if ($('lecture').getAttribute('aria-pressed') === 'true')
      for await (const a of pas.lire(Q, { lecteur: principal, boucle: true, vitesse: $('vitesse'), region: principal })) {
        // A question stops the play, until it is answered.
        if (await retenir(Q, a, true)) break;
        await aller(a);
      }
    if (pas.lecteur() !== principal) arreter_lecture();
  }

  // The text whose run the output and the drawing show; null for none.
  let texte_montre = null;
  function accorder_perime() {
    const perime = texte_montre !== null && editeur.value !== texte_montre;
    for (const p of document.querySelectorAll('.perime')) p.hidden = !perime;
  }

  // ---- Runs ----

  // Runs the whole script, in a session of its own. When it leaves the tree
  // empty, the drawing shows the first tree that a command left, so that a
  // tree is in view.
  async function tout_executer() {
    sans_arret();
    performance.mark('arbre:execution');
    const Q = await parcours(true);
    deviner.script(Q.texte);
    const r = Q.session;
    const premier = r.premier?.arbre ? r.premier : null;
    montrer(r, false, premier !== null);
    if (premier !== null) {
      const { ligne, titre, arbre } = premier;
      vue_dessin.poser(null); // no motion from the last run's tree
      dessiner({ arbre, titre, touches: [], ordre: [], recit: `L'arbre après la ligne ${ligne} : ${Q.lignes[ligne - 1].trim()}` }, ligne, null);
    }
    performance.measure('arbre:execution', 'arbre:execution');
    texte_montre = Q.texte;
    accorder_perime();
    accorder_curseur();
    $('curseur').value = '0';
    // Once the first view is on the screen, unless a step is shown by then.
    if (Q.rapide)
      requestAnimationFrame(() =>
        setTimeout(() =>
          agir(async () => {
            if (P === Q && arret_montre === null) await montrer_premier_pas(Q);
          }),
        ),
      );
  }
  function executer() {
    arreter_lecture();
    return agir(tout_executer);
  }

  // ---- The editor's line numbers ----

  // The numbers beside the editor, the current line's marked. The numbers
  // are one text in a block of its own, in a column of a width told, not
  // measured; the current line's number is a span laid over its own, so
  // that a step lays out one line, not the whole column. A long text has
  // only the numbers about the editor's view written, in a block as tall
  // as the whole column, written again as the view leaves them.
  const numeros_entiers = 2000;
  let ligne_marquee = -1;
  let nb_numeros = -1;
  let fenetre = null; // the lines numbered, [first, end), for a long text
  const numeros = document.createElement('span');
  numeros.className = 'texte';
  const courante = document.createElement('span');
  courante.className = 'courante';
  $('numeros').append(numeros);
  const de = (a, b) => Array.from({ length: b - a }, (_, k) => `${a + k + 1}\n`).join('');
  function marquer(i) {
    ligne_marquee = i;
    const texte = editeur.value;
    let n = 1;
    for (let k = texte.indexOf('\n'); k >= 0; k = texte.indexOf('\n', k + 1)) n++;
    if (n !== nb_numeros) {
      nb_numeros = n;
      fenetre = null;
      numeros.textContent = n <= numeros_entiers ? de(0, n) : '';
      numeros.style.paddingTop = numeros.style.height = '';
      $('numeros').style.width = `${Math.max(4, String(n).length + 2)}ch`; // room for the mark
    }
    if (i < 0 || i >= n) courante.remove();
    else {
      courante.textContent = `\u25B6 ${i + 1}\n`;
      if (courante.parentNode === null) $('numeros').append(courante);
    }
    // Nothing to place needs no layout: the first view lays out once.
    if (i >= 0 || n > numeros_entiers) placer_marque();
    else $('marque').hidden = true;
  }
  function placer_marque() {
    const marque = $('marque');
    const style = getComputedStyle(editeur);
    const [haut_texte, bas_texte] = [style.paddingTop, style.paddingBottom].map(parseFloat);
    // The rows as laid out, which round the style's line height: over
    // 100,000 lines its rounding would add up to screens.
    const hauteur_ligne =
      nb_numeros > 0 && editeur.scrollHeight > editeur.clientHeight ? (editeur.scrollHeight - haut_texte - bas_texte) / nb_numeros : parseFloat(style.lineHeight);
    if (ligne_marquee >= 0) {
      const dans_le_texte = haut_texte + ligne_marquee * hauteur_ligne;
      const haut = dans_le_texte - editeur.scrollTop;
      if (haut < 0 || haut > editeur.clientHeight - hauteur_ligne) editeur.scrollTop += haut - editeur.clientHeight / 2;
      courante.style.top = `${dans_le_texte}px`;
      marque.style.top = `${dans_le_texte - editeur.scrollTop}px`;
      marque.style.height = `${hauteur_ligne}px`;
    }
    marque.hidden = ligne_marquee < 0;
    if (nb_numeros > numeros_entiers) {
      const vues = Math.ceil(editeur.clientHeight / hauteur_ligne);
      const premiere = Math.floor(editeur.scrollTop / hauteur_ligne);
      if (fenetre === null || premiere < fenetre[0] || premiere + vues > fenetre[1]) {
        fenetre = [Math.max(0, premiere - vues), Math.min(nb_numeros, premiere + 2 * vues)];
        numeros.textContent = de(...fenetre);
        numeros.style.paddingTop = `${fenetre[0] * hauteur_ligne}px`;
        numeros.style.height = `${nb_numeros * hauteur_ligne}px`;
      }
    }
    // The numbers follow the text, in the same frame.
    $('numeros').scrollTop = editeur.scrollTop;
  }


  // ---- The address ----

  // The address of a script: "#script=" and its UTF-8 bytes in base64url,
  // then "&arbre=avl" or "&arbre=deux" for a tree other than the seed's.
  function adresse(texte) {
    const octets = new TextEncoder().encode(texte);
    let binaire = '';
    for (let i = 0; i < octets.length; i += 0x8000) binaire += String.fromCharCode(...octets.subarray(i, i + 0x8000));
    const b64 = btoa(binaire).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    const arbre = arbres.choix() === 'abr' ? '' : `&arbre=${arbres.choix()}`;
    return `${location.href.split('#')[0]}#script=${b64}${arbre}`;
  }
  // The script that the address carries and its tree, { texte, arbre };
  // { erreur } when it cannot be read; null when the address carries none.
  function script_de_l_adresse() {
    if (!location.hash.startsWith('#script=')) return null;
    const m = /^#script=([A-Za-z0-9_-]*)={0,2}(?:&arbre=(\w*))?$/.exec(location.hash);
    if (m !== null && m[2] !== undefined && !['abr', 'avl', 'deux'].includes(m[2])) return { erreur: `l'arbre ${m[2]} n'est ni abr, ni avl, ni deux` };
    let octets;
    try {
      const b64 = m[1].replace(/-/g, '+').replace(/_/g, '/');
      const binaire = atob(b64 + '='.repeat((4 - (b64.length % 4)) % 4));
      octets = Uint8Array.from(binaire, (c) => c.charCodeAt(0));
    } catch {
      return { erreur: "ce n'est pas du base64url" };
    }
    try {
      return { texte: new TextDecoder('utf-8', { fatal: true }).decode(octets), arbre: m[2] ?? 'abr' };
    } catch {
      return { erreur: "ses octets ne sont pas de l'UTF-8" };
    }
  }

  // Opens what the address carries, in the queue: an exercise sheet, or a
  // script run, or the reason why it cannot be read in place of the
  // output. Whether it carried a script.
  async function ouvrir_adresse() {
    if (location.hash.startsWith('#exercices=')) {
      await pas.agir(() => exercices.ouvrir(location.hash.slice(11)), $('panneau-exercices'));
      return false; // the editor keeps its own text
    }
    const a = script_de_l_adresse();
    if (a === null) return false;
    arreter_lecture();
    if (a.erreur === undefined)
      await agir(() => {
        editeur.value = a.texte;
        arbres.poser(a.arbre);
        accorder_menu("(script de l'adresse)");
        return tout_executer();
      });
    else
      await agir(() => {
        const adresse_coupee = location.hash.length > 80 ? `${location.hash.slice(0, 80)}...` : location.hash;
        P?.abandonner();
        P = null;
        S?.fermer();
        S = null;
        sans_arret();
        texte_montre = null;
        accorder_perime();
        montrer({
          lignes: [],
          statut: null,
          echec: `L'adresse de la page ne porte pas un script lisible (${a.erreur}) : ${adresse_coupee}. Rien n'a été exécuté.`,
        });
      });
    return true;
  }

  // ---- The editor's text, kept, copied, and the examples ----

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
      executer();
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

  // ---- The help ----

  async function aide() {
    // The command table that aide writes: "  name arguments   what it does".
    const r = await module.ouvrir('aide\n', false, false);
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

  // ---- The wiring ----

  // Where keys are text, or the control's own: the editor and the fields.
  const champ = (e) => e instanceof HTMLTextAreaElement || e instanceof HTMLSelectElement || e instanceof HTMLInputElement;

  async function demarrer() {
    menu();
    $('executer').addEventListener('click', executer);
    for (const id of ['suivant', 'precedent', 'passer', 'sortir', 'commande-suivante', 'commande-precedente', 'premier', 'dernier']) $(id).addEventListener('click', () => pas_a_pas(id));
    // The keys' hints are for a keyboard: none on a device that is only
    // touched.
    const tactile = matchMedia('(hover: none) and (pointer: coarse)');
    const titres = new Map([...document.querySelectorAll('button[title]')].map((b) => [b, b.title]));
    const accorder_titres = () => {
      for (const [b, t] of titres)
        if (tactile.matches) b.removeAttribute('title');
        else b.title = t;
    };
    tactile.addEventListener('change', accorder_titres);
    accorder_titres();
    $('curseur').addEventListener('input', () => pas_a_pas($('curseur').value));
    $('zoom').addEventListener('change', () => {
      $('dessin').classList.toggle('reel', $('zoom').checked);
      vue_dessin.suivre();
    });
    $('partager').addEventListener('click', partager);
    $('copier').addEventListener('click', copier_sortie);
    $('lecture').addEventListener('click', lire);
    $('telecharger-svg').addEventListener('click', () => agir(() => telecharger_dessin('svg')));
    $('telecharger-tex').addEventListener('click', () => agir(() => telecharger_dessin('tex')));
    $('lire-sortie').addEventListener('click', () => {
      const b = $('lire-sortie');
      b.setAttribute('aria-pressed', String(b.getAttribute('aria-pressed') !== 'true'));
      accorder_sortie();
    });
    exercices.demarrer();
    // Another tree: the script run on it.
    for (const r of document.querySelectorAll('input[name="arbre"], input[name="suivi"]'))
      r.addEventListener('change', () => {
        arbres.poser(arbres.choix());
        executer();
      });
    // -e changed: the same stop again, run with it or without.
    $('etapes').addEventListener('change', () => {
      deviner.oublier();
      if (P === null || P.c < 0) return executer();
      arreter_lecture();
      const { c, f } = P;
      return agir(async () => aller(await (await parcours()).aller(c, f)));
    });
    editeur.addEventListener('input', () => {
      arreter_lecture();
      garder();
      deviner.oublier();
      deviner.script(editeur.value);
      $('copie').textContent = '';
      P?.abandonner();
      P = null;
      $('pas').textContent = '';
      marquer(-1);
      accorder_perime();
      accorder_menu();
    });
    editeur.addEventListener('scroll', placer_marque);
    document.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' && (e.ctrlKey || e.metaKey)) {
        e.preventDefault();
        executer();
      } else if (e.key === 'F8') {
        e.preventDefault();
        pas_a_pas(e.shiftKey ? 'precedent' : 'suivant');
      } else if ((e.key === 'F10' && !e.shiftKey) || (e.key === 'F11' && e.shiftKey)) {
        e.preventDefault();
        pas_a_pas(e.key === 'F10' ? 'passer' : 'sortir');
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
    if (!(await ouvrir_adresse())) await executer();
    performance.measure('arbre:premier-run', 'arbre:premier-run');
    performance.mark('arbre:pret');
    // The help, once the first view is on the screen.
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r)));
    performance.mark('arbre:aide');
    await aide();
    performance.measure('arbre:aide', 'arbre:aide');
  }

  demarrer();
})(module_arbre, pas, dessin, code, variables, devine, exercices, arbres);
