// The editor, the runs and their output, the address and the kept text:
// the page as a learner uses it, against what build/arbre-script writes.
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { address, after_run, after_step, idle, page_path, page_test, page_url, press, reload, run, scratch, shown, write } from './harness.mjs';
import { demonstration, native, random_script, same_as_native, source, transcript } from './native.mjs';

page_test('Page.OpensOnTheDemonstrationByteForByte', async (h, t) => {
  const page = await h.open();
  const s = await shown(page);
  assert.equal(s.all, transcript);
  assert.deepEqual([s.status, s.size, s.height], ['0', '0', '0']);
  assert.equal(await page.$eval('#editeur', (e) => e.value), demonstration);
  // The first view shows a tree, not the empty one that the script ends with.
  assert.ok((await page.$$('#dessin g.noeud')).length > 0);
  // The run's time, the fastest of the first and four more: the other
  // files' browsers share the machine.
  const times = await page.evaluate(() => ({
    ready: performance.getEntriesByName('arbre:pret')[0].startTime,
    run: performance.getEntriesByName('arbre:execution', 'measure')[0].duration,
  }));
  const again = [];
  for (let k = 0; k < 4; k++) {
    await after_run(page, () => page.click('#executer'));
    again.push(await page.evaluate(() => performance.getEntriesByName('arbre:execution', 'measure').at(-1).duration));
  }
  assert.equal(await page.evaluate(() => performance.getEntriesByName('arbre:execution', 'measure').length), 5);
  const fastest = Math.min(times.run, ...again);
  t.diagnostic(`page ${statSync(page_path).size} bytes; ready in ${times.ready.toFixed(1)} ms; demonstration run in ${times.run.toFixed(1)} ms, at best ${fastest.toFixed(1)} ms`);
  assert.ok(fastest < 50, `the demonstration ran in ${[times.run, ...again].join(', ')} ms`);
  assert.equal((await shown(page)).all, transcript);
  await page.close();
});

page_test('Page.RunsRandomScriptsAsTheProgramDoes', async (h) => {
  const page = await h.open();
  for (const seed of [1, 2, 3, 4, 5]) {
    const text = random_script(seed);
    await run(page, text);
    await same_as_native(page, text);
  }
  await page.close();
});

// The page has no files: an empty script is read from memory like any other.
page_test('Page.RunsTheEmptyAndTheShortestScriptsAsTheProgramDoes', async (h) => {
  const page = await h.open();
  for (const text of ['', '\n', 'cardinal', 'inserer 1']) {
    await run(page, text);
    await same_as_native(page, text);
    assert.equal(await page.$eval('#statut-mots', (e) => e.textContent), "chaque ligne s'est exécutée", JSON.stringify(text));
  }
  await page.close();
});

page_test('Page.TakesTheStepsOptionAsACheckbox', async (h) => {
  const page = await h.open();
  await after_run(page, () => page.click('#etapes'));
  await same_as_native(page, demonstration, ['-e']);
  await run(page, 'hasard 10 42\nchemin 42\n');
  await same_as_native(page, 'hasard 10 42\nchemin 42\n', ['-e']);
  await page.close();
});

