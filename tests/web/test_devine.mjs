// Je devine: before a step that decides, the page asks its question; the
// answer, a side or a node, by click, tap or key, is graded by the
// module's step, the rule named when it is wrong, counted with the script
// and said in the one live region.
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { address, after_step, idle, page_path, page_test, press, reload, stop, tab_to_drawing, write } from './harness.mjs';

const tree = 'inserer 50 30 70 20 40 60 80 45\n';
const laptop = { width: 1400, height: 900 };
const phone = { width: 390, height: 844, isMobile: true, hasTouch: true };

const question = (page) => page.evaluate(() => document.getElementById('question')?.textContent ?? null);
const count = (page) => page.$eval('#devinettes', (e) => e.textContent);
const story = (page) => page.$eval('#recit', (e) => e.textContent);

// What the one live region said, each text once, from now on.
const listen = (page) =>
  page.evaluate(() => {
    const annonce = document.getElementById('annonce');
    window.dit = [];
    new MutationObserver(() => {
      if (window.dit.at(-1) !== annonce.textContent) window.dit.push(annonce.textContent);
    }).observe(annonce, { childList: true, subtree: true, characterData: true });
  });
const said = (page) => page.evaluate(() => window.dit);

// The page opened on text with the mode on, at the end of its first line.
async function opened(h, text, viewport = laptop) {
  const page = await h.open(address(text), viewport);
  await page.click('#deviner');
  assert.equal(await page.$eval('#deviner', (e) => e.getAttribute('aria-pressed')), 'true');
  await after_step(page, () => page.click('#commande-suivante'));
  return page;
}

// Steps on with F8 until a question waits; the stop shown then.
async function to_question(page) {
  for (let k = 0; k < 80; k++) {
    await after_step(page, () => page.keyboard.press('F8'));
    if ((await question(page)) !== null) return (await stop(page)).pas;
  }
  assert.fail('no question asked');
}

// A tap where the element stands, once it is in view and still, as a
// person taps it.
async function tap(page, selector) {
  await page.$eval(selector, (e) => e.scrollIntoView({ block: 'nearest' }));
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await page.tap(selector);
}

// Presses Tab until the element of id has the focus.
async function tab_to(page, id) {
  for (let k = 0; k < 40; k++) {
    await page.keyboard.press('Tab');
    if (await page.evaluate((i) => document.activeElement?.id === i, id)) return;
  }
  assert.fail(`#${id} not reached with Tab`);
}

