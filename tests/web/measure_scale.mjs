// The page at the sizes the program takes, beside the program, in one run
// on one machine: for each script, build/arbre-script's time and the page's
// (from Exécuter to the run shown), whether their outputs agree, and the
// time of the first fine step, into the last command.
//   node measure_scale.mjs <page URL> <arbre-script>
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch } from './browser.mjs';

const [url, program] = process.argv.slice(2);

// The same draws on every run.
let graine = 20261225;
const hasard = () => {
  graine = (graine * 1103515245 + 12345) % 2147483648;
  return graine - 1073741824;
};
const lines = (n) => Array.from({ length: n }, () => `inserer ${hasard()}\n`).join('');
const scripts = {
  '10,000 lines of inserer': lines(10000),
  '100,000 lines of inserer': lines(100000),
  'one inserer of 300,000 values': `inserer ${Array.from({ length: 300000 }, hasard).join(' ')}\n`,
  'a chain of 10,000 levels': `inserer ${Array.from({ length: 10000 }, (_, i) => i).join(' ')}\nhauteur\n`,
};

const folder = mkdtempSync(join(tmpdir(), 'arbre-scale-'));
const browser = await launch([], folder);
const idle = (page) => page.waitForFunction(() => document.querySelector('main').getAttribute('aria-busy') !== 'true', { timeout: 600000 });
for (const [name, text] of Object.entries(scripts)) {
  const t0 = performance.now();
  const native = spawnSync(program, ['-'], { input: text, encoding: 'utf8', maxBuffer: 1 << 30 });
  const native_ms = performance.now() - t0;
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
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
  const t1 = performance.now();
  await page.click('#executer');
  await idle(page);
  const page_ms = performance.now() - t1;
  const out = await page.evaluate(() => {
    let o = '';
    for (const n of document.getElementById('sortie').childNodes)
      if (!(n.nodeType === Node.ELEMENT_NODE && n.classList.contains('probleme'))) o += n.textContent;
    return o;
  });
  const t2 = performance.now();
  await page.keyboard.press('F8');
  await idle(page);
  const step_ms = performance.now() - t2;
  const pas = await page.$eval('#pas', (e) => e.textContent);
  console.log(
    `${name}: program ${native_ms.toFixed(0)} ms, page ${page_ms.toFixed(0)} ms (${(page_ms / native_ms).toFixed(1)} times), ` +
      `outputs ${out === native.stdout ? 'equal' : 'differ'}; first fine step ${step_ms.toFixed(0)} ms ("${pas}")`,
  );
  await context.close();
}
await browser.close();
rmSync(folder, { recursive: true, force: true });
