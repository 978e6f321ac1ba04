// The page as a learner uses it, in Debian's Chromium driven by
// puppeteer-core: typing, clicking and keys; what it shows against what
// build/arbre-script writes for the same script.
//   ARBREB_PAGE=<page.html> ARBREB_SCRIPT_PROGRAM=<arbre-script> ARBREB_SOURCE_DIR=<dir> node --test test_page.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { launch } from './browser.mjs';

const page_path = process.env.ARBREB_PAGE;
const program = process.env.ARBREB_SCRIPT_PROGRAM;
const source = process.env.ARBREB_SOURCE_DIR;
const page_url = pathToFileURL(page_path).href;
const transcript = readFileSync(join(source, 'tests/data/transcript.txt'), 'utf8');
const demonstration = readFileSync(join(source, 'examples/demonstration.txt'), 'utf8');

// Every temporary folder of the tests, Chromium's included, in one that
// goes at the end.
const scratch = mkdtempSync(join(tmpdir(), 'arbre-page-tests-'));
let browser;
const requests = []; // every request that any page of the tests made
before(async () => {
  browser = await launch([], scratch);
});
after(async () => {
  await browser.close();
  rmSync(scratch, { recursive: true, force: true });
});

// Opens url in a new tab, once its first run has ended; each tab in a
// context of its own, with its own storage, unless context is given.
async function open(url = page_url, viewport = { width: 1400, height: 900 }, b = browser, context = null) {
  const page = await (context ?? (await b.createBrowserContext())).newPage();
  const errors = [];
  page.on('request', (r) => requests.push(r.url()));
  page.on('pageerror', (e) => errors.push(e));
  page.errors = errors;
  // A person taps what the screen shows: a pane out of view is drawn only
  // once it comes into view, and only then does a tap reach its controls.
  const click = page.click.bind(page);
  page.click = async (selector, options) => {
    await page.$eval(selector, (e) => e.scrollIntoView({ block: 'nearest' }));
    await page.waitForFunction((s) => {
      const e = document.querySelector(s);
      return !e.checkVisibility() || e.checkVisibility({ contentVisibilityAuto: true });
    }, {}, selector);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    return click(selector, options);
  };
  await page.setViewport(viewport);
  await page.goto(url);
  await page.waitForFunction(() => Number(document.body.dataset.execution) >= 1);
  return page;
}

const runs = (page) => page.$eval('body', (b) => Number(b.dataset.execution));

// Reloads page, and waits for its first run.
async function reload(page) {
  await page.reload();
  await page.waitForFunction(() => Number(document.body.dataset.execution) >= 1);
}

// Waits for the run that action starts.
async function after_run(page, action) {
  const n = await runs(page);
  await action();
  await page.waitForFunction((k) => Number(document.body.dataset.execution) > k, {}, n);
}

// Puts text in the editor: typed when short, pasted when long.
const stops = (page) => page.$eval('body', (b) => Number(b.dataset.pas ?? 0));

// Waits for the stop that action moves to.
async function after_step(page, action) {
  const n = await stops(page);
  await action();
  await page.waitForFunction((k) => Number(document.body.dataset.pas) > k, {}, n);
}

// Presses key, with Shift when shift.
async function press(page, key, shift = false) {
  if (shift) await page.keyboard.down('Shift');
  await page.keyboard.press(key);
  if (shift) await page.keyboard.up('Shift');
}

// What the current stop shows: #pas, the marked line of #code, the nodes
// marked ici, the story, the calls in progress.
const stop = (page) =>
  page.evaluate(() => {
    const l = document.querySelector('#code [aria-current="step"]');
    return {
      pas: document.getElementById('pas').textContent,
      fichier: l?.dataset.fichier ?? null,
      ligne: l === null ? null : Number(l.dataset.ligne),
      code: l?.querySelector('code').textContent ?? null,
      marked: document.querySelectorAll('#code [aria-current]').length,
      ici: [...document.querySelectorAll('#dessin g.noeud.ici')].map((g) => g.dataset.element),
      story: document.getElementById('recit').textContent,
      calls: [...document.querySelectorAll('#pile li')].map((li) => li.textContent),
    };
  });

async function write(page, text) {
  await page.$eval('#editeur', (e) => {
    e.value = '';
    e.focus();
  });
  if (text.length < 400) await page.type('#editeur', text);
  else
    await page.$eval(
      '#editeur',
      (e, t) => {
        e.value = t;
        e.dispatchEvent(new Event('input'));
      },
      text,
    );
}

async function run(page, text) {
  await write(page, text);
  await after_run(page, () => page.click('#executer'));
}

// What the page shows: the output without the problem lines, the problem
// lines, the status, the size and the height.
function shown(page) {
  return page.evaluate(() => {
    const sortie = document.getElementById('sortie');
    let out = '';
    const problems = [];
    for (const n of sortie.childNodes)
      if (n.nodeType === Node.ELEMENT_NODE && n.classList.contains('probleme')) problems.push(n.textContent);
      else out += n.textContent;
    const text = (id) => document.getElementById(id).textContent;
    return { all: sortie.textContent, out, problems: problems.join(''), status: text('statut'), size: text('cardinal'), height: text('hauteur') };
  });
}

// What build/arbre-script writes for text, its problems named as the page
// names them.
function native(text, args = []) {
  const r = spawnSync(program, [...args, '-'], { input: text, encoding: 'utf8', maxBuffer: 1 << 28 });
  const size = spawnSync(program, ['-'], { input: `${text}\ncardinal\nhauteur\n`, encoding: 'utf8', maxBuffer: 1 << 28 });
  const [, s, h] = /cardinal: (\d+)\nhauteur: (\d+)\n$/.exec(size.stdout);
  return { out: r.stdout, problems: r.stderr.replace(/^-:/gm, 'script:'), status: String(r.status), size: s, height: h };
}

async function same_as_native(page, text, args = []) {
  const got = await shown(page);
  const want = native(text, args);
  assert.equal(got.out, want.out);
  assert.equal(got.problems, want.problems);
  assert.equal(got.status, want.status);
  assert.equal(got.size, want.size);
  assert.equal(got.height, want.height);
}

// A small seeded generator, so that a failing script can be made again.
function generator(seed) {
  let s = seed >>> 0;
  return (n) => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s % n;
  };
}

function random_script(seed) {
  const below = generator(seed);
  const element = () => String(below(60) - 10);
  const forms = [
    () => `inserer ${element()} ${element()} ${element()}`,
    () => `supprimer ${element()}`,
    () => `rotation_droite ${element()}`,
    () => `rotation_gauche ${element()}`,
    () => `rechercher ${element()}`,
    () => `chemin ${element()}`,
    () => `predecesseur ${element()}`,
    () => ['minimum', 'maximum', 'cardinal', 'hauteur', 'afficher', 'vider'][below(6)],
    () => ['parcours_infixe', 'parcours_prefixe', 'parcours_postfixe', 'parcours_largeur'][below(4)],
    () => `hasard ${1 + below(20)} ${below(1000)}`,
    () => `ecrire etape ${below(100)} # note`,
    () => '# un commentaire',
  ];
  const lines = [];
  for (let i = 0; i < 60; i++) lines.push(forms[below(forms.length)]());
  return `${lines.join('\n')}\n`;
}

