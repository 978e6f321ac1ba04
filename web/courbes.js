// The curves of what balancing saves: counted by the module when asked,
// shown as the module draws them, with their numbers in a table, and
// downloaded as the SVG that arbre-script --courbes writes. It takes the
// module's calls (module.js) and the page's queue (pas.js).
const courbes = ((module, pas) => {
  'use strict';
  const $ = (id) => document.getElementById(id);
  const panneau = $('panneau-courbes');
  let svg_texte = null;

  // The numbers of the measures: for each n, each run's height and mean
  // comparisons of a successful search.
  function table(m) {
    const t = $('table-courbes');
    t.replaceChildren();
    t.createCaption().textContent = 'Hauteur et comparaisons moyennes par recherche réussie, à chaque taille';
    const tete = t.createTHead();
    const r1 = tete.insertRow();
    const r2 = tete.insertRow();
    const th = (tr, texte, attributs = {}) => tr.append(Object.assign(document.createElement('th'), { textContent: texte, ...attributs }));
    th(r1, 'n', { rowSpan: 2, scope: 'col' });
    for (const s of m.series) th(r1, s, { colSpan: 2, scope: 'colgroup' });
    for (const _ of m.series) {
      th(r2, 'hauteur', { scope: 'col' });
      th(r2, 'comparaisons', { scope: 'col' });
    }
    const corps = t.createTBody();
    m.n.forEach((n, i) => {
      const tr = corps.insertRow();
      th(tr, String(n), { scope: 'row' });
      m.series.forEach((_, k) => {
        tr.insertCell().textContent = String(m.hauteur[k][i]);
        tr.insertCell().textContent = (m.comparaisons[k][i] / n).toFixed(2);
      });
    });
    $('nombres-courbes').hidden = false;
  }

  async function compter() {
    $('compter-courbes').disabled = true;
    $('etat-courbes').textContent = 'Le module compte…';
    // The words painted before the count holds the page.
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r)));
    const debut = performance.now();
    let c;
    try {
      c = await module.courbes();
    } catch (e) {
      $('etat-courbes').textContent = `Les courbes n'ont pas pu être comptées : ${e instanceof RangeError ? 'la pile du navigateur est épuisée' : e}.`;
      $('compter-courbes').disabled = false;
      return;
    }
    const svg = document.importNode(new DOMParser().parseFromString(c.svg, 'image/svg+xml').documentElement, true);
    svg.setAttribute('role', 'img');
    const titre = svg.querySelector('title');
    const desc = svg.querySelector('desc');
    titre.id = 'courbes-titre';
    desc.id = 'courbes-description';
    svg.setAttribute('aria-labelledby', titre.id);
    svg.setAttribute('aria-describedby', desc.id);
    $('courbes').replaceChildren(svg);
    table(c.mesures);
    svg_texte = c.svg;
    $('telecharger-courbes').disabled = false;
    $('compter-courbes').disabled = false;
    $('etat-courbes').textContent = `Comptées en ${((performance.now() - debut) / 1000).toFixed(1)} s.`;
  }

  function telecharger() {
    if (svg_texte === null) return;
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([svg_texte], { type: 'image/svg+xml' }));
    a.download = 'courbes.svg';
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  $('compter-courbes').addEventListener('click', () => pas.agir(compter, panneau));
  $('telecharger-courbes').addEventListener('click', telecharger);
  return { compter };
})(module_arbre, pas);
