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
    0: "chaque ligne s'est executee",
    1: "une operation n'a pas pu s'appliquer",
    2: 'une ligne est mal formee',
  };

  // Runs texte in a new module: what it wrote, in order, each line marked
  // as output or problem; its status; the tree's size and height at the end.
  async function executer(texte, etapes) {
    const lignes = [];
    const resultat = { lignes, statut: null, cardinal: null, hauteur: null };
    const ecrire = (probleme) => (ligne) => lignes.push({ texte: `${ligne}\n`, probleme });
    try {
      const m = await creer_arbre_script({ print: ecrire(false), printErr: ecrire(true) });
      const octets = new TextEncoder().encode(texte);
      const p = m._malloc(octets.length + 8);
      m.HEAPU8.set(octets, p + 8);
      try {
        resultat.statut = m._executer_texte(p + 8, octets.length, etapes ? 1 : 0, p);
        [resultat.cardinal, resultat.hauteur] = m.HEAP32.subarray(p >> 2, (p >> 2) + 2);
      } catch (e) {
        if (e && e.name === 'ExitStatus') resultat.statut = e.status; // "Echec malloc", then exit
        else throw e;
      }
    } catch (e) {
      resultat.statut = 1;
      resultat.echec =
        e instanceof RangeError
          ? "La pile du navigateur est epuisee : l'arbre est trop profond pour lui. L'execution suivante repart d'un arbre vide."
          : `La memoire du navigateur est epuisee (${e}). L'execution suivante repart d'un arbre vide.`;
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
        lien.title = `Aller a la ligne ${m[1]}`;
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
    $('statut').textContent = String(r.statut);
    $('statut-mots').textContent = r.echec ? 'echec' : mots_statut[r.statut] || 'echec';
    $('cardinal').textContent = r.cardinal ?? '-';
    $('hauteur').textContent = r.hauteur ?? '-';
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
  function script_de_l_adresse() {
    const m = /^#script=([A-Za-z0-9_-]*)={0,2}$/.exec(location.hash);
    if (!m) return null;
    try {
      const b64 = m[1].replace(/-/g, '+').replace(/_/g, '/');
      const binaire = atob(b64 + '='.repeat((4 - (b64.length % 4)) % 4));
      return new TextDecoder().decode(Uint8Array.from(binaire, (c) => c.charCodeAt(0)));
    } catch {
      return null;
    }
  }

  async function partager() {
    const lien = $('lien');
    lien.value = adresse(editeur.value);
    lien.select();
    try {
      await navigator.clipboard.writeText(lien.value);
    } catch {
      document.execCommand('copy'); // a page opened from disk may not have the clipboard API
    }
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
      tr.insertCell().textContent = anglais;
    }
  }

  function menu() {
    const choix = $('exemples');
    const noms = Object.keys(exemples).sort((a, b) => (a === 'demonstration.txt' ? -1 : b === 'demonstration.txt' ? 1 : a.localeCompare(b)));
    for (const nom of noms) choix.add(new Option(nom.replace(/\.txt$/, ''), nom));
    choix.addEventListener('change', () => {
      if (choix.value === '') return;
      editeur.value = exemples[choix.value];
      editeur.scrollTop = 0;
      tout_executer();
    });
  }

  async function demarrer() {
    menu();
    const partage = script_de_l_adresse();
    if (partage !== null) $('exemples').add(new Option("(script de l'adresse)", ''), 0);
    editeur.value = partage ?? exemples['demonstration.txt'];
    $('exemples').value = partage === null ? 'demonstration.txt' : '';
    $('executer').addEventListener('click', tout_executer);
    $('suivant').addEventListener('click', () => avancer(1));
    $('precedent').addEventListener('click', () => avancer(-1));
    $('partager').addEventListener('click', partager);
    $('etapes').addEventListener('change', () => (pas < 0 ? tout_executer() : avancer(0)));
    editeur.addEventListener('input', () => {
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
    await tout_executer();
    document.body.dataset.pretMs = String(performance.now());
  }

  demarrer();
})();
