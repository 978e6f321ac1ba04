// The exercises: a seed's sheet, each tree built by clicking its places,
// the answers typed or clicked and graded against build/arbre-script
// --exercices SEED --corrige.
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { after_exercise, focused, idle, page_path, page_test, page_url, reload, stop, tab_to_drawing, text_of } from './harness.mjs';
import { geometry, key_words, native_drawing, native_key, native_steps } from './native.mjs';

// Types answer in #reponse and checks it, by Enter or by the button.
async function answer(page, text, by_enter) {
  await page.$eval('#reponse', (e) => (e.value = ''));
  await page.type('#reponse', text);
  await after_exercise(page, () => (by_enter ? page.keyboard.press('Enter') : page.click('#verifier')));
}

// Waits for exercise k (1-based) of the open sheet to be shown.
const at_exercise = (page, k) =>
  page.waitForFunction(
    (x) => document.getElementById('panneau-exercices').getAttribute('aria-busy') !== 'true' && document.getElementById('exercice').textContent.startsWith(`Exercice ${x}\n`),
    {},
    k,
  );

// Waits for the sheet of seed to be open, the learner's title on it; for
// none when seed is null, and the reason said.
const sheet_open = (page, seed) =>
  page.waitForFunction(
    (g) => {
      const idle = document.getElementById('panneau-exercices').getAttribute('aria-busy') !== 'true';
      const shown = g === null ? document.getElementById('exercice').textContent.startsWith("Pas d'exercices") : document.getElementById('titre-exercices').textContent === `Exercices, graine ${g}`;
      return idle && shown;
    },
    {},
    seed,
  );

// A search tree of the test's own, for the places where elements belong.
function model(elements) {
  const nodes = new Map();
  let root = null;
  const place = (v) => {
    let parent = null;
    let side = 'gauche';
    for (let n = root; n !== null; n = n[side]) {
      parent = n;
      side = v < n.e ? 'gauche' : 'droite';
    }
    return { parent, side };
  };
  const insert = (v) => {
    if (nodes.has(v)) return;
    const { parent, side } = place(v);
    const n = { e: v, gauche: null, droite: null, parent };
    nodes.set(v, n);
    if (parent === null) root = n;
    else parent[side] = n;
  };
  for (const v of elements) insert(v);
  return { nodes, place, insert, root: () => root };
}

// Clicks selector in the exercise's drawing, and waits for the page to grade it.
const click_drawing = (page, selector) => after_exercise(page, () => page.click(`#dessin-exercice ${selector}`));

const place_selector = (parent, side) => `g.place[data-parent="${parent === null ? '' : parent.e}"][data-cote="${side}"]`;