page_test('Page.ShowsEachProblemInItsPlaceWithALinkToItsLine', async (h) => {
  const page = await h.open();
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

// A long script has only the numbers about the editor's view written, as
// soon as it is there, and again where the editor scrolls to.
page_test('Page.NumbersALongScriptAboutTheEditorsView', async (h) => {
  const page = await h.open();
  await write(page, 'cardinal\n'.repeat(5000));
  const numbers = () => page.$eval('#numeros .texte', (e) => e.textContent.split('\n').filter((l) => l !== '').map(Number));
  const first = await numbers();
  assert.ok(first.length > 10 && first.length < 1000, `${first.length} numbers written`);
  assert.deepEqual(first.slice(0, 3), [1, 2, 3]);
  await page.$eval('#editeur', (e) => (e.scrollTop = e.scrollHeight / 2));
  await page.waitForFunction(() => document.querySelector('#numeros .texte').textContent.includes('\n2500\n'));
  const middle = await numbers();
  assert.ok(middle[0] > 1 && middle.at(-1) < 5001, `${middle[0]} to ${middle.at(-1)}`);
  await page.close();
});

page_test('Page.OpensTheScriptThatItsAddressCarries', async (h) => {
  const page = await h.open();
  const text = 'ecrire Arbre de Noel \u00e9\u00e8 \u{1F332}\ninserer 8 3 10\nchemin 10\nafficher\necrire ?>~ \u00ff\u00fe?\n';
  await run(page, text);
  await page.click('#partager');
  const link = await page.$eval('#lien', (e) => e.value);
  assert.match(link, /^file:.*#script=[A-Za-z0-9_-]+$/);
  assert.ok(link.includes('-') && link.includes('_'), "the script's base64url uses both of its own digits");
  const again = await h.open(link);
  assert.equal(await again.$eval('#editeur', (e) => e.value), text);
  await same_as_native(again, text);
  // Padding is optional.
  const padded = await h.open(`${page_url}#script=${Buffer.from('cardinal\n').toString('base64url')}==`);
  assert.equal((await shown(padded)).all, 'cardinal: 0\n');
  await Promise.all([page.close(), again.close(), padded.close()]);
});

page_test('Page.LoadsAndRunsASecondAddressPastedInTheSameTab', async (h) => {
  const page = await h.open(address('inserer 2 1\ncardinal\n'));
  assert.equal((await shown(page)).all, 'cardinal: 2\n');
  const text = 'inserer 8 3\nchemin 3\n';
  // The address's script reaches the editor in the run that it starts.
  await page.goto(address(text));
  await page.waitForFunction((t) => document.getElementById('editeur').value === t, {}, text);
  await idle(page);
  assert.equal(await page.$eval('#editeur', (e) => e.value), text);
  await same_as_native(page, text);
  await page.close();
});

page_test('Page.SaysWhenItsAddressCarriesNoReadableScript', async (h) => {
  const cases = [
    ['#script=inserer@1', "ce n'est pas du base64url"],
    ['#script=QUJDR', "ce n'est pas du base64url"], // a length that base64 never has
    [`#script=${Buffer.from([0x69, 0xff, 0xfe, 0x0a]).toString('base64url')}`, "ses octets ne sont pas de l'UTF-8"],
  ];
  for (const [hash, why] of cases) {
    const page = await h.open(`${page_url}${hash}`);
    const s = await shown(page);
    assert.equal(s.all, `L'adresse de la page ne porte pas un script lisible (${why}) : ${hash}. Rien n'a été exécuté.`);
    assert.equal(await page.$eval('#statut-mots', (e) => e.textContent), 'échec');
    // The editor holds the demonstration, not run.
    assert.equal(await page.$eval('#editeur', (e) => e.value), demonstration);
    if (hash === cases[0][0]) await page.screenshot({ path: join(dirname(page_path), 'bad_address.png') });
    await page.close();
  }
});

page_test('Page.KeepsTheLearnersTextAcrossAReload', async (h) => {
  const context = await h.context();
  const page = await h.open(page_url, undefined, { context });
  const text = 'inserer 4 2 6\n# a moi\nhauteur\n';
  await write(page, text);
  await reload(page);
  assert.equal(await page.$eval('#editeur', (e) => e.value), text);
  assert.equal((await shown(page)).all, 'hauteur: 2\n');
  assert.equal(await page.$eval('#exemples', (e) => e.selectedOptions[0].textContent), '(votre script)');
  // An address that carries a script wins over the kept text, and leaves it kept.
  const shared = await h.open(address('cardinal\n'), undefined, { context });
  assert.equal(await shared.$eval('#editeur', (e) => e.value), 'cardinal\n');
  const again = await h.open(page_url, undefined, { context });
  assert.equal(await again.$eval('#editeur', (e) => e.value), text);
  // A chosen example is kept too.
  await after_run(again, () => again.select('#exemples', 'sorted_chain.txt'));
  await reload(again);
  assert.equal(await again.$eval('#exemples', (e) => e.value), 'sorted_chain.txt');
  await context.close();
});

// The output's pane, out of view while the script runs, shows the end of
// what was written once it is scrolled to.
page_test('Page.ShowsTheEndOfTheOutputWhenItsPaneComesIntoView', async (h) => {
  const page = await h.open(page_url, { width: 390, height: 844 });
  await run(page, 'hasard 60 1\nafficher\nafficher\nparcours_infixe\n');
  const at_end = (e) => e.scrollHeight > e.clientHeight && e.scrollTop + e.clientHeight >= e.scrollHeight - 2;
  await page.evaluate(() => window.scrollTo(0, 0));
  assert.equal(await page.$eval('#sortie', (e) => e.checkVisibility({ contentVisibilityAuto: true })), false, 'out of view, not laid out');
  await page.$eval('#sortie', (e) => e.scrollIntoView());
  await page.waitForFunction(at_end, {}, await page.$('#sortie'));
  await page.close();
});

page_test('Page.CopiesTheWholeOutputAndScrollsWideLinesInsideItsPane', async (h) => {
  const page = await h.open(page_url, { width: 420, height: 900 });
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

page_test('Page.SpeaksFrenchWithItsAccentsAndMarksItsEnglish', async (h) => {
  const page = await h.open();
  // The help comes once the first view is ready.
  await page.waitForFunction(() => document.querySelector('#commandes tbody tr') !== null);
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
    'Reprendre la feuille en cours',
    'Annuler',
    'Vérifier',
    'Montrer la solution',
    'Exercice précédent',
    'Exercice suivant',
    'Terminer la feuille',
    'Passer la construction',
    'gauche-gauche',
    'gauche-droite',
    'droite-droite',
    'droite-gauche',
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
    "Passer l'appel",
    "Sortir de l'appel",
    'Commande suivante',
    'Fin',
    'Lecture',
    'Je devine',
    'à gauche',
    'à droite',
    'aucun',
    'gauche-gauche',
    'gauche-droite',
    'droite-droite',
    'droite-gauche',
    'Télécharger .svg',
    'Télécharger .tex',
    'Copier la sortie',
    'Lire la sortie en texte',
    'Compter les courbes',
    'Télécharger courbes.svg',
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

// The pictures drawn sideways in the output are not read out while the
// drawing and its description are there, unless the reader asks for them.
page_test('Page.HidesTheSidewaysPicturesFromAScreenReaderWhileTheDrawingShows', async (h) => {
  const page = await h.open(address('inserer 5 2 7\nafficher\nchemin 2\n'));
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

// An example chosen over the learner's text keeps it: in the menu, and in
// the editor's undo.
page_test('Page.KeepsTheLearnersScriptWhenAnExampleIsChosen', async (h) => {
  const page = await h.open();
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
page_test('Page.SaysWhenTheOutputIsOutOfDateAndWhatTheLinkIs', async (h) => {
  const page = await h.open(address('inserer 3 1\nafficher\n'));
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

page_test('Page.DrawsTheDeepestChainAndRefusesOneLevelMore', async (h) => {
  const page = await h.open();
  let text = '';
  for (let i = 0; i <= 10000; i++) text += `inserer ${i}\n`;
  text += 'afficher\nhauteur\nvider\n';
  await run(page, text);
  await same_as_native(page, text);
  const s = await shown(page);
  assert.equal(s.problems, 'script:10001: profondeur maximale dépassée: 10000\n');
  assert.ok(s.out.includes('hauteur: 10000\n'));
  await page.close();
});

page_test('Page.ShowsHostileScriptsAsText', async (h) => {
  const hostile = '<img src=x onerror="window.pris=1">\necrire <script>window.pris=1</script><b>gras</b>\ninserer <svg/onload=window.pris=1>\n';
  const page = await h.open();
  await run(page, hostile);
  await same_as_native(page, hostile);
  const opened = await h.open(`${page_url}#script=${Buffer.from(hostile).toString('base64url')}`);
  for (const p of [page, opened]) {
    assert.equal(await p.$eval('#editeur', (e) => e.value), hostile);
    assert.equal(await p.$$eval('#sortie img, #sortie script, #sortie b, #sortie svg', (v) => v.length), 0);
    assert.equal(await p.evaluate(() => window.pris), undefined);
    assert.ok((await shown(p)).all.includes('<script>window.pris=1</script><b>gras</b>\n'));
  }
  await Promise.all([page.close(), opened.close()]);
});

page_test('Page.SaysWhenARunExhaustsMemoryOrStackAndRecovers', async (h) => {
  const page = await h.open();
  // 1,500,000 nodes do not fit in the module's 64 MiB at most.
  const lines = [];
  for (let i = 0; i < 1500; i++) {
    const v = [];
    for (let j = 0; j < 1000; j++) v.push(((i * 1000 + j) * 7919) % 2000003);
    lines.push(`inserer ${v.join(' ')}`);
  }
  await run(page, `${lines.join('\n')}\n`);
  let s = await shown(page);
  assert.match(s.all, /^Echec malloc: .+\nLa mémoire de la page est épuisée : le script demande plus que les 64 Mio qu'elle donne à une exécution\./);
  assert.equal(s.status, '1');
  assert.equal(await page.$eval('#statut-mots', (e) => e.textContent), 'échec');
  await run(page, 'inserer 2 1\ncardinal\n');
  assert.equal((await shown(page)).all, 'cardinal: 2\n');
  await page.close();

  // A browser with a small stack cannot draw the 10,000-level chain.
  const small = await h.launch(['--js-flags=--stack-size=100']);
  const tight = await h.open(page_url, undefined, { b: small });
  let chain = '';
  for (let i = 0; i < 10000; i++) chain += `inserer ${i}\n`;
  await run(tight, `${chain}afficher\n`);
  s = await shown(tight);
  assert.match(s.all, /La pile du navigateur est épuisée/);
  assert.equal(await tight.$eval('#statut-mots', (e) => e.textContent), 'échec');
  await run(tight, 'inserer 2 1\ncardinal\n');
  assert.equal((await shown(tight)).all, 'cardinal: 2\n');
});

// What the program takes, the page takes: one insertion of 300,000
// elements, and a 10,000-level chain on one line, give the program's
// output, size and height; the tree, too large to draw, is said in a
// sentence; the stopping at the last command's last step works; no error,
// and no note that the script has changed.
page_test('Page.RunsTheLargestScriptsThatTheProgramTakes', async (h) => {
  let x = 7;
  const values = Array.from({ length: 300000 }, () => (x = (Math.imul(x, 1103515245) + 12345) | 0));
  const chain = Array.from({ length: 10000 }, (_, i) => i);
  const page = await h.open();
  for (const [text, size, at_end] of [
    [`inserer ${values.join(' ')}\n`, 300000, /^ligne 1, pas 10000 \/ 10000 \(les 10000 premiers de \d+\)$/],
    [`inserer ${chain.join(' ')}\nhauteur\n`, 10000, /^ligne 2, pas 1 \/ 1$/],
  ]) {
    await run(page, text);
    await same_as_native(page, text);
    assert.equal(await page.$eval('#statut-mots', (e) => e.textContent), "chaque ligne s'est exécutée");
    assert.deepEqual(await page.$eval('#dessin', (d) => [d.querySelector('svg'), d.textContent]), [
      null,
      `L'arbre a ${size} nœuds : trop pour être dessiné ici. La commande afficher l'écrit en texte dans la sortie.`,
    ]);
    assert.deepEqual(await page.$$eval('.perime', (v) => v.map((p) => p.hidden)), [true, true]);
    await after_step(page, () => press(page, 'F8', true));
    assert.match(await page.$eval('#pas', (e) => e.textContent), at_end);
    assert.deepEqual(await page.$$eval('.perime', (v) => v.map((p) => p.hidden)), [true, true]);
  }
  await page.close();
});

page_test('Page.WorksAloneInAnEmptyFolder', async (h) => {
  const alone = join(mkdtempSync(join(scratch, 'arbre-page-')), 'arbre-script.html');
  copyFileSync(page_path, alone);
  const page = await h.open(pathToFileURL(alone).href);
  assert.equal((await shown(page)).all, transcript);
  await page.close();
});

page_test('Page.SendsNoRequestAndItsPolicyForbidsThem', async (h) => {
  const page = await h.open();
  assert.ok(h.requests.length > 0);
  assert.deepEqual(
    h.requests.filter((url) => !/^(file:.*\/arbre-script\.html(#|$)|blob:|data:)/.test(url)).map((url) => url.slice(0, 80)),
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
}, { allow: [/Content Security Policy/] });