// A side, by a click or a tap on its button, by its key, and by Tab and
// Enter on its button; the held step shown once answered, after the
// verdict.
for (const [name, viewport] of [
  ['Laptop', laptop],
  ['Phone', phone],
])
  page_test(`Page.JeDevineAsksWhereAComparedElementGoesOn${name}`, async (h) => {
    const page = await opened(h, `${tree}chemin 35\n`, viewport);
    assert.equal(await count(page), '0 / 0');
    await listen(page);
    const before = (await stop(page)).pas;
    await after_step(page, () => page.keyboard.press('F8'));
    // The step is held back: the stop shown stays, the question stands in
    // the story's place, with the side buttons.
    assert.equal(await question(page), '35 va à gauche ou à droite de 50 ?');
    assert.equal((await stop(page)).pas, before);
    assert.deepEqual(
      await page.evaluate(() => ['a-gauche', 'a-droite', 'a-aucun'].map((id) => document.getElementById(id).checkVisibility())),
      [true, true, false],
    );
    // Its keys are told where there are keys.
    assert.equal(await page.$eval('#aide-devine', (e) => e.innerText), viewport.hasTouch ? 'Répondez « à gauche » ou « à droite ».' : 'Répondez « à gauche » ou « à droite » (touches G et D).');
    if (viewport.hasTouch) {
      await page.$eval('#panneau-pas', (e) => e.scrollIntoView({ block: 'start' }));
      // The question, its buttons and the drawing are on the screen together.
      const boxes = await page.evaluate(() =>
        ['#question', '#a-gauche', '#a-droite', '#dessin svg'].map((s) => {
          const b = document.querySelector(s).getBoundingClientRect();
          return { s, top: b.top, bottom: b.bottom, left: b.left, right: b.right, width: b.width, height: b.height };
        }),
      );
      for (const b of boxes) assert.ok(b.top >= 0 && b.left >= 0 && b.bottom <= 844 && b.right <= 390, JSON.stringify(b));
      for (const b of boxes.slice(1, 3)) assert.ok(b.width >= 44 && b.height >= 44, JSON.stringify(b));
      await page.screenshot({ path: join(dirname(page_path), 'phone_devine.png') });
    }
    // Forward again, it waits still.
    await after_step(page, () => page.keyboard.press('F8'));
    assert.equal((await stop(page)).pas, before);
    assert.equal(await question(page), '35 va à gauche ou à droite de 50 ?');
    await after_step(page, () => (viewport.hasTouch ? tap(page, '#a-gauche') : page.click('#a-gauche')));
    assert.match((await stop(page)).pas, /^ligne 2, pas 1 \//);
    assert.equal(await story(page), 'juste. 35 < 50 : on descend à gauche.');
    assert.equal(await question(page), null);
    assert.equal(await count(page), '1 / 1');
    // Wrong, by its key: the rule is named.
    await to_question(page);
    assert.equal(await question(page), '35 va à gauche ou à droite de 30 ?');
    await after_step(page, () => page.keyboard.press('g'));
    assert.equal(await story(page), 'faux : 35 > 30 : à droite. 35 > 30 : on descend à droite.');
    assert.equal(await count(page), '1 / 2');
    // Right, by Tab and Enter on its button.
    await to_question(page);
    await page.focus('#deviner');
    await tab_to(page, 'a-gauche');
    await after_step(page, () => page.keyboard.press('Enter'));
    assert.equal(await story(page), 'juste. 35 < 40 : on descend à gauche.');
    assert.equal(await count(page), '2 / 3');
    // Each question was said alone, and each verdict with its stop, in the
    // page's one live region.
    const v = await said(page);
    for (const t of [
      '35 va à gauche ou à droite de 50 ?',
      'juste. 35 < 50 : on descend à gauche.',
      '35 va à gauche ou à droite de 30 ?',
      'faux : 35 > 30 : à droite. 35 > 30 : on descend à droite.',
      '35 va à gauche ou à droite de 40 ?',
    ])
      assert.ok(t.endsWith('?') ? v.includes(t) : v.some((x) => x.endsWith(t)), `${t} not said: ${JSON.stringify(v)}`);
    assert.equal(await page.$eval('#annonce', (e) => e.getAttribute('aria-live')), 'polite');
    // No other live region.
    assert.deepEqual(await page.$$eval('main [aria-live], main [role="status"], main [role="alert"]', (v) => v.map((e) => e.id)), ['lien-copie', 'annonce', 'copie']);
    await page.close();
  });

// A node: clicked or tapped on the drawing, or reached in the tree with
// its keys and chosen with Enter; none, with its button.
for (const [name, viewport] of [
  ['Laptop', laptop],
  ['Phone', phone],
])
  page_test(`Page.JeDevineTakesANodeOfTheDrawingAsTheAnswerOn${name}`, async (h) => {
    const text = `${tree}supprimer 50\nparcours_prefixe\nrotation_droite 45\nrotation_droite 30\n`;
    const page = await opened(h, text, viewport);
    // Its box: a copied value's text slides into it from afar a while.
    const node = (e) => `#dessin g.noeud[data-element="${e}"]:not(.parti) rect`;
    const choose = (e) => (viewport.hasTouch ? tap(page, node(e)) : page.click(node(e)));
    const none = () => (viewport.hasTouch ? tap(page, '#a-aucun') : page.click('#a-aucun'));
    // The removal: which node takes 50's place. Wrong, on 40.
    await to_question(page);
    assert.equal(await question(page), 'quel nœud prend la place de 50 ?');
    assert.deepEqual(
      await page.evaluate(() => ['a-gauche', 'a-droite', 'a-aucun'].map((id) => document.getElementById(id).checkVisibility())),
      [false, false, false],
    );
    // A side's key answers no node question.
    await page.keyboard.press('g');
    await idle(page);
    assert.equal(await question(page), 'quel nœud prend la place de 50 ?');
    await after_step(page, () => choose(40));
    assert.equal(await story(page), 'faux : le prédécesseur de 50, le maximum de son sous-arbre gauche : 45. 50 a deux enfants : on cherche son prédécesseur.');
    assert.equal(await count(page), '0 / 1');
    // The walk of 45, 30, 20, 40, ...: which node is written next. Right
    // on 45, wrong on 20.
    await after_step(page, () => page.click('#commande-suivante'));
    await to_question(page);
    assert.equal(await question(page), 'quel nœud est écrit ensuite ?');
    await after_step(page, () => choose(45));
    assert.equal(await count(page), '1 / 2');
    assert.match(await story(page), /^juste\. /);
    await to_question(page);
    await after_step(page, () => choose(20));
    assert.match(await story(page), /^faux : en préfixe \(nœud, gauche, droite\) : 30\. /);
    assert.equal(await count(page), '1 / 3');
    // By keys, in the drawing's tree: 20, then 40, which the focus reaches
    // from 20 while the question waits, stepping nothing on the way.
    await to_question(page);
    await tab_to_drawing(page, 'dessin');
    for (const k of ['Home', 'ArrowRight', 'ArrowRight']) await page.keyboard.press(k);
    assert.equal(await page.evaluate(() => document.activeElement.dataset.element), '20');
    await after_step(page, () => page.keyboard.press('Enter'));
    assert.match(await story(page), /^juste\. /);
    await to_question(page);
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.element), '40');
    assert.equal(await question(page), 'quel nœud est écrit ensuite ?');
    await after_step(page, () => page.keyboard.press('Enter'));
    assert.match(await story(page), /^juste\. /);
    assert.equal(await count(page), '3 / 5');
    // The rotations: which subtree changes parent. 30's right one, 40, and
    // below 30's left child, none.
    await after_step(page, () => page.click('#commande-suivante'));
    await to_question(page);
    assert.equal(await question(page), 'quel sous-arbre change de parent ?');
    assert.equal(await page.$eval('#a-aucun', (e) => e.checkVisibility()), true);
    await after_step(page, none);
    assert.match(await story(page), /^faux : le sous-arbre droit de 30 passe sous 45 : 40\. rotation droite en 45 /);
    await after_step(page, () => page.click('#commande-suivante'));
    await to_question(page);
    await after_step(page, none);
    assert.match(await story(page), /^juste\. rotation droite en 30 /);
    assert.equal(await count(page), '4 / 7');
    await page.close();
  });

