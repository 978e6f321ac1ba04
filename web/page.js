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
  // end, and its drawing as SVG and forest, with what its last command
  // touched; that command's story.
  async function executer(texte, etapes) {
    const lignes = [];
    const resultat = { lignes, statut: null, cardinal: null, hauteur: null, svg: null, tex: null, recit: '' };
    const ecrire = (probleme) => (ligne) => lignes.push({ texte: `${ligne}\n`, probleme });
    try {
      const m = await creer_arbre_script({ print: ecrire(false), printErr: ecrire(true) });
      const octets = new TextEncoder().encode(texte);
      // The size and height, then the four strings' addresses, then the script.
      const p = m._malloc(octets.length + 24);
      m.HEAPU8.set(octets, p + 24);
      try {
        const derniere = lignes_commandes(texte).pop() ?? -1;
        resultat.statut = m._executer_texte(p + 24, octets.length, etapes ? 1 : 0, p, p + 8, derniere + 1);
        [resultat.cardinal, resultat.hauteur] = m.HEAP32.subarray(p >> 2, (p >> 2) + 2);
        const [svg, tex, recit, pas] = m.HEAPU32.subarray((p + 8) >> 2, ((p + 8) >> 2) + 4);
        resultat.svg = chaine(m, svg);
        resultat.tex = chaine(m, tex);
        resultat.recit = chaine(m, recit).trimEnd();
        resultat.pas = chaine(m, pas);
      } catch (e) {
        if (e && e.name === 'ExitStatus') resultat.statut = e.status; // "Echec malloc", then exit
        else throw e;
      }
    } catch (e) {
      resultat.statut = 1;
      resultat.echec =
        e instanceof RangeError
          ? "La pile du navigateur est épuisée : l'arbre est trop profond pour lui. L'exécution suivante repart d'un arbre vide."
          : `La mémoire du navigateur est épuisée (${e}). L'exécution suivante repart d'un arbre vide.`;
    }
    return resultat;
  }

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

  function montrer(r) {
    sortie.replaceChildren();
    for (const { texte, probleme } of r.lignes) {
      if (!probleme) {
        sortie.append(texte);
        continue;
      }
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
    sortie.scrollTop = sortie.scrollHeight;
    $('statut').textContent = r.statut ?? '-';
    $('statut-mots').textContent = r.echec ? 'échec' : mots_statut[r.statut] || 'échec';
    $('cardinal').textContent = r.cardinal ?? '-';
    $('hauteur').textContent = r.hauteur ?? '-';
    dessiner(r);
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

  // The drawing of the tree after the run, or after the current step. Nodes
  // move from their old places to their new ones, new ones appear and
  // removed ones fade, unless the reader asks for less motion.
  let dessin_courant = { svg: '', tex: '' };
  function dessiner(r) {
    const cadre = $('dessin');
    $('recit').textContent = r.recit ?? '';
    if (!r.svg) {
      cadre.replaceChildren();
      dessin_courant = { svg: '', tex: '' };
      return;
    }
    dessin_courant = { svg: r.svg, tex: r.tex };
    const ancien = cadre.querySelector('svg');
    const svg = image(r.svg, 'dessin');
    cadre.replaceChildren(svg);
    if (ancien === null || matchMedia('(prefers-reduced-motion: reduce)').matches) return;
    const place = (g) => g.getAttribute('transform').replace(/translate\((\S+) (\S+)\)/, 'translate($1px, $2px)');
    const avant = new Map([...ancien.querySelectorAll('g.noeud')].map((g) => [g.dataset.element, g]));
    const duree = { duration: 500, easing: 'ease-in-out' };
    for (const g of svg.querySelectorAll('g.noeud')) {
      const vieux = avant.get(g.dataset.element);
      avant.delete(g.dataset.element);
      if (vieux === undefined) g.animate([{ opacity: 0 }, { opacity: 1 }], duree);
      else if (place(vieux) !== place(g)) g.animate([{ transform: place(vieux) }, { transform: place(g) }], duree);
    }
    for (const lien of svg.querySelectorAll('.lien')) lien.animate([{ opacity: 0 }, { opacity: 1 }], duree);
    for (const vieux of avant.values()) {
      const parti = svg.lastElementChild.appendChild(vieux.cloneNode(true));
      parti.classList.add('parti');
      parti.animate([{ opacity: 1 }, { opacity: 0 }], duree).onfinish = () => parti.remove();
    }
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

  // Lecture: the steps one after another, at the chosen speed, to the end.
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
    const suivant = async () => {
      if (pas >= lignes_commandes(editeur.value).length - 1) {
        arreter_lecture();
        return;
      }
      await avancer(1);
      if (lecture !== null) lecture = setTimeout(suivant, Number($('vitesse').value));
    };
    lecture = setTimeout(suivant, 0);
  }

  // Step by step: pas is the index of the current command, or -1.
  let pas = -1;
  let execution = 0;

  async function lancer(texte) {
    const debut = performance.now();
    const r = await executer(texte, $('etapes').checked);
    montrer(r);
    document.body.dataset.dureeMs = String(performance.now() - debut);
    document.body.dataset.execution = String(++execution);
  }

  async function tout_executer() {
    pas = -1;
    marquer(-1);
    $('pas').textContent = '';
    await lancer(editeur.value);
  }

  async function avancer(sens) {
    const commandes = lignes_commandes(editeur.value);
    if (commandes.length === 0) return;
    pas = Math.min(Math.max(pas + sens, 0), commandes.length - 1);
    const ligne = commandes[pas];
    marquer(ligne);
    $('pas').textContent = `pas ${pas + 1} / ${commandes.length}, ligne ${ligne + 1}`;
    await lancer(editeur.value.split('\n').slice(0, ligne + 1).join('\n'));
  }

  // The numbers beside the editor, the current line's marked.
  let ligne_marquee = -1;
  function marquer(i) {
    ligne_marquee = i;
    const n = editeur.value.split('\n').length;
    const numeros = $('numeros');
    numeros.replaceChildren();
    for (let k = 0; k < n; k++) {
      const s = document.createElement('span');
      s.textContent = `${k === i ? '\u25B6 ' : ''}${k + 1}\n`;
      if (k === i) s.className = 'courante';
      numeros.append(s);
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
      await ouvrir_exercices(location.hash.slice(11));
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
    pas = -1;
    marquer(-1);
    montrer({
      lignes: [],
      statut: null,
      echec: `L'adresse de la page ne porte pas un script lisible (${a.erreur}) : ${adresse_coupee}. Rien n'a été exécuté.`,
    });
    document.body.dataset.execution = String(++execution);
    return true;
  }

  // The exercises of a seed: the sheet that arbre-script --exercices writes,
  // from the interpreter; an answer, and the tree, from a run of the
  // exercise's script and command, made only once the learner has answered.
  const feuille = { exercices: [], courant: 0, repondus: 0, justes: 0 };
  let ouvertures = 0; // of a sheet, for tools that wait for one
  let verifications = 0;

  async function lire_feuille(graine) {
    const lignes = [];
    const m = await creer_arbre_script({ print: (l) => lignes.push(l), printErr: (l) => lignes.push(l) });
    if (m._exercices(graine) !== 0) throw new Error(lignes.join('\n'));
    const exercices = [];
    for (const ligne of lignes) {
      const e = exercices.at(-1);
      if (ligne.startsWith('Exercice ')) exercices.push({ lignes: [ligne], script: [], question: null, commande: null });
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

  // What an answer says, as words to compare: the numbers and "aucun", in
  // order, without the command's label nor "fin du parcours".
  function mots_reponse(texte) {
    return texte
      .trim()
      .toLowerCase()
      .replace(/^[a-z_]+(\s+[+-]?\d+)?\s*:/, '')
      .replace(/fin du parcours\s*$/, '')
      .split(/[\s,;]+/)
      .filter((mot) => mot !== '')
      .map((mot) => (/^[+-]?\d+$/.test(mot) ? String(Number(mot)) : mot));
  }

  function montrer_exercice() {
    const e = feuille.exercices[feuille.courant];
    $('exercice').textContent = e.lignes.join('\n');
    $('reponse').value = '';
    $('verdict').textContent = '';
    $('verdict').className = '';
    $('dessin-exercice').replaceChildren();
    $('exercice-suivant').disabled = feuille.courant === feuille.exercices.length - 1;
    $('score').textContent = `${feuille.justes} / ${feuille.repondus}`;
  }

  async function verifier() {
    const e = feuille.exercices[feuille.courant];
    if (e === undefined) return;
    const donnee = mots_reponse($('reponse').value);
    if (donnee.length === 0) {
      $('verdict').textContent = "Tapez d'abord votre réponse.";
      $('verdict').className = '';
      return;
    }
    if (e.corrige === undefined) {
      const r = await executer(`${e.script.concat(e.commande).join('\n')}\n`, false);
      const sortie = r.lignes.filter((l) => !l.probleme);
      e.corrige = { ligne: sortie.length > 0 ? sortie.at(-1).texte.replace(/\n$/, '') : '', svg: r.svg };
    }
    const juste = donnee.join(' ') === mots_reponse(e.corrige.ligne).join(' ');
    // Only the first answer to an exercise counts.
    if (e.verdict === undefined) {
      e.verdict = juste;
      feuille.repondus++;
      if (juste) feuille.justes++;
    }
    $('verdict').textContent = juste ? 'juste' : `faux ; la réponse : ${e.corrige.ligne.trimEnd()}`;
    $('verdict').className = juste ? 'juste' : 'faux';
    $('score').textContent = `${feuille.justes} / ${feuille.repondus}`;
    $('dessin-exercice').replaceChildren(e.corrige.svg ? image(e.corrige.svg, 'exercice') : '');
    document.body.dataset.verifications = String(++verifications);
  }

  function exercice_suivant() {
    if (feuille.courant >= feuille.exercices.length - 1) return;
    feuille.courant++;
    montrer_exercice();
    $('reponse').focus();
  }

  // The seed that the address carries after "#exercices=", or the reason
  // why it is none.
  function graine_lue(texte) {
    if (/^\d{1,10}$/.test(texte) && Number(texte) <= 4294967295) return { graine: Number(texte) };
    return { erreur: `la graine est un entier de 0 à 4294967295, pas « ${texte.length > 40 ? `${texte.slice(0, 40)}...` : texte} »` };
  }

  async function ouvrir_exercices(texte) {
    const panneau = $('panneau-exercices');
    panneau.hidden = false;
    const g = graine_lue(texte);
    if (g.erreur !== undefined) {
      feuille.exercices = [];
      $('titre-exercices').textContent = 'Exercices';
      $('exercice').textContent = `Pas d'exercices : ${g.erreur}.`;
      $('verdict').textContent = '';
      $('dessin-exercice').replaceChildren();
      document.body.dataset.exercices = String(++ouvertures);
      return;
    }
    Object.assign(feuille, { exercices: await lire_feuille(g.graine), courant: 0, repondus: 0, justes: 0 });
    $('graine').value = String(g.graine);
    $('titre-exercices').textContent = `Exercices, graine ${g.graine}`;
    montrer_exercice();
    panneau.scrollIntoView({ block: 'start' });
    $('reponse').focus();
    document.body.dataset.exercices = String(++ouvertures);
  }

  function commencer() {
    const cible = `#exercices=${$('graine').value.trim()}`;
    if (location.hash === cible) ouvrir_exercices(cible.slice(11));
    else location.hash = cible;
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

  async function copier(texte) {
    try {
      await navigator.clipboard.writeText(texte);
    } catch {
      // A page opened from disk may not have the clipboard API.
      const zone = document.createElement('textarea');
      zone.value = texte;
      document.body.append(zone);
      zone.select();
      document.execCommand('copy');
      zone.remove();
    }
  }

  async function partager() {
    const lien = $('lien');
    lien.value = adresse(editeur.value);
    lien.select();
    await copier(lien.value);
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
    const noms = Object.keys(exemples).sort((a, b) => (a === 'demonstration.txt' ? -1 : b === 'demonstration.txt' ? 1 : a.localeCompare(b)));
    for (const nom of noms) choix.add(new Option(titre(nom), nom));
    choix.addEventListener('change', () => {
      if (choix.value === '') return;
      editeur.value = exemples[choix.value];
      editeur.scrollTop = 0;
      garder();
      accorder_menu();
      tout_executer();
    });
  }

  // The menu shows the example that the editor holds, or etiquette for a
  // text that is none of them.
  function accorder_menu(etiquette) {
    const choix = $('exemples');
    if (choix.options[0].value === '') choix.remove(0);
    const nom = Object.keys(exemples).find((n) => exemples[n] === editeur.value);
    if (nom === undefined) choix.add(new Option(etiquette, ''), 0);
    choix.value = nom ?? '';
  }

  async function demarrer() {
    menu();
    $('executer').addEventListener('click', tout_executer);
    $('suivant').addEventListener('click', () => avancer(1));
    $('precedent').addEventListener('click', () => avancer(-1));
    $('partager').addEventListener('click', partager);
    $('copier').addEventListener('click', copier_sortie);
    $('lecture').addEventListener('click', lire);
    $('telecharger-svg').addEventListener('click', () => telecharger(dessin_courant.svg, 'arbre.svg', 'image/svg+xml'));
    $('telecharger-tex').addEventListener('click', () => telecharger(dessin_courant.tex, 'arbre.tex', 'text/x-tex'));
    $('commencer').addEventListener('click', commencer);
    $('verifier').addEventListener('click', verifier);
    $('exercice-suivant').addEventListener('click', exercice_suivant);
    for (const [champ, action] of [['graine', commencer], ['reponse', verifier]])
      $(champ).addEventListener('keydown', (e) => {
        if (e.key === 'Enter' && !e.ctrlKey && !e.metaKey) {
          e.preventDefault();
          action();
        }
      });
    $('etapes').addEventListener('change', () => (pas < 0 ? tout_executer() : avancer(0)));
    editeur.addEventListener('input', () => {
      if (lecture !== null) arreter_lecture();
      garder();
      $('copie').textContent = '';
      pas = -1;
      $('pas').textContent = '';
      marquer(-1);
    });
    editeur.addEventListener('scroll', placer_marque);
    document.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' && (e.ctrlKey || e.metaKey)) {
        e.preventDefault();
        tout_executer();
      } else if (e.key === 'F8') {
        e.preventDefault();
        avancer(e.shiftKey ? -1 : 1);
      }
    });
    marquer(-1);
    await aide();
    // A script in the address wins over the text kept from the last visit.
    editeur.value = texte_garde() ?? exemples['demonstration.txt'];
    accorder_menu('(votre script)');
    window.addEventListener('hashchange', ouvrir_adresse);
    if (!(await ouvrir_adresse())) await tout_executer();
    document.body.dataset.pretMs = String(performance.now());
  }

  demarrer();
})();
