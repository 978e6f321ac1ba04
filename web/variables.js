// The variables of the current step's call beside the code: its arguments
// and its locals as the module's steps set them, each record named by its
// element. It takes nothing from the page's other files.
const variables = (() => {
  'use strict';

  // A variable's value in words: "50", "nullptr", or "libéré" for a record
  // released since.
  const valeur = (v) => (v.valeur !== undefined ? String(v.valeur) : v.noeud === null ? 'nullptr' : v.element === null ? 'libéré' : String(v.element));

  // The pane, a list (liste) under its heading; montrer(p) shows the
  // variables of step p, none for null.
  function volet(liste) {
    let montrees = null;
    function montrer(p) {
      const v = p?.variables ?? [];
      if (v === montrees) return;
      montrees = v;
      liste.replaceChildren(
        ...v.map((x) => {
          const li = document.createElement('li');
          const nom = document.createElement('code');
          nom.textContent = x.nom;
          const pointe = x.valeur === undefined && x.noeud !== null;
          li.append(nom, pointe ? ' → ' : ' = ', valeur(x));
          li.dataset.nom = x.nom;
          return li;
        }),
      );
    }
    return { montrer };
  }

  return { volet, valeur };
})();
