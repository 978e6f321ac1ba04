// The page's module writes the AVL sheet that arbre-script --exercices G -a
// writes, and the seed's sheet as before.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { page_test } from './harness.mjs';

const native = (...args) => execFileSync(process.env.ARBREB_SCRIPT_PROGRAM, args, { encoding: 'utf8' });

page_test('an AVL sheet is the same in the page', async (h) => {
  const page = await h.open();
  for (const seed of [0, 42, 2027, 4294967295]) {
    const lines = await page.evaluate((g) => module_arbre.exercices(g, true), seed);
    assert.equal(lines.join('\n') + '\n', native('--exercices', String(seed), '-a'), `seed ${seed}`);
    const seeds = await page.evaluate((g) => module_arbre.exercices(g), seed);
    assert.equal(seeds.join('\n') + '\n', native('--exercices', String(seed)), `seed ${seed}, the seed's tree`);
  }
});
