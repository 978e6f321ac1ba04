// The page's module writes the AVL sheet that arbre-script --exercices G -a
// writes, and the seed's sheet as before; and counts the curves of
// arbre-script --courbes.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { page_test, scratch } from './harness.mjs';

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

// The page's module counts the curves (_courbes) as arbre-script --courbes
// does: its SVG is the program's, its JSON the same counts.
page_test('the curves are the same in the page', async (h) => {
  const page = await h.open();
  const [svg, json] = await page.evaluate(async () => {
    const b64 = document.getElementById('donnees-module').textContent;
    const compiled = new WebAssembly.Module(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
    const m = await creer_arbre_script({
      instantiateWasm(imports, receive) {
        const i = new WebAssembly.Instance(compiled, imports);
        receive(i, compiled);
        return i.exports;
      },
    });
    const text = (p) => {
      const t = new TextDecoder().decode(m.HEAPU8.subarray(p, m.HEAPU8.indexOf(0, p)));
      m._free(p);
      return t;
    };
    return [text(m._courbes(1)), text(m._courbes(0))];
  });
  const folder = mkdtempSync(join(scratch, 'courbes-'));
  native('--courbes', folder);
  assert.equal(svg, readFileSync(join(folder, 'courbes.svg'), 'utf8'));
  const counts = JSON.parse(json);
  assert.equal(counts.n.length, 136);
  assert.equal(counts.n.at(-1), 10000);
  // The seed's tree of sorted keys: a chain, its k-th key found in k steps.
  assert.equal(counts.hauteur[0].at(-1), 10000);
  assert.equal(counts.comparaisons[0].at(-1), (10000 * 10001) / 2);
  assert.ok(svg.includes(`AVL, clés au hasard, hauteur ${counts.hauteur[3].at(-1)},`));
});
