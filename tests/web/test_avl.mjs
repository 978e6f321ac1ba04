// The AVL in the page: the tree chosen and kept in the address, both trees
// side by side with each command's counts, the factors drawn and told, the
// node at +2 or -2 marked, the rebalancing exercise, the AVL's fine steps
// as build/arbre-script --avl --pas tells them, and the curves of what
// balancing saves.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { address, after_exercise, after_run, after_step, arrived, downloads, idle, page_test, page_url, scratch, shown, stop } from './harness.mjs';
import { command_lines, native, native_steps, program } from './native.mjs';

const laptop = { width: 1400, height: 900 };
const phone = { width: 390, height: 844, isMobile: true, hasTouch: true };
const chosen = (page) => page.$eval('input[name="arbre"]:checked', (e) => e.value);
const height_of = (text, args) => Number(/hauteur: (\d+)\n$/.exec(native(`${text}hauteur\n`, args).out)[1]);

// The tree of a drawing, read from its ARIA tree (ids of the children, of
// the parent), with each node's height and factor worked out from its
// shape: by element, { e, parent, gauche, droite, h, facteur, label, shown }
// where shown is the factor that the drawing writes. A tree, whose elements
// differ.
function shape(page, frame) {
  return page.$eval(frame, (f) => {
    const svg = f.querySelector('svg');
    const nodes = new Map();
    for (const g of svg.querySelectorAll('g.noeud:not(.parti)'))
      nodes.set(g.id, { id: g.id, e: g.dataset.element, up: g.dataset.haut, l: g.dataset.gauche, r: g.dataset.droite, label: g.getAttribute('aria-label'), shown: g.querySelector('text.facteur')?.textContent ?? null });
    const child = (id) => (id && nodes.has(id) ? nodes.get(id) : null);
    const h = (n) => (n === null ? 0 : 1 + Math.max(h(child(n.l)), h(child(n.r))));
    const out = {};
    for (const n of nodes.values()) {
      const f = h(child(n.l)) - h(child(n.r));
      out[n.e] = { e: n.e, parent: child(n.up)?.e ?? null, gauche: child(n.l)?.e ?? null, droite: child(n.r)?.e ?? null, h: h(n), facteur: f > 0 ? `+${f}` : String(f), label: n.label, shown: n.shown };
    }
    return out;
  });
}

