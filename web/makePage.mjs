// Puts the page together from its template and what it carries:
//   node makePage.mjs PAGE.html PROGRAM.js PROGRAM.wasm page.html.in floor.bmp wall.bmp \
//       simpleFog.vert simpleFog.frag
// The template's {{{ SCRIPT }}} becomes the program's script, {{{ PROGRAM }}} its WebAssembly and
// {{{ FLOOR }}} and {{{ WALL }}} the pictures, gzipped, each of the three as base64 within quotes,
// which the page unpacks with the browser's DecompressionStream; and
// {{{ SIMPLE_VERTEX }}} and {{{ SIMPLE_FRAGMENT }}} the smallest shaders' files, as text of the
// page.

import { readFileSync, writeFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';

const [page, script, program, template, floor, wall, simpleVertex, simpleFragment] =
  process.argv.slice(2);
if (!simpleFragment) {
  console.error('usage: node makePage.mjs PAGE.html PROGRAM.js PROGRAM.wasm TEMPLATE FLOOR WALL ' +
                'SIMPLE.vert SIMPLE.frag');
  process.exit(2);
}
// A file shown as text of the page, where "<" or "&" would start markup.
const asText = (path) => readFileSync(path, 'utf8').replace(/&/g, '&amp;').replace(/</g, '&lt;')
  .replace(/>/g, '&gt;');

const scriptText = readFileSync(script, 'utf8');
// The script sits inside the page's own <script> element, which its first "</script" would end.
if (/<\/script/i.test(scriptText)) {
  console.error(`makePage: ${script} holds "</script", which would end the page's script early`);
  process.exit(1);
}
const pieces = {
  SCRIPT: scriptText,
  PROGRAM: readFileSync(program).toString('base64'),
  // A picture is two thirds of it smaller gzipped.
  FLOOR: gzipSync(readFileSync(floor), { level: 9 }).toString('base64'),
  WALL: gzipSync(readFileSync(wall), { level: 9 }).toString('base64'),
  SIMPLE_VERTEX: asText(simpleVertex),
  SIMPLE_FRAGMENT: asText(simpleFragment),
};
let html = readFileSync(template, 'utf8');
for (const [name, text] of Object.entries(pieces)) {
  const placeholder = `{{{ ${name} }}}`;
  if (html.split(placeholder).length !== 2) {
    console.error(`makePage: ${template} must hold ${placeholder} once`);
    process.exit(1);
  }
  // A function, so that "$" in the script is taken as it is.
  html = html.replace(placeholder, () => text);
}
writeFileSync(page, html);
