// The code pane: the module's source as the steps name it, the functions
// of a command each line numbered, the current step's line marked and in
// view, and the calls in progress. It takes the module's source from
// module.js; charger() reads the files of some steps, before they are shown.
const code = ((module) => {
  'use strict';

  // The files that the steps name, read from the module once each: their
  // lines, and their functions, from a definition at column 0 to the next
  // line "}"; undefined for a file that the module does not have.
  const sources = new Map();
  async function charger(liste) {
    for (const fichier of new Set(liste.map((p) => p.fichier).filter((f) => f !== undefined))) {
      if (sources.has(fichier)) continue;
      const texte = await module.source(fichier);
      if (texte === null) {
        sources.set(fichier, undefined);
        continue;
      }
      const lignes = texte.split('\n');
      if (lignes.at(-1) === '') lignes.pop();
      const fonctions = [];
      lignes.forEach((l, i) => {
        const m = /^[A-Za-z_][\w\s*&:<>,]*?\b(\w+)\(/.exec(l);
        if (m === null || l.trimEnd().endsWith(';')) return;
        const fin = lignes.indexOf('}', i);
        if (fin > i) fonctions.push({ fichier, nom: m[1], debut: i + 1, fin: fin + 1 });
      });
      sources.set(fichier, { lignes, fonctions });
    }
  }
  const source = (fichier) => sources.get(fichier);

  // Line n (1-based) of fichier, '' when there is none.
  const ligne = (fichier, n) => source(fichier)?.lignes[n - 1] ?? '';

  // The functions that steps go through, in the files' order.
  function fonctions(liste) {
    const v = new Set();
    const vus = new Set(); // each place looked up once: steps come back to the same lines
    for (const p of liste) {
      const place = `${p.fichier}:${p.fonction}:${p.ligne}`;
      if (vus.has(place)) continue;
      vus.add(place);
      const f = p.fichier === undefined ? undefined : source(p.fichier);
      if (f === undefined) continue;
      for (const fn of f.fonctions) if (fn.nom === p.fonction || (fn.debut <= p.ligne && p.ligne <= fn.fin)) v.add(fn);
    }
    // File names by their code points: a locale's collation costs the first view its loading.
    return [...v].sort((a, b) => (a.fichier < b.fichier ? -1 : a.fichier > b.fichier ? 1 : a.debut - b.debut));
  }

  // A pane: the code (elements.code), the line that runs told in words
  // (elements.ligne), the calls in progress (elements.pile).
  function volet(elements) {
    let montre = null;
    let lignes_code = new Map();
    let courante = null;

    // The functions of a command's steps (liste); none for null.
    function montrer(liste) {
      if (montre === liste) return;
      montre = liste;
      courante = null;
      lignes_code = new Map();
      elements.code.replaceChildren();
      for (const fn of liste === null ? [] : fonctions(liste)) {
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
          texte.textContent = ligne(fn.fichier, n);
          l.append(numero, texte);
          bloc.append(l);
          lignes_code.set(`${fn.fichier}:${n}`, l);
        }
        elements.code.append(bloc);
      }
    }

    // Line l in view inside the code, which scrolls alone.
    function voir(l) {
      const b = l.getBoundingClientRect();
      const c = elements.code.getBoundingClientRect();
      if (b.top < c.top || b.bottom > c.bottom) elements.code.scrollTop += (b.top + b.bottom) / 2 - (c.top + c.bottom) / 2;
    }

    // Before any step: the line of the first step p in view, and told.
    function annoncer(p) {
      const l = lignes_code.get(`${p.fichier}:${p.ligne}`);
      if (l === undefined) return;
      elements.ligne.textContent = `Le premier pas : ${p.fichier}, ligne ${p.ligne}, dans ${p.fonction} : ${l.querySelector('code').textContent.trim()}`;
      voir(l);
    }

    // The line of step p marked and in view; none for null.
    function marquer(p) {
      courante?.removeAttribute('aria-current');
      courante = p === null ? null : lignes_code.get(`${p.fichier}:${p.ligne}`) ?? null;
      if (courante === null) {
        elements.ligne.textContent = p === null ? '' : `${p.fichier}, ligne ${p.ligne}`;
        return;
      }
      courante.setAttribute('aria-current', 'step');
      const texte = courante.querySelector('code').textContent.trim();
      elements.ligne.textContent = `En cours : ${p.fichier}, ligne ${p.ligne}, dans ${p.fonction} : ${texte}`;
      voir(courante);
    }

    // The calls in progress, innermost last; the deepest 40 of a long one.
    function pile(appels) {
      const ol = elements.pile;
      const debut = Math.max(0, appels.length - 40);
      ol.start = debut + 1;
      ol.replaceChildren(
        ...appels.slice(debut).map((appel) => {
          const li = document.createElement('li');
          li.textContent = appel;
          return li;
        }),
      );
    }

    return { montrer, marquer, annoncer, pile };
  }

  return { charger, ligne, volet };
})(module_arbre);