page_test('Page.RunsTheScriptOnTheTreeChosenAndKeepsItInTheAddress', async (h) => {
  const text = 'inserer 1 2 3 4 5\nafficher\n';
  assert.notEqual(native(text, ['--avl']).out, native(text).out);
  const page = await h.open(address(text), laptop);
  assert.equal(await chosen(page), 'abr');
  assert.equal((await shown(page)).out, native(text).out);
  await page.click('#partager');
  assert.equal(await page.$eval('#lien', (e) => e.value), address(text));
  // AVL: the same script on an AVL, as arbre-script --avl runs it.
  await after_run(page, () => page.click('input[name="arbre"][value="avl"]'));
  assert.equal((await shown(page)).out, native(text, ['--avl']).out);
  assert.equal(await page.$eval('#hauteur', (e) => e.textContent), String(height_of(text, ['--avl'])));
  await page.click('#partager');
  const link = await page.$eval('#lien', (e) => e.value);
  assert.equal(link, `${address(text)}&arbre=avl`);
  // The link opens on the same tree.
  const other = await h.open(link, laptop);
  assert.equal(await chosen(other), 'avl');
  assert.equal((await shown(other)).out, native(text, ['--avl']).out);
  assert.equal(await other.$eval('#deux', (e) => e.hidden), true);
  // Les deux: in the address too, and the two trees shown.
  await after_run(other, () => other.click('input[name="arbre"][value="deux"]'));
  await other.click('#partager');
  assert.equal(await other.$eval('#lien', (e) => e.value), `${address(text)}&arbre=deux`);
  const both = await h.open(`${address(text)}&arbre=deux`, laptop);
  assert.equal(await chosen(both), 'deux');
  assert.equal(await both.$eval('#deux', (e) => e.hidden), false);
  // Any other tree is refused, and nothing runs.
  const wrong = await h.open(`${address(text)}&arbre=rouge`, laptop);
  assert.match((await shown(wrong)).all, /L'adresse de la page ne porte pas un script lisible \(l'arbre rouge n'est ni abr, ni avl, ni deux\)/);
  assert.equal(await wrong.$eval('#statut', (e) => e.textContent), '-');
});

// Under each tree, each command's comparisons (the program's compare
// steps), rotations and height after it.
page_test('Page.DrawsBothTreesSideBySideWithEachCommandsCounts', async (h) => {
  const text = 'inserer 1 2 3 4 5 6 7\n# cherche\nrechercher 7\nrotation_gauche 1\nsupprimer 3\n';
  const lines = command_lines(text);
  const rows = (page, k) => page.$$eval(`#comptes-${k} tbody tr`, (v) => v.map((tr) => [...tr.cells].map((c) => c.textContent)));
  const expected = (args, rotations) =>
    lines.map((l, i) => [
      `${l} : ${text.split('\n')[l - 1]}`,
      String(native_steps(text, l, args).filter((s) => s.code.includes('COMPARE(')).length),
      String(rotations[i]),
      String(height_of(`${text.split('\n').slice(0, l).join('\n')}\n`, args)),
    ]);
  for (const viewport of [laptop, phone]) {
    const page = await h.open(`${address(text)}&arbre=deux`, viewport);
    // The seed's tree rotates only by hand; the AVL rebalances 1 to 7 by
    // four single rotations, refuses the one by hand, and the removal of
    // 3 leaves it balanced.
    assert.deepEqual(await rows(page, 'abr'), expected([], [0, 0, 1, 0]));
    assert.deepEqual(await rows(page, 'avl'), expected(['--avl'], [4, 0, 0, 0]));
    // Each drawing is that tree at the end, side by side on a laptop.
    const abr = await shape(page, '#dessin-abr');
    const avl = await shape(page, '#dessin-avl');
    assert.equal(Math.max(...Object.values(abr).map((n) => n.h)), height_of(text, []));
    assert.equal(Math.max(...Object.values(avl).map((n) => n.h)), height_of(text, ['--avl']));
    assert.deepEqual(Object.keys(avl).sort(), ['1', '2', '4', '5', '6', '7']);
    const [a, b] = await page.$$eval('#dessin-abr, #dessin-avl', (v) => v.map((e) => e.getBoundingClientRect().toJSON()));
    if (viewport === laptop) assert.ok(b.left >= a.right && Math.abs(a.top - b.top) < 1, JSON.stringify([a, b]));
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth));
    await page.$eval('#deux', (e) => e.scrollIntoView());
    await page.screenshot({ path: `${process.env.ARBREB_SHOTS ?? '/tmp'}/avl-deux-${viewport.width}.png` });
    // Stepping: the rows of the command, and both trees after it.
    await after_step(page, () => page.click('#premier'));
    await after_step(page, () => page.click('#commande-suivante'));
    assert.deepEqual(await page.$$eval('#deux tr[aria-current="true"]', (v) => v.map((tr) => tr.dataset.ligne)), ['1', '1']);
    assert.equal(Object.keys(await shape(page, '#dessin-avl')).length, 7);
    assert.equal(Math.max(...Object.values(await shape(page, '#dessin-abr')).map((n) => n.h)), 7);
    // The fine steps follow the seed's tree, then the AVL, as chosen.
    await after_step(page, () => page.click('#premier'));
    assert.equal((await stop(page)).fichier, 'tree.cpp');
    assert.equal(await page.$eval('#legende-abr', (e) => e.textContent), 'ABR (pas à pas)');
    await after_run(page, () => page.click('input[name="suivi"][value="avl"]'));
    assert.equal(await page.$eval('#legende-avl', (e) => e.textContent), 'AVL (pas à pas)');
    assert.deepEqual(await rows(page, 'avl'), expected(['--avl'], [4, 0, 0, 0]));
    await after_step(page, () => page.click('#premier'));
    assert.equal((await stop(page)).fichier, 'avl.cpp');
    assert.equal(await chosen(page), 'deux');
    await page.close();
  }
});

