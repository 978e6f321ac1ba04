// The page's tests' one harness: page_test() gives a test pages opened in
// Debian's Chromium, each in a context of its own unless told, and fails
// the test on any error of a page, any error on its console and any request
// to anything but the page itself or data made in it; then closes them all.
// With the page's own ways to wait for a run or a step, and to read what it
// shows.
//   ARBREB_PAGE=<page.html> ARBREB_SCRIPT_PROGRAM=<arbre-script> ARBREB_SOURCE_DIR=<dir> node --test test_*.mjs
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { launch } from './browser.mjs';

export const page_path = process.env.ARBREB_PAGE;
export const page_url = pathToFileURL(page_path).href;
export const address = (text) => `${page_url}#script=${Buffer.from(text).toString('base64url')}`;

// Every temporary folder of a file's tests, Chromium's included, in one
// that goes at the end.
export const scratch = mkdtempSync(join(tmpdir(), 'arbre-page-tests-'));
let shared = null;
const browser = () => (shared ??= launch([], scratch));
after(async () => {
  if (shared !== null) await (await shared).close();
  rmSync(scratch, { recursive: true, force: true });
});

// What a page may ask for: itself, opened from disk, and what it makes.
const own = (url) => /^(file:.*\/arbre-script\.html(#|$)|blob:|data:)/.test(url);

// A test with pages: fn(h, t), where h.open() opens one, h.context() makes
// a context and h.launch() another browser. allow: the console errors that
// the test itself provokes, as regular expressions.
export function page_test(name, fn, { allow = [] } = {}) {
  test(name, async (t) => {
    const h = new Harness(allow);
    try {
      await fn(h, t);
    } finally {
      await h.close();
    }
    assert.deepEqual(h.faults, [], 'the pages had errors, or made requests');
  });
}

class Harness {
  constructor(allow) {
    this.allow = allow;
    this.faults = [];
    this.requests = []; // every request of the test's pages
    this.contexts = [];
    this.browsers = [];
  }

  async context(b = null) {
    const c = await (b ?? (await browser())).createBrowserContext();
    this.contexts.push(c);
    return c;
  }

  async launch(extra) {
    const b = await launch(extra, scratch);
    this.browsers.push(b);
    return b;
  }

  // Opens url in a new tab, once its first run has ended; in a new context
  // of browser b, or in context.
  async open(url = page_url, viewport = { width: 1400, height: 900 }, { b = null, context = null } = {}) {
    const page = await (context ?? (await this.context(b))).newPage();
    page.on('request', (r) => {
      this.requests.push(r.url());
      if (!own(r.url())) this.faults.push(`request: ${r.url().slice(0, 100)}`);
    });
    page.on('pageerror', (e) => this.faults.push(`page error: ${e.message}`));
    page.on('console', (m) => {
      if (m.type() === 'error' && !this.allow.some((r) => r.test(m.text()))) this.faults.push(`console error: ${m.text()}`);
    });
    // A person taps what the screen shows: a pane out of view is drawn only
    // once it comes into view, and only then does a tap reach its controls.
    const click = page.click.bind(page);
    page.click = async (selector, options) => {
      await page.$eval(selector, (e) => e.scrollIntoView({ block: 'nearest' }));
      await page.waitForFunction(
        (s) => {
          const e = document.querySelector(s);
          return !e.checkVisibility() || e.checkVisibility({ contentVisibilityAuto: true });
        },
        {},
        selector,
      );
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      return click(selector, options);
    };
    await page.setViewport(viewport);
    await page.goto(url);
    await first_run(page);
    return page;
  }

  async close() {
    for (const c of this.contexts) await c.close().catch(() => {});
    for (const b of this.browsers) await b.close().catch(() => {});
  }
}

// Waits until the region of selector is no longer aria-busy: what it was
// given to do, a run, a step, an answer, is done and shown. A control
// marks its region busy as soon as it is used.
export const idle = (page, selector = 'main') => page.waitForFunction((s) => document.querySelector(s).getAttribute('aria-busy') !== 'true', {}, selector);
const first_run = (page) => idle(page);

// Reloads page, and waits for its first run.
export async function reload(page) {
  await page.reload();
  await first_run(page);
}

// Waits for the run that action starts, or for the stop that it moves to.
export async function after_run(page, action) {
  await action();
  await idle(page);
}
export const after_step = after_run;

// What the panel of the exercises is after action: done with it.
export async function after_exercise(page, action) {
  await action();
  await idle(page, '#panneau-exercices');
}

// Presses key, with Shift when shift.
export async function press(page, key, shift = false) {
  if (shift) await page.keyboard.down('Shift');
  await page.keyboard.press(key);
  if (shift) await page.keyboard.up('Shift');
}

// What the current stop shows: #pas, the marked line of #code, the nodes
// marked ici, the story, the calls in progress.
export const stop = (page) =>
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

// Puts text in the editor: typed when short, pasted when long.
export async function write(page, text) {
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

export async function run(page, text) {
  await write(page, text);
  await after_run(page, () => page.click('#executer'));
}

// What the page shows: the output without the problem lines, the problem
// lines, the status, the size and the height.
export function shown(page) {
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

export const text_of = (page, id) => page.$eval(`#${id}`, (e) => e.textContent);

// The drawing in the page, without the removed nodes that still fade.
export const shown_drawing = (page) =>
  page.$eval('#dessin', (d) => {
    const svg = d.querySelector('svg')?.cloneNode(true);
    if (svg === undefined) return '';
    for (const gone of svg.querySelectorAll('.parti')) gone.remove();
    return new XMLSerializer().serializeToString(svg);
  });

// The node or place that has the focus, as the accessibility tree gives it.
export async function focused(page) {
  const tree = await page.accessibility.snapshot({ interestingOnly: false });
  let found = null;
  const walk = (n) => {
    if (n.focused) found = n;
    for (const c of n.children ?? []) walk(c);
  };
  walk(tree);
  return found === null ? null : { role: found.role, name: found.name };
}

export async function tab_to_drawing(page, frame) {
  for (let i = 0; i < 80; i++) {
    await page.keyboard.press('Tab');
    if (await page.evaluate((f) => document.activeElement.closest(`#${f} [role="treeitem"]`) !== null, frame)) return;
  }
  assert.fail(`no node of #${frame} reached with Tab`);
}

// Downloads in a folder of their own: the names that arrive.
export async function downloads(page) {
  const folder = mkdtempSync(join(scratch, 'arbre-telechargements-'));
  const cdp = await page.browser().target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, browserContextId: page.browserContext().id });
  return folder;
}

// The names that have arrived in folder, once names have, or after 5 s.
export async function arrived(folder, names) {
  for (let i = 0; i < 50 && !names.every((n) => existsSync(join(folder, n)) && statSync(join(folder, n)).size > 0); i++) await new Promise((r) => setTimeout(r, 100));
  return readdirSync(folder).sort();
}
