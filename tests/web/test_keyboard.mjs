// By keyboard: stepping keeps the focus where it is, a node of the drawing
// included; over a call and out of it, by keys and by buttons.
import assert from 'node:assert/strict';
import { address, after_step, focused, page_test, press, stop, tab_to_drawing } from './harness.mjs';
import { native_steps } from './native.mjs';

// The node of the drawing that has the focus: its record and its name.
const node_in_focus = (page) =>
  page.evaluate(() => {
    const g = document.activeElement.closest('#dessin [role="treeitem"]');
    return g === null ? document.activeElement.id || document.activeElement.tagName : `${g.dataset.noeud}:${g.getAttribute('aria-label')}`;
  });

page_test('Page.KeepsTheFocusWhereItIsWhileStepping', async (h) => {
  const text = 'inserer 50 30 70\ninserer 35\n';
  const page = await h.open(address(text));
  await page.focus('#suivant');
  await tab_to_drawing(page, 'dessin');
  await page.keyboard.press('End');
  const seventy = await node_in_focus(page);
  assert.match(seventy, /^\d+:70, fils droit de 50, aucun enfant$/);
  // Every step of the second line, forward with F8 and back with Shift+F8,
  // whose trees are drawn anew as 35 is made and linked: the focus stays
  // on the record of 70.
  await after_step(page, () => press(page, 'ArrowRight', true));
  assert.equal((await stop(page)).pas, 'ligne 1, après la commande');
  assert.equal(await node_in_focus(page), seventy);
  const count = native_steps(text, 2).length;
  const drawings = new Set();
  for (let k = 0; k < count; k++) {
    await after_step(page, () => page.keyboard.press('F8'));
    drawings.add(await page.$eval('#dessin svg', (s) => s.querySelectorAll('g.noeud:not(.parti)').length + s.getAttribute('viewBox')));
    assert.equal(await node_in_focus(page), seventy, `step ${k + 1}`);
  }
  assert.equal((await stop(page)).pas, `ligne 2, pas ${count} / ${count}`);
  assert.ok(drawings.size >= 2, 'the drawing was made anew');
  for (let k = 0; k < 3; k++) await after_step(page, () => press(page, 'F8', true));
  assert.equal(await node_in_focus(page), seventy);
  assert.deepEqual(await focused(page), { role: 'treeitem', name: '70, fils droit de 50, aucun enfant' });
  // Back to an empty tree: the focus stays in the drawing, and on its
  // first node again once it has one.
  await after_step(page, () => press(page, 'ArrowLeft', true));
  assert.equal(await node_in_focus(page), seventy);
  const first = native_steps(text, 1).length;
  for (let k = 0; k < first; k++) await after_step(page, () => press(page, 'F8', true));
  assert.equal((await stop(page)).pas, `ligne 1, pas 1 / ${first}`);
  assert.equal(await page.$$eval('#dessin [role="treeitem"]', (v) => v.length), 0);
  assert.equal(await page.evaluate(() => document.activeElement.closest('#dessin [role="tree"]') !== null), true);
  for (let k = 0; k < 3; k++) await after_step(page, () => page.keyboard.press('F8'));
  assert.match(await node_in_focus(page), /^\d+:50, racine, aucun enfant$/);
  // On a button or on the code, the arrows and F8 step and the focus stays.
  for (const [id, key] of [['suivant', 'ArrowRight'], ['code', 'ArrowLeft'], ['code', 'F8'], ['precedent', 'F8']]) {
    await page.focus(`#${id}`);
    const before = (await stop(page)).pas;
    await after_step(page, () => page.keyboard.press(key));
    assert.notEqual((await stop(page)).pas, before, `${key} on #${id}`);
    assert.equal(await page.evaluate(() => document.activeElement.id), id, `${key} on #${id}`);
  }
  await page.close();
});