page_test('Page.DrawsEachFactorOfAnAvlAndTellsItInTheTreesWords', async (h) => {
  const text = 'inserer 50 30 70 20 10 60 65 80 90\n';
  const page = await h.open(`${address(text)}&arbre=avl`, laptop);
  const t = await shape(page, '#dessin');
  assert.equal(Object.keys(t).length, 9);
  assert.ok(Object.values(t).some((n) => n.facteur !== '0'));
  for (const n of Object.values(t)) {
    assert.equal(n.shown, n.facteur, n.e);
    assert.ok(n.label.startsWith(`${n.e}, facteur ${n.facteur}, `), n.label);
  }
  assert.match(await page.$eval('#dessin desc', (e) => e.textContent), /^AVL de 9 nœuds, racine /);
  // As the issue's reader hears it.
  const small = await h.open(`${address('inserer 50 30 70 20\n')}&arbre=avl`, laptop);
  assert.equal((await shape(small, '#dessin'))['30'].label, '30, facteur +1, fils gauche de 50, un enfant, à gauche');
  // The seed's tree has no factor.
  const seed = await h.open(address(text), laptop);
  for (const n of Object.values(await shape(seed, '#dessin'))) {
    assert.equal(n.shown, null);
    assert.doesNotMatch(n.label, /facteur/);
  }
});

// From the step that finds the factor +2 to the one that sets the rebalanced
// record's height again, and only then.
page_test('Page.MarksTheNodeAtTwoWhileItWaitsForItsRotation', async (h) => {
  for (const [text, e, f] of [
    ['inserer 30 10\ninserer 20\n', '30', '+2'],
    ['inserer 20 10 30 40\nsupprimer 10\n', '20', '-2'],
  ]) {
    const page = await h.open(`${address(text)}&arbre=avl`, laptop);
    await after_step(page, () => page.click('#commande-suivante'));
    const seen = [];
    for (let k = 0; k < native_steps(text, 2, ['--avl']).length; k++) {
      await after_step(page, () => page.click('#suivant'));
      // By record: in the middle of a rotation two records may hold one element.
      const marked = await page.$$eval('#dessin g.noeud.desequilibre:not(.parti)', (v) => v.map((g) => ({ e: g.dataset.element, shown: g.querySelector('text.facteur')?.textContent, label: g.getAttribute('aria-label') })));
      seen.push({ story: (await stop(page)).story, marked, t: await shape(page, '#dessin') });
    }
    const first = seen.findIndex((s) => s.marked.length > 0);
    const last = seen.findLastIndex((s) => s.marked.length > 0);
    assert.ok(first > 0, text);
    assert.equal(seen[first].story, `${e} : facteur ${f}, il penche à ${f === '+2' ? 'gauche' : 'droite'}.`);
    assert.equal(seen[first].marked[0].e, e);
    assert.equal(seen[first].marked[0].shown, f);
    assert.match(seen[first].marked[0].label, /, déséquilibré : il attend sa rotation$/);
    assert.ok(seen.slice(first, last + 1).every((s) => s.marked.length === 1));
    assert.match(seen[last + 1].story, /^la hauteur de \d+ passe à \d+\.$/);
    assert.ok(seen.slice(last + 1).every((s) => s.marked.length === 0));
    assert.ok(seen.slice(last + 1).every((s) => Object.values(s.t).every((n) => Math.abs(Number(n.facteur)) <= 1)));
    await page.close();
  }
});

