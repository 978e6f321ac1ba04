// What build/arbre-script writes, for the page's tests to hold the page to:
// its output, its drawings, its steps and its exercise sheets; and the
// scripts that the tests give both.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { scratch, shown } from './harness.mjs';

export const program = process.env.ARBREB_SCRIPT_PROGRAM;
export const source = process.env.ARBREB_SOURCE_DIR;
export const transcript = readFileSync(join(source, 'tests/data/transcript.txt'), 'utf8');
export const demonstration = readFileSync(join(source, 'examples/demonstration.txt'), 'utf8');
export const example = (name) => readFileSync(join(source, 'examples', name), 'utf8');

// What build/arbre-script writes for text, its problems named as the page
// names them.
export function native(text, args = []) {
  const r = spawnSync(program, [...args, '-'], { input: text, encoding: 'utf8', maxBuffer: 1 << 28 });
  const size = spawnSync(program, ['-'], { input: `${text}\ncardinal\nhauteur\n`, encoding: 'utf8', maxBuffer: 1 << 28 });
  const [, s, h] = /cardinal: (\d+)\nhauteur: (\d+)\n$/.exec(size.stdout);
  return { out: r.stdout, problems: r.stderr.replace(/^-:/gm, 'script:'), status: String(r.status), size: s, height: h };
}

export async function same_as_native(page, text, args = []) {
  const got = await shown(page);
  const want = native(text, args);
  assert.equal(got.out, want.out);
  assert.equal(got.problems, want.problems);
  assert.equal(got.status, want.status);
  assert.equal(got.size, want.size);
  assert.equal(got.height, want.height);
}

// The last drawing that build/arbre-script -d writes for text and a final
// "afficher": the tree at the end of text, as the program lays it out.
export function native_drawing(text, extension = '.svg') {
  const folder = mkdtempSync(join(scratch, 'arbre-dessins-'));
  spawnSync(program, ['-d', folder, '-'], { input: `${text}\nafficher\n`, encoding: 'utf8' });
  const last = readdirSync(folder).filter((n) => n.endsWith(extension)).sort().pop();
  return readFileSync(join(folder, last), 'utf8');
}

// What decides a drawing: each node's element and place, each link.
export function geometry(svg_text) {
  const nodes = [...svg_text.matchAll(/<g class="noeud[^"]*" data-element="(-?\d+)" transform="([^"]+)"/g)].map((m) => `${m[1]}@${m[2]}`);
  const links = [...svg_text.matchAll(/data-parent="(-?\d+)" data-enfant="(-?\d+)"/g)].map((m) => `${m[1]}-${m[2]}`);
  return { nodes: nodes.sort(), links: links.sort() };
}

// The steps that build/arbre-script --pas LINE tells for the command of
// line (1-based) of text, with the options args: its file and line, the
// element of its node ('' for none), the source line's text without
// leading blanks.
export function native_steps(text, line, args = []) {
  const out = spawnSync(program, [...args, '--pas', String(line), '-'], { input: text, encoding: 'utf8', maxBuffer: 1 << 28 }).stdout.split('\n');
  const i = out.findIndex((l) => l.startsWith(`Pas de la ligne ${line}: `));
  assert.ok(i >= 0, `no steps told for line ${line}`);
  const steps = [];
  for (const l of out.slice(i + 1)) {
    const m = /^ {2}([\w.]+):(\d+) \[(-?\d*)\] (.*)$/.exec(l);
    if (m === null) break;
    steps.push({ fichier: m[1], ligne: Number(m[2]), element: m[3], code: m[4] });
  }
  return steps;
}

export const command_lines = (text) => text.split('\n').flatMap((l, i) => (l.trim() !== '' && !l.trim().startsWith('#') ? [i + 1] : []));

// A small seeded generator, so that a failing script can be made again.
function generator(seed) {
  let s = seed >>> 0;
  return (n) => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s % n;
  };
}

export function random_script(seed) {
  const below = generator(seed);
  const element = () => String(below(60) - 10);
  const forms = [
    () => `inserer ${element()} ${element()} ${element()}`,
    () => `supprimer ${element()}`,
    () => `rotation_droite ${element()}`,
    () => `rotation_gauche ${element()}`,
    () => `rechercher ${element()}`,
    () => `chemin ${element()}`,
    () => `predecesseur ${element()}`,
    () => ['minimum', 'maximum', 'cardinal', 'hauteur', 'afficher', 'vider'][below(6)],
    () => ['parcours_infixe', 'parcours_prefixe', 'parcours_postfixe', 'parcours_largeur'][below(4)],
    () => `hasard ${1 + below(20)} ${below(1000)}`,
    () => `ecrire etape ${below(100)} # note`,
    () => '# un commentaire',
  ];
  const lines = [];
  for (let i = 0; i < 60; i++) lines.push(forms[below(forms.length)]());
  return `${lines.join('\n')}\n`;
}

// The exercises of seed as build/arbre-script --exercices SEED --corrige
// writes them: each block as the sheet shows it, its script and command,
// and its answer.
export function native_key(seed) {
  const lines = spawnSync(program, ['--exercices', String(seed), '--corrige'], { encoding: 'utf8' }).stdout.split('\n');
  const key = [];
  for (const line of lines)
    if (line.startsWith('Exercice ')) key.push({ lines: [line] });
    else if (line.startsWith('Réponse : ')) key.at(-1).answer = line.slice('Réponse : '.length);
    else if (line !== '' && key.length > 0) key.at(-1).lines.push(line);
  return key.map((e) => ({
    block: e.lines.join('\n'),
    script: `${e.lines.filter((l) => l.startsWith('    ')).map((l) => l.slice(4)).join('\n')}\n`,
    answer: e.answer,
  }));
}

// The words of the answer in the key, as the page reads them.
export const key_words = (answer) => answer.replace(/^[^:]*: /, '').replace(/fin du parcours\s*$/, '').trim().split(/ +/);
