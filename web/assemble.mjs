// Assembles the page: the template with its style, the interpreter's
// JavaScript and the page's files (each after those it takes) as one inline
// script, minified, the interpreter's WebAssembly (in base64), the examples
// and the glossary as data, and a Content-Security-Policy that allows
// exactly those two inline blocks.
//   node assemble.mjs <module.js> <page.html>
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

// Debian's terser, found as emscripten finds its own packages, by NODE_PATH.
const { minify } = createRequire(import.meta.url)('terser');

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..');
const [module_path, output_path] = process.argv.slice(2);
const read = (path) => readFileSync(path, 'utf8');

// JSON that can stand inside a <script> element.
const data = (value) => JSON.stringify(value).replace(/</g, '\\u003c');
const hash = (text) => `'sha256-${createHash('sha256').update(text).digest('base64')}'`;

const examples = {};
for (const name of readdirSync(join(root, 'examples')).filter((n) => n.endsWith('.txt')).sort())
  examples[name] = read(join(root, 'examples', name));

// The learner's guide's glossary rows, "| French | English |", without their markup.
const readme = read(join(root, 'docs', 'learner_guide.md'));
const section = readme.slice(readme.indexOf('## Glossary'));
const glossary = section
  .slice(0, section.indexOf('\n## ', 1))
  .split('\n')
  .filter((line) => line.startsWith('| ') && !line.startsWith('| French') && !line.startsWith('|---'))
  .map((line) => line.split('|').slice(1, -1).map((cell) => cell.trim().replace(/[`"]/g, '')));

// The WebAssembly beside its JavaScript, as emscripten writes them.
const wasm = readFileSync(module_path.replace(/\.js$/, '.wasm')).toString('base64');

// Emscripten's runtime, then the page's files, each after those it takes.
// Each is "const name = ((...) => { ... })(a, b);", or without the name for
// the last: it names what it takes in its last line, and takes only what
// emscripten's runtime or the files before it define.
const files = ['module.js', 'pas.js', 'dessin.js', 'code.js', 'variables.js', 'devine.js', 'exercises.js', 'arbres.js', 'courbes.js', 'page.js'];
const defined = ['creer_arbre_script'];
for (const f of files) {
  const text = read(join(here, f));
  const takes = /\}\)\(([\w, ]*)\);\n$/.exec(text);
  if (takes === null) throw new Error(`${f} does not end by naming what it takes`);
  for (const t of takes[1].split(',').map((s) => s.trim()).filter((s) => s !== ''))
    if (!defined.includes(t)) throw new Error(`${f} takes ${t}, which nothing before it defines`);
  const name = /^const (\w+) = \(/m.exec(text);
  if (name !== null) defined.push(name[1]);
}
// A slow device's browser reads, parses and compiles the script before the
// first view: minified, it has half the bytes to go through.
const { code: script } = await minify([module_path, ...files.map((f) => join(here, f))].map(read).join('\n'), {
  compress: true,
  mangle: true,
  format: { comments: false },
});
if (script.includes('</script')) throw new Error('the script would end its element early');
const style = read(join(here, 'page.css'));
const policy = [
  "default-src 'none'",
  `script-src ${hash(script)} 'wasm-unsafe-eval'`,
  `style-src ${hash(style)}`,
  'img-src data:',
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');

const page = read(join(here, 'page.html'))
  .replace('@POLITIQUE@', () => policy)
  .replace('@STYLE@', () => style)
  .replace('@EXEMPLES@', () => data(examples))
  .replace('@GLOSSAIRE@', () => data(glossary))
  .replace('@MODULE@', () => wasm)
  .replace('@SCRIPT@', () => script);
writeFileSync(output_path, page);
