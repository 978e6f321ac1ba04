// The drawing: laid out as the program lays it out, its motion, its
// downloads, and the tree that a screen reader walks.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { address, after_step, arrived, downloads, focused, page_test, page_url, shown_drawing, stop, tab_to_drawing, text_of } from './harness.mjs';
import { command_lines, geometry, native, native_drawing, native_steps, program, random_script, source } from './native.mjs';

page_test('Page.DrawsTheTreeAfterEachStepAsTheProgramLaysItOut', async (h) => {
  for (const lesson of ['search_path.txt', 'removal_two_children.txt', 'rotations_undone.txt']) {
    const text = readFileSync(join(source, 'examples', lesson), 'utf8');
    const page = await h.open(address(text));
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

page_test('Page.MovesTheNodesUnlessTheReaderAsksForLessMotion', async (h) => {
  const text = 'inserer 4 2 6 1 3\nrotation_droite 4\ninserer 9\n';
  for (const reduce of [false, true]) {
    const page = await h.open(address(text));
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
// 250 of 500 ms), then at rest: each one's record, element, centre and
// opacity.
const motion = (page) =>
  page.evaluate(async () => {
    const nodes = () =>
      [...document.querySelectorAll('#dessin g.noeud')].map((g) => {
        const b = g.getBoundingClientRect();
        return { id: g.dataset.noeud, e: g.dataset.element, x: (b.left + b.right) / 2, y: (b.top + b.bottom) / 2, opacity: Number(getComputedStyle(g).opacity), gone: g.classList.contains('parti') };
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

// Between fine steps, moved records slide, new ones fade in, a removed one
// fades out as the only ghost, a record that takes another's value keeps
// its place; under reduced motion nothing moves.
page_test('Page.AnimatesTheFineStepsUnlessTheReaderAsksForLessMotion', async (h) => {
  const text = 'inserer 4 2 6 1 3\nrotation_droite 4\nsupprimer 1\ninserer 5\n';
  const total = command_lines(text).reduce((n, l) => n + Math.max(1, native_steps(text, l).length), 0);
  for (const reduce of [false, true]) {
    const page = await h.open(address(text));
    if (reduce) await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    await after_step(page, () => page.click('#premier'));
    let before = (await motion(page)).end;
    const seen = { slid: 0, faded_in: 0, faded_out: 0, copied: 0, animations: 0 };
    for (let k = 1; k < total; k++) {
      await after_step(page, () => page.click('#suivant'));
      const m = await motion(page);
      seen.animations += m.count;
      const unique = (v) => new Map(v.filter((n) => !n.gone).map((n) => [n.id, n]));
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
        assert.ok(!now.has(g.id) && old.has(g.id), `step ${k + 1}: ${g.e} kept and cloned`);
        assert.ok(g.opacity > 0.05 && g.opacity < 0.95, `step ${k + 1}: ${g.e} stays opaque`);
        seen.faded_out++;
      }
      assert.equal(m.end.filter((n) => n.gone).length, 0, `step ${k + 1}: a ghost stays`);
      for (const [id, o] of old) if (!now.has(id) && !reduce) assert.ok(ghosts.some((g) => g.id === id), `step ${k + 1}: ${o.e} vanishes`);
      for (const [id, n] of now) if (old.has(id) && old.get(id).e !== n.e) seen.copied++;
      before = m.end;
    }
    if (!reduce) {
      assert.ok(seen.slid >= 3 && seen.faded_in >= 5 && seen.faded_out >= 1 && seen.copied >= 2, JSON.stringify(seen));
    } else assert.equal(seen.animations, 0);
    await page.close();
  }
});

page_test('Page.DownloadsTheDrawingAsSvgAndTexWithoutARequest', async (h) => {
  const page = await h.open(address('inserer 8 3 10 -2147483648\nafficher\n'));
  const folder = await downloads(page);
  const before = h.requests.length;
  await page.click('#telecharger-svg');
  await page.click('#telecharger-tex');
  await arrived(folder, ['ligne-02-afficher.svg', 'ligne-02-afficher.tex']);
  const svg = readFileSync(join(folder, 'ligne-02-afficher.svg'), 'utf8');
  assert.deepEqual(geometry(svg), geometry(await shown_drawing(page)));
  assert.deepEqual(geometry(svg), geometry(native_drawing('inserer 8 3 10 -2147483648\n')));
  const tex = readFileSync(join(folder, 'ligne-02-afficher.tex'), 'utf8');
  assert.equal(tex, native_drawing('inserer 8 3 10 -2147483648\n', '.tex'));
  assert.deepEqual(h.requests.slice(before).filter((url) => !url.startsWith('blob:')), []);
  await page.close();
});

page_test('Page.NamesEachDownloadAfterItsStepAndOffersNoneWithoutADrawing', async (h) => {
  const text = '# un chemin\ninserer 50 30 70 35\n\n\n\n\nchemin 35 # le voici\nprédécesseur 35\n';
  const page = await h.open(address(text));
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
  const bad = await h.open(`${page_url}#script=inserer@1`);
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

page_test('Page.ExposesTheDrawingAsATreeWithItsDescription', async (h) => {
  const page = await h.open(address('inserer 5 2 7\nsupprimer 7\n'));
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

// Each node says, as a screen reader hears it, whether it is the current
// step's, whether the command touched it, and which of the call's
// variables point at it; the drawing writes those names by the node.
page_test('Page.SaysWhichNodeIsTheStepsWhichAreTouchedAndWhatPointsAtThem', async (h) => {
  const page = await h.open(address('inserer 50 30 70 35\ninserer 33\n'));
  await after_step(page, () => page.click('#commande-suivante'));
  // The second comparison of inserer 33: at 30, after 50.
  for (let k = 0; k < 3; k++) await after_step(page, () => page.click('#suivant'));
  assert.equal((await stop(page)).story, '33 > 30 : on descend à droite.');
  const tree = await page.accessibility.snapshot({ interestingOnly: false });
  const items = {};
  const walk = (n) => {
    if (n.role === 'treeitem') items[n.name.split(',')[0]] = n.description ?? '';
    for (const c of n.children ?? []) walk(c);
  };
  walk(tree);
  assert.deepEqual(items, { 50: 'touché', 30: 'étape en cours, touché, pointé par y et parent', 35: '', 70: '' });
  const marks = await page.$$eval('#dessin text.pointeurs', (v) => v.map((t) => t.textContent));
  assert.deepEqual(marks, ['y, parent']);
  // Drawn by the node of 30, on its lower right.
  const near = await page.evaluate(() => {
    const t = document.querySelector('#dessin text.pointeurs').getBoundingClientRect();
    const g = document.querySelector('#dessin g.noeud[data-element="30"] rect').getBoundingClientRect();
    return t.left > g.left && t.left < g.right && t.top > g.top && t.top < g.bottom + 4;
  });
  assert.ok(near);
  await page.close();
});

// The program's SVG files, read by the browser's XML parser, give back the
// tree whose pre-order walk the program writes, and open as pictures.
page_test('Page.TheProgramsSvgReadsBackAsItsTree', async (h) => {
  const page = await h.open();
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

page_test('Page.WalksTheMainDrawingByKeysAndTellsEachNode', async (h) => {
  const page = await h.open(address('inserer 50 30 70 35\n'));
  await page.focus('#suivant');
  await tab_to_drawing(page, 'dessin');
  const say = async (k, want) => {
    if (k !== null) await page.keyboard.press(k);
    assert.deepEqual(await focused(page), { role: 'treeitem', name: want }, String(k));
  };
  // The keys of a WAI-ARIA tree whose nodes are all open: Right the first
  // child, Left the parent, Down and Up the next and the previous node as
  // they are read (a node, its left subtree, its right one), Home and End.
  await say(null, '50, racine, deux enfants');
  await say('ArrowRight', '30, fils gauche de 50, un enfant, à droite');
  await say('ArrowRight', '35, fils droit de 30, aucun enfant'); // its one child, on the right
  await say('ArrowRight', '35, fils droit de 30, aucun enfant'); // a leaf: it stays
  await say('ArrowLeft', '30, fils gauche de 50, un enfant, à droite');
  await say('ArrowDown', '35, fils droit de 30, aucun enfant');
  await say('ArrowDown', '70, fils droit de 50, aucun enfant');
  await say('ArrowDown', '70, fils droit de 50, aucun enfant'); // the last: it stays
  await say('ArrowUp', '35, fils droit de 30, aucun enfant');
  await say('Home', '50, racine, deux enfants');
  await say('ArrowUp', '50, racine, deux enfants');
  await say('ArrowLeft', '50, racine, deux enfants');
  await say('End', '70, fils droit de 50, aucun enfant');
  // Enter selects nothing here, and no node says that it can be selected.
  await page.keyboard.press('Enter');
  const state = await page.evaluate(() => ({
    selected: [...document.querySelectorAll('#dessin [aria-selected]')].map((g) => g.dataset.element),
    roving: [...document.querySelectorAll('#dessin [role="treeitem"][tabindex="0"]')].map((g) => g.dataset.element),
    levels: Object.fromEntries([...document.querySelectorAll('#dessin [role="treeitem"]')].map((g) => [g.dataset.element, [g.getAttribute('aria-level'), g.getAttribute('aria-posinset'), g.getAttribute('aria-setsize')].join()])),
    tree: document.querySelector('#dessin svg').getAttribute('role'),
    pas: document.getElementById('pas').textContent,
  }));
  assert.deepEqual(state, { selected: [], roving: ['70'], levels: { 50: '1,1,1', 30: '2,1,2', 35: '3,1,1', 70: '2,2,2' }, tree: 'tree', pas: '' });
  // Away from the drawing, the arrows step again.
  await after_step(page, async () => {
    await page.focus('#suivant');
    await page.keyboard.press('ArrowRight');
  });
  assert.match(await text_of(page, 'pas'), /^ligne 1, pas 1 \//);
  await page.close();
});

// Every node drawn carries its record's identity, and the ring is on the
// step's record: where two nodes hold one value, the one that the step is
// at, in the tree or waiting below it.
page_test('Page.RingsTheStepsRecordWhereTwoNodesHoldOneValue', async (h) => {
  const page = await h.open(address('inserer 50 20 80 10 30\nsupprimer 20\n'));
  await after_step(page, () => page.click('#commande-suivante'));
  const seen = [];
  for (let k = 0; k < 30 && seen.length < 2; k++) {
    await after_step(page, () => page.click('#suivant'));
    const s = await page.evaluate(() => {
      const nodes = [...document.querySelectorAll('#dessin g.noeud:not(.parti)')];
      return {
        story: document.getElementById('recit').textContent,
        ids: nodes.map((g) => g.dataset.noeud),
        tens: nodes
          .filter((g) => g.dataset.element === '10')
          .map((g) => ({ waits: g.classList.contains('attente'), ici: g.classList.contains('ici'), y: g.getBoundingClientRect().top }))
          .sort((a, b) => a.y - b.y),
      };
    });
    assert.ok(s.ids.every((id) => /^\d+$/.test(id)), JSON.stringify(s.ids));
    assert.equal(new Set(s.ids).size, s.ids.length, JSON.stringify(s.ids));
    // The copy: 20's record takes 10, the upper of two nodes of 10.
    if (s.story.startsWith('20 prend 10')) {
      assert.deepEqual(s.tens.map(({ waits, ici }) => [waits, ici]), [[false, true], [false, false]]);
      seen.push('copie');
    }
    // The release: the record of 10 that left the tree, not the one in it.
    if (s.story === 'on libère le nœud de 10.') {
      assert.deepEqual(s.tens.map(({ waits, ici }) => [waits, ici]), [[false, false], [true, true]]);
      seen.push('libere');
    }
  }
  assert.deepEqual(seen, ['copie', 'libere']);
  await page.close();
});

// A walk's steps number the nodes that it has written, in order, and say
// what it has written, as the program writes it.
page_test('Page.NumbersAndTellsWhatAWalkHasWritten', async (h) => {
  const text = 'inserer 5 2 7 1 6\nparcours_prefixe\n';
  const written = native(text).out.replace('fin du parcours', '').trim().split(/ +/);
  assert.equal(written.length, 5);
  const page = await h.open(address(text));
  await after_step(page, () => page.click('#commande-suivante'));
  let last = [];
  for (let k = 0; k < native_steps(text, 2).length; k++) {
    await after_step(page, () => page.click('#suivant'));
    const s = await page.evaluate(() => ({
      said: document.getElementById('ecrit').textContent,
      numbered: [...document.querySelectorAll('#dessin g.noeud:not(.parti)')]
        .filter((g) => g.querySelector('.ordre') !== null)
        .map((g) => [Number(g.querySelector('.ordre').textContent), g.dataset.element])
        .sort((a, b) => a[0] - b[0]),
    }));
    const so_far = s.said === '' ? [] : s.said.replace(/^écrit : /, '').split(' ');
    assert.deepEqual(so_far, written.slice(0, so_far.length), s.said);
    assert.deepEqual(s.numbered, so_far.map((e, r) => [r + 1, e]), `step ${k + 1}`);
    assert.ok(so_far.length >= last.length);
    last = so_far;
  }
  assert.deepEqual(last, written);
  // After the command, its nodes numbered in the order written, from 1.
  await after_step(page, () => page.click('#commande-suivante'));
  assert.equal((await stop(page)).pas, 'ligne 2, après la commande');
  const numbered = await page.$$eval('#dessin g.noeud:not(.parti)', (v) =>
    v
      .filter((g) => g.querySelector('.ordre') !== null)
      .map((g) => [Number(g.querySelector('.ordre').textContent), g.dataset.element])
      .sort((a, b) => a[0] - b[0]),
  );
  assert.deepEqual(numbered, written.map((e, r) => [r + 1, e]));
  await page.close();
});

// A node with a child, one or two, is an expanded treeitem, and a leaf is
// not; the empty tree drawn in the main drawing is the empty tree, with
// no place to click: places are the exercises'.
page_test('Page.ExpandsEachNodeWithAChildAndOffersNoPlaceInTheEmptyTree', async (h) => {
  const page = await h.open(address('inserer 5 2 7 1\nvider\ninserer 3\n'));
  await after_step(page, () => page.click('#commande-suivante'));
  const expanded = await page.$$eval('#dessin g.noeud:not(.parti)', (v) => v.map((g) => [g.dataset.element, g.getAttribute('aria-expanded')]));
  assert.deepEqual(expanded.sort((a, b) => a[0] - b[0]), [['1', null], ['2', 'true'], ['5', 'true'], ['7', null]]);
  await after_step(page, () => page.click('#commande-suivante'));
  assert.equal((await stop(page)).pas, 'ligne 2, après la commande');
  const empty = await page.$eval('#dessin svg', (s) => ({
    places: s.querySelectorAll('g.place').length,
    nodes: s.querySelectorAll('g.noeud:not(.parti)').length,
    description: s.querySelector('desc').textContent,
    said: s.textContent.includes('(arbre vide)'),
  }));
  assert.deepEqual(empty, { places: 0, nodes: 0, description: 'Arbre vide.', said: true });
  await page.close();
});
