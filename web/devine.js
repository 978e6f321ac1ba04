// "Je devine": before a step that decides, the page holds it back and asks
// the question that its record asks; the step of the module that settles
// it (the record that answers it, itself or a later one) grades the
// answer, a side or a record by identity, and names its rule. The count of
// right answers out of those given is kept with the script's text in the
// page's local storage. It takes nothing from the page's other files.
const devine = (() => {
  'use strict';

  // The question that step f of liste asks, with its answer and its rule
  // from the step that settles it: { question, choix, reponse, regle },
  // reponse a side, an identity as text, or null for none; null when the
  // step asks nothing, or no step of liste answers it.
  function question_de(liste, f) {
    const p = liste[f];
    if (p?.question === undefined) return null;
    for (let k = f; k < liste.length; k++) {
      const q = liste[k];
      if (q.repond === f + 1) return { question: p.question, choix: p.choix, reponse: q.reponse === null ? null : String(q.reponse), regle: q.regle };
    }
    return null;
  }

  // ---- The counts, kept by script ----

  // Each script's [right, given], under its text's length and FNV-1a
  // hash, the last fifty scripts answered.
  const cle = 'arbre-script.devinettes';
  function empreinte(texte) {
    let h = 0x811c9dc5;
    for (let i = 0; i < texte.length; i++) h = Math.imul(h ^ texte.charCodeAt(i), 0x01000193) >>> 0;
    return `${texte.length}:${h.toString(16)}`;
  }
  function comptes() {
    try {
      const t = JSON.parse(localStorage.getItem(cle) ?? '{}');
      return t !== null && typeof t === 'object' ? t : {};
    } catch {
      return {}; // storage turned off, or a value of no use
    }
  }
  function compte_de(texte) {
    const c = comptes()[empreinte(texte)];
    return Array.isArray(c) && c.length === 2 ? c : [0, 0];
  }
  function compter(texte, juste) {
    const t = comptes();
    const k = empreinte(texte);
    const [j, n] = compte_de(texte);
    delete t[k];
    t[k] = [j + (juste ? 1 : 0), n + 1];
    const cles = Object.keys(t);
    for (const c of cles.slice(0, Math.max(0, cles.length - 50))) delete t[c];
    try {
      localStorage.setItem(cle, JSON.stringify(t));
    } catch {}
    return t[k];
  }

  // ---- The mode ----

  // The mode on the page's elements: its toggle (bouton), the count
  // (compte), the story (recit), where the question stands while it waits,
  // the page's one live region (annonce), where it is heard, the answers' group (reponses) with the side buttons
  // (gauche, droite), the button for no node (aucun), the AVL's four case
  // buttons (cas, each naming its case in data-cas) and the hint (aide),
  // and the drawing's frame (dessin), whose [data-noeud] nodes answer.
  // montrer(a, verdict, lecture) shows the stop a held back, its story
  // after the verdict; lecture: the play stopped for its question.
  function mode({ bouton, compte, recit, annonce, reponses, gauche, droite, aucun, cas, aide, dessin, montrer }) {
    let actif = false;
    let attente = null; // { a, q, avant, lecture }: the stop held, its question, the story it covers
    let texte = null; // the script whose count is shown
    const repondues = new WeakMap(); // by run: the stops answered, "c:f"

    const montrer_compte = ([j, n]) => {
      compte.textContent = `${j} / ${n}`;
    };

    // The script whose count is shown.
    function script(t) {
      if (t === texte) return;
      texte = t;
      montrer_compte(compte_de(t));
    }

    function basculer() {
      actif = !actif;
      bouton.setAttribute('aria-pressed', String(actif));
      compte.parentElement.hidden = !actif;
      if (!actif) oublier();
    }

    // Holds the stop a back and asks its question, if the mode is on and a
    // asks one that its run answers, not answered yet in that run; whether
    // it did. lecture: the play stops for it.
    function demander(a, lecture = false) {
      if (!actif || a === null || a.p === null) return false;
      if (repondues.get(a.parcours)?.has(`${a.c}:${a.f}`)) return false;
      const q = question_de(a.run.liste, a.f);
      if (q === null) return false;
      const avant = attente?.avant ?? recit.textContent;
      attente = { a, q, avant, lecture };
      poser();
      gauche.hidden = droite.hidden = q.choix !== 'cote';
      aucun.hidden = q.choix !== 'sous-arbre';
      for (const b of cas) b.hidden = q.choix !== 'cas';
      // The keys, in words that a touch screen does not show.
      const touches = document.createElement('span');
      touches.className = 'touches';
      if (q.choix === 'cote') {
        touches.textContent = ' (touches G et D)';
        aide.replaceChildren('Répondez « à gauche » ou « à droite »', touches, '.');
      } else if (q.choix === 'cas') {
        aide.replaceChildren('Choisissez le cas de la rotation.');
      } else {
        touches.textContent = " (ou Tab jusqu'au dessin, les flèches et Entrée)";
        aide.replaceChildren('Choisissez le nœud sur le dessin', touches, q.choix === 'sous-arbre' ? ", ou « aucun » s'il n'y en a pas." : '.');
      }
      reponses.hidden = false;
      return true;
    }

    // The question waiting, in the story's place, and heard.
    function poser() {
      const question = document.createElement('span');
      question.id = 'question';
      question.textContent = attente.q.question;
      recit.replaceChildren(question);
      annonce.textContent = attente.q.question;
    }

    // Drops the question waiting, if any: the story it covered is back.
    function oublier() {
      if (attente === null) return;
      if (recit.querySelector('#question') !== null) recit.textContent = attente.avant;
      attente = null;
      reponses.hidden = true;
    }

    // The learner's answer: a side, an identity, or null for none.
    function repondre(choix) {
      if (attente === null) return;
      const { a, q, lecture } = attente;
      attente = null;
      reponses.hidden = true;
      const juste = choix === q.reponse;
      if (!repondues.has(a.parcours)) repondues.set(a.parcours, new Set());
      repondues.get(a.parcours).add(`${a.c}:${a.f}`);
      texte = a.parcours.texte;
      montrer_compte(compter(texte, juste));
      montrer(a, juste ? 'juste.' : `faux : ${q.regle}.`, lecture);
    }

    bouton.addEventListener('click', basculer);
    gauche.addEventListener('click', () => repondre('gauche'));
    droite.addEventListener('click', () => repondre('droite'));
    aucun.addEventListener('click', () => repondre(null));
    for (const b of cas) b.addEventListener('click', () => repondre(b.dataset.cas));
    dessin.addEventListener('click', (ev) => {
      const g = ev.target.closest?.('[data-noeud]:not(.parti)');
      if (g && attente !== null && attente.q.choix !== 'cote' && attente.q.choix !== 'cas') repondre(g.dataset.noeud);
    });
    // G and D answer a side, where keys are not text.
    document.addEventListener('keydown', (ev) => {
      if (attente?.q.choix !== 'cote' || ev.ctrlKey || ev.metaKey || ev.altKey) return;
      const t = ev.target;
      if (t instanceof HTMLTextAreaElement || t instanceof HTMLInputElement || t instanceof HTMLSelectElement) return;
      const k = ev.key.toLowerCase();
      if (k !== 'g' && k !== 'd') return;
      ev.preventDefault();
      repondre(k === 'g' ? 'gauche' : 'droite');
    });

    return { script, demander, oublier };
  }

  return { mode };
})();
