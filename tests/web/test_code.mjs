// The module's code beside the steps: each fine step's line of code, the
// calls in progress, as build/arbre-script --pas tells them.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { address, after_step, page_test, stop } from './harness.mjs';
import { command_lines, native_steps, source } from './native.mjs';

// Every fine step of every line, with the buttons and the keys that a
// learner uses, is the program's own step: the line of code marked, its
// file and its text, and the node of the step.
page_test('Page.StepsThroughEachLinesFineStepsAsTheProgramTellsThem', async (h) => {
  const src = readFileSync(join(source, 'src/tree.cpp'), 'utf8').split('\n');
  for (const lesson of ['demonstration.txt', 'removal_two_children.txt', 'four_walks.txt']) {
    const text = readFileSync(join(source, 'examples', lesson), 'utf8');
    const page = await h.open(address(text));
    let k = 0;
    for (const line of command_lines(text)) {
      const want = native_steps(text, line);
      const count = Math.max(1, want.length);
      for (let f = 0; f < count; f++, k++) {
        // F8 from the editor, the arrow key from the code, or the button.
        const how = k % 3;
        if (how < 2) await page.focus(how === 0 ? '#editeur' : '#code');
        await after_step(page, () => (how === 0 ? page.keyboard.press('F8') : how === 1 ? page.keyboard.press('ArrowRight') : page.click('#suivant')));
        const got = await stop(page);
        const where = `${lesson}, line ${line}, step ${f + 1}`;
        assert.equal(got.pas, `ligne ${line}, pas ${f + 1} / ${count}`, where);
        if (want.length === 0) {
          assert.deepEqual([got.marked, got.ici], [0, []], where);
          continue;
        }
        const w = want[f];
        assert.deepEqual([got.fichier, got.ligne, got.code.trimStart()], [w.fichier, w.ligne, w.code], where);
        assert.equal(got.code, src[w.ligne - 1], where);
        assert.equal(got.marked, 1, where);
        if (w.element === '') assert.deepEqual(got.ici, [], where);
        else {
          assert.ok(got.ici.length >= 1, `${where}: no node marked ici`);
          assert.deepEqual([...new Set(got.ici)], [w.element], where);
        }
        assert.ok(got.calls.length >= 1, where);
        assert.notEqual(got.story, '', where);
      }
    }
    // Past the last step, the last step stays.
    const last = await stop(page);
    await after_step(page, () => page.keyboard.press('F8'));
    assert.deepEqual(await stop(page), last);
    assert.doesNotMatch(last.pas, /NaN|undefined/);
    await page.close();
  }
});