test('Page.OpensOnTheDemonstrationByteForByte', async (t) => {
  const page = await open();
  const s = await shown(page);
  assert.equal(s.all, transcript);
  assert.deepEqual([s.status, s.size, s.height], ['0', '0', '0']);
  assert.equal(await page.$eval('#editeur', (e) => e.value), demonstration);
  const times = await page.$eval('body', (b) => ({ ready: Number(b.dataset.pretMs), run: Number(b.dataset.dureeMs) }));
  t.diagnostic(`page ${statSync(page_path).size} bytes; ready in ${times.ready.toFixed(1)} ms; demonstration run in ${times.run.toFixed(1)} ms`);
  assert.ok(times.run < 50, `the demonstration ran in ${times.run} ms`);
  // The first view shows a tree, not the empty one that the script ends with.
  assert.ok((await page.$$('#dessin g.noeud')).length > 0);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('Page.RunsRandomScriptsAsTheProgramDoes', async () => {
  const page = await open();
  for (const seed of [1, 2, 3, 4, 5]) {
    const text = random_script(seed);
    await run(page, text);
    await same_as_native(page, text);
  }
  await page.close();
});

// The page has no files: an empty script is read from memory like any other.
test('Page.RunsTheEmptyAndTheShortestScriptsAsTheProgramDoes', async () => {
  const page = await open();
  for (const text of ['', '\n', 'cardinal', 'inserer 1']) {
    await run(page, text);
    await same_as_native(page, text);
    assert.equal(await page.$eval('#statut-mots', (e) => e.textContent), "chaque ligne s'est exécutée", JSON.stringify(text));
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('Page.TakesTheStepsOptionAsACheckbox', async () => {
  const page = await open();
  await after_run(page, () => page.click('#etapes'));
  await same_as_native(page, demonstration, ['-e']);
  await run(page, 'hasard 10 42\nchemin 42\n');
  await same_as_native(page, 'hasard 10 42\nchemin 42\n', ['-e']);
  await page.close();
});

test('Page.ShowsEachProblemInItsPlaceWithALinkToItsLine', async () => {
  const page = await open();
  const text = 'inserer 3 1\nafficher\nfoo 2\nsupprimer 9\ninserer zz\nafficher\n';
  await run(page, text);
  await same_as_native(page, text);
  const s = await shown(page);
  assert.equal(s.status, '2');
  // In order: the first picture, the three problems, the second picture.
  const order = s.all.indexOf('script:3:') > s.all.indexOf(' 3 \n') && s.all.lastIndexOf('Affichage') > s.all.indexOf('script:5:');
  assert.ok(order, s.all);
  assert.equal(await page.$$eval('#sortie a.probleme', (v) => v.length), 3);
  assert.equal(await page.$eval('#statut-mots', (e) => e.textContent), 'une ligne est mal formée');
  // Reached with the keyboard alone, the link takes the editor to line 4.
  await page.focus('#sortie a.probleme:nth-of-type(2)');
  await page.keyboard.press('Enter');
  const selected = await page.$eval('#editeur', (e) => [document.activeElement === e, e.value.slice(e.selectionStart, e.selectionEnd)]);
  assert.deepEqual(selected, [true, 'supprimer 9']);
  assert.equal(await page.$eval('#numeros .courante', (e) => e.textContent), '\u25B6 4\n');
  await page.close();
});

test('Page.StepsThroughTheDemonstrationCommandByCommandWithKeysAndButtons', async () => {
  const page = await open();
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

test('Page.OpensTheScriptThatItsAddressCarries', async () => {
  const page = await open();
  const text = 'ecrire Arbre de Noel \u00e9\u00e8 \u{1F332}\ninserer 8 3 10\nchemin 10\nafficher\necrire ?>~ \u00ff\u00fe?\n';
  await run(page, text);
  await page.click('#partager');
  const link = await page.$eval('#lien', (e) => e.value);
  assert.match(link, /^file:.*#script=[A-Za-z0-9_-]+$/);
  assert.ok(link.includes('-') && link.includes('_'), "the script's base64url uses both of its own digits");
  const again = await open(link);
  assert.equal(await again.$eval('#editeur', (e) => e.value), text);
  await same_as_native(again, text);
  // Padding is optional.
  const padded = await open(`${page_url}#script=${Buffer.from('cardinal\n').toString('base64url')}==`);
  assert.equal((await shown(padded)).all, 'cardinal: 0\n');
  await Promise.all([page.close(), again.close(), padded.close()]);
});

const address = (text) => `${page_url}#script=${Buffer.from(text).toString('base64url')}`;

test('Page.LoadsAndRunsASecondAddressPastedInTheSameTab', async () => {
  const page = await open(address('inserer 2 1\ncardinal\n'));
  assert.equal((await shown(page)).all, 'cardinal: 2\n');
  const text = 'inserer 8 3\nchemin 3\n';
  await after_run(page, () => page.goto(address(text)));
  assert.equal(await page.$eval('#editeur', (e) => e.value), text);
  await same_as_native(page, text);
  await page.close();
});

test('Page.SaysWhenItsAddressCarriesNoReadableScript', async () => {
  const cases = [
    ['#script=inserer@1', "ce n'est pas du base64url"],
    ['#script=QUJDR', "ce n'est pas du base64url"], // a length that base64 never has
    [`#script=${Buffer.from([0x69, 0xff, 0xfe, 0x0a]).toString('base64url')}`, "ses octets ne sont pas de l'UTF-8"],
  ];
  for (const [hash, why] of cases) {
    const page = await open(`${page_url}${hash}`);
    const s = await shown(page);
    assert.equal(s.all, `L'adresse de la page ne porte pas un script lisible (${why}) : ${hash}. Rien n'a été exécuté.`);
    assert.equal(await page.$eval('#statut-mots', (e) => e.textContent), 'échec');
    // The editor holds the demonstration, not run.
    assert.equal(await page.$eval('#editeur', (e) => e.value), demonstration);
    if (hash === cases[0][0]) await page.screenshot({ path: join(dirname(page_path), 'bad_address.png') });
    await page.close();
  }
});

test('Page.KeepsTheLearnersTextAcrossAReload', async () => {
  const context = await browser.createBrowserContext();
  const page = await open(page_url, undefined, browser, context);
  const text = 'inserer 4 2 6\n# a moi\nhauteur\n';
  await write(page, text);
  await reload(page);
  assert.equal(await page.$eval('#editeur', (e) => e.value), text);
  assert.equal((await shown(page)).all, 'hauteur: 2\n');
  assert.equal(await page.$eval('#exemples', (e) => e.selectedOptions[0].textContent), '(votre script)');
  // An address that carries a script wins over the kept text, and leaves it kept.
  const shared = await open(address('cardinal\n'), undefined, browser, context);
  assert.equal(await shared.$eval('#editeur', (e) => e.value), 'cardinal\n');
  const again = await open(page_url, undefined, browser, context);
  assert.equal(await again.$eval('#editeur', (e) => e.value), text);
  // A chosen example is kept too.
  await after_run(again, () => again.select('#exemples', 'sorted_chain.txt'));
  await reload(again);
  assert.equal(await again.$eval('#exemples', (e) => e.value), 'sorted_chain.txt');
  await context.close();
});

// The output's pane, out of view while the script runs, shows the end of
// what was written once it is scrolled to.
test('Page.ShowsTheEndOfTheOutputWhenItsPaneComesIntoView', async () => {
  const page = await open(page_url, { width: 390, height: 844 });
  await run(page, 'hasard 60 1\nafficher\nafficher\nparcours_infixe\n');
  const at_end = (e) => e.scrollHeight > e.clientHeight && e.scrollTop + e.clientHeight >= e.scrollHeight - 2;
  await page.evaluate(() => window.scrollTo(0, 0));
  assert.equal(await page.$eval('#sortie', (e) => e.checkVisibility({ contentVisibilityAuto: true })), false, 'out of view, not laid out');
  await page.$eval('#sortie', (e) => e.scrollIntoView());
  await page.waitForFunction(at_end, {}, await page.$('#sortie'));
  await page.close();
});

test('Page.CopiesTheWholeOutputAndScrollsWideLinesInsideItsPane', async () => {
  const page = await open(page_url, { width: 420, height: 900 });
  let chain = '';
  for (let i = 1; i <= 40; i++) chain += `inserer ${i}\n`;
  const text = `${chain}afficher\n${'x'.repeat(60)} 1\n`;
  await run(page, text);
  await page.evaluate(() => {
    navigator.clipboard.writeText = async (t) => {
      window.copied_text = t;
    };
  });
  await page.click('#copier');
  await page.waitForFunction(() => window.copied_text !== undefined);
  const s = await shown(page);
  assert.equal(await page.evaluate(() => window.copied_text), s.all);
  assert.equal(await page.$eval('#copie', (e) => e.textContent), 'Sortie copiée.');
  const sizes = await page.evaluate(() => {
    const sortie = document.getElementById('sortie');
    const probleme = sortie.querySelector('.probleme');
    return {
      scrolls: sortie.scrollWidth > sortie.clientWidth,
      page_wide: document.documentElement.scrollWidth > window.innerWidth,
      wrapped_lines: probleme.getClientRects().length,
      within: probleme.getBoundingClientRect().right <= sortie.getBoundingClientRect().right,
    };
  });
  assert.deepEqual(sizes, { scrolls: true, page_wide: false, wrapped_lines: sizes.wrapped_lines, within: true });
  assert.ok(sizes.wrapped_lines >= 2, 'the problem line wraps');
  await page.close();
});

// Every control reached with Tab shows its whole focus ring: none is
// clipped by a box around it.
test('Page.ShowsAWholeFocusRingOnEveryControl', async () => {
  const page = await open(`${page_url}#exercices=3`);
  await run(page, 'foo\ninserer 1\n');
  await page.type('#reponse', '1');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => Number(document.body.dataset.verifications) >= 1);
  // The drawings at rest: a node that still slides is not where its ring is.
  await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished)));
  await page.evaluate(() => document.activeElement.blur());
  const seen = new Set();
  for (let i = 0; i < 50; i++) {
    await page.keyboard.press('Tab');
    const ring = await page.evaluate(() => {
      const e = document.activeElement;
      if (e === document.body) return null;
      const style = getComputedStyle(e);
      const width = parseFloat(style.outlineWidth);
      const out = width + parseFloat(style.outlineOffset);
      const r = e.getBoundingClientRect();
      const box = { left: r.left - out, top: r.top - out, right: r.right + out, bottom: r.bottom + out };
      const clipped = [];
      // A box clips what overflows it, and so does a pane that is drawn only
      // in view (it contains its paint).
      for (let a = e.parentElement; a !== null; a = a.parentElement) {
        const s = getComputedStyle(a);
        if (s.overflowX === 'visible' && s.overflowY === 'visible' && s.contentVisibility !== 'auto' && !/paint|content|strict/.test(s.contain)) continue;
        const c = a.getBoundingClientRect();
        const inner = { left: c.left + a.clientLeft, top: c.top + a.clientTop };
        inner.right = inner.left + a.clientWidth;
        inner.bottom = inner.top + a.clientHeight;
        if (box.left < inner.left - 0.5 || box.top < inner.top - 0.5 || box.right > inner.right + 0.5 || box.bottom > inner.bottom + 0.5)
          clipped.push(a.id || a.tagName);
      }
      return { id: e.id || e.className, style: style.outlineStyle, width, clipped };
    });
    if (ring === null) continue;
    seen.add(ring.id);
    assert.notEqual(ring.style, 'none', ring.id);
    assert.ok(ring.width >= 2, ring.id);
    assert.deepEqual(ring.clipped, [], ring.id);
    if (ring.id === 'editeur') await page.screenshot({ path: join(dirname(page_path), 'focus_editor.png') });
    if (ring.id === 'sortie') await page.screenshot({ path: join(dirname(page_path), 'focus_output.png') });
  }
  // One node of each drawing, whatever the sheet's trees.
  for (const drawing of ['exercice-n-', 'dessin-n-'])
    assert.ok([...seen].some((id) => id.startsWith(drawing)), `a node of ${drawing} reached with Tab`);
  for (const id of ['graine', 'commencer', 'exercice', 'reponse', 'verifier', 'solution', 'exercice-suivant', 'terminer', 'construire', 'exemples', 'editeur', 'executer', 'precedent', 'suivant', 'commande-suivante', 'curseur', 'zoom', 'code', 'etapes', 'partager', 'lien', 'copier', 'sortie', 'probleme'])
    assert.ok(seen.has(id), `${id} reached with Tab`);
  await page.close();
});

test('Page.SpeaksFrenchWithItsAccentsAndMarksItsEnglish', async () => {
  const page = await open();
  // The help comes once the first view is ready.
  await page.waitForFunction(() => document.body.dataset.aide === 'prete');
  assert.ok((await page.$$('#commandes tbody tr')).length >= 20);
  const words = await page.evaluate(() => ({
    buttons: [...document.querySelectorAll('button')].map((b) => b.textContent),
    live: document.getElementById('etat').getAttribute('aria-live'),
    english: [...document.querySelectorAll('#glossaire tbody tr')].map((tr) => tr.cells[1].lang),
    status: document.getElementById('statut-mots').textContent,
    menu: [...document.getElementById('exemples').options].map((o) => [o.value, o.textContent]),
  }));
  assert.deepEqual(words.buttons, [
    'Commencer les exercices',
    'Vérifier',
    'Montrer la solution',
    'Exercice précédent',
    'Exercice suivant',
    'Terminer la feuille',
    'Passer la construction',
    'aucun',
    'Pas précédent',
    'Pas suivant',
    'Lecture',
    'Passer les pas',
    'Nouvelle graine',
    'Exécuter',
    'Copier le lien du script',
    'Début',
    'Commande précédente',
    'Pas précédent',
    'Pas suivant',
    'Commande suivante',
    'Fin',
    'Lecture',
    'Télécharger .svg',
    'Télécharger .tex',
    'Copier la sortie',
    'Lire la sortie en texte',
  ]);
  // The status is not read out at every step.
  assert.equal(words.live, null);
  assert.ok(words.english.length > 20);
  assert.deepEqual([...new Set(words.english)], ['en']);
  assert.equal(words.status, "chaque ligne s'est exécutée");
  // Each example under the title of its first line.
  const examples = readdirSync(join(source, 'examples')).filter((n) => n.endsWith('.txt'));
  assert.equal(words.menu.length, examples.length);
  for (const [file, title] of words.menu) {
    const first = readFileSync(join(source, 'examples', file), 'utf8').split('\n')[0];
    assert.equal(`# ${title}`, first, file);
  }
  await page.close();
});

// The last drawing that build/arbre-script -d writes for text and a final
// "afficher": the tree at the end of text, as the program lays it out.
function native_drawing(text, extension = '.svg') {
  const folder = mkdtempSync(join(scratch, 'arbre-dessins-'));
  spawnSync(program, ['-d', folder, '-'], { input: `${text}\nafficher\n`, encoding: 'utf8' });
  const last = readdirSync(folder).filter((n) => n.endsWith(extension)).sort().pop();
  return readFileSync(join(folder, last), 'utf8');
}

// What decides a drawing: each node's element and place, each link.
function geometry(svg_text) {
  const nodes = [...svg_text.matchAll(/<g class="noeud[^"]*" data-element="(-?\d+)" transform="([^"]+)"/g)].map((m) => `${m[1]}@${m[2]}`);
  const links = [...svg_text.matchAll(/data-parent="(-?\d+)" data-enfant="(-?\d+)"/g)].map((m) => `${m[1]}-${m[2]}`);
  return { nodes: nodes.sort(), links: links.sort() };
}

// The drawing in the page, without the removed nodes that still fade.
const shown_drawing = (page) =>
  page.$eval('#dessin', (d) => {
    const svg = d.querySelector('svg')?.cloneNode(true);
    if (svg === undefined) return '';
    for (const gone of svg.querySelectorAll('.parti')) gone.remove();
    return new XMLSerializer().serializeToString(svg);
  });

test('Page.DrawsTheTreeAfterEachStepAsTheProgramLaysItOut', async () => {
  for (const lesson of ['search_path.txt', 'removal_two_children.txt', 'rotations_undone.txt']) {
    const text = readFileSync(join(source, 'examples', lesson), 'utf8');
    const page = await open(address(text));
    assert.deepEqual(geometry(await shown_drawing(page)), geometry(native_drawing(text)), lesson);
    const lines = text.split('\n');
    const commands = lines.flatMap((l, i) => (l !== '' && !l.startsWith('#') ? [i] : []));
    for (const line of commands) {
      await after_step(page, () => page.click('#commande-suivante'));
      const cut = lines.slice(0, line + 1).join('\n');
      assert.deepEqual(geometry(await shown_drawing(page)), geometry(native_drawing(cut)), `${lesson}: ${lines[line]}`);
      // The story starts with the command and its element; an ecrire line
      // tells its text.
      const story = await page.$eval('#recit', (e) => e.textContent);
      const [name, element] = lines[line].split(' ');
      if (name === 'ecrire') assert.equal(story, lines[line].slice(7));
      else assert.ok(story.startsWith(name === 'inserer' && lines[line].split(' ').length > 2 ? name : `${name}${element === undefined ? '' : ` ${element}`}`), `${lines[line]}: ${story}`);
    }
    await page.close();
  }
});

test('Page.MarksAndTellsWhatAStepCompared', async () => {
  const text = 'inserer 50 20 80 10 30 25 35\nchemin 25\ninserer 27\nsupprimer 20\nchemin 99\n';
  const page = await open(address(text));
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
    'inserer: 7 elements inseres.',
    'chemin 25: 25 < 50, a gauche; 25 > 20, a droite; 25 < 30, a gauche; 25 trouve.',
    'inserer 27: 27 < 50, a gauche; 27 > 20, a droite; 27 < 30, a gauche; 27 > 25, a droite; 27 insere.',
    'supprimer 20: 20 < 50, a gauche; 20 trouve; deux enfants: 20 prend 10, son predecesseur, dont le noeud s\'en va.',
    'chemin 99: 99 > 50, a droite; 99 > 80, a droite; 99 absent: aucun.',
  ]);
  // The search path of chemin 25 is what the program writes for it.
  const path = native('inserer 50 20 80 10 30 25 35\nchemin 25\n').out.replace('chemin 25: ', '').trim().split(' ');
  assert.deepEqual(steps[1].touched, path.sort((a, b) => a - b));
  assert.deepEqual(steps[2].touched, ['20', '25', '27', '30', '50']);
  assert.deepEqual(steps[3].touched, ['10', '50']);
  assert.ok(steps.every((s) => s.thick));
  // Read aloud as it changes.
  assert.equal(await page.$eval('#recit', (e) => e.getAttribute('aria-live')), 'polite');
  await page.close();
});

test('Page.MovesTheNodesUnlessTheReaderAsksForLessMotion', async () => {
  const text = 'inserer 4 2 6 1 3\nrotation_droite 4\ninserer 9\n';
  for (const reduce of [false, true]) {
    const page = await open(address(text));
    if (reduce) await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    await after_step(page, () => page.click('#commande-suivante'));
    const moving = [];
    for (let k = 0; k < 2; k++) {
      await after_step(page, () => page.click('#commande-suivante'));
      moving.push(await page.evaluate(() => document.getAnimations().length));
    }
    if (reduce) assert.deepEqual(moving, [0, 0]);
    else assert.ok(moving.every((n) => n > 0), JSON.stringify(moving));
    await page.close();
  }
});

// The nodes of the drawing mid-way through their animations (paused at
// 250 of 500 ms), then at rest: each one's centre and opacity, by element.
const motion = (page) =>
  page.evaluate(async () => {
    const nodes = () =>
      [...document.querySelectorAll('#dessin g.noeud')].map((g) => {
        const b = g.getBoundingClientRect();
        return { e: g.dataset.element, x: (b.left + b.right) / 2, y: (b.top + b.bottom) / 2, opacity: Number(getComputedStyle(g).opacity), gone: g.classList.contains('parti') };
      });
    const running = document.getAnimations();
    for (const a of running) {
      a.pause();
      a.currentTime = 250;
    }
    const mid = nodes();
    for (const a of running) a.finish();
    // The finished animations' handlers run after this task.
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    return { count: running.length, mid, end: nodes() };
  });

// Between fine steps, moved nodes slide, new ones fade in, a removed one
// fades out as the only ghost; under reduced motion nothing moves.
test('Page.AnimatesTheFineStepsUnlessTheReaderAsksForLessMotion', async () => {
  const text = 'inserer 4 2 6 1 3\nrotation_droite 4\nsupprimer 1\ninserer 5\n';
  const total = command_lines(text).reduce((n, l) => n + Math.max(1, native_steps(text, l).length), 0);
  for (const reduce of [false, true]) {
    const page = await open(address(text));
    if (reduce) await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    await after_step(page, () => page.click('#premier'));
    let before = (await motion(page)).end;
    const seen = { slid: 0, faded_in: 0, faded_out: 0, animations: 0 };
    for (let k = 1; k < total; k++) {
      await after_step(page, () => page.click('#suivant'));
      const m = await motion(page);
      seen.animations += m.count;
      const unique = (v) => new Map(v.filter((n) => !n.gone).map((n) => [n.e, n]));
      const old = unique(before);
      const now = unique(m.end);
      const mid = unique(m.mid);
      const ghosts = m.mid.filter((n) => n.gone);
      if (reduce) {
        assert.equal(m.count, 0, `step ${k + 1}`);
        assert.deepEqual(ghosts, [], `step ${k + 1}`);
      }
      for (const [e, n] of now) {
        const o = old.get(e);
        if (o === undefined) {
          // A new node: half faded in.
          if (!reduce) assert.ok(mid.get(e).opacity > 0.05 && mid.get(e).opacity < 0.95, `step ${k + 1}: ${e} appears at once`);
          seen.faded_in++;
        } else if (Math.hypot(o.x - n.x, o.y - n.y) > 2) {
          // A moved node: mid-way, not at either end.
          const h = mid.get(e);
          const d = (a, b) => Math.hypot(a.x - b.x, a.y - b.y);
          if (!reduce) assert.ok(d(h, o) > 1 && d(h, n) > 1, `step ${k + 1}: ${e} jumps`);
          else assert.ok(d(h, n) < 0.5, `step ${k + 1}: ${e} moves`);
          seen.slid++;
        }
      }
      // Only removed nodes are cloned, and they fade.
      for (const g of ghosts) {
        assert.ok(!now.has(g.e) && old.has(g.e), `step ${k + 1}: ${g.e} kept and cloned`);
        assert.ok(g.opacity > 0.05 && g.opacity < 0.95, `step ${k + 1}: ${g.e} stays opaque`);
        seen.faded_out++;
      }
      assert.equal(m.end.filter((n) => n.gone).length, 0, `step ${k + 1}: a ghost stays`);
      for (const e of old.keys()) if (!now.has(e) && !reduce) assert.ok(ghosts.some((g) => g.e === e), `step ${k + 1}: ${e} vanishes`);
      before = m.end;
    }
    if (!reduce) {
      assert.ok(seen.slid >= 3 && seen.faded_in >= 5 && seen.faded_out >= 1, JSON.stringify(seen));
    } else assert.equal(seen.animations, 0);
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});

// A screen reader hears the step, and finds the line that runs.
test('Page.NamesTheCurrentLineAndTellsTheStepToAScreenReader', async () => {
  const text = 'inserer 8 3 10\nchemin 3\n';
  const page = await open(address(text));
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
  assert.deepEqual(live, [['a-placer', 'polite'], ['exercice-recit', 'polite'], ['recit', 'polite'], ['verdict', 'polite']]);
  assert.equal(await page.$eval('#pas', (e) => e.closest('[aria-live]')), null);
  await page.close();
});

// On a phone, the step controls and the drawing are in view together.
test('Page.KeepsTheStepControlsBesideTheDrawingOnAPhone', async () => {
  const page = await open(page_url, { width: 390, height: 844, isMobile: true, hasTouch: true });
  for (let k = 0; k < 12; k++) await after_step(page, () => page.tap('#suivant'));
  await page.$eval('#panneau-pas', (e) => e.scrollIntoView({ block: 'start' }));
  const boxes = await page.evaluate(() =>
    ['premier', 'commande-precedente', 'precedent', 'suivant', 'commande-suivante', 'dernier', 'lecture', 'curseur', 'pas', 'dessin', 'recit'].map((id) => {
      const b = (id === 'dessin' ? document.querySelector('#dessin svg') : document.getElementById(id)).getBoundingClientRect();
      return { id, top: b.top, bottom: b.bottom, left: b.left, right: b.right };
    }),
  );
  for (const b of boxes) assert.ok(b.top >= 0 && b.left >= 0 && b.bottom <= 844 && b.right <= 390, JSON.stringify(b));
  // The drawing fits the pane's width.
  const fits = await page.$eval('#dessin', (d) => d.scrollWidth <= d.clientWidth);
  assert.ok(fits);
  await new Promise((r) => setTimeout(r, 600));
  await page.screenshot({ path: join(dirname(page_path), 'phone_steps.png') });
  // Scrolled on through the drawing, nothing covers it.
  for (const by of [100, 200, 300]) {
    await page.$eval('#panneau-pas', (e) => e.scrollIntoView({ block: 'start' }));
    await page.evaluate((y) => window.scrollBy(0, y), by);
    const covered = await page.evaluate(() => {
      const d = document.getElementById('dessin').getBoundingClientRect();
      const v = [];
      for (let x = d.left + 4; x < d.right - 4; x += 30)
        for (let y = Math.max(d.top, 0) + 4; y < Math.min(d.bottom, innerHeight) - 4; y += 30) {
          const e = document.elementFromPoint(x, y);
          if (e !== null && !e.closest('#dessin')) v.push(e.id || e.tagName);
        }
      return v;
    });
    assert.deepEqual(covered, [], `scrolled by ${by}`);
  }
  await page.close();
});

// A command of more than 10,000 steps shows the first 10,000 and says so.
test('Page.CutsAVeryLongCommand', async () => {
  let chain = '';
  for (let i = 1; i <= 150; i++) chain += `inserer ${i}\n`;
  const long = native_steps(`${chain}parcours_largeur\n`, 151).length;
  assert.ok(long > 10000);
  const page = await open(address(`${chain}parcours_largeur\nafficher\n`));
  await after_step(page, () => page.click('#dernier'));
  await after_step(page, () => page.click('#commande-precedente'));
  await after_step(page, () => page.click('#precedent'));
  assert.equal((await stop(page)).pas, `ligne 151, pas 10000 / 10000 (les 10000 premiers de ${long})`);
  await page.close();
});

test('Page.StepsInLessThanAFrameInATreeOf100Nodes', async (t) => {
  const page = await open(address('hasard 100 7\ninserer 1000 -5\nparcours_infixe\n'));
  await after_step(page, () => page.click('#commande-suivante'));
  const times = [];
  for (let k = 0; k < 60; k++) {
    await after_step(page, () => page.keyboard.press('F8'));
    if (k > 0) times.push(await page.$eval('body', (b) => Number(b.dataset.pasMs)));
  }
  assert.ok((await page.$$eval('#dessin g.noeud:not(.attente):not(.parti)', (v) => v.length)) >= 100);
  times.sort((a, b) => a - b);
  const median = times[times.length >> 1];
  t.diagnostic(`a fine step in a tree of 100 nodes: median ${median.toFixed(1)} ms, longest ${times.at(-1).toFixed(1)} ms`);
  assert.ok(median < 16, `${median} ms`);
  await page.close();
});

// The steps that build/arbre-script --pas LINE tells for the command of
// line (1-based) of text: its file and line, the element of its node
// ('' for none), the source line's text without leading blanks.
function native_steps(text, line) {
  const out = spawnSync(program, ['--pas', String(line), '-'], { input: text, encoding: 'utf8', maxBuffer: 1 << 28 }).stdout.split('\n');
  const i = out.findIndex((l) => l.startsWith(`Pas de la ligne ${line}: `));
  assert.ok(i >= 0, `no steps told for line ${line}`);
  const steps = [];
  for (const l of out.slice(i + 1)) {
    const m = /^ {2}([\w.]+):(\d+) \[(-?\d*)\] (.*)$/.exec(l);
    if (m === null) break;
    steps.push({ fichier: m[1], ligne: Number(m[2]), element: m[3], code: m[4] });
  }
  return steps;
}

const command_lines = (text) =>
  text.split('\n').flatMap((l, i) => (l.trim() !== '' && !l.trim().startsWith('#') ? [i + 1] : []));

// Every fine step of every line, with the buttons and the keys that a
// learner uses, is the program's own step: the line of code marked, its
// file and its text, and the node of the step.
test('Page.StepsThroughEachLinesFineStepsAsTheProgramTellsThem', async () => {
  const src = readFileSync(join(source, 'src/tree.cpp'), 'utf8').split('\n');
  for (const lesson of ['demonstration.txt', 'removal_two_children.txt', 'four_walks.txt']) {
    const text = readFileSync(join(source, 'examples', lesson), 'utf8');
    const page = await open(address(text));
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
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});

// #code holds the module's source as it was built: each line its file's
// exact line under its number, only the functions of the current command.
test('Page.ShowsTheModulesCodeLineForLine', async () => {
  const src = readFileSync(join(source, 'src/tree.cpp'), 'utf8').split('\n');
  const text = 'inserer 50 30 70 20 40\nsupprimer 30\nrotation_gauche 50\nparcours_postfixe\n';
  const page = await open(address(text));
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

test('Page.MovesByStepByCommandToTheEndsAndWithTheScrubber', async () => {
  const text = 'inserer 5 3 8\necrire entre deux\nchemin 3\n';
  const counts = command_lines(text).map((l) => Math.max(1, native_steps(text, l).length));
  const total = counts.reduce((a, b) => a + b, 0);
  const page = await open(address(text));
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
  const before = await stops(page);
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Space');
  await new Promise((r) => setTimeout(r, 200));
  assert.equal(await stops(page), before);
  assert.equal(await page.$eval('#lecture', (e) => e.getAttribute('aria-pressed')), 'false');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('Page.PlaysTheFineStepsFromTheBeginningAgainAndPauses', async () => {
  const text = 'inserer 2\ninserer 1\ncardinal\n';
  const lines = command_lines(text);
  const counts = lines.map((l) => Math.max(1, native_steps(text, l).length));
  const page = await open(address(text));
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

test('Page.DownloadsTheDrawingAsSvgAndTexWithoutARequest', async () => {
  const folder = mkdtempSync(join(scratch, 'arbre-telechargements-'));
  const page = await open(address('inserer 8 3 10 -2147483648\nafficher\n'));
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, browserContextId: page.browserContext().id });
  const before = requests.length;
  await page.click('#telecharger-svg');
  await page.click('#telecharger-tex');
  const arrived = (name) => existsSync(join(folder, name)) && statSync(join(folder, name)).size > 0;
  for (let i = 0; i < 100 && !(arrived('ligne-02-afficher.svg') && arrived('ligne-02-afficher.tex')); i++) await new Promise((r) => setTimeout(r, 100));
  const svg = readFileSync(join(folder, 'ligne-02-afficher.svg'), 'utf8');
  assert.deepEqual(geometry(svg), geometry(await shown_drawing(page)));
  assert.deepEqual(geometry(svg), geometry(native_drawing('inserer 8 3 10 -2147483648\n')));
  const tex = readFileSync(join(folder, 'ligne-02-afficher.tex'), 'utf8');
  assert.equal(tex, native_drawing('inserer 8 3 10 -2147483648\n', '.tex'));
  assert.deepEqual(requests.slice(before).filter((url) => !url.startsWith('blob:')), []);
  await page.close();
});

test('Page.ExposesTheDrawingAsATreeWithItsDescription', async () => {
  const page = await open(address('inserer 5 2 7\nsupprimer 7\n'));
  const tree = await page.accessibility.snapshot({ interestingOnly: true });
  const images = [];
  const walk = (n) => {
    if (n.role === 'tree') images.push(n);
    for (const c of n.children ?? []) walk(c);
  };
  walk(tree);
  assert.equal(images.length, 1, JSON.stringify(images));
  assert.equal(images[0].name, 'Affichage (supprimer 7)');
  assert.equal(images[0].description, 'Arbre binaire de recherche de 2 nœuds, racine 5. 5 : gauche 2, droite aucun. 2 : gauche aucun, droite aucun.');
  await page.close();
});

// The program's SVG files, read by the browser's XML parser, give back the
// tree whose pre-order walk the program writes, and open as pictures.
test('Page.TheProgramsSvgReadsBackAsItsTree', async () => {
  const page = await open();
  for (const seed of [1, 2, 3, 4, 5, 6]) {
    const text = `${random_script(seed)}afficher\nparcours_prefixe\n`;
    const out = spawnSync(program, ['-'], { input: text, encoding: 'utf8' }).stdout.trimEnd().split('\n');
    const preorder = out[out.length - 1].replace(' fin du parcours', '').trim().split(/ +/).filter((w) => w !== '');
    const svg = native_drawing(text);
    const read = await page.evaluate(async (svg_text) => {
      const doc = new DOMParser().parseFromString(svg_text, 'image/svg+xml');
      if (doc.querySelector('parsererror')) return { error: doc.querySelector('parsererror').textContent };
      const x = new Map();
      for (const g of doc.querySelectorAll('g.noeud')) x.set(g.dataset.element, Number(/translate\((\S+) /.exec(g.getAttribute('transform'))[1]));
      const children = new Map();
      const parents = new Set();
      for (const l of doc.querySelectorAll('.lien')) {
        const [p, c] = [l.dataset.parent, l.dataset.enfant];
        parents.add(c);
        const side = x.get(c) < x.get(p) ? 0 : 1;
        children.set(p, Object.assign(children.get(p) ?? [null, null], { [side]: c }));
      }
      const root = [...x.keys()].find((e) => !parents.has(e));
      const order = [];
      const visit = (e) => {
        if (e == null) return;
        order.push(e);
        const [g, d] = children.get(e) ?? [null, null];
        visit(g);
        visit(d);
      };
      visit(root);
      const img = new Image();
      img.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg_text)}`;
      await img.decode();
      return { order, width: img.naturalWidth, declared: Number(doc.documentElement.getAttribute('width')) };
    }, svg);
    assert.equal(read.error, undefined);
    assert.deepEqual(read.order, preorder, `seed ${seed}`);
    assert.equal(read.width, read.declared);
  }
  await page.close();
});

// The exercises of seed as build/arbre-script --exercices SEED --corrige
// writes them: each block as the sheet shows it, its script and command,
// and its answer.
function native_key(seed) {
  const lines = spawnSync(program, ['--exercices', String(seed), '--corrige'], { encoding: 'utf8' }).stdout.split('\n');
  const key = [];
  for (const line of lines)
    if (line.startsWith('Exercice ')) key.push({ lines: [line] });
    else if (line.startsWith('Réponse : ')) key.at(-1).answer = line.slice('Réponse : '.length);
    else if (line !== '' && key.length > 0) key.at(-1).lines.push(line);
  return key.map((e) => ({
    block: e.lines.join('\n'),
    script: `${e.lines.filter((l) => l.startsWith('    ')).map((l) => l.slice(4)).join('\n')}\n`,
    answer: e.answer,
  }));
}

const checks = (page) => page.$eval('body', (b) => Number(b.dataset.verifications ?? 0));

// Types answer in #reponse and checks it, by Enter or by the button.
async function answer(page, text, by_enter) {
  const n = await checks(page);
  await page.$eval('#reponse', (e) => (e.value = ''));
  await page.type('#reponse', text);
  if (by_enter) await page.keyboard.press('Enter');
  else await page.click('#verifier');
  await page.waitForFunction((k) => Number(document.body.dataset.verifications) > k, {}, n);
}

test('Page.GivesTheSheetsExercisesAndGradesEachAnswer', async () => {
  const key = native_key(2027);
  assert.equal(key.length, 10);
  // Without the build: each tree drawn at once, after its script.
  const page = await open(`${page_url}#exercices=2027&construire=non`);
  await page.waitForFunction(() => Number(document.body.dataset.exercices) >= 1);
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
    else assert.equal(verdict, `faux ; la réponse : ${e.answer.trimEnd()}`, `exercise ${k + 1}`);
    assert.equal(await page.$eval('#score', (x) => x.textContent), `score : ${right} / 10`);
    // The tree that the question is about, as the program lays it out.
    const drawn = await page.$eval('#dessin-exercice', (d) => new XMLSerializer().serializeToString(d.querySelector('svg')));
    assert.deepEqual(geometry(drawn), geometry(native_drawing(e.script)), `exercise ${k + 1}`);
    if (k === 1) {
      // Only the first answer counts.
      await answer(page, good, true);
      assert.equal(await page.$eval('#verdict', (x) => x.textContent), 'juste');
      assert.equal(await page.$eval('#score', (x) => x.textContent), 'score : 1 / 10');
    }
    if (k === 0) await page.screenshot({ path: join(dirname(page_path), 'exercises.png') });
    if (k < 9) {
      await page.click('#exercice-suivant');
      assert.equal(await page.$eval('#verdict', (x) => x.textContent), '');
    }
  }
  assert.equal(await page.$eval('#exercice-suivant', (b) => b.disabled), true);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('Page.StartsTheExercisesOfATypedSeed', async () => {
  const page = await open();
  assert.equal(await page.$eval('#panneau-exercices', (e) => e.hidden), true);
  const opened = async (action) => {
    const n = await page.$eval('body', (b) => Number(b.dataset.exercices ?? 0));
    await action();
    await page.waitForFunction((k) => Number(document.body.dataset.exercices) > k, {}, n);
  };
  await page.type('#graine', '42');
  await opened(() => page.keyboard.press('Enter'));
  assert.equal(await page.evaluate(() => location.hash), '#exercices=42');
  assert.equal(await page.$eval('#exercice', (e) => e.textContent), native_key(42)[0].block);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'reponse');
  await answer(page, native_key(42)[0].answer, true);
  assert.equal(await page.$eval('#score', (x) => x.textContent), 'score : 1 / 10');
  // Another seed starts again; a seed out of range opens none.
  await page.$eval('#graine', (e) => (e.value = ''));
  await page.type('#graine', '4294967295');
  await opened(() => page.click('#commencer'));
  assert.equal(await page.$eval('#exercice', (e) => e.textContent), native_key(4294967295)[0].block);
  assert.equal(await page.$eval('#score', (x) => x.textContent), 'score : 0 / 10');
  for (const bad of ['4294967296', '-1', 'x']) {
    await page.$eval('#graine', (e) => (e.value = ''));
    await page.type('#graine', bad);
    await opened(() => page.click('#commencer'));
    assert.match(await page.$eval('#exercice', (e) => e.textContent), /^Pas d'exercices : la graine est un entier de 0 à 4294967295/, bad);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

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

const actions = (page) => page.$eval('body', (b) => Number(b.dataset.actions ?? 0));

// Clicks selector in the exercise's drawing, and waits for the page to grade it.
async function click_drawing(page, selector) {
  const n = await actions(page);
  await page.click(`#dessin-exercice ${selector}`);
  await page.waitForFunction((k) => Number(document.body.dataset.actions) > k, {}, n);
}

const text_of = (page, id) => page.$eval(`#${id}`, (e) => e.textContent);
const place_selector = (parent, side) => `g.place[data-parent="${parent === null ? '' : parent.e}"][data-cote="${side}"]`;

async function open_sheet(url, viewport) {
  const page = await open(url, viewport);
  await page.waitForFunction(() => Number(document.body.dataset.exercices) >= 1);
  return page;
}

test('Page.BuildsEachTreeByClickingItsPlacesAndNamesTheComparisonAWrongClickContradicts', async () => {
  for (const seed of [7, 2027, 1]) {
    const key = native_key(seed);
    const elements = key[0].script.split('\n')[0].split(' ').slice(1).map(Number);
    const page = await open_sheet(`${page_url}#exercices=${seed}`);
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
        assert.equal(await text_of(page, 'verdict'), `${v} ${sign} ${parent.e} : ${v} va à ${side} de ${parent.e} ; le voici à sa place`);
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
        assert.equal(await text_of(page, 'verdict'), `${v} ${sign} ${top.e} : ${v} va à ${v < top.e ? 'gauche' : 'droite'} de ${top.e} ; le voici à sa place`);
        fixed++;
      } else {
        await click_drawing(page, place_selector(parent, side));
        assert.equal(await text_of(page, 'verdict'), `juste : ${v} est à sa place`);
        right++;
      }
      tree.insert(v);
      if (seed === 2027 && k === 6) {
        await page.screenshot({ path: join(dirname(page_path), 'exercise_build.png') });
        const phone = await open_sheet(`${page_url}#exercices=${seed}`, { width: 390, height: 844 });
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
      await page.click('#exercice-pas-suivant');
      assert.match(await text_of(page, 'exercice-pas-numero'), / : pas 2 \//);
      await page.click('#exercice-pas-fin');
      await page.waitForFunction(() => document.getElementById('dessin-exercice').dataset.etape === 'reponse');
    } else assert.deepEqual(geometry(built), geometry(native_drawing(key[0].script)), `seed ${seed}`);
    const answered = await page.$eval('#dessin-exercice', (d) => new XMLSerializer().serializeToString(d.querySelector('svg')));
    assert.deepEqual(geometry(answered), geometry(native_drawing(key[0].script)), `seed ${seed}`);
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});

test('Page.SkipsTheBuildByAControlOrByTheTeachersLink', async () => {
  const key = native_key(2027);
  const page = await open_sheet(`${page_url}#exercices=2027`);
  await page.click('#passer-construction');
  await page.waitForFunction(() => document.getElementById('dessin-exercice').dataset.etape === 'reponse');
  let drawn = await page.$eval('#dessin-exercice', (d) => new XMLSerializer().serializeToString(d.querySelector('svg')));
  assert.deepEqual(geometry(drawn), geometry(native_drawing(key[0].script)));
  assert.equal(await text_of(page, 'construction'), '');
  await page.close();
  const link = await open_sheet(`${page_url}#exercices=2027&construire=non&exercice=4`);
  assert.equal(await text_of(link, 'exercice'), key[3].block);
  assert.equal(await link.$eval('#construire', (c) => c.checked), false);
  drawn = await link.$eval('#dessin-exercice', (d) => new XMLSerializer().serializeToString(d.querySelector('svg')));
  assert.deepEqual(geometry(drawn), geometry(native_drawing(key[3].script)));
  assert.equal(await link.$$eval('#dessin-exercice g.place', (v) => v.length), 0);
  await link.close();
});

// The words of the answer in the key, as the page reads them.
const key_words = (answer) => answer.replace(/^[^:]*: /, '').replace(/fin du parcours\s*$/, '').trim().split(/ +/);

test('Page.GradesAWalkAndASearchPathClickedOnTheDrawing', async () => {
  const key = native_key(2027);
  const page = await open_sheet(`${page_url}#exercices=2027&construire=non&exercice=5`);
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
  await page.click('#exercice-suivant');
  await page.waitForFunction(() => document.body.dataset.exercice === '6');
  const level = key_words(key[5].answer);
  for (const [k, v] of level.entries()) {
    await click_drawing(page, `g.noeud[data-element="${v}"]`);
    if (k < level.length - 1) assert.equal(await text_of(page, 'verdict'), `juste : ${v}`);
  }
  assert.equal(await text_of(page, 'verdict'), 'juste : la réponse est complète');
  assert.equal(await text_of(page, 'score'), 'score : 1 / 10');

  // Exercise 7, a search path: the root, then a node off the path.
  await page.click('#exercice-suivant');
  await page.waitForFunction(() => document.body.dataset.exercice === '7');
  const a = Number(/chemin (\d+)$/.exec(key[6].block)[1]);
  const path = key_words(key[6].answer);
  await click_drawing(page, `g.noeud[data-element="${path[0]}"]`);
  assert.equal(await text_of(page, 'verdict'), `juste : ${path[0]}`);
  const off = await page.$$eval('#dessin-exercice g.noeud', (v, p) => v.map((g) => g.dataset.element).find((e) => !p.includes(e)), path);
  await click_drawing(page, `g.noeud[data-element="${off}"]`);
  const down = a < Number(path[0]) ? ['<', 'gauche'] : ['>', 'droite'];
  const rule = `${a} ${down[0]} ${path[0]} : le chemin descend à ${down[1]}`;
  assert.equal(await text_of(page, 'verdict'), path[1] === 'aucun' ? `${rule}, où ${path[0]} n'a pas de fils : il fallait aucun` : `${rule} : il fallait ${path[1]}`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('Page.ReadsTypedAnswersLenientlyAndSpendsNothingOnAnUnreadableOne', async () => {
  const key = native_key(2027);
  const page = await open_sheet(`${page_url}#exercices=2027&construire=non&exercice=1`);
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
    await page.click('#exercice-suivant');
    await page.waitForFunction((x) => document.body.dataset.exercice === x, {}, String(k));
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
  assert.equal(await text_of(page, 'verdict'), `faux ; la réponse : ${key[9].answer.trimEnd()}`);
  await answer(page, `${n}`, true);
  assert.equal(await text_of(page, 'score'), 'score : 3 / 10, 6 passés');
  await page.close();
});

test('Page.CountsSkippedExercisesEndsWithASummaryAndKeepsTheProgress', async () => {
  const key = native_key(5);
  const page = await open_sheet(`${page_url}#exercices=5&construire=non`);
  await answer(page, key_words(key[0].answer).join(' '), true);
  await page.click('#exercice-suivant');
  await page.waitForFunction(() => document.body.dataset.exercice === '2');
  await answer(page, '1000', true);
  for (let k = 3; k <= 10; k++) {
    await page.click('#exercice-suivant');
    await page.waitForFunction((x) => document.body.dataset.exercice === String(x), {}, k);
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
    build: 'Construction : 0 places justes, 0 corrigées.',
  };
  assert.deepEqual(await summary(), want);
  await page.$eval('#bilan', (e) => e.scrollIntoView());
  await page.screenshot({ path: join(dirname(page_path), 'exercise_summary.png') });
  // A reload comes back to it.
  await page.reload();
  await page.waitForFunction(() => Number(document.body.dataset.exercices) >= 1);
  assert.deepEqual(await summary(), want);
  assert.equal(await text_of(page, 'exercice'), key[9].block);
  // Back to a skipped one by its link, answered: no longer skipped.
  await page.click('#bilan-liste a[href="#exercices=5&exercice=3"]');
  await page.waitForFunction(() => document.body.dataset.exercice === '3');
  assert.equal(await text_of(page, 'exercice'), key[2].block);
  await answer(page, key_words(key[2].answer).join(' '), true);
  assert.equal(await text_of(page, 'score'), 'score : 3 / 10, 6 passés');
  // An invalid seed clears the old score; the seed again starts clean.
  const opened = async (action) => {
    const n = await page.$eval('body', (b) => Number(b.dataset.exercices ?? 0));
    await action();
    await page.waitForFunction((k) => Number(document.body.dataset.exercices) > k, {}, n);
  };
  await page.$eval('#graine', (e) => (e.value = ''));
  await page.type('#graine', 'x5');
  await opened(() => page.keyboard.press('Enter'));
  assert.equal(await text_of(page, 'score'), '');
  await page.$eval('#graine', (e) => (e.value = ''));
  await page.type('#graine', '5');
  await opened(() => page.keyboard.press('Enter'));
  assert.equal(await text_of(page, 'score'), 'score : 0 / 10');
  assert.equal(await page.$eval('#bilan', (e) => e.hidden), true);
  // Another seed starts clean too, and "Nouvelle graine" opens one.
  await answer(page, key_words(key[0].answer).join(' '), true);
  await page.click('#terminer');
  assert.equal(await page.$eval('#bilan', (e) => e.hidden), false);
  assert.equal(await text_of(page, 'bilan-score'), 'score : 1 / 10, 9 passés');
  await opened(() => page.click('#nouvelle-graine'));
  assert.match(await page.evaluate(() => location.hash), /^#exercices=\d+$/);
  assert.equal(await text_of(page, 'score'), 'score : 0 / 10');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('Page.PlaysTheSolutionWithTheModulesStepsAndCountsItAsMissed', async () => {
  const key = native_key(2027);
  const page = await open_sheet(`${page_url}#exercices=2027&construire=non&exercice=5`);
  await page.click('#solution');
  await page.waitForFunction(() => document.getElementById('dessin-exercice').dataset.etape === 'pas');
  assert.match(await text_of(page, 'exercice-pas-numero'), /^la solution, parcours_prefixe : pas 1 \/ \d+$/);
  assert.match(await text_of(page, 'exercice-code'), /^tree\.cpp:\d+ {2}\S/);
  assert.equal(await text_of(page, 'score'), 'score : 0 / 10');
  // The first step writes the root, and numbers it.
  const walk = key_words(key[4].answer);
  assert.deepEqual(await page.$$eval('#dessin-exercice g.ordre', (v) => v.map((o) => [o.parentNode.dataset.element, o.textContent])), [[walk[0], '1']]);
  await page.click('#exercice-pas-fin');
  await page.waitForFunction(() => document.getElementById('dessin-exercice').dataset.etape === 'reponse');
  assert.equal(await text_of(page, 'verdict'), `la réponse : ${key[4].answer.trimEnd()}`);
  // Answered right after it: the exercise stays missed.
  await answer(page, walk.join(' '), true);
  assert.equal(await text_of(page, 'score'), 'score : 0 / 10');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The node or place that has the focus, as the accessibility tree gives it.
async function focused(page) {
  const tree = await page.accessibility.snapshot({ interestingOnly: false });
  let found = null;
  const walk = (n) => {
    if (n.focused) found = n;
    for (const c of n.children ?? []) walk(c);
  };
  walk(tree);
  return found === null ? null : { role: found.role, name: found.name };
}

async function tab_to_drawing(page, frame) {
  for (let i = 0; i < 30; i++) {
    await page.keyboard.press('Tab');
    if (await page.evaluate((f) => document.activeElement.closest(`#${f} [role="treeitem"]`) !== null, frame)) return;
  }
  assert.fail(`no node of #${frame} reached with Tab`);
}

test('Page.DoesAWholeExerciseByKeyboardAlone', async () => {
  // Seed 176, exercise 3: inserer 21 39 24, rotation_droite 39, parcours_prefixe.
  const key = native_key(176);
  assert.equal(key[2].script, 'inserer 21 39 24\nrotation_droite 39\nparcours_prefixe\n');
  const page = await open_sheet(`${page_url}#exercices=176&exercice=3`);
  const key_then = async (k, want) => {
    await page.keyboard.press(k);
    assert.deepEqual(await focused(page), { role: 'treeitem', name: want }, k);
  };
  const act = async (k) => {
    const n = await actions(page);
    await page.keyboard.press(k);
    await page.waitForFunction((x) => Number(document.body.dataset.actions) > x, {}, n);
  };
  await tab_to_drawing(page, 'dessin-exercice');
  assert.deepEqual(await focused(page), { role: 'treeitem', name: "place vide : la racine de l'arbre vide" });
  await act('Enter');
  assert.deepEqual(await focused(page), { role: 'treeitem', name: '21, racine, aucun enfant' });
  await key_then('ArrowRight', 'place vide à droite de 21');
  await act(' ');
  assert.deepEqual(await focused(page), { role: 'treeitem', name: '39, fils droit de 21, aucun enfant' });
  await key_then('ArrowUp', '21, racine, un enfant, à droite');
  await key_then('ArrowLeft', 'place vide à gauche de 21');
  await key_then('Home', '21, racine, un enfant, à droite');
  await key_then('ArrowRight', '39, fils droit de 21, aucun enfant');
  await key_then('ArrowLeft', 'place vide à gauche de 39');
  const attributes = await page.evaluate(() => {
    const g = document.activeElement;
    return [g.getAttribute('aria-level'), g.getAttribute('aria-setsize'), g.getAttribute('aria-posinset'), document.querySelectorAll('#dessin-exercice [role="treeitem"][tabindex="0"]').length];
  });
  assert.deepEqual(attributes, ['3', '2', '1', 1]);
  await act('Enter');
  assert.equal(await text_of(page, 'construction'), 'construction : 3 places justes, 0 corrigées');
  // The rotation's steps, by keys on their controls, then skipped.
  assert.equal(await page.evaluate(() => document.activeElement.id), 'exercice-pas-suivant');
  await page.keyboard.press('Enter');
  assert.match(await text_of(page, 'exercice-pas-numero'), /^la modification, rotation_droite 39 : pas 2 \//);
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'exercice-pas-fin');
  await page.keyboard.press('Enter');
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
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('Page.WalksTheMainDrawingByKeysAndTellsEachNode', async () => {
  const page = await open(address('inserer 50 30 70 35\n'));
  await page.focus('#suivant');
  await tab_to_drawing(page, 'dessin');
  const say = async (k, want) => {
    if (k !== null) await page.keyboard.press(k);
    assert.deepEqual(await focused(page), { role: 'treeitem', name: want }, String(k));
  };
  await say(null, '50, racine, deux enfants');
  await say('ArrowLeft', '30, fils gauche de 50, un enfant, à droite');
  await say('ArrowLeft', '30, fils gauche de 50, un enfant, à droite'); // no left child: it stays
  await say('ArrowRight', '35, fils droit de 30, aucun enfant');
  await say('ArrowUp', '30, fils gauche de 50, un enfant, à droite');
  await say('Home', '50, racine, deux enfants');
  await say('ArrowRight', '70, fils droit de 50, aucun enfant');
  await page.keyboard.press('Enter');
  const state = await page.evaluate(() => ({
    selected: [...document.querySelectorAll('#dessin [aria-selected="true"]')].map((g) => g.dataset.element),
    roving: [...document.querySelectorAll('#dessin [role="treeitem"][tabindex="0"]')].map((g) => g.dataset.element),
    levels: Object.fromEntries([...document.querySelectorAll('#dessin [role="treeitem"]')].map((g) => [g.dataset.element, [g.getAttribute('aria-level'), g.getAttribute('aria-posinset'), g.getAttribute('aria-setsize')].join()])),
    tree: document.querySelector('#dessin svg').getAttribute('role'),
    pas: document.getElementById('pas').textContent,
  }));
  assert.deepEqual(state, { selected: ['70'], roving: ['70'], levels: { 50: '1,1,1', 30: '2,1,2', 35: '3,1,1', 70: '2,2,2' }, tree: 'tree', pas: '' });
  // Away from the drawing, the arrows step again.
  await after_step(page, async () => {
    await page.focus('#suivant');
    await page.keyboard.press('ArrowRight');
  });
  assert.match(await text_of(page, 'pas'), /^ligne 1, pas 1 \//);
  await page.close();
});

test('Page.DrawsTheDeepestChainAndRefusesOneLevelMore', async () => {
  const page = await open();
  let text = '';
  for (let i = 0; i <= 10000; i++) text += `inserer ${i}\n`;
  text += 'afficher\nhauteur\nvider\n';
  await run(page, text);
  await same_as_native(page, text);
  const s = await shown(page);
  assert.equal(s.problems, 'script:10001: profondeur maximale depassee: 10000\n');
  assert.ok(s.out.includes('hauteur: 10000\n'));
  await page.close();
});

test('Page.ShowsHostileScriptsAsText', async () => {
  const hostile = '<img src=x onerror="window.pris=1">\necrire <script>window.pris=1</script><b>gras</b>\ninserer <svg/onload=window.pris=1>\n';
  const page = await open();
  await run(page, hostile);
  await same_as_native(page, hostile);
  const opened = await open(`${page_url}#script=${Buffer.from(hostile).toString('base64url')}`);
  for (const p of [page, opened]) {
    assert.equal(await p.$eval('#editeur', (e) => e.value), hostile);
    assert.equal(await p.$$eval('#sortie img, #sortie script, #sortie b, #sortie svg', (v) => v.length), 0);
    assert.equal(await p.evaluate(() => window.pris), undefined);
    assert.ok((await shown(p)).all.includes('<script>window.pris=1</script><b>gras</b>\n'));
  }
  await Promise.all([page.close(), opened.close()]);
});

test('Page.SaysWhenARunExhaustsMemoryOrStackAndRecovers', async () => {
  const page = await open();
  // 800,000 nodes do not fit in the module's 16 MiB.
  const lines = [];
  for (let i = 0; i < 800; i++) {
    const v = [];
    for (let j = 0; j < 1000; j++) v.push(((i * 1000 + j) * 7919) % 1000003);
    lines.push(`inserer ${v.join(' ')}`);
  }
  await run(page, `${lines.join('\n')}\n`);
  let s = await shown(page);
  assert.match(s.all, /^Echec malloc: .+\n$/);
  assert.equal(s.status, '1');
  await run(page, 'inserer 2 1\ncardinal\n');
  assert.equal((await shown(page)).all, 'cardinal: 2\n');
  await page.close();

  // A browser with a small stack cannot draw the 10,000-level chain.
  const small = await launch(['--js-flags=--stack-size=100'], scratch);
  try {
    const tight = await open(page_url, undefined, small);
    let chain = '';
    for (let i = 0; i < 10000; i++) chain += `inserer ${i}\n`;
    await run(tight, `${chain}afficher\n`);
    s = await shown(tight);
    assert.match(s.all, /La pile du navigateur est épuisée/);
    assert.equal(await tight.$eval('#statut-mots', (e) => e.textContent), 'échec');
    await run(tight, 'inserer 2 1\ncardinal\n');
    assert.equal((await shown(tight)).all, 'cardinal: 2\n');
  } finally {
    await small.close();
  }
});

test('Page.WorksAloneInAnEmptyFolder', async () => {
  const alone = join(mkdtempSync(join(scratch, 'arbre-page-')), 'arbre-script.html');
  copyFileSync(page_path, alone);
  const page = await open(pathToFileURL(alone).href);
  assert.equal((await shown(page)).all, transcript);
  await page.close();
});

test('Page.StacksItsPanesOnANarrowScreenAndAtDoubleZoom', async () => {
  for (const viewport of [{ width: 420, height: 900 }, { width: 1280 / 2, height: 800 / 2, deviceScaleFactor: 2 }]) {
    const page = await open(page_url, viewport);
    const boxes = await page.evaluate(() =>
      ['panneau-script', 'panneau-sortie', 'panneau-aide'].map((id) => document.getElementById(id).getBoundingClientRect().toJSON()),
    );
    assert.ok(boxes[0].bottom <= boxes[1].top && boxes[1].bottom <= boxes[2].top, JSON.stringify(boxes));
    const wide = await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth);
    assert.ok(wide, 'no sideways scrolling of the page');
    await page.close();
  }
  // The README's picture: a lesson stepped into a search, its line of code
  // marked and its node ringed.
  const lesson = readFileSync(join(source, 'examples', 'search_path.txt'), 'utf8');
  const page = await open(address(lesson), { width: 1500, height: 950 });
  for (let k = 0; k < 4; k++) await after_step(page, () => page.click('#commande-suivante'));
  for (let k = 0; k < 5; k++) await after_step(page, () => page.click('#suivant'));
  assert.match(await page.$eval('#pas', (e) => e.textContent), /^ligne 8, pas 5 \//);
  assert.equal(await page.$$eval('#dessin g.ici', (v) => v.length), 1);
  await new Promise((r) => setTimeout(r, 700)); // the nodes at rest
  await page.screenshot({ path: join(dirname(page_path), 'page.png') });
  await page.close();
});

// Downloads in a folder of their own: the names that arrive.
async function downloads(page) {
  const folder = mkdtempSync(join(scratch, 'arbre-telechargements-'));
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, browserContextId: page.browserContext().id });
  return folder;
}
const arrived = async (folder, names) => {
  for (let i = 0; i < 50 && !names.every((n) => existsSync(join(folder, n)) && statSync(join(folder, n)).size > 0); i++) await new Promise((r) => setTimeout(r, 100));
  return readdirSync(folder).sort();
};

test('Page.NamesEachDownloadAfterItsStepAndOffersNoneWithoutADrawing', async () => {
  const text = '# un chemin\ninserer 50 30 70 35\n\n\n\n\nchemin 35 # le voici\nprédécesseur 35\n';
  const page = await open(address(text));
  const folder = await downloads(page);
  // The whole run: the last command's line.
  await page.click('#telecharger-svg');
  assert.deepEqual(await arrived(folder, ['ligne-08-predecesseur-35.svg']), ['ligne-08-predecesseur-35.svg']);
  // A command's tree: its line in two digits, its words in safe characters.
  await after_step(page, () => page.click('#commande-suivante'));
  await after_step(page, () => page.click('#commande-suivante'));
  assert.equal((await stop(page)).pas, 'ligne 7, après la commande');
  await page.click('#telecharger-svg');
  await page.click('#telecharger-tex');
  const names = await arrived(folder, ['ligne-07-chemin-35.svg', 'ligne-07-chemin-35.tex']);
  assert.deepEqual(names, ['ligne-07-chemin-35.svg', 'ligne-07-chemin-35.tex', 'ligne-08-predecesseur-35.svg']);
  assert.deepEqual(geometry(readFileSync(join(folder, 'ligne-07-chemin-35.svg'), 'utf8')), geometry(native_drawing('inserer 50 30 70 35\n')));
  // A fine step names the command it is in.
  await after_step(page, () => page.click('#premier'));
  await page.click('#telecharger-tex');
  assert.ok((await arrived(folder, ['ligne-02-inserer-50-30-70-35.tex'])).includes('ligne-02-inserer-50-30-70-35.tex'));
  await page.close();
  // An address that carries no readable script: nothing to download, and said.
  const bad = await open(`${page_url}#script=inserer@1`);
  const state = await bad.evaluate(() => ({
    disabled: ['telecharger-svg', 'telecharger-tex'].map((id) => document.getElementById(id).disabled),
    said: document.getElementById('rien-a-telecharger').hidden ? '' : document.getElementById('rien-a-telecharger').textContent,
  }));
  assert.deepEqual(state, { disabled: [true, true], said: 'Pas de dessin à télécharger.' });
  const empty = await downloads(bad);
  await bad.click('#telecharger-svg');
  await new Promise((r) => setTimeout(r, 500));
  assert.deepEqual(readdirSync(empty), []);
  await bad.close();
});

// On a phone, by touch: every control a 44 px square at least, each within
// the screen and over no other.
test('Page.GivesEveryControlATouchTargetOnAPhone', async () => {
  const page = await open(page_url, { width: 390, height: 844, isMobile: true, hasTouch: true });
  const boxes = await page.evaluate(() => {
    const v = [];
    for (const e of document.querySelectorAll('button, select, textarea, input, label:has(input[type="checkbox"])')) {
      if (e.getClientRects().length === 0 || e.closest('[hidden]') || e.matches('input[type="checkbox"]')) continue;
      const b = e.getBoundingClientRect();
      v.push({ id: e.id || e.textContent.trim(), left: b.left, top: b.top + scrollY, right: b.right, bottom: b.bottom + scrollY, width: b.width, height: b.height });
    }
    return v;
  });
  assert.ok(boxes.length >= 20, String(boxes.length));
  for (const b of boxes) {
    assert.ok(b.width >= 44 && b.height >= 44, `${b.id}: ${b.width} x ${b.height}`);
    assert.ok(b.left >= 0 && b.right <= 390, `${b.id}: ${b.left} to ${b.right}`);
  }
  for (const [i, a] of boxes.entries())
    for (const b of boxes.slice(i + 1)) {
      const over = Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5 && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5;
      assert.ok(!over, `${a.id} over ${b.id}`);
    }
  // Each checkbox sits inside its label, which takes the tap.
  const inside = await page.$$eval('label:has(input[type="checkbox"])', (v) =>
    v.map((l) => {
      const a = l.getBoundingClientRect();
      const c = l.querySelector('input').getBoundingClientRect();
      return c.left >= a.left && c.right <= a.right && c.top >= a.top && c.bottom <= a.bottom;
    }),
  );
  assert.ok(inside.length >= 2, String(inside.length));
  assert.deepEqual(inside, inside.map(() => true));
  await page.$eval('#etapes', (e) => e.closest('label').scrollIntoView({ block: 'center' }));
  const label = await page.$eval('#etapes', (e) => {
    const b = e.closest('label').getBoundingClientRect();
    return { x: b.right - 10, y: b.top + b.height / 2 };
  });
  await after_run(page, () => page.touchscreen.tap(label.x, label.y));
  assert.equal(await page.$eval('#etapes', (e) => e.checked), true);
  await page.screenshot({ path: join(dirname(page_path), 'phone_controls.png') });
  await page.close();
});

// The pictures drawn sideways in the output are not read out while the
// drawing and its description are there, unless the reader asks for them.
test('Page.HidesTheSidewaysPicturesFromAScreenReaderWhileTheDrawingShows', async () => {
  const page = await open(address('inserer 5 2 7\nafficher\nchemin 2\n'));
  const read = async () => {
    const names = [];
    const walk = (n) => {
      names.push(n.name ?? '');
      for (const c of n.children ?? []) walk(c);
    };
    walk(await page.accessibility.snapshot({ interestingOnly: false }));
    return names.join('\n');
  };
  let text = await read();
  assert.ok(text.includes('chemin 2: 5 2'), text);
  assert.ok(!text.includes('5 ----- 7'), 'the sideways picture is read out');
  assert.ok(!text.includes('Affichage *'), 'the picture heading is read out');
  assert.equal(await page.$$eval('#sortie .image-texte[aria-hidden="true"]', (v) => v.length), 1);
  // Still shown, whole.
  assert.equal((await shown(page)).all, native('inserer 5 2 7\nafficher\nchemin 2\n').out);
  await page.click('#lire-sortie');
  assert.equal(await page.$eval('#lire-sortie', (e) => e.getAttribute('aria-pressed')), 'true');
  text = await read();
  assert.ok(text.includes('5 ----- 7'), text);
  await page.click('#lire-sortie');
  assert.ok(!(await read()).includes('5 ----- 7'));
  // Without a drawing, nothing is hidden.
  await run(page, 'afficher\nvider\n');
  assert.equal(await page.$$eval('#dessin svg', (v) => v.length), 1);
  await page.goto(`${page_url}#script=inserer@1`);
  await page.waitForFunction(() => document.querySelector('#dessin svg') === null);
  assert.equal(await page.$$eval('#sortie [aria-hidden]', (v) => v.length), 0);
  await page.close();
});

// Lecture, at its fastest, leaves each step on screen as long as its story
// takes to be read out.
test('Page.PlaysNoFasterThanItsStoriesAreRead', async () => {
  const page = await open(address('inserer 50 30 70\nchemin 30\n'));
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
test('Page.SaysWhenLectureHasEnded', async () => {
  const page = await open(address('# rien\n'));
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

// Past the last step, F8 stays on it, typed or run, pressed slowly or fast.
test('Page.StaysOnTheLastStepPastTheEnd', async () => {
  const page = await open();
  const text = 'inserer 2 1\ncardinal';
  const last = `ligne 2, pas ${native_steps(text, 2).length} / ${native_steps(text, 2).length}`;
  await write(page, text);
  await after_step(page, () => page.click('#dernier'));
  assert.equal((await stop(page)).pas, last);
  for (let k = 0; k < 3; k++) {
    await after_step(page, () => page.keyboard.press('F8'));
    const s = await stop(page);
    assert.equal(s.pas, last);
    assert.equal(await page.$eval('#curseur', (e) => e.getAttribute('aria-valuetext')), last);
  }
  const n = await stops(page);
  for (let k = 0; k < 3; k++) await page.keyboard.press('F8');
  await page.waitForFunction((k) => Number(document.body.dataset.pas) >= k + 3, {}, n);
  assert.equal((await stop(page)).pas, last);
  assert.doesNotMatch(await page.evaluate(() => document.body.innerText), /NaN|undefined/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// An example chosen over the learner's text keeps it: in the menu, and in
// the editor's undo.
test('Page.KeepsTheLearnersScriptWhenAnExampleIsChosen', async () => {
  const page = await open();
  const mine = 'inserer 4 2 6\nhauteur\n';
  await run(page, mine);
  assert.equal(await page.$eval('#exemples', (e) => e.selectedOptions[0].textContent), '(votre script)');
  await after_run(page, () => page.select('#exemples', 'sorted_chain.txt'));
  const example = readFileSync(join(source, 'examples', 'sorted_chain.txt'), 'utf8');
  assert.equal(await page.$eval('#editeur', (e) => e.value), example);
  const menu = await page.$eval('#exemples', (e) => [...e.options].map((o) => [o.value, o.textContent]));
  assert.deepEqual(menu[0], ['', '(votre script)']);
  // Chosen back, it returns and runs.
  await after_run(page, () => page.select('#exemples', ''));
  assert.equal(await page.$eval('#editeur', (e) => e.value), mine);
  assert.equal((await shown(page)).all, 'hauteur: 2\n');
  // Ctrl+Z in the editor undoes the example.
  await after_run(page, () => page.select('#exemples', 'demonstration.txt'));
  assert.equal(await page.$eval('#editeur', (e) => e.value), demonstration);
  await page.focus('#editeur');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyZ');
  await page.keyboard.up('Control');
  assert.equal(await page.$eval('#editeur', (e) => e.value), mine);
  assert.equal(await page.$eval('#exemples', (e) => e.selectedOptions[0].textContent), '(votre script)');
  await page.close();
});

// What the output and the drawing show is said to be out of date while the
// editor's text differs from what ran.
test('Page.SaysWhenTheOutputIsOutOfDateAndWhatTheLinkIs', async () => {
  const page = await open(address('inserer 3 1\nafficher\n'));
  const notes = () => page.$$eval('.perime', (v) => v.map((p) => (p.hidden || p.getClientRects().length === 0 ? '' : p.textContent)));
  assert.deepEqual(await notes(), ['', '']);
  await page.focus('#editeur');
  await page.keyboard.press('End');
  await page.type('#editeur', ' 7');
  const note = "Le script a changé depuis l'exécution : Exécuter pour mettre à jour.";
  assert.deepEqual(await notes(), [note, note]);
  // Typed back as it was, it is up to date again.
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Backspace');
  assert.deepEqual(await notes(), ['', '']);
  await page.type('#editeur', ' 7');
  await after_run(page, () => page.click('#executer'));
  assert.deepEqual(await notes(), ['', '']);
  // A step runs the editor's text too.
  await page.type('#editeur', '\ncardinal');
  assert.deepEqual(await notes(), [note, note]);
  await after_step(page, () => page.click('#suivant'));
  assert.deepEqual(await notes(), ['', '']);
  // The link: copied, and a file: address said to work on this computer only.
  await page.evaluate(() => {
    navigator.clipboard.writeText = async (t) => {
      window.copied_text = t;
    };
  });
  await page.click('#partager');
  await page.waitForFunction(() => document.getElementById('lien-copie').textContent !== '');
  assert.equal(await page.evaluate(() => window.copied_text), await page.$eval('#lien', (e) => e.value));
  assert.equal(await page.$eval('#lien-copie', (e) => e.textContent), "Lien copié. C'est une adresse file: : elle ne marche que sur cet ordinateur, où est ce fichier.");
  await page.close();
});

// Typing the open sheet's seed again starts that sheet again, from its
// first exercise and a new score.
test('Page.StartsTheOpenSheetAgainWhenItsSeedIsTypedAgain', async () => {
  const key = native_key(42);
  const page = await open(`${page_url}#exercices=42&construire=non`);
  await page.waitForFunction(() => Number(document.body.dataset.exercices) >= 1);
  await answer(page, key[0].answer, true);
  await page.click('#exercice-suivant');
  assert.equal(await page.$eval('#score', (x) => x.textContent), 'score : 1 / 10');
  const n = await page.$eval('body', (b) => Number(b.dataset.exercices));
  await page.$eval('#graine', (e) => (e.value = ''));
  await page.type('#graine', '42');
  await page.keyboard.press('Enter');
  await page.waitForFunction((k) => Number(document.body.dataset.exercices) > k, {}, n);
  assert.equal(await page.$eval('#exercice', (e) => e.textContent), key[0].block);
  assert.deepEqual(await page.evaluate(() => [location.hash, document.getElementById('score').textContent, document.getElementById('verdict').textContent]), ['#exercices=42', 'score : 0 / 10', '']);
  // Started again, the progress kept for a reload is gone too.
  await reload(page);
  await page.waitForFunction(() => Number(document.body.dataset.exercices) >= 1);
  assert.equal(await page.$eval('#score', (x) => x.textContent), 'score : 0 / 10');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('Page.SendsNoRequestAndItsPolicyForbidsThem', async () => {
  const page = await open();
  assert.ok(requests.length > 10);
  assert.deepEqual(
    requests.filter((url) => !/^(file:.*\/arbre-script\.html(#|$)|blob:|data:)/.test(url)).map((url) => url.slice(0, 80)),
    [],
    'every request was the page itself, opened from disk, or data made in the page',
  );
  // A connection attempt is stopped by the page's policy, not by the network.
  const violated = await page.evaluate(async () => {
    const seen = new Promise((resolve) => document.addEventListener('securitypolicyviolation', (e) => resolve(e.effectiveDirective)));
    await fetch('http://127.0.0.1:9/').catch(() => {});
    return seen;
  });
  assert.equal(violated, 'connect-src');
  await page.close();
});
