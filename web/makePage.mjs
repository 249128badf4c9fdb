// Puts the page together from its template and what it carries:
//   node makePage.mjs PAGE.html PROGRAM.js PROGRAM.wasm page.html.in floor.bmp wall.bmp \
//       simpleFog.vert simpleFog.frag webgpu.js fog.wgsl
// The template's {{{ SCRIPT }}} becomes the program's script and {{{ WEBGPU_SCRIPT }}} the page's
// WebGPU path, {{{ PROGRAM }}} the program's WebAssembly and {{{ FLOOR }}} and {{{ WALL }}} the
// pictures, gzipped, each of the three as base64 within quotes, which the page unpacks with the
// browser's DecompressionStream; and {{{ SIMPLE_VERTEX }}} and {{{ SIMPLE_FRAGMENT }}} the
// smallest shaders' files and {{{ WGSL }}} the WebGPU path's shader, as text of the page, which
// the WebGPU path compiles as the page shows it.

import { readFileSync, writeFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';

const [page, script, program, template, floor, wall, simpleVertex, simpleFragment, webGpuScript,
  wgsl] = process.argv.slice(2);
if (!wgsl) {
  console.error('usage: node makePage.mjs PAGE.html PROGRAM.js PROGRAM.wasm TEMPLATE FLOOR WALL ' +
                'SIMPLE.vert SIMPLE.frag WEBGPU.js FOG.wgsl');
  process.exit(2);
}
// A file shown as text of the page, where "<" or "&" would start markup.
const asText = (path) => readFileSync(path, 'utf8').replace(/&/g, '&amp;').replace(/</g, '&lt;')
  .replace(/>/g, '&gt;');

// A script, which sits inside a <script> element of the page that its first "</script" would end.
const scriptOf = (path) => {
  const text = readFileSync(path, 'utf8');
  if (/<\/script/i.test(text)) {
    console.error(`makePage: ${path} holds "</script", which would end the page's script early`);
    process.exit(1);
  }
  return text;
};
const pieces = {
  SCRIPT: scriptOf(script),
  WEBGPU_SCRIPT: scriptOf(webGpuScript),
  PROGRAM: readFileSync(program).toString('base64'),
  // A picture is two thirds of it smaller gzipped.
  FLOOR: gzipSync(readFileSync(floor), { level: 9 }).toString('base64'),
  WALL: gzipSync(readFileSync(wall), { level: 9 }).toString('base64'),
  SIMPLE_VERTEX: asText(simpleVertex),
  SIMPLE_FRAGMENT: asText(simpleFragment),
  WGSL: asText(wgsl),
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
