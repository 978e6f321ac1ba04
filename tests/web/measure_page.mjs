// The page's size and times as docs/benchmarks.md reports them: medians of
// 11 loads in headless Chromium, each in a fresh context, of the time to
// ready (the help and the demonstration run) and of the demonstration run.
//   node measure_page.mjs <page URL>
import { statSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { launch } from './browser.mjs';

const url = process.argv[2];
const browser = await launch();
const ready = [];
const run = [];
for (let i = 0; i < 11; i++) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.pretMs !== undefined);
  ready.push(await page.$eval('body', (b) => Number(b.dataset.pretMs)));
  run.push(await page.$eval('body', (b) => Number(b.dataset.dureeMs)));
  await context.close();
}
await browser.close();
const spread = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return `${s[5].toFixed(1)} ms (${s[0].toFixed(1)} to ${s[10].toFixed(1)})`;
};
console.log(`size ${statSync(fileURLToPath(url)).size} bytes; ready ${spread(ready)}; demonstration ${spread(run)}`);
