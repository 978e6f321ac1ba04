// The page at the sizes the program takes, beside the program, in one run
// on one machine: for each script, build/arbre-script's time (its whole
// run, started from Node) and the page's (from the click on Exécuter to
// the frame that shows the run), whether their outputs agree, what the
// drawing says, and the time of a fine step into the last command (Maj+F8
// after the run: its last step), from the key to the frame that shows it.
// The page's times are read in the page, from the input event's time
// stamp, so that the driver's own round trips stay out. Medians of
// `repetitions` runs, each in a fresh context.
//   node measure_scale.mjs <page URL> <arbre-script> [repetitions]
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch } from './browser.mjs';

const [url, program, fois = '5'] = process.argv.slice(2);
const repetitions = Number(fois);

// The same draws on every run, in 32 bits: a generator of full period, so
// that no value comes twice in a script.
let graine = 20261225;
const hasard = () => {
  graine = (Math.imul(graine, 1103515245) + 12345) | 0;
  return graine;
};
const lines = (n) => Array.from({ length: n }, () => `inserer ${hasard()}\n`).join('');
const scripts = {
  '10,000 lines of inserer': lines(10000),
  '100,000 lines of inserer': lines(100000),
  'one inserer of 300,000 values': `inserer ${Array.from({ length: 300000 }, hasard).join(' ')}\n`,
  'a chain of 10,000 levels': `inserer ${Array.from({ length: 10000 }, (_, i) => i).join(' ')}\nhauteur\n`,
};

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// Sets the page to time the next action of type (click or keydown): from
// the event's time stamp to the frame after the page is no longer busy.
const armer = (page, type) =>
  page.evaluate((type) => {
    window.mesure = new Promise((fini) => {
      const main = document.querySelector('main');
      addEventListener(
        type,
        (ev) => {
          const debut = ev.timeStamp;
          const attendre = () => {
            if (main.getAttribute('aria-busy') === 'true') return setTimeout(attendre, 1);
            requestAnimationFrame(() => setTimeout(() => fini(performance.now() - debut)));
          };
          setTimeout(attendre);
        },
        { capture: true, once: true },
      );
    });
  }, type);

const folder = mkdtempSync(join(tmpdir(), 'arbre-scale-'));
const browser = await launch([], folder);
const idle = (page) => page.waitForFunction(() => document.querySelector('main').getAttribute('aria-busy') !== 'true', { timeout: 600000 });
for (const [name, text] of Object.entries(scripts)) {
  const natifs = [];
  const pages = [];
  const pas_ms = [];
  let native;
  let egales = true;
  let vu = '';
  for (let k = 0; k < repetitions; k++) {
    const t0 = performance.now();
    native = spawnSync(program, ['-'], { input: text, encoding: 'utf8', maxBuffer: 1 << 30 });
    natifs.push(performance.now() - t0);
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const erreurs = [];
    page.on('pageerror', (e) => erreurs.push(e.message));
    await page.goto(url);
    await idle(page);
    await page.$eval(
      '#editeur',
      (e, t) => {
        e.value = t;
        e.dispatchEvent(new Event('input'));
      },
      text,
    );
    await armer(page, 'click');
    await page.click('#executer');
    pages.push(await page.evaluate(() => window.mesure));
    await idle(page);
    const out = await page.evaluate(() => {
      let o = '';
      for (const n of document.getElementById('sortie').childNodes)
        if (!(n.nodeType === Node.ELEMENT_NODE && n.classList.contains('probleme'))) o += n.textContent;
      return o;
    });
    egales &&= out === native.stdout;
    const dessin = await page.$eval('#dessin', (e) => e.querySelector('.sans-dessin')?.textContent ?? (e.querySelector('svg') ? 'drawn' : '(nothing)'));
    await armer(page, 'keydown');
    await page.keyboard.down('Shift');
    await page.keyboard.press('F8');
    await page.keyboard.up('Shift');
    pas_ms.push(await page.evaluate(() => window.mesure));
    await idle(page);
    const pas = await page.$eval('#pas', (e) => e.textContent);
    vu = `"${pas}"; the run's drawing: ${dessin}${erreurs.length > 0 ? `; page errors: ${erreurs.join(' | ')}` : ''}`;
    await context.close();
  }
  const n = median(natifs);
  const p = median(pages);
  console.log(
    `${name}: program ${n.toFixed(0)} ms, page ${p.toFixed(0)} ms (${(p / n).toFixed(1)} times), ` +
      `outputs ${egales ? 'equal' : 'differ'}; fine step into the last command ${median(pas_ms).toFixed(0)} ms (${vu})`,
  );
}
await browser.close();
rmSync(folder, { recursive: true, force: true });