// The count belongs to the script: kept across a reload, its own for
// another text.
page_test('Page.JeDevineKeepsTheCountWithTheScript', async (h) => {
  const text = `${tree}chemin 35\n`;
  const page = await opened(h, text);
  await to_question(page);
  await after_step(page, () => page.click('#a-gauche'));
  await to_question(page);
  await after_step(page, () => page.click('#a-gauche'));
  assert.equal(await count(page), '1 / 2');
  await reload(page);
  await page.click('#deviner');
  assert.equal(await count(page), '1 / 2');
  // Another script has a count of its own; the first one's comes back.
  await write(page, `${tree}chemin 99\n`);
  assert.equal(await count(page), '0 / 0');
  await after_step(page, () => page.click('#commande-suivante'));
  await to_question(page);
  await after_step(page, () => page.keyboard.press('d'));
  assert.equal(await count(page), '1 / 1');
  await write(page, text);
  assert.equal(await count(page), '1 / 2');
  // An answered question is not asked again in the same run.
  await after_step(page, () => page.click('#commande-suivante'));
  await to_question(page);
  await after_step(page, () => page.click('#a-gauche'));
  await after_step(page, () => page.keyboard.press('ArrowLeft'));
  await after_step(page, () => page.keyboard.press('F8'));
  assert.equal(await question(page), null);
  assert.equal(await count(page), '2 / 3');
  await page.close();
});