// #code holds the module's source as it was built: each line its file's
// exact line under its number, only the functions of the current command.
page_test('Page.ShowsTheModulesCodeLineForLine', async (h) => {
  const src = readFileSync(join(source, 'src/tree.cpp'), 'utf8').split('\n');
  const text = 'inserer 50 30 70 20 40\nsupprimer 30\nrotation_gauche 50\nparcours_postfixe\n';
  const page = await h.open(address(text));
  const seen = new Set();
  for (const line of command_lines(text)) {
    await after_step(page, () => page.click('#commande-suivante'));
    const shown_lines = await page.$$eval('#code [data-ligne]', (v) =>
      v.map((l) => ({ fichier: l.dataset.fichier, ligne: Number(l.dataset.ligne), code: l.querySelector('code').textContent, all: l.textContent })),
    );
    assert.ok(shown_lines.length > 0, `line ${line}`);
    for (const l of shown_lines) {
      assert.equal(l.fichier, 'tree.cpp');
      assert.equal(l.code, src[l.ligne - 1], `tree.cpp:${l.ligne}`);
      // The number is shown outside the code.
      assert.ok(l.all.startsWith(String(l.ligne)) || l.all.includes(String(l.ligne)), `tree.cpp:${l.ligne}`);
      seen.add(l.ligne);
    }
    // Each function whole: from its definition at column 0 to its "}".
    const first = shown_lines[0].ligne;
    assert.match(src[first - 1], /^\w/);
    assert.equal(src[shown_lines.at(-1).ligne - 1], '}');
    // The functions of this command, and no other: every line named by a
    // step is shown, and a function that no step reaches is not.
    const named = new Set(native_steps(text, line).map((s) => s.ligne));
    for (const n of named) assert.ok(shown_lines.some((l) => l.ligne === n), `line ${line}: tree.cpp:${n}`);
    const starts = shown_lines.filter((l) => /^\w/.test(l.code)).map((l) => l.ligne);
    const start_of = (n) => {
      let i = n;
      while (!/^\w.*\(/.test(src[i - 1])) i--;
      return i;
    };
    assert.deepEqual(starts, [...new Set([...named].map(start_of))].sort((a, b) => a - b), `line ${line}`);
  }
  assert.ok(seen.size > 30);
  // The current line is in view inside #code, which scrolls alone.
  await after_step(page, () => page.click('#premier'));
  await after_step(page, () => page.click('#dernier'));
  const view = await page.evaluate(() => {
    const l = document.querySelector('#code [aria-current="step"]').getBoundingClientRect();
    const c = document.getElementById('code').getBoundingClientRect();
    return { inside: l.top >= c.top - 1 && l.bottom <= c.bottom + 1, page: window.scrollY };
  });
  assert.deepEqual(view, { inside: true, page: 0 });
  await page.close();
});

// A screen reader hears the step, and finds the line that runs.
page_test('Page.NamesTheCurrentLineAndTellsTheStepToAScreenReader', async (h) => {
  const text = 'inserer 8 3 10\nchemin 3\n';
  const page = await h.open(address(text));
  await after_step(page, () => page.click('#commande-suivante'));
  await after_step(page, () => page.click('#suivant'));
  const want = native_steps(text, 2)[0];
  const tree = await page.accessibility.snapshot({ interestingOnly: true });
  const names = [];
  const walk = (n) => {
    names.push(n.name ?? '');
    for (const c of n.children ?? []) walk(c);
  };
  walk(tree);
  const s = await stop(page);
  assert.ok(names.includes(`En cours : tree.cpp, ligne ${want.ligne}, dans rechercher : ${want.code}`), names.join('\n'));
  assert.ok(names.includes(s.story), s.story);
  assert.match(s.story, /^3 < 8 : on descend à gauche\.$/);
  // One polite live region tells the step; the step's place is not read out
  // at each step as well.
  const live = await page.$$eval('[aria-live]', (v) => v.map((e) => [e.id, e.getAttribute('aria-live')]).sort());
  assert.deepEqual(live, [['a-placer', 'polite'], ['annonce', 'polite'], ['exercice-recit', 'polite'], ['verdict', 'polite']]);
  assert.equal(await page.$eval('#pas', (e) => e.closest('[aria-live]')), null);
  await page.close();
});

// Each step is said once, in the one live region: its place, the line of
// code when it is not the one said just before, and its story.
page_test('Page.SaysEachStepOnceItsPlaceItsLineOfCodeAndItsStory', async (h) => {
  const text = 'inserer 8 3\ncardinal\n';
  const steps = native_steps(text, 2);
  // cardinal's first two steps are on one line: the call on the left
  // subtree, at 8, then at 3.
  assert.equal(steps[0].ligne, steps[1].ligne);
  assert.notEqual(steps[1].ligne, steps[2].ligne);
  const page = await h.open(address(text));
  await after_step(page, () => page.click('#commande-suivante'));
  await page.evaluate(() => {
    window.dits = [];
    new MutationObserver(() => window.dits.push(document.getElementById('annonce').textContent)).observe(document.getElementById('annonce'), {
      childList: true,
      characterData: true,
      subtree: true,
    });
  });
  const heard = [];
  for (let k = 0; k < 3; k++) {
    await after_step(page, () => page.keyboard.press('F8'));
    const said = await page.evaluate(() => window.dits.splice(0));
    assert.equal(said.length, 1, JSON.stringify(said));
    heard.push(said[0]);
    assert.equal(said[0].endsWith((await stop(page)).story), true, said[0]);
  }
  const n = steps.length;
  const line = (s) => `Code, tree.cpp ligne ${s.ligne} : ${s.code}`;
  assert.deepEqual(heard, [
    `ligne 2, pas 1 sur ${n}. ${line(steps[0])} on appelle cardinal sur le sous-arbre gauche de 8.`,
    `ligne 2, pas 2 sur ${n}. on appelle cardinal sur le sous-arbre gauche de 3.`,
    `ligne 2, pas 3 sur ${n}. ${line(steps[2])} on appelle cardinal sur le sous-arbre droit de 3.`,
  ]);
  // The same stop again is not said again.
  await after_step(page, () => page.click('#commande-suivante'));
  await after_step(page, () => page.click('#commande-suivante'));
  assert.equal((await page.evaluate(() => window.dits.splice(0))).length, 1);
  await page.close();
});

// Before any step, the code shows the functions of the first command, the
// line of its first step in view; each line wraps inside the pane, on a
// laptop and on a phone, and none is cut off.
page_test('Page.ShowsTheFirstStepsCodeOnLoadAndWrapsLongLines', async (h) => {
  const text = 'ecrire un arbre\ninserer 50 30 70 20\nsupprimer 30\n';
  const first = native_steps(text, 2)[0];
  for (const viewport of [{ width: 1400, height: 900 }, { width: 390, height: 844, isMobile: true, hasTouch: true }]) {
    const page = await h.open(address(text), viewport);
    const shown_code = await page.evaluate(() => {
      const code = document.getElementById('code');
      code.scrollIntoView({ block: 'center' });
      const c = code.getBoundingClientRect();
      const lines = [...code.querySelectorAll('[data-ligne]')];
      return {
        count: lines.length,
        said: document.getElementById('ligne-code').textContent,
        wide: code.scrollWidth > code.clientWidth,
        cut: lines.filter((l) => {
          const t = l.querySelector('code');
          return t.scrollWidth > t.clientWidth + 1 || t.getBoundingClientRect().right > c.right + 1;
        }).length,
        lines: lines.map((l) => [Number(l.dataset.ligne), l.getBoundingClientRect().top >= c.top - 1 && l.getBoundingClientRect().bottom <= c.bottom + 1]),
        marked: code.querySelectorAll('[aria-current]').length,
      };
    });
    assert.ok(shown_code.count > 10, JSON.stringify(viewport));
    assert.equal(shown_code.said, `Le premier pas : tree.cpp, ligne ${first.ligne}, dans inserer : ${first.code}`);
    assert.deepEqual(shown_code.lines.find(([n]) => n === first.ligne), [first.ligne, true]);
    assert.equal(shown_code.marked, 0);
    assert.deepEqual([shown_code.wide, shown_code.cut], [false, 0], JSON.stringify(viewport));
    // Some lines are longer than the pane is wide: they wrap.
    const wrapped = await page.$$eval('#code [data-ligne] code', (v) => v.filter((c) => c.getClientRects().length > 0 && c.getBoundingClientRect().height > 1.5 * parseFloat(getComputedStyle(c).lineHeight)).length);
    assert.ok(wrapped >= 1, `${wrapped} lines wrapped`);
    await page.close();
  }
});

// The variables of the current call, beside the code: its arguments and
// its locals as the module's steps set them.
page_test('Page.ShowsTheCallsVariablesBesideTheCode', async (h) => {
  const text = 'inserer 50 30 70\ninserer 35\nrotation_droite 50\n';
  const page = await h.open(address(text));
  await after_step(page, () => page.click('#commande-suivante'));
  const seen = [];
  for (let k = 0; k < native_steps(text, 2).length + 4; k++) {
    await after_step(page, () => page.keyboard.press('F8'));
    seen.push(await page.$$eval('#variables li', (v) => v.map((li) => li.textContent).join('  ')));
  }
  assert.deepEqual(seen.slice(0, 8), [
    'a = 35  y → 50  parent → 50',
    'a = 35  y → 50  parent → 50  cote = 1',
    'a = 35  y → 30  parent → 30  cote = 1',
    'a = 35  y → 30  parent → 30  cote = -1',
    'a = 35  y = nullptr  parent → 30  cote = -1',
    'a = 35',
    'a = 35  y = nullptr  parent → 30  cote = -1  x → 35',
    'a = 35  y = nullptr  parent → 30  cote = -1  x → 35',
  ]);
  // rotation_droite 50, after its search: x, then tmp, which keeps 50.
  assert.deepEqual(seen.slice(8), ['x → 50  a = 50', 'x → 50  a = 50', 'y → 50', 'y → 30  x → 30  tmp = 50']);
  assert.equal(await page.$eval('#variables', (e) => e.closest('#panneau-code') !== null), true);
  await page.close();
});

// The results that a call keeps from its calls are its locals too: the
// height h of the walk by levels, and its level p as it goes.
page_test('Page.ShowsTheResultsThatACallKeeps', async (h) => {
  const text = 'inserer 50 30 70 20\nparcours_largeur\n';
  const page = await h.open(address(text));
  await after_step(page, () => page.click('#commande-suivante'));
  const seen = [];
  for (let k = 0; k < native_steps(text, 2).length; k++) {
    await after_step(page, () => page.keyboard.press('F8'));
    seen.push(await page.$$eval('#variables li', (v) => v.map((li) => li.textContent).join('  ')));
  }
  assert.deepEqual(
    seen.filter((v) => v.includes('h =')),
    ['x → 50  p = 1  h = 3', 'x → 50  p = 2  h = 3', 'x → 50  p = 3  h = 3'],
  );
  // First its call of hauteur, where p is the height of the left subtree
  // once it is known.
  assert.deepEqual(seen.slice(0, 9), ['x → 50  p = 1', 'x → 50', 'x → 30', 'x → 20', 'x → 20  p = 0', 'x → 30  p = 1', 'x → 50  p = 2', 'x → 70', 'x → 70  p = 0']);
  await page.close();
});

// Each step names the function that it runs in, and the calls in progress
// as they stand at that step, numbered from 1: a step for which the
// stream repeats neither keeps those of the step just before it.
page_test('Page.NamesEachStepsFunctionAndCallsAsTheyStandAtThatStep', async (h) => {
  const src = readFileSync(join(source, 'src/tree.cpp'), 'utf8').split('\n');
  // The function whose definition holds line n.
  const function_of = (n) => {
    let i = n;
    while (!/^\w.*\(/.test(src[i - 1])) i--;
    return /(\w+)\(/.exec(src[i - 1])[1];
  };
  const text = 'inserer 50 30 70 20 40 35\nsupprimer 30\nchemin 35\n';
  const page = await h.open(address(text));
  await after_step(page, () => page.click('#commande-suivante'));
  const functions = new Set();
  for (const line of [2, 3]) {
    const want = native_steps(text, line);
    const compared = [];
    for (const [f, w] of want.entries()) {
      await after_step(page, () => page.click('#suivant'));
      const where = `line ${line}, step ${f + 1}`;
      const s = await stop(page);
      assert.equal(s.pas, `ligne ${line}, pas ${f + 1} / ${want.length}`, where);
      const named = await page.$eval('#ligne-code', (e) => e.textContent);
      assert.equal(named, `En cours : tree.cpp, ligne ${w.ligne}, dans ${function_of(w.ligne)} : ${w.code}`, where);
      functions.add(function_of(w.ligne));
      assert.equal(await page.$eval('#pile', (e) => e.start), 1, where);
      // A search: each comparison in a call of rechercher one deeper.
      if (line === 3) {
        if (w.code.includes('comparer(')) compared.push(w.element);
        assert.deepEqual(s.calls, compared.map((e) => `rechercher(x = ${e}, a = 35)`), where);
      }
    }
  }
  assert.ok(functions.size >= 3, [...functions].join());
  await page.close();
});
