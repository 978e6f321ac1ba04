// Stepping through a run: by command and by the module's fine steps, with
// the buttons, the keys and the scrubber; Lecture.
import assert from 'node:assert/strict';
import { address, after_run, after_step, page_test, idle, press, run, shown, stop, text_of, write } from './harness.mjs';
import { command_lines, demonstration, native, native_steps, transcript } from './native.mjs';

page_test('Page.StepsThroughTheDemonstrationCommandByCommandWithKeysAndButtons', async (h) => {
  const page = await h.open();
  // Its first line is its title, a comment; each line after it a command.
  const lines = demonstration.split('\n');
  assert.match(lines[0], /^# /);
  await page.click('#commande-suivante');
  await page.waitForFunction(() => document.getElementById('pas').textContent !== '');
  for (let k = 0; k < 12; k++) {
    if (k > 0) await after_step(page, () => (k % 2 === 0 ? page.click('#commande-suivante') : press(page, 'ArrowRight', true)));
    const cut = lines.slice(0, k + 2).join('\n');
    assert.equal((await shown(page)).all, native(cut).out, `step ${k + 1}`);
    assert.equal(await page.$eval('#numeros .courante', (e) => e.textContent), `\u25B6 ${k + 2}\n`);
    assert.equal(await page.$eval('#marque', (e) => e.hidden), false);
    assert.equal(await page.$eval('#pas', (e) => e.textContent), `ligne ${k + 2}, après la commande`);
    // Not every line has run.
    assert.equal(await page.$eval('#statut-mots', (e) => e.textContent), `exécuté jusqu'à la ligne ${k + 2}`);
  }
  // The last part of what was written is in view.
  const at_end = await page.$eval('#sortie', (e) => e.scrollTop + e.clientHeight >= e.scrollHeight - 2);
  assert.ok(at_end);
  // At the last command, the next one is still the last.
  await after_step(page, () => page.click('#commande-suivante'));
  assert.equal(await page.$eval('#pas', (e) => e.textContent), 'ligne 13, après la commande');
  await after_step(page, () => page.click('#commande-precedente'));
  assert.equal((await shown(page)).all, native(lines.slice(0, 12).join('\n')).out);
  await after_step(page, () => press(page, 'ArrowLeft', true));
  assert.equal(await page.$eval('#pas', (e) => e.textContent), 'ligne 11, après la commande');
  // Ctrl+Enter runs the whole script again.
  await after_run(page, async () => {
    await page.keyboard.down('Control');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Control');
  });
  assert.equal((await shown(page)).all, transcript);
  assert.equal(await page.$eval('#marque', (e) => e.hidden), true);
  await page.close();
});

page_test('Page.MarksAndTellsWhatAStepCompared', async (h) => {
  const text = 'inserer 50 20 80 10 30 25 35\nchemin 25\ninserer 27\nsupprimer 20\nchemin 99\n';
  const page = await h.open(address(text));
  const steps = [];
  for (let k = 0; k < 5; k++) {
    await after_step(page, () => page.click('#commande-suivante'));
    steps.push(
      await page.evaluate(() => ({
        story: document.getElementById('recit').textContent,
        touched: [...document.querySelectorAll('#dessin g.noeud.touche:not(.parti)')].map((g) => g.dataset.element).sort((a, b) => a - b),
        thick: [...document.querySelectorAll('#dessin g.noeud.touche rect')].every((r) => Number(r.getAttribute('stroke-width')) >= 3),
      })),
    );
  }
  assert.deepEqual(steps.map((s) => s.story), [
    'inserer : 7 éléments insérés.',
    'chemin 25 : 25 < 50 : on descend à gauche. 25 > 20 : on descend à droite. 25 < 30 : on descend à gauche. 25 = 25 : trouvé.',
    'inserer 27 : 27 < 50 : on descend à gauche. 27 > 20 : on descend à droite. 27 < 30 : on descend à gauche. 27 > 25 : on descend à droite. On crée le nœud de 27. 27 devient le fils droit de 25.',
    'supprimer 20 : 20 < 50 : on descend à gauche. 20 = 20 : trouvé. 20 a deux enfants : on cherche son prédécesseur. 20 prend 10, son prédécesseur, dont on retire le nœud.',
    "chemin 99 : 99 > 50 : on descend à droite. 99 > 80 : on descend à droite. On revient de rechercher : 99 n'est pas dans l'arbre.",
  ]);
  // The search path of chemin 25 is what the program writes for it.
  const path = native('inserer 50 20 80 10 30 25 35\nchemin 25\n').out.replace('chemin 25: ', '').trim().split(' ');
  assert.deepEqual(steps[1].touched, path.sort((a, b) => a - b));
  assert.deepEqual(steps[2].touched, ['20', '25', '27', '30', '50']);
  assert.deepEqual(steps[3].touched, ['10', '50']);
  assert.ok(steps.every((s) => s.thick));
  // Read aloud as it changes, in the one live region.
  assert.equal(await page.$eval('#annonce', (e) => e.getAttribute('aria-live')), 'polite');
  assert.ok((await text_of(page, 'annonce')).endsWith(steps[4].story), await text_of(page, 'annonce'));
  await page.close();
});

// A command of more than 10,000 steps shows the first 10,000 and says so.
page_test('Page.CutsAVeryLongCommand', async (h) => {
  let chain = '';
  for (let i = 1; i <= 150; i++) chain += `inserer ${i}\n`;
  const long = native_steps(`${chain}parcours_largeur\n`, 151).length;
  assert.ok(long > 10000);
  const page = await h.open(address(`${chain}parcours_largeur\nafficher\n`));
  await after_step(page, () => page.click('#dernier'));
  await after_step(page, () => page.click('#commande-precedente'));
  await after_step(page, () => page.click('#precedent'));
  assert.equal((await stop(page)).pas, `ligne 151, pas 10000 / 10000 (les 10000 premiers de ${long})`);
  await page.close();
});

page_test('Page.StepsInLessThanAFrameInATreeOf100Nodes', async (h, t) => {
  const page = await h.open(address('hasard 100 7\ninserer 1000 -5\nparcours_infixe\n'));
  await after_step(page, () => page.click('#commande-suivante'));
  const times = [];
  for (let k = 0; k < 60; k++) {
    await after_step(page, () => page.keyboard.press('F8'));
    if (k > 0) times.push(await page.evaluate(() => performance.getEntriesByName('arbre:pas', 'measure').at(-1).duration));
  }
  assert.ok((await page.$$eval('#dessin g.noeud:not(.attente):not(.parti)', (v) => v.length)) >= 100);
  times.sort((a, b) => a - b);
  const median = times[times.length >> 1];
  t.diagnostic(`a fine step in a tree of 100 nodes: median ${median.toFixed(1)} ms, longest ${times.at(-1).toFixed(1)} ms`);
  assert.ok(median < 16, `${median} ms`);
  await page.close();
});

page_test('Page.MovesByStepByCommandToTheEndsAndWithTheScrubber', async (h) => {
  const text = 'inserer 5 3 8\necrire entre deux\nchemin 3\n';
  const counts = command_lines(text).map((l) => Math.max(1, native_steps(text, l).length));
  const total = counts.reduce((a, b) => a + b, 0);
  const page = await h.open(address(text));
  // The first view shows a tree and says how to step.
  assert.ok((await page.$$('#dessin g.noeud')).length === 3);
  assert.match(await page.$eval('#aide-pas', (e) => e.textContent), /Pas suivant/);
  await after_step(page, () => page.click('#suivant'));
  assert.equal((await stop(page)).pas, `ligne 1, pas 1 / ${counts[0]}`);
  // Next command: the tree after the first; then the line with no step.
  await after_step(page, () => page.click('#commande-suivante'));
  assert.equal((await stop(page)).pas, 'ligne 1, après la commande');
  await after_step(page, () => page.click('#suivant'));
  let s = await stop(page);
  assert.deepEqual([s.pas, s.marked, s.story], ['ligne 2, pas 1 / 1', 0, 'entre deux']);
  assert.equal(await page.$eval('#sortie', (e) => e.textContent), 'entre deux\n');
  await after_step(page, () => page.click('#suivant'));
  assert.equal((await stop(page)).pas, `ligne 3, pas 1 / ${counts[2]}`);
  await after_step(page, () => page.click('#precedent'));
  assert.equal((await stop(page)).pas, 'ligne 2, pas 1 / 1');
  await after_step(page, () => page.click('#precedent'));
  assert.equal((await stop(page)).pas, `ligne 1, pas ${counts[0]} / ${counts[0]}`);
  // The ends.
  await after_step(page, () => page.click('#dernier'));
  assert.equal((await stop(page)).pas, `ligne 3, pas ${counts[2]} / ${counts[2]}`);
  await after_step(page, () => page.click('#premier'));
  assert.equal((await stop(page)).pas, `ligne 1, pas 1 / ${counts[0]}`);
  await after_step(page, () => page.click('#precedent'));
  assert.equal((await stop(page)).pas, `ligne 1, pas 1 / ${counts[0]}`);
  // The scrubber spans every stop of the run, once they are counted.
  await page.waitForFunction((n) => Number(document.getElementById('curseur').max) === n - 1, {}, total);
  await after_step(page, () =>
    page.$eval(
      '#curseur',
      (e, v) => {
        e.value = String(v);
        e.dispatchEvent(new Event('input', { bubbles: true }));
      },
      counts[0] + 1,
    ),
  );
  assert.equal((await stop(page)).pas, 'ligne 3, pas 1 / ' + counts[2]);
  // Its own keys move it one stop, as a person drags it.
  await page.focus('#curseur');
  await after_step(page, () => page.keyboard.press('ArrowRight'));
  assert.equal((await stop(page)).pas, 'ligne 3, pas 2 / ' + counts[2]);
  assert.equal(await page.$eval('#curseur', (e) => [e.value, e.getAttribute('aria-valuetext')].join()), `${counts[0] + 2},ligne 3, pas 2 / ${counts[2]}`);
  // Shift with an arrow moves by command, from the page.
  await page.focus('#code');
  await after_step(page, () => press(page, 'ArrowLeft', true));
  assert.equal((await stop(page)).pas, 'ligne 2, après la commande');
  await after_step(page, () => press(page, 'F8', true));
  assert.equal((await stop(page)).pas, 'ligne 2, pas 1 / 1');
  // In the editor, the arrows move the caret, not the step.
  await page.focus('#editeur');
  await page.$eval('#editeur', (e) => e.setSelectionRange(0, 0));
  const before = await stop(page);
  await page.keyboard.press('ArrowRight');
  await new Promise((r) => setTimeout(r, 200));
  await idle(page);
  assert.deepEqual(await stop(page), before);
  assert.equal(await page.$eval('#editeur', (e) => e.selectionStart), 1);
  // And Space is typed, an edit, which plays nothing.
  await page.keyboard.press('Space');
  await new Promise((r) => setTimeout(r, 200));
  await idle(page);
  assert.equal(await page.$eval('#editeur', (e) => e.value), `${text.slice(0, 1)} ${text.slice(1)}`);
  assert.equal(await page.$eval('#lecture', (e) => e.getAttribute('aria-pressed')), 'false');
  assert.equal((await stop(page)).pas, '');
  await page.close();
});

// Past the last step, F8 stays on it, typed or run, pressed slowly or fast.
page_test('Page.StaysOnTheLastStepPastTheEnd', async (h) => {
  const page = await h.open();
  const text = 'inserer 2 1\ncardinal';
  const last = `ligne 2, pas ${native_steps(text, 2).length} / ${native_steps(text, 2).length}`;
  await write(page, text);
  await after_step(page, () => page.click('#dernier'));
  assert.equal((await stop(page)).pas, last);
  // Its output is the run's, written once: the last command's steps are
  // those kept from the run, which runs no further.
  assert.equal((await shown(page)).all, native(text).out);
  for (let k = 0; k < 3; k++) {
    await after_step(page, () => page.keyboard.press('F8'));
    const s = await stop(page);
    assert.equal(s.pas, last);
    assert.equal(await page.$eval('#curseur', (e) => e.getAttribute('aria-valuetext')), last);
  }
  for (let k = 0; k < 3; k++) await page.keyboard.press('F8');
  await idle(page);
  assert.equal((await stop(page)).pas, last);
  assert.doesNotMatch(await page.evaluate(() => document.body.innerText), /NaN|undefined/);
  await page.close();
});

page_test('Page.PlaysTheFineStepsFromTheBeginningAgainAndPauses', async (h) => {
  const text = 'inserer 2\ninserer 1\ncardinal\n';
  const lines = command_lines(text);
  const counts = lines.map((l) => Math.max(1, native_steps(text, l).length));
  const page = await h.open(address(text));
  await page.select('#vitesse', '400');
  await page.click('#lecture');
  assert.equal(await page.$eval('#lecture', (e) => [e.textContent, e.getAttribute('aria-pressed')].join()), 'Pause,true');
  const last = `ligne 3, pas ${counts[2]} / ${counts[2]}`;
  await page.waitForFunction((t) => document.getElementById('pas').textContent === t, { timeout: 40000 }, last);
  // From the beginning again, still playing.
  await page.waitForFunction((t) => document.getElementById('pas').textContent === t, { timeout: 5000 }, `ligne 1, pas 1 / ${counts[0]}`);
  assert.equal(await page.$eval('#lecture', (e) => e.getAttribute('aria-pressed')), 'true');
  await page.waitForFunction((t) => document.getElementById('pas').textContent === t, { timeout: 5000 }, `ligne 1, pas 2 / ${counts[0]}`);
  // Pause stops it where it is.
  await page.click('#lecture');
  assert.equal(await page.$eval('#lecture', (e) => [e.textContent, e.getAttribute('aria-pressed')].join()), 'Lecture,false');
  const at = await stop(page);
  await new Promise((r) => setTimeout(r, 1000));
  assert.deepEqual(await stop(page), at);
  // Space plays and pauses, from anywhere but a field.
  await page.focus('#code');
  await page.keyboard.press('Space');
  assert.equal(await page.$eval('#lecture', (e) => e.getAttribute('aria-pressed')), 'true');
  await page.waitForFunction((t) => document.getElementById('pas').textContent !== t, {}, at.pas);
  await page.keyboard.press('Space');
  assert.equal(await page.$eval('#lecture', (e) => e.getAttribute('aria-pressed')), 'false');
  // A step by hand, or an edit, stops it too.
  await page.click('#lecture');
  await after_step(page, () => page.click('#suivant'));
  assert.equal(await page.$eval('#lecture', (e) => e.getAttribute('aria-pressed')), 'false');
  await page.click('#lecture');
  await page.type('#editeur', ' ');
  assert.equal(await page.$eval('#lecture', (e) => [e.textContent, e.getAttribute('aria-pressed')].join()), 'Lecture,false');
  await page.close();
});

// Lecture, at its fastest, leaves each step on screen as long as its story
// takes to be read out.
page_test('Page.PlaysNoFasterThanItsStoriesAreRead', async (h) => {
  const page = await h.open(address('inserer 50 30 70\nchemin 30\n'));
  await page.select('#vitesse', '400');
  await page.evaluate(() => {
    window.vus = [];
    new MutationObserver(() => window.vus.push({ t: performance.now(), recit: document.getElementById('recit').textContent })).observe(document.getElementById('pas'), { childList: true, characterData: true, subtree: true });
  });
  await page.click('#lecture');
  await page.waitForFunction(() => window.vus.length >= 6, { timeout: 30000 });
  await page.click('#lecture');
  const seen = await page.evaluate(() => window.vus);
  for (let k = 1; k < 6; k++) {
    const wait = seen[k].t - seen[k - 1].t;
    assert.ok(wait >= Math.max(400, 40 * seen[k - 1].recit.length) - 20, `step ${k}: ${wait} ms for ${JSON.stringify(seen[k - 1].recit)}`);
  }
  assert.ok(seen.slice(0, 5).some((v) => 40 * v.recit.length > 450), 'a story longer than the fastest speed');
  await page.close();
});

// Lecture's button says when it has stopped.
page_test('Page.SaysWhenLectureHasEnded', async (h) => {
  const page = await h.open(address('# rien\n'));
  await page.click('#lecture');
  await page.waitForFunction(() => document.getElementById('lecture').getAttribute('aria-pressed') === 'false', { timeout: 3000 });
  assert.equal(await page.$eval('#lecture', (e) => e.textContent), 'Lecture');
  await run(page, 'inserer 2 1\ncardinal\n');
  await page.click('#lecture');
  assert.equal(await page.$eval('#lecture', (e) => e.getAttribute('aria-pressed')), 'true');
  await after_run(page, () => page.click('#executer'));
  assert.equal(await page.$eval('#lecture', (e) => [e.textContent, e.getAttribute('aria-pressed')].join()), 'Lecture,false');
  await page.close();
});

// A stop's status is that of the run up to its command, as far as the run
// tells it: 0 before any problem, the run's own once every problem of the
// run is written, and unknown in between; the size and height are the
// tree's after the command.
page_test('Page.SaysTheStatusUpToAStopAsFarAsTheRunTellsIt', async (h) => {
  const text = 'inserer 3 1\nfoo\nsupprimer 9\ninserer 2\n';
  const page = await h.open(address(text));
  const state = () => page.evaluate(() => ['statut', 'statut-mots', 'cardinal', 'hauteur'].map((id) => document.getElementById(id).textContent));
  const want = [
    ['0', "exécuté jusqu'à la ligne 1"],
    ['-', 'un problème, à la ligne 2 au plus tard'],
    ['2', 'une ligne est mal formée, à la ligne 3 au plus tard'],
    ['2', 'une ligne est mal formée, à la ligne 4 au plus tard'],
  ];
  for (const [k, w] of want.entries()) {
    await after_step(page, () => page.click('#commande-suivante'));
    assert.equal((await stop(page)).pas, `ligne ${k + 1}, après la commande`);
    const cut = native(text.split('\n').slice(0, k + 1).join('\n'));
    assert.deepEqual(await state(), [...w, cut.size, cut.height], `line ${k + 1}`);
    const s = await shown(page);
    assert.deepEqual([s.out, s.problems], [cut.out, cut.problems], `line ${k + 1}`);
  }
  await page.close();
});

// A tree too large for the steps to carry is not drawn at a step, and
// says so, rather than drawn wrong; after the command, the run's own tree.
page_test('Page.DrawsNoWrongTreeWhereTheStepsCarryNone', async (h) => {
  const values = Array.from({ length: 1001 }, (_, i) => ((i + 1) * 7919) % 1009);
  const text = `inserer ${values.join(' ')}\nchemin ${values[500]}\n`;
  const page = await h.open(address(text));
  await after_step(page, () => page.click('#dernier'));
  const count = native_steps(text, 2).length;
  assert.equal((await stop(page)).pas, `ligne 2, pas ${count} / ${count}`);
  assert.deepEqual(await page.$eval('#dessin', (d) => [d.querySelector('svg'), d.textContent]), [null, "L'arbre est trop grand pour être dessiné à ce pas."]);
  assert.equal(await page.$eval('#cardinal', (e) => e.textContent), '1001');
  await after_step(page, () => page.click('#commande-suivante'));
  assert.equal((await stop(page)).pas, 'ligne 2, après la commande');
  assert.equal(await page.$$eval('#dessin g.noeud', (v) => v.length), 1001);
  await page.close();
});

// The time from the next event of type (keydown, click) to the frame after
// the page is no longer busy, read in the page from the event's own time
// stamp.
const time_next = (page, type) =>
  page.evaluate((type) => {
    window.temps = new Promise((fini) =>
      addEventListener(
        type,
        (ev) => {
          const main = document.querySelector('main');
          const attendre = () =>
            main.getAttribute('aria-busy') === 'true' ? setTimeout(attendre, 1) : requestAnimationFrame(() => setTimeout(() => fini(performance.now() - ev.timeStamp)));
          setTimeout(attendre);
        },
        { capture: true, once: true },
      ),
    );
  }, type);

// 10,000 lines of inserer, run once: a fine step back from the end is the
// last command's last step, its line marked and in view, shown within a
// tenth of a second; so is the last step again, from the first (Fin).
page_test('Page.StepsIntoTheLastCommandOfALongScriptWithinATenthOfASecond', async (h, t) => {
  let x = 20261225;
  let text = '';
  for (let i = 0; i < 10000; i++) {
    x = (Math.imul(x, 1103515245) + 12345) | 0;
    text += `inserer ${x}\n`;
  }
  const page = await h.open();
  await run(page, text);
  const want = native(text);
  assert.deepEqual(await page.$$eval(['#cardinal', '#hauteur'].join(','), (v) => v.map((e) => e.textContent)), [want.size, want.height]);
  const steps = native_steps(text, 10000).length;
  const times = [];
  for (let k = 0; k < 3; k++) {
    if (k > 0) await after_step(page, () => page.click('#premier'));
    assert.equal((await stop(page)).pas.startsWith('ligne 10000,'), false);
    await time_next(page, k === 0 ? 'keydown' : 'click');
    await after_step(page, () => (k === 0 ? press(page, 'F8', true) : page.click('#dernier')));
    times.push(await page.evaluate(() => window.temps));
    const s = await stop(page);
    assert.equal(s.pas, `ligne 10000, pas ${steps} / ${steps}`);
    assert.deepEqual([s.fichier, s.ligne === null], ['tree.cpp', false]);
    assert.equal(await page.$eval('#numeros .courante', (e) => e.textContent), '\u25B6 10000\n');
    const mark = await page.evaluate(() => {
      const [m, e] = ['marque', 'editeur'].map((id) => document.getElementById(id).getBoundingClientRect());
      return m.top >= e.top && m.bottom <= e.bottom;
    });
    assert.ok(mark, 'the marked line is in view');
  }
  const median = [...times].sort((a, b) => a - b)[1];
  t.diagnostic(`into line 10000: Maj+F8 ${times[0].toFixed(1)} ms, Fin ${times[1].toFixed(1)} and ${times[2].toFixed(1)} ms`);
  assert.ok(median < 100, `${median} ms`);
  await page.close();
});

// Lecture from the end of the last command, after it, plays from the
// first step again, as it does from the last step.
page_test('Page.PlaysFromTheBeginningAgainFromAfterTheLastCommand', async (h) => {
  const text = 'inserer 2 1\ncardinal\n';
  const page = await h.open(address(text));
  await after_step(page, () => page.click('#dernier'));
  await after_step(page, () => page.click('#commande-suivante'));
  assert.equal((await stop(page)).pas, 'ligne 2, après la commande');
  await page.select('#vitesse', '400');
  await page.click('#lecture');
  await page.waitForFunction((t) => document.getElementById('pas').textContent === t, { timeout: 5000 }, `ligne 1, pas 1 / ${native_steps(text, 1).length}`);
  await page.click('#lecture');
  await page.close();
});

// A line that calls nothing of the module is one stop, even when the page
// reaches it before it counts the run's stops: a run that leaves the tree
// empty looks at once for a tree to show, from its first line.
page_test('Page.CountsALineWithoutStepsAsOneStop', async (h) => {
  const text = 'ecrire debut\ninserer 1\nvider\n';
  const counts = command_lines(text).map((l) => Math.max(1, native_steps(text, l).length));
  assert.equal(counts[0], 1);
  const total = counts.reduce((a, b) => a + b, 0);
  const page = await h.open(address(text));
  await page.waitForFunction((n) => Number(document.getElementById('curseur').max) === n - 1, { timeout: 5000 }, total);
  await after_step(page, () =>
    page.$eval(
      '#curseur',
      (e, v) => {
        e.value = String(v);
        e.dispatchEvent(new Event('input', { bubbles: true }));
      },
      total - 1,
    ),
  );
  assert.equal((await stop(page)).pas, `ligne 3, pas ${counts[2]} / ${counts[2]}`);
  await page.close();
});

// Space on a focused button presses that button alone: on Pas suivant it
// moves one step and plays nothing; on Lecture it plays, then pauses.
page_test('Page.SpaceOnAFocusedButtonPressesItAlone', async (h) => {
  const text = 'inserer 5 3 8\nchemin 3\n';
  const first = `ligne 1, pas 1 / ${native_steps(text, 1).length}`;
  const page = await h.open(address(text));
  await page.focus('#suivant');
  await after_step(page, () => page.keyboard.press('Space'));
  assert.equal((await stop(page)).pas, first);
  await new Promise((r) => setTimeout(r, 600));
  await idle(page);
  assert.equal(await page.$eval('#lecture', (e) => e.getAttribute('aria-pressed')), 'false');
  assert.equal((await stop(page)).pas, first);
  await page.focus('#lecture');
  await page.keyboard.press('Space');
  assert.equal(await page.$eval('#lecture', (e) => e.getAttribute('aria-pressed')), 'true');
  await page.keyboard.press('Space');
  assert.equal(await page.$eval('#lecture', (e) => e.getAttribute('aria-pressed')), 'false');
  await page.close();
});

// After a command, the scrubber stands on that command's last stop.
page_test('Page.PutsTheScrubberOnACommandsLastStopAfterIt', async (h) => {
  const text = 'inserer 5 3 8\nchemin 3\n';
  const counts = command_lines(text).map((l) => Math.max(1, native_steps(text, l).length));
  const total = counts.reduce((a, b) => a + b, 0);
  const page = await h.open(address(text));
  await page.waitForFunction((n) => Number(document.getElementById('curseur').max) === n - 1, {}, total);
  await after_step(page, () => page.click('#commande-suivante'));
  assert.equal((await stop(page)).pas, 'ligne 1, après la commande');
  assert.equal(await page.$eval('#curseur', (e) => e.value), String(counts[0] - 1));
  await after_step(page, () => page.click('#commande-suivante'));
  assert.equal(await page.$eval('#curseur', (e) => e.value), String(total - 1));
  await page.close();
});