// supprimer 50, which has two children, after its search: the call of
// predecesseur, which calls maximum twice, then the call of supprimer for
// the predecessor's record.
page_test('Page.StepsOverAndOutOfACallByKeysAndButtons', async (h) => {
  const text = 'inserer 50 30 70 20 40\nsupprimer 50\n';
  const steps = native_steps(text, 2);
  const at = (code) => steps.findIndex((s) => s.code.startsWith(code)) + 1;
  const call = at('ab_t z = SOIT(z, APPEL(predecesseur)(y));');
  const copy = at('COPIE(y) = z->e;');
  const into = at('if (VA(x)->gauche != nullptr)');
  const inner = steps.findIndex((s, k) => k >= copy && s.code.startsWith('if (VA(y)->gauche')) + 1;
  assert.ok(call > 0 && into === call + 1 && copy > into + 2 && inner > copy, JSON.stringify({ call, into, copy, inner }));
  const page = await h.open(address(text));
  const go = async (k) => {
    await after_step(page, () => page.click('#commande-suivante'));
    await after_step(page, () => page.click('#commande-suivante'));
    await after_step(page, () => page.click('#commande-precedente'));
    for (let i = 0; i < k; i++) await after_step(page, () => page.keyboard.press('F8'));
    assert.equal((await stop(page)).pas, `ligne 2, pas ${k} / ${steps.length}`);
  };
  const where = async () => (await stop(page)).pas;
  // F10 at the call: the step after it, in the same call.
  await go(call);
  await after_step(page, () => page.keyboard.press('F10'));
  assert.equal(await where(), `ligne 2, pas ${copy} / ${steps.length}`);
  assert.equal((await stop(page)).story, '50 prend 40, son prédécesseur, dont on retire le nœud.');
  // F10 on a step that calls nothing is the next step.
  await after_step(page, () => page.click('#passer'));
  assert.equal(await where(), `ligne 2, pas ${copy + 1} / ${steps.length}`);
  // Shift+F11 inside predecesseur, and deeper inside maximum: back in
  // supprimer, at the step after the call.
  for (const k of [into, into + 2]) {
    await go(k);
    await after_step(page, () => press(page, 'F11', true));
    assert.equal(await where(), `ligne 2, pas ${copy} / ${steps.length}`, `from step ${k}`);
  }
  // Out of the inner supprimer, which ends the command: the tree after it.
  await go(inner);
  await after_step(page, () => page.click('#sortir'));
  assert.equal(await where(), 'ligne 2, après la commande');
  // From the outermost call, out of it is after the command too.
  await go(1);
  await after_step(page, () => page.click('#sortir'));
  assert.equal(await where(), 'ligne 2, après la commande');
  await page.close();
});

// A tree past what a step may draw, that a removal brings back under it:
// the words that stand for the drawing take the focus from its node, keep
// it while they stay, and give it back to a node once the tree is drawn.
page_test('Page.KeepsTheFocusInTheDrawingWhenTheTreeIsTooLargeToDraw', async (h) => {
  const values = Array.from({ length: 1001 }, (_, i) => ((i + 1) * 7919) % 1009);
  const text = `inserer ${values.join(' ')}\nsupprimer ${values[500]}\n`;
  const count = native_steps(text, 2).length;
  const page = await h.open(address(text));
  await after_step(page, () => page.click('#commande-suivante'));
  assert.equal((await stop(page)).pas, 'ligne 1, après la commande');
  await page.focus('#suivant');
  await tab_to_drawing(page, 'dessin');
  // Where the focus is; the words, once focused, are kept in the page to
  // be found again.
  const in_place = () =>
    page.evaluate(() => {
      const e = document.activeElement;
      const words = e.classList.contains('sans-dessin');
      if (words) window.mots ??= e;
      return { drawn: document.querySelector('#dessin svg') !== null, inside: e.closest('#figure-dessin') !== null, node: e.closest('#dessin [role="treeitem"]') !== null, words: words ? e.textContent : null, same: words && window.mots === e };
    });
  const words = "L'arbre est trop grand pour être dessiné à ce pas.";
  const kinds = [];
  for (let k = 1; k <= count; k++) {
    await after_step(page, () => page.keyboard.press('F8'));
    const now = await in_place();
    assert.ok(now.inside, `step ${k}: ${JSON.stringify(now)}`);
    if (now.drawn) assert.ok(now.node, `step ${k}: ${JSON.stringify(now)}`);
    else {
      assert.deepEqual([now.words, now.same], [words, true], `step ${k}`);
      if (k === 1) assert.deepEqual(await focused(page), { role: 'paragraph', name: words });
    }
    if (kinds.at(-1) !== now.drawn) kinds.push(now.drawn);
  }
  // The tree crossed the limit both ways.
  assert.deepEqual(kinds, [false, true]);
  await page.close();
});