// Off, the page steps as before: a question waiting goes, and its story
// comes back. On, Lecture stops at a question, and goes on once it is
// answered.
page_test('Page.JeDevineTurnedOffStepsAsBefore', async (h) => {
  const text = `${tree}chemin 35\n`;
  const page = await opened(h, text);
  const before = await stop(page);
  await to_question(page);
  assert.equal((await stop(page)).pas, before.pas);
  await page.click('#deviner');
  assert.equal(await page.$eval('#deviner', (e) => e.getAttribute('aria-pressed')), 'false');
  assert.equal(await question(page), null);
  assert.equal(await page.$eval('#reponses-devine', (e) => e.checkVisibility()), false);
  assert.equal(await story(page), before.story);
  // Another move drops a question waiting; forward again asks it again.
  await page.click('#deviner');
  await to_question(page);
  await after_step(page, () => page.keyboard.press('ArrowLeft'));
  assert.equal(await question(page), null);
  assert.equal(await page.$eval('#reponses-devine', (e) => e.checkVisibility()), false);
  await after_step(page, () => page.click('#a-gauche').catch(() => {}));
  assert.equal(await count(page), '0 / 0');
  await to_question(page);
  assert.equal(await question(page), '35 va à gauche ou à droite de 50 ?');
  await page.click('#deviner');
  const steps = [];
  for (let k = 0; k < 4; k++) {
    await after_step(page, () => page.keyboard.press('F8'));
    steps.push((await stop(page)).pas);
    assert.equal(await question(page), null);
  }
  assert.deepEqual(
    steps.map((s) => Number(/pas (\d+)/.exec(s)[1])),
    [1, 2, 3, 4],
  );
  // On again, Lecture plays up to the next question, and stops there.
  await page.click('#deviner');
  await after_step(page, () => page.click('#premier'));
  await page.click('#lecture');
  await page.waitForFunction(() => document.getElementById('question') !== null, { timeout: 20000 });
  await idle(page);
  assert.equal(await page.$eval('#lecture', (e) => e.getAttribute('aria-pressed')), 'false');
  assert.equal(await question(page), '30 va à gauche ou à droite de 50 ?');
  assert.equal(await count(page), '0 / 0');
  await press(page, 'G', true);
  await idle(page);
  assert.equal(await count(page), '1 / 1');
  assert.match(await story(page), /^juste\. 30 < 50 /);
  // Answered, the play goes on once the verdict is read, to the next one.
  await page.waitForFunction(() => document.getElementById('lecture').getAttribute('aria-pressed') === 'true', { timeout: 10000 });
  await page.waitForFunction(() => document.getElementById('question')?.textContent === '70 va à gauche ou à droite de 50 ?', { timeout: 20000 });
  await idle(page);
  assert.equal(await page.$eval('#lecture', (e) => e.getAttribute('aria-pressed')), 'false');
  // Answered after a move, it does not.
  await after_step(page, () => page.keyboard.press('ArrowLeft'));
  await to_question(page);
  await after_step(page, () => page.click('#a-droite'));
  await new Promise((r) => setTimeout(r, 3000));
  assert.equal(await page.$eval('#lecture', (e) => e.getAttribute('aria-pressed')), 'false');
  assert.equal(await count(page), '2 / 2');
  await page.close();
});

// Only a step about to be shown is asked about: a jump shows its stop as
// it is, and past the last step, the one shown is not asked about.
page_test('Page.JeDevineAsksOnlyBeforeAStepComingIntoView', async (h) => {
  const page = await opened(h, `${tree}parcours_postfixe\n`);
  await after_step(page, () => page.click('#dernier'));
  const last = await stop(page);
  assert.equal(last.story, 'on écrit 50.');
  for (let k = 0; k < 2; k++) {
    await after_step(page, () => page.keyboard.press('F8'));
    assert.equal(await question(page), null);
    assert.deepEqual(await stop(page), last);
  }
  await after_step(page, () => page.click('#premier'));
  await after_step(page, () => page.click('#commande-suivante'));
  await after_step(page, () => page.click('#commande-suivante'));
  assert.equal((await stop(page)).pas, 'ligne 2, après la commande');
  assert.equal(await question(page), null);
  assert.equal(await count(page), '0 / 0');
  await page.close();
});