// On an AVL, after a placement that unbalances the tree, the learner clicks
// the node and chooses the case; the module judges it at once, with its rule.
page_test('Page.AsksForTheNodeAndTheCaseOfEachRebalancing', async (h) => {
  for (const viewport of [laptop, phone]) {
    const page = await h.open(`${page_url}#exercices=7&arbre=avl`, viewport);
    await idle(page, '#panneau-exercices');
    assert.equal(await page.$eval('#exercice-avl', (e) => e.checked), true);
    const answers = [];
    for (let placed = 0; answers.length < 2 && placed < 19; ) {
      if (await page.$eval('#choix-cas', (e) => e.hidden)) {
        // The right place, found by walking down the drawing.
        const place = await page.evaluate(() => {
          const a = Number(/Placez (-?\d+)/.exec(document.getElementById('a-placer').textContent)[1]);
          const svg = document.querySelector('#dessin-exercice svg');
          let g = svg.querySelector(`[id="${svg.dataset.racine}"]`);
          while (g.classList.contains('noeud')) g = svg.querySelector(`[id="${a < Number(g.dataset.element) ? g.dataset.gauche : g.dataset.droite}"]`);
          return `#${g.id}`;
        });
        await after_exercise(page, () => page.click(place));
        placed++;
        continue;
      }
      // The tree as the insertion left it, before any rotation, without
      // its factors: the lowest node at +2 or -2 above the new leaf, and
      // its case, from the shape.
      const leaf = /^(-?\d+) est inséré et l'arbre n'est plus équilibré/.exec(await page.$eval('#a-placer', (e) => e.textContent))[1];
      const t = await shape(page, '#dessin-exercice');
      assert.ok(Object.values(t).every((n) => n.shown === null && !/facteur/.test(n.label)));
      let x = t[leaf];
      while (Math.abs(Number(x.facteur)) < 2) x = t[x.parent];
      const left = Number(x.facteur) > 0;
      const y = t[left ? x.gauche : x.droite];
      const lean = Number(y.facteur) > 0 ? 'gauche' : 'droite';
      const cas = left ? (lean === 'droite' ? 'gauche-droite' : 'gauche-gauche') : lean === 'gauche' ? 'droite-gauche' : 'droite-droite';
      const rule = `${x.e} a un facteur ${x.facteur} et son fils ${left ? 'gauche' : 'droit'} penche à ${lean} : c'est le cas ${cas}`;
      const node = (e) => page.$eval('#dessin-exercice', (f, v) => `#${f.querySelector(`g.noeud[data-element="${v}"]`).id}`, e);
      if (answers.length === 0) {
        // A wrong node and a wrong case: told at once, with the rule.
        const wrong = Object.keys(t).find((e) => e !== x.e);
        await after_exercise(page, async () => page.click(await node(wrong)));
        await after_exercise(page, () => page.click(`#choix-cas button[data-cas="${cas === 'gauche-gauche' ? 'droite-droite' : 'gauche-gauche'}"]`));
        assert.equal(await page.$eval('#verdict', (e) => e.textContent), `non : le premier nœud déséquilibré en remontant vers la racine est ${x.e} ; ${rule}`);
        assert.equal(await page.$eval('#verdict', (e) => e.className), 'faux');
      } else {
        await page.$eval('#figure-exercice', (e) => e.scrollIntoView());
        await page.screenshot({ path: `${process.env.ARBREB_SHOTS ?? '/tmp'}/avl-exercice-${viewport.width}.png` });
        await after_exercise(page, async () => page.click(await node(x.e)));
        await after_exercise(page, () => page.click(`#choix-cas button[data-cas="${cas}"]`));
        assert.equal(await page.$eval('#verdict', (e) => e.textContent), `juste : ${rule}`);
        assert.equal(await page.$eval('#verdict', (e) => e.className), 'juste');
      }
      answers.push(cas);
      // Then the tree rebalanced, for the next placement: the AVL of the
      // elements placed so far.
      assert.equal(await page.$eval('#choix-cas', (e) => e.hidden), true);
      const after = await shape(page, '#dessin-exercice');
      assert.ok(Object.values(after).every((n) => Math.abs(Number(n.facteur)) <= 1));
      assert.ok(Object.keys(after).includes(leaf));
    }
    assert.equal(answers.length, 2);
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth));
    await page.close();
  }
});