async function open_sheet(h, url, viewport) {
  const page = await h.open(url, viewport);
  await sheet_open(page, Number(/#exercices=(\d+)/.exec(url)[1]));
  return page;
}

page_test('Page.GivesTheSheetsExercisesAndGradesEachAnswer', async (h) => {
  const key = native_key(2027);
  assert.equal(key.length, 10);
  // Without the build: each tree drawn at once, after its script.
  const page = await open_sheet(h, `${page_url}#exercices=2027&construire=non`);
  assert.equal(await page.$eval('#titre-exercices', (e) => e.textContent), 'Exercices, graine 2027');
  let right = 0;
  for (const [k, e] of key.entries()) {
    assert.equal(await page.$eval('#exercice', (x) => x.textContent), e.block, `exercise ${k + 1}`);
    // Nothing tells the answer before the learner has given one.
    const before = await page.evaluate(() => ({
      text: document.body.innerText,
      verdict: document.getElementById('verdict').textContent,
      drawn: document.querySelector('#dessin-exercice svg') !== null,
    }));
    assert.ok(!before.text.includes(e.answer.trimEnd()), `exercise ${k + 1} shows its answer`);
    assert.deepEqual([before.verdict, before.drawn], ['', true]);
    const first = await page.$eval('#dessin-exercice', (d) => new XMLSerializer().serializeToString(d.querySelector('svg')));
    assert.deepEqual(geometry(first), geometry(native_drawing(e.script)), `exercise ${k + 1} before its answer`);
    // The numbers of the answer, as a learner types them: with commas, with
    // leading zeros, or the program's whole line, label and all, in
    // capitals; every other answer wrong, with as many words as the right
    // one.
    const numbers = e.answer.replace(/^[^:]*: /, '').replace(/fin du parcours $/, '').trim().split(/ +/);
    const good = k === 2 ? e.answer.toUpperCase() : k === 4 ? numbers.map((n) => `0${n}`).join(' ,') : numbers.join(', ');
    const wrong = numbers.length > 1 ? [numbers[1], numbers[0], ...numbers.slice(2)].join(' ') : numbers[0] === 'aucun' ? '0' : String(Number(numbers[0]) + 1);
    await answer(page, k % 2 === 0 ? good : wrong, k % 4 === 0);
    if (k % 2 === 0) right++;
    const verdict = await page.$eval('#verdict', (x) => x.textContent);
    if (k % 2 === 0) assert.equal(verdict, 'juste', `exercise ${k + 1}`);
    else assert.equal(verdict, 'faux : essayez encore ; le score compte la première réponse', `exercise ${k + 1}`);
    // A wrong answer does not give the right one away.
    if (k % 2 === 1) assert.ok(!(await page.evaluate(() => document.body.innerText)).includes(e.answer.trimEnd()), `exercise ${k + 1}`);
    assert.equal(await page.$eval('#score', (x) => x.textContent), `score : ${right} / 10`);
    // The tree that the question is about, as the program lays it out.
    const drawn = await page.$eval('#dessin-exercice', (d) => new XMLSerializer().serializeToString(d.querySelector('svg')));
    assert.deepEqual(geometry(drawn), geometry(native_drawing(e.script)), `exercise ${k + 1}`);
    if (k === 1) {
      // Only the first answer counts.
      await answer(page, good, true);
      assert.equal(await page.$eval('#verdict', (x) => x.textContent), 'juste ; le score compte la première réponse : cet exercice reste faux');
      assert.equal(await page.$eval('#score', (x) => x.textContent), 'score : 1 / 10');
    }
    if (k === 0) await page.screenshot({ path: join(dirname(page_path), 'exercises.png') });
    if (k < 9) {
      await after_exercise(page, () => page.click('#exercice-suivant'));
      assert.equal(await page.$eval('#verdict', (x) => x.textContent), '');
    }
  }
  assert.equal(await page.$eval('#exercice-suivant', (b) => b.disabled), true);
  await page.close();
});

page_test('Page.StartsTheExercisesOfATypedSeed', async (h) => {
  const page = await h.open();
  assert.equal(await page.$eval('#panneau-exercices', (e) => e.hidden), true);
  // Opened by action: the sheet of seed, or none for null.
  const opened = async (action, seed) => {
    await action();
    await sheet_open(page, seed);
  };
  await page.type('#graine', '42');
  await opened(() => page.keyboard.press('Enter'), 42);
  assert.equal(await page.evaluate(() => location.hash), '#exercices=42');
  assert.equal(await page.$eval('#exercice', (e) => e.textContent), native_key(42)[0].block);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'reponse');
  await answer(page, native_key(42)[0].answer, true);
  assert.equal(await page.$eval('#score', (x) => x.textContent), 'score : 1 / 10');
  // Another seed starts again; a seed out of range opens none.
  await page.$eval('#graine', (e) => (e.value = ''));
  await page.type('#graine', '4294967295');
  await opened(() => page.click('#commencer'), 4294967295);
  assert.equal(await page.$eval('#exercice', (e) => e.textContent), native_key(4294967295)[0].block);
  assert.equal(await page.$eval('#score', (x) => x.textContent), 'score : 0 / 10');
  for (const bad of ['4294967296', '-1', 'x']) {
    await page.$eval('#graine', (e) => (e.value = ''));
    await page.type('#graine', bad);
    await opened(() => page.click('#commencer'), null);
    assert.match(await page.$eval('#exercice', (e) => e.textContent), /^Pas d'exercices : la graine est un entier de 0 à 4294967295/, bad);
  }
  await page.close();
});

page_test('Page.BuildsEachTreeByClickingItsPlacesAndNamesTheComparisonAWrongClickContradicts', async (h) => {
  for (const seed of [7, 2027, 1]) {
    const key = native_key(seed);
    const elements = key[0].script.split('\n')[0].split(' ').slice(1).map(Number);
    const page = await open_sheet(h, `${page_url}#exercices=${seed}`);
    const tree = model([]);
    let right = 0;
    let fixed = 0;
    let deep = false;
    for (const [k, v] of elements.entries()) {
      assert.match(await text_of(page, 'a-placer'), new RegExp(`^Placez ${v} : cliquez sa place vide \\(${k + 1} / ${elements.length}\\)\\.$`));
      // A tree of k nodes has k + 1 empty places, each named.
      const places = await page.$$eval('#dessin-exercice g.place', (v) => v.map((g) => g.getAttribute('aria-label')));
      assert.equal(places.length, k + 1, `seed ${seed}, element ${v}`);
      const { parent, side } = tree.place(v);
      if (k === 1) {
        // The wrong side of the root: the verdict names the comparison.
        const wrong = side === 'gauche' ? 'droite' : 'gauche';
        await click_drawing(page, place_selector(parent, wrong));
        const sign = side === 'gauche' ? '<' : '>';
        assert.equal(await text_of(page, 'verdict'), `${v} ${sign} ${parent.e} : à ${side} ; le voici à sa place`);
        assert.equal(await page.$eval(`#dessin-exercice ${place_selector(parent, wrong)}`, (g) => g.classList.contains('faux')), true);
        fixed++;
      } else if (!deep && parent !== null && parent !== tree.root() && tree.root().gauche !== null && tree.root().droite !== null) {
        // Deep in the wrong subtree: the comparison at the root is the first
        // that the click contradicts.
        deep = true;
        const top = tree.root();
        let n = v < top.e ? top.droite : top.gauche;
        while (n.gauche !== null && n.droite !== null) n = n.gauche;
        await click_drawing(page, place_selector(n, n.gauche === null ? 'gauche' : 'droite'));
        const sign = v < top.e ? '<' : '>';
        assert.equal(await text_of(page, 'verdict'), `${v} ${sign} ${top.e} : à ${v < top.e ? 'gauche' : 'droite'} ; le voici à sa place`);
        fixed++;
      } else {
        await click_drawing(page, place_selector(parent, side));
        assert.equal(await text_of(page, 'verdict'), `juste : ${v} est à sa place`);
        right++;
      }
      tree.insert(v);
      if (seed === 2027 && k === 6) {
        await page.screenshot({ path: join(dirname(page_path), 'exercise_build.png') });
        const phone = await open_sheet(h, `${page_url}#exercices=${seed}`, { width: 390, height: 844 });
        const wide = await phone.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth);
        assert.ok(wide, 'no sideways scrolling on a phone');
        await phone.$eval('#titre-exercices', (e) => e.scrollIntoView());
        await phone.screenshot({ path: join(dirname(page_path), 'exercise_build_phone.png') });
        await phone.close();
      }
    }
    assert.equal(await text_of(page, 'construction'), `construction : ${right} places justes, ${fixed} ${fixed === 1 ? 'corrigée' : 'corrigées'}`);
    // The tree built is the program's for the insertion.
    const edited = key[0].script.split('\n').filter((l) => l !== '').length > 2; // the insertion, an edit, the command
    const built = await page.$eval('#dessin-exercice', (d) => new XMLSerializer().serializeToString(d.querySelector('svg')));
    if (edited) {
      // The edit's fine steps, the first drawn before it; then skipped.
      assert.equal(await page.$eval('#pas-exercice', (e) => e.hidden), false);
      assert.match(await text_of(page, 'exercice-pas-numero'), /^la modification, (supprimer|rotation_droite|rotation_gauche) \d+ : pas 1 \/ \d+$/);
      assert.match(await text_of(page, 'exercice-code'), /^tree\.cpp:\d+ {2}\S/);
      assert.deepEqual(geometry(built), geometry(native_drawing(key[0].script.split('\n')[0])), `seed ${seed}`);
      await after_exercise(page, () => page.click('#exercice-pas-suivant'));
      assert.match(await text_of(page, 'exercice-pas-numero'), / : pas 2 \//);
      await after_exercise(page, () => page.click('#exercice-pas-fin'));
      await page.waitForFunction(() => document.getElementById('dessin-exercice').dataset.etape === 'reponse');
    } else assert.deepEqual(geometry(built), geometry(native_drawing(key[0].script)), `seed ${seed}`);
    const answered = await page.$eval('#dessin-exercice', (d) => new XMLSerializer().serializeToString(d.querySelector('svg')));
    assert.deepEqual(geometry(answered), geometry(native_drawing(key[0].script)), `seed ${seed}`);
    await page.close();
  }
});

page_test('Page.SkipsTheBuildByAControlOrByTheTeachersLink', async (h) => {
  const key = native_key(2027);
  const page = await open_sheet(h, `${page_url}#exercices=2027`);
  await after_exercise(page, () => page.click('#passer-construction'));
  await page.waitForFunction(() => document.getElementById('dessin-exercice').dataset.etape === 'reponse');
  let drawn = await page.$eval('#dessin-exercice', (d) => new XMLSerializer().serializeToString(d.querySelector('svg')));
  assert.deepEqual(geometry(drawn), geometry(native_drawing(key[0].script)));
  assert.equal(await text_of(page, 'construction'), '');
  await page.close();
  const link = await open_sheet(h, `${page_url}#exercices=2027&construire=non&exercice=4`);
  assert.equal(await text_of(link, 'exercice'), key[3].block);
  assert.equal(await link.$eval('#construire', (c) => c.checked), false);
  drawn = await link.$eval('#dessin-exercice', (d) => new XMLSerializer().serializeToString(d.querySelector('svg')));
  assert.deepEqual(geometry(drawn), geometry(native_drawing(key[3].script)));
  assert.equal(await link.$$eval('#dessin-exercice g.place', (v) => v.length), 0);
  await link.close();
});

page_test('Page.GradesAWalkAndASearchPathClickedOnTheDrawing', async (h) => {
  const key = native_key(2027);
  const page = await open_sheet(h, `${page_url}#exercices=2027&construire=non&exercice=5`);
  // Exercise 5, pre-order: the second node clicked first is wrong, and the
  // right one is numbered in its place.
  assert.match(key[4].block, /parcours_prefixe$/);
  const walk = key_words(key[4].answer);
  await click_drawing(page, `g.noeud[data-element="${walk[1]}"]`);
  assert.equal(await text_of(page, 'verdict'), `en ordre préfixe, ${walk[0]} s'écrit avant ses sous-arbres : il fallait ${walk[0]}`);
  assert.deepEqual(
    await page.$$eval('#dessin-exercice g.noeud', (v) => v.filter((g) => g.querySelector('.ordre')).map((g) => [g.dataset.element, g.querySelector('.ordre').textContent])),
    [[walk[0], '1']],
  );
  assert.equal(await page.$eval(`#dessin-exercice g.noeud[data-element="${walk[1]}"]`, (g) => g.classList.contains('faux')), true);
  assert.equal(await text_of(page, 'score'), 'score : 0 / 10');
  for (const v of walk.slice(1)) await click_drawing(page, `g.noeud[data-element="${v}"]`);
  assert.equal(await text_of(page, 'verdict'), `réponse complète, 1 erreur corrigée : ${walk.join(' ')}`);
  assert.equal(await page.$eval('#reponse', (e) => e.value), walk.join(' '));
  assert.equal(await text_of(page, 'score'), 'score : 0 / 10');

  // Exercise 6, level order, every click right.
  await after_exercise(page, () => page.click('#exercice-suivant'));
  await at_exercise(page, 6);
  const level = key_words(key[5].answer);
  for (const [k, v] of level.entries()) {
    await click_drawing(page, `g.noeud[data-element="${v}"]`);
    if (k < level.length - 1) assert.equal(await text_of(page, 'verdict'), `juste : ${v}`);
  }
  assert.equal(await text_of(page, 'verdict'), 'juste : la réponse est complète');
  assert.equal(await text_of(page, 'score'), 'score : 1 / 10');

  // Exercise 7, a search path: the root, then a node off the path.
  await after_exercise(page, () => page.click('#exercice-suivant'));
  await at_exercise(page, 7);
  const a = Number(/chemin (\d+)$/.exec(key[6].block)[1]);
  const path = key_words(key[6].answer);
  await click_drawing(page, `g.noeud[data-element="${path[0]}"]`);
  assert.equal(await text_of(page, 'verdict'), `juste : ${path[0]}`);
  const off = await page.$$eval('#dessin-exercice g.noeud', (v, p) => v.map((g) => g.dataset.element).find((e) => !p.includes(e)), path);
  await click_drawing(page, `g.noeud[data-element="${off}"]`);
  const down = a < Number(path[0]) ? ['<', 'gauche'] : ['>', 'droite'];
  const rule = `${a} ${down[0]} ${path[0]} : le chemin descend à ${down[1]}`;
  assert.equal(await text_of(page, 'verdict'), path[1] === 'aucun' ? `${rule}, où ${path[0]} n'a pas de fils : il fallait aucun` : `${rule} : il fallait ${path[1]}`);
  await page.close();
});

page_test('Page.ReadsTypedAnswersLenientlyAndSpendsNothingOnAnUnreadableOne', async (h) => {
  const key = native_key(2027);
  const page = await open_sheet(h, `${page_url}#exercices=2027&construire=non&exercice=1`);
  assert.match(key[0].block, /predecesseur (\d+)$/);
  const a = /predecesseur (\d+)$/.exec(key[0].block)[1];
  const [p] = key_words(key[0].answer);
  // Nothing, then words alone: neither is an answer, and neither counts.
  await answer(page, '   ', true);
  assert.equal(await text_of(page, 'verdict'), "Tapez d'abord votre réponse.");
  await answer(page, 'je ne sais pas', true);
  assert.equal(await text_of(page, 'verdict'), 'réponse non comprise : écrivez les nombres, ou aucun');
  assert.equal(await text_of(page, 'score'), 'score : 0 / 10');
  await answer(page, `Prédécesseur ${a} : ${p}.`, true);
  assert.equal(await text_of(page, 'verdict'), 'juste');
  assert.equal(await text_of(page, 'score'), 'score : 1 / 10');
  // A walk with semicolons, its label in capitals.
  const next = async (k) => {
    await after_exercise(page, () => page.click('#exercice-suivant'));
    await at_exercise(page, k);
  };
  await next(2);
  assert.match(key[1].block, /parcours_postfixe$/);
  await answer(page, `PARCOURS_POSTFIXE : ${key_words(key[1].answer).join(' ; ')} ; Fin du parcours`, true);
  assert.equal(await text_of(page, 'verdict'), 'juste');
  // A number with a dot after a space.
  for (let k = 3; k <= 9; k++) await next(k);
  assert.match(key[8].block, /hauteur$/);
  await answer(page, `${key_words(key[8].answer)[0]} .`, false);
  assert.equal(await text_of(page, 'verdict'), 'juste');
  assert.equal(await text_of(page, 'score'), 'score : 3 / 10, 6 passés');
  // Wrong, then right: the first answer counts.
  await next(10);
  const n = Number(key_words(key[9].answer)[0]);
  await answer(page, `${n + 1}`, true);
  assert.equal(await text_of(page, 'verdict'), 'faux : essayez encore ; le score compte la première réponse');
  await answer(page, `${n}`, true);
  assert.equal(await text_of(page, 'verdict'), 'juste ; le score compte la première réponse : cet exercice reste faux');
  assert.equal(await text_of(page, 'score'), 'score : 3 / 10, 6 passés');
  await page.close();
});

// A path typed with dashes or arrows, or labelled up to "=", or led by
// the command's element: the module reads it, and each reading is graded.
page_test('Page.ReadsAPathWithDashesArrowsOrALabelAsTheModuleReadsIt', async (h) => {
  const key = native_key(2027);
  assert.match(key[2].block, /chemin 44$/);
  assert.equal(key[2].answer, 'chemin 44: 28 35 68 53 47 aucun');
  const page = await open_sheet(h, `${page_url}#exercices=2027&construire=non&exercice=3`);
  await answer(page, '28-35-68-53-47-aucun', true);
  assert.equal(await text_of(page, 'verdict'), 'juste');
  assert.equal(await text_of(page, 'score'), 'score : 1 / 10');
  for (const typed of ['chemin 44 = 28 → 35 → 68 > 53 > 47 → Aucun', '44 28 35 68 53 47 aucun', 'Chemin 44 : 28, 35, 68, 53, 47, aucun.']) {
    await answer(page, typed, true);
    assert.equal(await text_of(page, 'verdict'), 'juste', typed);
  }
  // A "-" before a number after a space is its sign.
  await answer(page, '28 -35 68 53 47 aucun', true);
  assert.equal(await text_of(page, 'verdict'), 'faux : essayez encore ; le score compte la première réponse, qui était juste');
  assert.equal(await text_of(page, 'score'), 'score : 1 / 10');
  await page.close();
});

// A wrong node clicked for an answer of one node is told by its rule,
// which names neither the answer nor where it stands; the answer stays
// open until the right node, and the score keeps the first click.
page_test('Page.TellsAWrongClickOnAOneNodeAnswerByItsRuleAndLetsItBeTriedAgain', async (h) => {
  const key = native_key(2027);
  assert.equal(key[0].script, 'inserer 1 50 35 44 68\npredecesseur 50\n');
  assert.match(key[0].block, /predecesseur 50$/);
  const page = await open_sheet(h, `${page_url}#exercices=2027&construire=non&exercice=1`);
  const numbered = () => page.$$eval('#dessin-exercice g.ordre', (v) => v.map((o) => o.parentNode.dataset.element));
  const open = async () => [await text_of(page, 'aide-clics'), await page.$eval('#reponse', (e) => e.value)];
  const still_open = [await text_of(page, 'aide-clics'), ''];
  assert.notEqual(still_open[0], 'Votre réponse cliquée est complète.');
  const rule = '50 a un sous-arbre gauche : son prédécesseur en est le maximum';
  const tries = [
    ['68', 'le prédécesseur de 50 est plus petit que lui ; essayez encore : le score compte la première réponse'],
    ['35', rule],
    ['aucun', rule],
  ];
  for (const [c, told] of tries) {
    if (c === 'aucun') await after_exercise(page, () => page.click('#aucun'));
    else await click_drawing(page, `g.noeud[data-element="${c}"]`);
    assert.equal(await text_of(page, 'verdict'), told, c);
    assert.deepEqual(await numbered(), [], c);
    assert.deepEqual(await open(), still_open, c);
    assert.equal(await text_of(page, 'score'), 'score : 0 / 10');
  }
  assert.equal(await page.$eval('#dessin-exercice g.noeud[data-element="68"]', (g) => g.classList.contains('faux')), true);
  await click_drawing(page, 'g.noeud[data-element="44"]');
  assert.equal(await text_of(page, 'verdict'), 'juste : 44 ; le score compte la première réponse : cet exercice reste faux');
  assert.deepEqual(await numbered(), ['44']);
  assert.deepEqual(await open(), ['Votre réponse cliquée est complète.', '44']);
  assert.equal(await text_of(page, 'score'), 'score : 0 / 10');
  await page.close();
});

// The module tells the rule of each wrong click: a maximum's, by the
// child that the node clicked has or lacks; a post-order walk's, by the
// ancestor clicked too soon, and a node given twice.
page_test('Page.TellsTheRuleOfAWrongMaximumAndPostOrderClick', async (h) => {
  const key = native_key(7);
  assert.equal(key[0].script, 'inserer 68 93 5 75 42 96 16 22 55 60 6 72 99 21 88 74 1 26 82\nmaximum\n');
  assert.equal(key[1].script, 'inserer 21 71 14 9 50 84 97 18 43 8 6\nparcours_postfixe\n');
  const page = await open_sheet(h, `${page_url}#exercices=7&construire=non&exercice=1`);
  const end = 'le maximum est au bout des fils droits depuis la racine';
  const again = ' ; essayez encore : le score compte la première réponse';
  for (const [c, told] of [
    ['93', `93 a un fils droit, plus grand que lui : ${end}${again}`],
    ['1', end],
    ['aucun', `l'arbre n'est pas vide : ${end}`],
    ['99', 'juste : 99 ; le score compte la première réponse : cet exercice reste faux'],
  ]) {
    if (c === 'aucun') await after_exercise(page, () => page.click('#aucun'));
    else await click_drawing(page, `g.noeud[data-element="${c}"]`);
    assert.equal(await text_of(page, 'verdict'), told, c);
  }
  await after_exercise(page, () => page.click('#exercice-suivant'));
  await at_exercise(page, 2);
  for (const [c, told] of [
    ['21', "en ordre postfixe, 21 s'écrit après ses sous-arbres : il fallait 6"],
    ['8', 'juste : 8'],
    ['8', '8 est déjà dans votre réponse : il fallait 9'],
    ['71', 'en ordre postfixe, le sous-arbre gauche, puis le droit, puis le nœud : il fallait 18'],
  ]) {
    await click_drawing(page, `g.noeud[data-element="${c}"]`);
    assert.equal(await text_of(page, 'verdict'), told, c);
  }
  assert.deepEqual(await page.$eval('#reponse', (e) => e.value), '6 8 9 18');
  await page.close();
});

// Starting the open sheet again, or another seed, sets the progress it
// replaces aside, and Annuler brings it back; a page opened without a
// sheet offers the one in progress.
page_test('Page.SetsAsideTheProgressThatARestartReplacesAndOffersTheSheetInProgress', async (h) => {
  const key = native_key(42);
  const context = await h.context();
  const page = await h.open(`${page_url}#exercices=42&construire=non`, undefined, { context });
  await sheet_open(page, 42);
  assert.equal(await page.$eval('#annulation', (e) => e.hidden), true);
  await answer(page, key[0].answer, true);
  assert.equal(await text_of(page, 'score'), 'score : 1 / 10');
  const start = async (seed) => {
    await page.$eval('#graine', (e) => (e.value = ''));
    await page.type('#graine', String(seed));
    await page.keyboard.press('Enter');
    await sheet_open(page, seed);
    await idle(page, '#panneau-exercices');
  };
  const aside = () => page.evaluate(() => [document.getElementById('annulation').hidden, document.getElementById('annulation-texte').textContent]);
  for (const [seed, said] of [
    [42, 'Feuille recommencée : la feuille de la graine 42 (1 exercice répondu) est mise de côté.'],
    [7, 'Graine 7 ouverte : la feuille de la graine 42 (1 exercice répondu) est mise de côté.'],
  ]) {
    await start(seed);
    assert.equal(await text_of(page, 'score'), 'score : 0 / 10', String(seed));
    assert.deepEqual(await aside(), [false, said]);
    await after_exercise(page, () => page.click('#annuler'));
    await sheet_open(page, 42);
    assert.deepEqual(await page.evaluate(() => [location.hash, document.getElementById('score').textContent]), ['#exercices=42', 'score : 1 / 10'], String(seed));
    assert.equal((await aside())[0], true);
  }
  await reload(page);
  await sheet_open(page, 42);
  assert.equal(await text_of(page, 'score'), 'score : 1 / 10');
  // Without a sheet in its address, the page offers the one in progress.
  const other = await h.open(page_url, undefined, { context });
  assert.deepEqual(await other.evaluate(() => [document.getElementById('reprendre').hidden, document.getElementById('reprendre').textContent]), [false, 'Reprendre la feuille de la graine 42 (1 exercice répondu sur 10)']);
  await other.click('#reprendre');
  await sheet_open(other, 42);
  assert.equal(await text_of(other, 'score'), 'score : 1 / 10');
  assert.equal(await other.$eval('#reprendre', (e) => e.hidden), true);
  // With nothing in progress, nothing is offered.
  const fresh = await h.open(page_url);
  assert.equal(await fresh.$eval('#reprendre', (e) => e.hidden), true);
  await page.close();
});

page_test('Page.CountsSkippedExercisesEndsWithASummaryAndKeepsTheProgress', async (h) => {
  const key = native_key(5);
  const page = await open_sheet(h, `${page_url}#exercices=5&construire=non`);
  await answer(page, key_words(key[0].answer).join(' '), true);
  await after_exercise(page, () => page.click('#exercice-suivant'));
  await at_exercise(page, 2);
  await answer(page, '1000', true);
  for (let k = 3; k <= 10; k++) {
    await after_exercise(page, () => page.click('#exercice-suivant'));
    await at_exercise(page, k);
  }
  assert.equal(await text_of(page, 'score'), 'score : 1 / 10, 7 passés');
  // The last exercise: no next one, and the control looks it.
  const look = await page.evaluate(() => {
    const b = document.getElementById('exercice-suivant');
    const c = getComputedStyle(b);
    const v = getComputedStyle(document.getElementById('verifier'));
    return { disabled: b.disabled, color: c.color, other: v.color, cursor: c.cursor };
  });
  assert.equal(look.disabled, true);
  assert.notEqual(look.color, look.other);
  assert.equal(look.cursor, 'not-allowed');
  assert.equal(await page.$eval('#bilan', (e) => e.hidden), true);
  await answer(page, key_words(key[9].answer).join(' '), true);
  assert.equal(await page.$eval('#bilan', (e) => e.hidden), false);
  const summary = () =>
    page.evaluate(() => ({
      score: document.getElementById('bilan-score').textContent,
      items: [...document.querySelectorAll('#bilan-liste li')].map((li) => [li.textContent, li.querySelector('a')?.getAttribute('href')]),
      build: document.getElementById('bilan-construction').textContent,
    }));
  const want = {
    score: 'score : 2 / 10, 7 passés',
    items: [['Exercice 2 : faux', '#exercices=5&exercice=2'], ...[3, 4, 5, 6, 7, 8, 9].map((k) => [`Exercice ${k} : passé`, `#exercices=5&exercice=${k}`])],
    build: 'Construction : 0 place juste, 0 corrigée.',
  };
  assert.deepEqual(await summary(), want);
  await page.$eval('#bilan', (e) => e.scrollIntoView());
  await page.screenshot({ path: join(dirname(page_path), 'exercise_summary.png') });
  // A reload comes back to it.
  await reload(page);
  await sheet_open(page, 5);
  assert.deepEqual(await summary(), want);
  assert.equal(await text_of(page, 'exercice'), key[9].block);
  // Back to a skipped one by its link, answered: no longer skipped.
  await after_exercise(page, () => page.click('#bilan-liste a[href="#exercices=5&exercice=3"]'));
  await at_exercise(page, 3);
  assert.equal(await text_of(page, 'exercice'), key[2].block);
  await answer(page, key_words(key[2].answer).join(' '), true);
  assert.equal(await text_of(page, 'score'), 'score : 3 / 10, 6 passés');
  // An invalid seed opens nothing and leaves the progress kept alone: the
  // seed typed after it comes back where it was, and typed again while
  // open, starts clean.
  const opened = async (action, seed) => {
    await action();
    await sheet_open(page, seed);
  };
  await page.$eval('#graine', (e) => (e.value = ''));
  await page.type('#graine', 'x5');
  await opened(() => page.keyboard.press('Enter'), null);
  assert.equal(await text_of(page, 'score'), '');
  await reload(page);
  await sheet_open(page, null);
  await page.$eval('#graine', (e) => (e.value = ''));
  await page.type('#graine', '5');
  await opened(() => page.keyboard.press('Enter'), 5);
  await at_exercise(page, 3);
  assert.equal(await text_of(page, 'score'), 'score : 3 / 10, 6 passés');
  assert.deepEqual(await summary(), { ...want, score: 'score : 3 / 10, 6 passés', items: want.items.filter(([t]) => t !== 'Exercice 3 : passé') });
  await page.focus('#graine');
  await opened(() => page.keyboard.press('Enter'), 5);
  assert.equal(await text_of(page, 'score'), 'score : 0 / 10');
  assert.equal(await page.$eval('#bilan', (e) => e.hidden), true);
  // Another seed starts clean too, and "Nouvelle graine" opens one.
  await answer(page, key_words(key[0].answer).join(' '), true);
  await after_exercise(page, () => page.click('#terminer'));
  assert.equal(await page.$eval('#bilan', (e) => e.hidden), false);
  assert.equal(await text_of(page, 'bilan-score'), 'score : 1 / 10, 9 passés');
  await page.click('#nouvelle-graine');
  assert.match(await page.evaluate(() => location.hash), /^#exercices=\d+$/);
  await sheet_open(page, Number((await page.evaluate(() => location.hash)).slice(11)));
  assert.equal(await text_of(page, 'score'), 'score : 0 / 10');
  await page.close();
});

page_test('Page.PlaysTheSolutionWithTheModulesStepsAndCountsItAsMissed', async (h) => {
  const key = native_key(2027);
  const page = await open_sheet(h, `${page_url}#exercices=2027&construire=non&exercice=5`);
  await after_exercise(page, () => page.click('#solution'));
  await page.waitForFunction(() => document.getElementById('dessin-exercice').dataset.etape === 'pas');
  assert.match(await text_of(page, 'exercice-pas-numero'), /^la solution, parcours_prefixe : pas 1 \/ \d+$/);
  assert.match(await text_of(page, 'exercice-code'), /^tree\.cpp:\d+ {2}\S/);
  assert.equal(await text_of(page, 'score'), 'score : 0 / 10');
  // The first step writes the root, and numbers it.
  const walk = key_words(key[4].answer);
  assert.deepEqual(await page.$$eval('#dessin-exercice g.ordre', (v) => v.map((o) => [o.parentNode.dataset.element, o.textContent])), [[walk[0], '1']]);
  assert.match(await text_of(page, 'exercice-recit'), new RegExp(` écrit : ${walk[0]}$`));
  await after_exercise(page, () => page.click('#exercice-pas-fin'));
  await page.waitForFunction(() => document.getElementById('dessin-exercice').dataset.etape === 'reponse');
  assert.equal(await text_of(page, 'verdict'), `la réponse : ${key[4].answer.trimEnd()}`);
  // Answered right after it: the exercise stays missed.
  await answer(page, walk.join(' '), true);
  assert.equal(await text_of(page, 'score'), 'score : 0 / 10');
  await page.close();
});

page_test('Page.DoesAWholeExerciseByKeyboardAlone', async (h) => {
  // Seed 176, exercise 3: inserer 21 39 24, rotation_droite 39, parcours_prefixe.
  const key = native_key(176);
  assert.equal(key[2].script, 'inserer 21 39 24\nrotation_droite 39\nparcours_prefixe\n');
  const page = await open_sheet(h, `${page_url}#exercices=176&exercice=3`);
  const key_then = async (k, want) => {
    await page.keyboard.press(k);
    assert.deepEqual(await focused(page), { role: 'treeitem', name: want }, k);
  };
  const act = (k) => after_exercise(page, () => page.keyboard.press(k));
  await tab_to_drawing(page, 'dessin-exercice');
  assert.deepEqual(await focused(page), { role: 'treeitem', name: "place vide : la racine de l'arbre vide" });
  await act('Enter');
  assert.deepEqual(await focused(page), { role: 'treeitem', name: '21, racine, aucun enfant' });
  await key_then('ArrowRight', 'place vide à gauche de 21');
  await key_then('ArrowDown', 'place vide à droite de 21');
  await act(' ');
  assert.deepEqual(await focused(page), { role: 'treeitem', name: '39, fils droit de 21, aucun enfant' });
  await key_then('ArrowLeft', '21, racine, un enfant, à droite');
  await key_then('ArrowRight', 'place vide à gauche de 21');
  await key_then('Home', '21, racine, un enfant, à droite');
  await key_then('End', 'place vide à droite de 39');
  await key_then('ArrowUp', 'place vide à gauche de 39');
  await key_then('ArrowUp', '39, fils droit de 21, aucun enfant');
  await key_then('ArrowRight', 'place vide à gauche de 39');
  const attributes = await page.evaluate(() => {
    const g = document.activeElement;
    return [g.getAttribute('aria-level'), g.getAttribute('aria-setsize'), g.getAttribute('aria-posinset'), document.querySelectorAll('#dessin-exercice [role="treeitem"][tabindex="0"]').length];
  });
  assert.deepEqual(attributes, ['3', '2', '1', 1]);
  await act('Enter');
  assert.equal(await text_of(page, 'construction'), 'construction : 3 places justes, 0 corrigée');
  // The edit's steps start: the build's last verdict is gone.
  assert.equal(await page.$eval('#pas-exercice', (e) => e.hidden), false);
  assert.equal(await text_of(page, 'verdict'), '');
  // The rotation's steps, by keys on their controls, then skipped.
  assert.equal(await page.evaluate(() => document.activeElement.id), 'exercice-pas-suivant');
  await act('Enter');
  assert.match(await text_of(page, 'exercice-pas-numero'), /^la modification, rotation_droite 39 : pas 2 \//);
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'exercice-pas-fin');
  await act('Enter');
  await page.waitForFunction(() => document.activeElement.closest('#dessin-exercice [role="treeitem"]') !== null);
  // The answer, 21 24 39, node by node.
  assert.deepEqual(await focused(page), { role: 'treeitem', name: '21, racine, un enfant, à droite' });
  await act('Enter');
  await key_then('ArrowRight', '24, fils droit de 21, un enfant, à droite');
  await act('Enter');
  await key_then('ArrowRight', '39, fils droit de 24, aucun enfant');
  await act(' ');
  assert.deepEqual(await focused(page), { role: 'treeitem', name: '39, fils droit de 24, aucun enfant, numéro 3 de votre réponse' });
  assert.equal(await text_of(page, 'verdict'), 'juste : la réponse est complète');
  assert.equal(await text_of(page, 'score'), 'score : 1 / 10');
  // The arrows moved in the tree, never the page's steps.
  assert.equal(await text_of(page, 'pas'), '');
  await page.close();
});

// Typing the open sheet's seed again starts that sheet again, from its
// first exercise and a new score.
page_test('Page.StartsTheOpenSheetAgainWhenItsSeedIsTypedAgain', async (h) => {
  const key = native_key(42);
  const page = await open_sheet(h, `${page_url}#exercices=42&construire=non`);
  await answer(page, key[0].answer, true);
  await after_exercise(page, () => page.click('#exercice-suivant'));
  await at_exercise(page, 2);
  assert.equal(await page.$eval('#score', (x) => x.textContent), 'score : 1 / 10');
  await page.$eval('#graine', (e) => (e.value = ''));
  await page.type('#graine', '42');
  await page.keyboard.press('Enter');
  await at_exercise(page, 1);
  assert.equal(await page.$eval('#exercice', (e) => e.textContent), key[0].block);
  assert.deepEqual(await page.evaluate(() => [location.hash, document.getElementById('score').textContent, document.getElementById('verdict').textContent]), ['#exercices=42', 'score : 0 / 10', '']);
  // Started again, the progress kept for a reload is gone too.
  await reload(page);
  await sheet_open(page, 42);
  assert.equal(await page.$eval('#score', (x) => x.textContent), 'score : 0 / 10');
  await page.close();
});

// The page plays one loop at a time: the solution's steps played stop the
// script's Lecture, whose stop stays; played through, they end on the
// answer, as Passer les pas does.
page_test('Page.PlaysOneLoopAtATimeAndTheSolutionThroughToItsAnswer', async (h) => {
  const key = native_key(7);
  assert.match(key[5].block, /chemin \d+$/);
  const count = native_steps(key[5].script, key[5].script.trimEnd().split('\n').length).length;
  assert.ok(count >= 2, String(count));
  const page = await open_sheet(h, `${page_url}#exercices=7&construire=non&exercice=6`);
  const buttons = () => page.evaluate(() => ['lecture', 'exercice-lecture'].map((id) => [document.getElementById(id).textContent, document.getElementById(id).getAttribute('aria-pressed')].join()));
  await page.click('#lecture');
  await page.waitForFunction(() => document.getElementById('pas').textContent !== '');
  await after_exercise(page, () => page.click('#solution'));
  assert.match(await text_of(page, 'exercice-pas-numero'), new RegExp(`^la solution, chemin \\d+ : pas 1 / ${count}$`));
  await page.click('#exercice-lecture');
  assert.deepEqual(await buttons(), ['Lecture,false', 'Pause,true']);
  const at = await stop(page);
  await page.waitForFunction((n) => document.getElementById('exercice-pas-numero').textContent.endsWith(`pas ${n} / ${n}`), { timeout: 20000 }, count);
  await page.waitForFunction(() => document.getElementById('dessin-exercice').dataset.etape === 'reponse', { timeout: 10000 });
  await idle(page, '#panneau-exercices');
  assert.equal(await text_of(page, 'verdict'), `la réponse : ${key[5].answer.trimEnd()}`);
  assert.equal(await page.$eval('#pas-exercice', (e) => e.hidden), true);
  assert.deepEqual(await buttons(), ['Lecture,false', 'Lecture,false']);
  assert.deepEqual(await stop(page), at);
  await page.close();
});

// A predecessor and a failed search answered by clicks: the node, then the
// path and "aucun", its button shown for the search only when it may be
// the answer; and "aucun" typed among the numbers.
page_test('Page.AnswersAPredecessorAndAFailedSearchByClicksAndReadsATypedAucun', async (h) => {
  const key = native_key(2027);
  const page = await open_sheet(h, `${page_url}#exercices=2027&construire=non&exercice=1`);
  assert.match(key[0].block, /predecesseur 50$/);
  const [p] = key_words(key[0].answer);
  assert.equal(await page.$eval('#reponse-clics', (e) => e.hidden), false);
  await click_drawing(page, `g.noeud[data-element="${p}"]`);
  assert.equal(await text_of(page, 'verdict'), 'juste : la réponse est complète');
  assert.equal(await text_of(page, 'score'), 'score : 1 / 10');
  // Exercise 3, a search that fails: its path clicked, then aucun.
  for (const k of [2, 3]) {
    await after_exercise(page, () => page.click('#exercice-suivant'));
    await at_exercise(page, k);
  }
  assert.match(key[2].block, /chemin 44$/);
  const path = key_words(key[2].answer);
  assert.equal(path.at(-1), 'aucun');
  assert.equal(await page.$eval('#aucun', (e) => e.hidden), false);
  for (const v of path.slice(0, -1)) await click_drawing(page, `g.noeud[data-element="${v}"]`);
  await after_exercise(page, () => page.click('#aucun'));
  assert.equal(await text_of(page, 'verdict'), 'juste : la réponse est complète');
  assert.equal(await text_of(page, 'score'), 'score : 2 / 10, 1 passé');
  // The same search typed, aucun in capitals and a dot after it, on a new
  // page: right.
  const typed = await open_sheet(h, `${page_url}#exercices=2027&construire=non&exercice=3`);
  await answer(typed, `${path.slice(0, -1).join(' ')} Aucun.`, true);
  assert.equal(await text_of(typed, 'verdict'), 'juste');
  await page.close();
  await typed.close();
});