// On an AVL, the climb that finds a node of factor +2 or -2 asks which
// case rebalances it, answered with the four case buttons and graded by
// the case that the module names; on "les deux" too, when the AVL is the
// tree followed.
for (const [name, viewport, arbre] of [
  ['Laptop', laptop, 'avl'],
  ['Phone', phone, 'avl'],
  ['LaptopOnBoth', laptop, 'deux'],
])
  page_test(`Page.JeDevineAsksTheCaseThatRebalancesAnAvlNodeOn${name}`, async (h) => {
    const page = await h.open(`${address('inserer 30 10\ninserer 20\ninserer 40 50\ninserer 5 1\n')}&arbre=${arbre}`, viewport);
    if (arbre === 'deux') await page.click('input[name="suivi"][value="avl"]');
    await page.click('#deviner');
    await after_step(page, () => page.click('#commande-suivante'));
    const cases = ['a-gauche-gauche', 'a-gauche-droite', 'a-droite-droite', 'a-droite-gauche'];
    const shown = () => page.evaluate((c) => ['a-gauche', 'a-droite', 'a-aucun', ...c].map((id) => document.getElementById(id).checkVisibility()), cases);
    // The questions before the case are answered, the comparisons of
    // inserer_avl on the left side, the rotations' subtrees with none.
    const to_case = async () => {
      for (let k = 0; k < 20; k++) {
        await to_question(page);
        const q = await question(page);
        if (q.startsWith('quel cas')) return q;
        if (q.endsWith('de parent ?')) await after_step(page, () => page.click('#a-aucun'));
        else {
          assert.match(q, /^\d+ va à gauche ou à droite de \d+ \?$/);
          assert.deepEqual(await shown(), [true, true, false, false, false, false, false]);
          await after_step(page, () => page.keyboard.press('g'));
        }
      }
      assert.fail('no case asked');
    };
    // 20 under 10 under 30: right, by a click or a tap.
    assert.equal(await to_case(), 'quel cas rééquilibre 30 ?');
    assert.deepEqual(await shown(), [false, false, false, true, true, true, true]);
    assert.equal(await page.$eval('#aide-devine', (e) => e.innerText), 'Choisissez le cas de la rotation.');
    if (viewport.hasTouch) {
      // The question, its four buttons and the drawing on the screen together.
      await page.$eval('#panneau-pas', (e) => e.scrollIntoView({ block: 'start' }));
      for (const s of ['#question', ...cases.map((id) => `#${id}`), '#dessin svg']) {
        const b = await page.$eval(s, (e) => e.getBoundingClientRect().toJSON());
        assert.ok(b.top >= 0 && b.left >= 0 && b.bottom <= 844 && b.right <= 390, `${s} ${JSON.stringify(b)}`);
        if (s.startsWith('#a-')) assert.ok(b.width >= 44 && b.height >= 44, `${s} ${JSON.stringify(b)}`);
      }
      await page.screenshot({ path: join(dirname(page_path), 'phone_devine_cas.png') });
    }
    const [before, given] = (await count(page)).split(' / ').map(Number);
    await after_step(page, () => (viewport.hasTouch ? tap(page, '#a-gauche-droite') : page.click('#a-gauche-droite')));
    assert.match(await story(page), /^juste\. /);
    assert.equal(await count(page), `${before + 1} / ${given + 1}`);
    // 50 under 40 under 30: right, by another button.
    await after_step(page, () => page.click('#commande-suivante'));
    assert.equal(await to_case(), 'quel cas rééquilibre 30 ?');
    await after_step(page, () => (viewport.hasTouch ? tap(page, '#a-droite-droite') : page.click('#a-droite-droite')));
    assert.match(await story(page), /^juste\. /);
    // 1 under 5 under 10: wrong, by Tab and Enter; the rule is named.
    await after_step(page, () => page.click('#commande-suivante'));
    assert.equal(await to_case(), 'quel cas rééquilibre 10 ?');
    await page.focus('#deviner');
    await tab_to(page, 'a-droite-gauche');
    const [right, asked] = (await count(page)).split(' / ').map(Number);
    await after_step(page, () => page.keyboard.press('Enter'));
    assert.match(await story(page), /^faux : 10 a un facteur \+2 et son fils gauche penche à gauche : c'est le cas gauche-gauche\. /);
    assert.equal(await count(page), `${right} / ${asked + 1}`);
    assert.deepEqual(await shown(), [false, false, false, false, false, false, false]);
    await page.close();
  });