// Each fine step of a script with each of the four cases and a removal
// that rebalances is the program's own step under --avl --pas; the code
// shows avl.cpp with tree.cpp where the AVL calls into it.
page_test('Page.StepsThroughAnAvlAsArbreScriptAvlPasTellsIt', async (h) => {
  const text = 'inserer 30 20\ninserer 10\ninserer 40\ninserer 35\ninserer 5\ninserer 7\ninserer 45\ninserer 50\nsupprimer 5\nsupprimer 10\n';
  const page = await h.open(`${address(text)}&arbre=avl`, laptop);
  const cases = new Set();
  const files = new Set();
  for (const line of command_lines(text)) {
    const want = native_steps(text, line, ['--avl']);
    assert.ok(want.length > 0);
    for (let f = 0; f < want.length; f++) {
      await after_step(page, () => page.click('#suivant'));
      const got = await stop(page);
      const where = `line ${line}, step ${f + 1}`;
      assert.equal(got.pas, `ligne ${line}, pas ${f + 1} / ${want.length}`, where);
      assert.deepEqual([got.fichier, got.ligne, got.code.trimStart()], [want[f].fichier, want[f].ligne, want[f].code], where);
      if (want[f].element !== '') assert.deepEqual([...new Set(got.ici)], [want[f].element], where);
      const m = /^cas (\S+)\.$/.exec(got.story);
      if (m) cases.add(m[1]);
    }
    if (line === 10) for (const l of await page.$$eval('#code .ligne-code', (v) => v.map((e) => e.dataset.fichier))) files.add(l);
  }
  assert.deepEqual([...cases].sort(), ['droite-droite', 'droite-gauche', 'gauche-droite', 'gauche-gauche']);
  assert.deepEqual([...files].sort(), ['avl.cpp', 'tree.cpp']);
  await page.close();
});

// The curves of what balancing saves, counted by the page's module as
// arbre-script --courbes counts them, and downloaded as its SVG.
page_test('Page.PlotsWhatBalancingSavesAndDownloadsItAsSvg', async (h, t) => {
  const folder = mkdtempSync(join(scratch, 'arbre-courbes-'));
  spawnSync(program, ['--courbes', folder]);
  const want = readFileSync(join(folder, 'courbes.svg'), 'utf8');
  for (const viewport of [laptop, phone]) {
    const page = await h.open(page_url, viewport);
    const arrivals = await downloads(page);
    assert.equal(await page.$eval('#telecharger-courbes', (e) => e.disabled), true);
    await after_run(page, async () => {
      await page.click('#compter-courbes');
      await idle(page, '#panneau-courbes');
    });
    t.diagnostic(`${viewport.width} px: ${await page.$eval('#etat-courbes', (e) => e.textContent)}`);
    const shown_svg = await page.$eval('#courbes svg', (s) => ({ title: s.querySelector('title').textContent, desc: s.querySelector('desc').textContent, role: s.getAttribute('role'), paths: s.querySelectorAll('polyline, path').length, width: s.getBoundingClientRect().width }));
    assert.equal(shown_svg.title, /<title>(.*)<\/title>/.exec(want)[1]);
    assert.equal(shown_svg.desc, /<desc>(.*)<\/desc>/.exec(want)[1].replace(/&apos;/g, "'"));
    assert.equal(shown_svg.role, 'img');
    assert.equal(shown_svg.paths, (want.match(/<(polyline|path)\b/g) ?? []).length);
    // Readable on a phone too, in a box that scrolls, and the page does not.
    assert.ok(shown_svg.width >= 600, String(shown_svg.width));
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth));
    // The numbers at 10,000 keys, as the picture's description gives them.
    const last = await page.$eval('#table-courbes tbody tr:last-child', (tr) => [...tr.cells].map((c) => c.textContent));
    assert.equal(last[0], '10000');
    const pairs = [...shown_svg.desc.matchAll(/hauteur (\d+), ([\d.]+) comparaisons/g)].map((m) => [m[1], m[2]]);
    assert.equal(pairs.length, 4);
    assert.deepEqual(last.slice(1), pairs.flat());
    await page.click('#telecharger-courbes');
    assert.deepEqual(await arrived(arrivals, ['courbes.svg']), ['courbes.svg']);
    assert.equal(readFileSync(join(arrivals, 'courbes.svg'), 'utf8'), want);
    await page.$eval('#panneau-courbes', (e) => e.scrollIntoView());
    await page.screenshot({ path: `${process.env.ARBREB_SHOTS ?? '/tmp'}/avl-courbes-${viewport.width}.png` });
    await page.close();
  }
});
