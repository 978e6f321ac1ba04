// The page's layout: on a phone, by touch, on a narrow screen, at double
// zoom, and its focus rings.
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { address, after_exercise, after_run, after_step, idle, page_path, page_test, page_url, run } from './harness.mjs';
import { example, key_words, native_key } from './native.mjs';

// On a phone, the step controls, the drawing and the current line of code
// are in view together: a few steps in, with two nodes, and in a removal
// from the tree of ten.
page_test('Page.KeepsTheStepControlsBesideTheDrawingOnAPhone', async (h) => {
  const page = await h.open(page_url, { width: 390, height: 844, isMobile: true, hasTouch: true });
  const in_view = async (where) => {
    await page.$eval('#panneau-pas', (e) => e.scrollIntoView({ block: 'start' }));
    const boxes = await page.evaluate(() =>
      ['premier', 'commande-precedente', 'precedent', 'suivant', 'passer', 'sortir', 'commande-suivante', 'dernier', 'lecture', 'curseur', 'pas', 'dessin', 'recit', 'code-courant'].map((id) => {
        const e = id === 'dessin' ? document.querySelector('#dessin svg') : id === 'code-courant' ? document.querySelector('#code [aria-current="step"]') : document.getElementById(id);
        const b = e.getBoundingClientRect();
        return { id, top: b.top, bottom: b.bottom, left: b.left, right: b.right };
      }),
    );
    for (const b of boxes) assert.ok(b.top >= 0 && b.left >= 0 && b.bottom <= 844 && b.right <= 390, `${where}: ${JSON.stringify(b)}`);
  };
  for (let k = 0; k < 3; k++) await after_step(page, () => page.tap('#commande-suivante'));
  for (let k = 0; k < 3; k++) await after_step(page, () => page.tap('#suivant'));
  assert.match(await page.$eval('#pas', (e) => e.textContent), /^ligne 5, pas 3 \//);
  assert.equal(await page.$$eval('#dessin g.noeud:not(.parti)', (v) => v.length), 10);
  await in_view('ligne 5');
  await after_step(page, () => page.tap('#premier'));
  for (let k = 0; k < 11; k++) await after_step(page, () => page.tap('#suivant'));
  await in_view('ligne 2');
  // A tree of six levels, drawn taller than wide.
  await page.goto(address('inserer 50 40 60 30 45 20 35 10 25 5\nchemin 5\n'));
  await idle(page);
  await after_step(page, () => page.tap('#commande-suivante'));
  for (let k = 0; k < 5; k++) await after_step(page, () => page.tap('#suivant'));
  await in_view('chemin 5');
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

// On a device that is only touched, no key is offered: the hints are not
// shown, and no control is described by its key. With a mouse, they are.
page_test('Page.OffersNoKeysOnADeviceThatIsOnlyTouched', async (h) => {
  for (const [viewport, keys] of [
    [{ width: 390, height: 844, isMobile: true, hasTouch: true }, false],
    [{ width: 390, height: 844 }, true],
    [{ width: 1400, height: 900 }, true],
  ]) {
    const page = await h.open(page_url, viewport);
    const seen = await page.evaluate(() => ({
      text: document.body.innerText,
      titles: [...document.querySelectorAll('[title]')].filter((e) => e.checkVisibility()).map((e) => e.title),
    }));
    for (const hint of ['→ ou F8', 'Espace', 'Maj+→', 'F10', 'Ctrl+Entrée'])
      assert.equal(seen.text.includes(hint) || seen.titles.some((t) => t.includes(hint)), keys, `${hint}, ${JSON.stringify(viewport)}`);
    // The words of the controls stay.
    assert.ok(seen.text.includes('Pas suivant') && seen.text.includes("Passer l'appel"));
    await page.close();
  }
});

// On a phone, by touch: every control a 44 px square at least, each within
// the screen and over no other.
page_test('Page.GivesEveryControlATouchTargetOnAPhone', async (h) => {
  const page = await h.open(page_url, { width: 390, height: 844, isMobile: true, hasTouch: true });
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

page_test('Page.StacksItsPanesOnANarrowScreenAndAtDoubleZoom', async (h) => {
  for (const viewport of [{ width: 420, height: 900 }, { width: 1280 / 2, height: 800 / 2, deviceScaleFactor: 2 }]) {
    const page = await h.open(page_url, viewport);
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
  const lesson = example('search_path.txt');
  const page = await h.open(address(lesson), { width: 1500, height: 950 });
  for (let k = 0; k < 4; k++) await after_step(page, () => page.click('#commande-suivante'));
  for (let k = 0; k < 5; k++) await after_step(page, () => page.click('#suivant'));
  assert.match(await page.$eval('#pas', (e) => e.textContent), /^ligne 8, pas 5 \//);
  assert.equal(await page.$$eval('#dessin g.ici', (v) => v.length), 1);
  await new Promise((r) => setTimeout(r, 700)); // the nodes at rest
  await page.screenshot({ path: join(dirname(page_path), 'page.png') });
  await page.close();
});

// Every control reached with Tab shows its whole focus ring: none is
// clipped by a box around it.
page_test('Page.ShowsAWholeFocusRingOnEveryControl', async (h) => {
  const page = await h.open(`${page_url}#exercices=3`);
  await run(page, 'foo\ninserer 1\n');
  await page.type('#reponse', '1');
  await page.keyboard.press('Enter');
  await idle(page, '#panneau-exercices');
  assert.match(await page.$eval('#verdict', (e) => e.textContent), /^(juste|faux)/);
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

// The hit areas of the exercise's drawing, in the page's pixels: those of
// the places while building, or of the nodes of an answer clicked; each
// with whether a tap at its centre, once in view, reaches its own item.
// And whether the drawing is cut off: anything it draws outside it, or it
// outside what its frame can scroll to.
async function hit_areas(page, items) {
  const boxes = [];
  const n = await page.$$eval(`#dessin-exercice ${items}`, (v) => v.length);
  for (let i = 0; i < n; i++)
    boxes.push(
      await page.$$eval(
        `#dessin-exercice ${items}`,
        (v, k) => {
          const g = v[k];
          const area = g.querySelector(':scope > rect.cible') ?? g;
          area.scrollIntoView({ block: 'center', inline: 'center' });
          const b = area.getBoundingClientRect();
          const hit = document.elementFromPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2)?.closest('[role="treeitem"]');
          // Where it stands in the page, its frame's own scrolling aside.
          const d = document.getElementById('dessin-exercice');
          const [x, y] = [scrollX + d.scrollLeft, scrollY + d.scrollTop];
          return { id: g.id, left: b.left + x, top: b.top + y, right: b.right + x, bottom: b.bottom + y, reached: hit === g };
        },
        i,
      ),
    );
  const frame = await page.evaluate(() => {
    const d = document.getElementById('dessin-exercice');
    d.scrollLeft = 0;
    d.scrollTop = 0;
    const svg = d.querySelector('svg');
    const s = svg.getBoundingClientRect();
    const f = d.getBoundingClientRect();
    const out = [...svg.querySelectorAll('g.noeud, g.place, g.ordre, line')].filter((e) => {
      const b = e.getBoundingClientRect();
      return b.left < s.left - 0.5 || b.top < s.top - 0.5 || b.right > s.right + 0.5 || b.bottom > s.bottom + 0.5;
    });
    const reach = s.left >= f.left + d.clientLeft - 0.5 && s.top >= f.top + d.clientTop - 0.5 && d.scrollWidth >= s.width - 0.5 && d.scrollHeight >= s.height - 0.5;
    return { cut: out.map((e) => e.id || e.getAttribute('class') || e.tagName), reach };
  });
  return { boxes, frame };
}

function assert_apart(boxes, what) {
  assert.ok(boxes.length > 0, what);
  for (const b of boxes) {
    assert.ok(b.right - b.left >= 44 && b.bottom - b.top >= 44, `${what} ${b.id}: ${b.right - b.left} x ${b.bottom - b.top}`);
    assert.ok(b.reached, `${what} ${b.id}: a tap at its centre misses it`);
  }
  for (const [i, a] of boxes.entries())
    for (const b of boxes.slice(i + 1)) {
      const over = Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5 && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5;
      assert.ok(!over, `${what}: ${a.id} over ${b.id}`);
    }
}

// On a phone, building a tree of 19 elements by tapping: every empty place
// a 44 px square at least, over no other, the drawing whole; then its
// nodes, tapped for the answer, alike.
page_test('Page.GivesEachPlaceAndEachAnswerNodeAFingersRoomOnAPhone', async (h) => {
  const key = native_key(2027);
  assert.match(key[3].block, /parcours_largeur$/);
  const elements = key[3].script.split('\n')[0].split(' ').slice(1).map(Number);
  assert.equal(elements.length, 19);
  const page = await h.open(`${page_url}#exercices=2027&exercice=4`, { width: 390, height: 844, isMobile: true, hasTouch: true });
  await idle(page, '#panneau-exercices');
  const tree = new Map(); // element: its children
  let root = null;
  for (const [k, v] of elements.entries()) {
    if ([0, 1, 6, 12, 18].includes(k)) {
      const { boxes, frame } = await hit_areas(page, 'g.place');
      assert.equal(boxes.length, k + 1);
      assert_apart(boxes, `element ${k + 1}, places`);
      assert.deepEqual(frame, { cut: [], reach: true }, `element ${k + 1}`);
    }
    let parent = null;
    let side = 'gauche';
    for (let n = root; n !== null; n = tree.get(n)[side]) {
      parent = n;
      side = v < n ? 'gauche' : 'droite';
    }
    tree.set(v, { gauche: null, droite: null });
    if (parent === null) root = v;
    else tree.get(parent)[side] = v;
    const place = `#dessin-exercice g.place[data-parent="${parent ?? ''}"][data-cote="${side}"]`;
    await page.$eval(place, (g) => g.scrollIntoView({ block: 'center', inline: 'center' }));
    const b = await page.$eval(`${place} > rect.cible`, (r) => r.getBoundingClientRect().toJSON());
    await after_exercise(page, () => page.touchscreen.tap(b.left + 3, b.top + 3));
    assert.equal(await page.$eval('#verdict', (e) => e.textContent), `juste : ${v} est à sa place`);
  }
  await page.waitForFunction(() => document.getElementById('dessin-exercice').dataset.etape === 'reponse');
  await page.$eval('#figure-exercice', (e) => e.scrollIntoView());
  await page.screenshot({ path: join(dirname(page_path), 'exercise_answer_phone.png') });
  const { boxes, frame } = await hit_areas(page, 'g.noeud');
  assert.equal(boxes.length, 19);
  assert_apart(boxes, 'answer nodes');
  assert.deepEqual(frame, { cut: [], reach: true });
  // Each tap at a node's hit area's corner counts for that node.
  const level = key_words(key[3].answer);
  for (const v of level.slice(0, 3)) {
    const sel = `#dessin-exercice g.noeud[data-element="${v}"] > rect.cible`;
    await page.$eval(sel, (r) => r.scrollIntoView({ block: 'center', inline: 'center' }));
    const b = await page.$eval(sel, (r) => r.getBoundingClientRect().toJSON());
    await after_exercise(page, () => page.touchscreen.tap(b.right - 3, b.bottom - 3));
    assert.equal(await page.$eval('#verdict', (e) => e.textContent), `juste : ${v}`);
  }
  // At full size, the drawing scrolls in its frame, whole.
  await page.$eval('#zoom-exercice', (e) => e.closest('label').scrollIntoView({ block: 'center' }));
  await page.tap('#zoom-exercice');
  const full = await page.evaluate(() => {
    const svg = document.querySelector('#dessin-exercice svg');
    return { shown: svg.getBoundingClientRect().width, own: Number(svg.getAttribute('width')) };
  });
  assert.ok(full.shown >= full.own - 0.5, JSON.stringify(full));
  assert.deepEqual((await hit_areas(page, 'g.noeud')).frame, { cut: [], reach: true });
  // The solution's steps, the walk's order numbered on the nodes: whole too.
  await after_exercise(page, () => page.tap('#solution'));
  const numbered = () => page.$$eval('#dessin-exercice g.ordre', (v) => v.length);
  for (let k = 0; k < 200 && (await numbered()) < 3; k++) await after_exercise(page, () => page.tap('#exercice-pas-suivant'));
  assert.equal(await numbered(), 3);
  assert.deepEqual((await hit_areas(page, 'g.noeud')).frame, { cut: [], reach: true });
  await page.close();
});
