// The page's size and times as docs/benchmarks.md reports them: medians of
// 11 loads in headless Chromium, each in a fresh context, of the time to
// ready (the demonstration run and drawn) and of the demonstration run; the
// median time to ready of 15 loads with the CPU slowed 4 times (Chromium's
// CPU throttling), with where that time goes (the page's performance
// marks) and when the first view is on the screen (the frame after it),
// beside a page that does nothing but mark the time, loaded in turn, which
// tells how fast the machine is then; and the median time of a fine step
// in a tree of 100 nodes, over 60 steps.
//   node measure_page.mjs <page URL>
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launch } from './browser.mjs';

const url = process.argv[2];
const folder = mkdtempSync(join(tmpdir(), 'arbre-measure-'));
const browser = await launch([], folder);
const ready = [];
const run = [];
for (let i = 0; i < 11; i++) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName('arbre:pret').length > 0);
  ready.push(await page.evaluate(() => performance.getEntriesByName('arbre:pret')[0].startTime));
  run.push(await page.evaluate(() => performance.getEntriesByName('arbre:execution', 'measure')[0].duration));
  await context.close();
}
// A slow device: the CPU throttled 4 times; 15 loads, each after one of
// the empty page.
const empty = join(folder, 'vide.html');
writeFileSync(empty, "<!DOCTYPE html><title>vide</title><script>performance.mark('arbre:pret')</script>");
const slow = [];
const shown = [];
const phases = [];
const slow_empty = [];
const throttled = async (page) => {
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
};
for (let i = 0; i < 15; i++) {
  const blank = await browser.createBrowserContext();
  const p = await blank.newPage();
  await throttled(p);
  await p.goto(pathToFileURL(empty).href);
  await p.waitForFunction(() => performance.getEntriesByName('arbre:pret').length > 0);
  slow_empty.push(await p.evaluate(() => performance.getEntriesByName('arbre:pret')[0].startTime));
  await blank.close();
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await throttled(page);
  await page.evaluateOnNewDocument(() => {
    new PerformanceObserver((liste, o) => {
      if (liste.getEntriesByName('arbre:pret').length === 0) return;
      o.disconnect();
      requestAnimationFrame(() => setTimeout(() => (window.on_screen = performance.now())));
    }).observe({ type: 'mark' });
  });
  await page.goto(url);
  await page.waitForFunction(() => window.on_screen !== undefined, { timeout: 60000 });
  slow.push(await page.evaluate(() => performance.getEntriesByName('arbre:pret')[0].startTime));
  shown.push(await page.evaluate(() => window.on_screen));
  phases.push(
    await page.evaluate(() => {
      const at = (n) => performance.getEntriesByName(n, 'mark')[0]?.startTime ?? NaN;
      const m = (n) => performance.getEntriesByName(n, 'measure')[0]?.duration ?? NaN;
      return { script: at('arbre:script'), module: m('arbre:module'), run: m('arbre:premier-run') };
    }),
  );
  await context.close();
}
// A fine step: from the key to the stop shown, the command already run.
const script = 'hasard 100 7\ninserer 1000 -5\nparcours_infixe\n';
const context = await browser.createBrowserContext();
const page = await context.newPage();
await page.goto(`${url.split('#')[0]}#script=${Buffer.from(script).toString('base64url')}`);
const idle = () => page.waitForFunction(() => document.querySelector('main').getAttribute('aria-busy') === 'false');
await idle();
const step = [];
for (let i = 0; i < 61; i++) {
  await page.keyboard.press('F8');
  await idle();
  if (i > 0) step.push(await page.evaluate(() => performance.getEntriesByName('arbre:pas', 'measure').at(-1).duration));
}
await browser.close();
rmSync(folder, { recursive: true, force: true });
const spread = (v) => {
  const s = v.filter(Number.isFinite).sort((a, b) => a - b);
  if (s.length === 0) return 'not marked';
  const m = s[s.length >> 1];
  return `${m.toFixed(1)} ms (${s[0].toFixed(1)} to ${s.at(-1).toFixed(1)})`;
};
console.log(
  `size ${statSync(fileURLToPath(url)).size} bytes; ready ${spread(ready)}; demonstration ${spread(run)}; ready at 4x CPU throttling ${spread(slow)} (the empty page ${spread(slow_empty)}), on the screen ${spread(shown)}` +
    ` (page parsed to script ${spread(phases.map((p) => p.script))}, module compiled ${spread(phases.map((p) => p.module))}, first run drawn ${spread(phases.map((p) => p.run))});` +
    ` a fine step in a tree of 100 nodes ${spread(step)}`,
);
