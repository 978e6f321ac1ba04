// The tree that the script runs on: the seed's (abr), an AVL, or both. With
// both, the two trees side by side, each drawn after the command stepped
// to, with each command's comparisons, rotations and height as the module
// counted them; the fine steps follow the one chosen. It takes the
// module's calls (module.js), the stepper (pas.js) and the drawing
// (dessin.js).
const arbres = ((module, pas, dessin) => {
  'use strict';
  const $ = (id) => document.getElementById(id);
  const noms = { abr: 'ABR', avl: 'AVL' };
  const vues = { abr: dessin.cadre($('dessin-abr'), { prefixe: 'abr' }), avl: dessin.cadre($('dessin-avl'), { prefixe: 'avl' }) };

  const coche = (nom) => document.querySelector(`input[name="${nom}"]:checked`).value;
  // abr, avl or deux.
  const choix = () => coche('arbre');
  // The tree whose steps are followed.
  const suivi = () => (choix() === 'deux' ? coche('suivi') : choix());
  const avl = () => suivi() === 'avl';
  const deux = () => choix() === 'deux';

  // The tree chosen, as an address names it; abr for any other word.
  function poser(valeur) {
    const v = ['abr', 'avl', 'deux'].includes(valeur) ? valeur : 'abr';
    document.querySelector(`input[name="arbre"][value="${v}"]`).checked = true;
    $('deux').hidden = v !== 'deux';
  }

  // The runs side by side: the stepped one's (P) and the other's, each a
  // parcours of pas.js, by tree.
  let cote_a_cote = null;
  function fermer() {
    cote_a_cote?.autre.fermer();
    cote_a_cote = null;
  }

  // Each command's counts of session, in the table of tree k: each row
  // headed by its line's number and text, from lignes.
  function table(k, session, lignes) {
    const t = $(`comptes-${k}`);
    t.replaceChildren();
    t.createCaption().textContent = `${noms[k]}, par commande`;
    const tete = t.createTHead().insertRow();
    for (const [mot, court] of [['Commande', 'Commande'], ['Comparaisons', 'Comp.'], ['Rotations', 'Rot.'], ['Hauteur', 'Haut.']]) {
      const th = document.createElement('th');
      th.scope = 'col';
      if (court === mot) th.textContent = mot;
      else {
        th.setAttribute('aria-label', mot);
        th.append(Object.assign(document.createElement('abbr'), { title: mot, textContent: court }));
      }
      tete.append(th);
    }
    const corps = t.createTBody();
    if (session.echec || session.sans_comptes) {
      const td = corps.insertRow().insertCell();
      td.colSpan = 4;
      td.textContent = session.echec ?? "Compter les pas de cette exécution demande plus de pile que le navigateur n'en a : l'arbre est trop profond.";
      return;
    }
    for (const [ligne, comparaisons, rotations, hauteur] of session.comptes ?? []) {
      const tr = corps.insertRow();
      tr.dataset.ligne = String(ligne);
      const th = document.createElement('th');
      th.scope = 'row';
      th.textContent = `${ligne} : ${(lignes[ligne - 1] ?? '').trim()}`;
      tr.append(th);
      for (const v of [comparaisons, rotations, hauteur]) tr.insertCell().textContent = String(v);
    }
  }

  // With both trees, P the run stepped through (opened with its counts):
  // the other tree's run opened beside it, both shown at the end.
  async function montrer(P) {
    fermer();
    $('deux').hidden = !deux();
    if (!deux()) return;
    const k = suivi();
    const autre = k === 'abr' ? 'avl' : 'abr';
    const S = await module.ouvrir(P.texte, P.etapes, false, autre === 'avl', true);
    cote_a_cote = { [k]: P, [autre]: pas.parcours(S, { texte: P.texte, etapes: P.etapes }), autre: S, c: null };
    $('legende-abr').textContent = `ABR${k === 'abr' ? ' (pas à pas)' : ''}`;
    $('legende-avl').textContent = `AVL${k === 'avl' ? ' (pas à pas)' : ''}`;
    for (const t of ['abr', 'avl']) table(t, cote_a_cote[t].session, P.lignes);
    a_la_commande(-1);
  }

  // Both trees after command c of the runs, its rows marked; at the end
  // of the script for -1. Drawn again only for another command.
  function a_la_commande(c) {
    if (cote_a_cote === null || cote_a_cote.c === c) return;
    cote_a_cote.c = c;
    for (const k of ['abr', 'avl']) {
      const Q = cote_a_cote[k];
      const s = Q.session;
      const ligne = c < 0 ? s.derniere : Q.commandes[c];
      const arbre = s.echec ? null : c < 0 ? s.arbre : Q.arbre_apres(c);
      vues[k].poser(arbre, { titre: `${noms[k]} après la ligne ${ligne}`, sans: s.echec ? '' : "L'arbre est trop grand pour être dessiné." });
      for (const tr of $(`comptes-${k}`).tBodies[0].rows)
        if (tr.dataset.ligne === String(ligne)) tr.setAttribute('aria-current', 'true');
        else tr.removeAttribute('aria-current');
    }
  }

  return { choix, suivi, avl, deux, poser, montrer, a_la_commande, fermer };
})(module_arbre, pas, dessin);
