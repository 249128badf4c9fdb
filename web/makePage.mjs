// Puts the page together from its template and what it carries:
//   node makePage.mjs PAGE.html PROGRAM.js PROGRAM.wasm page.html.in floor.bmp wall.bmp
// The template's {{{ SCRIPT }}} becomes the program's script, {{{ PROGRAM }}} its WebAssembly and
// {{{ FLOOR }}} and {{{ WALL }}} the pictures, each of the three as base64 within quotes.

import { readFileSync, writeFileSync } from 'node:fs';

const [page, script, program, template, floor, wall] = process.argv.slice(2);
if (!wall) {
  console.error('usage: node makePage.mjs PAGE.html PROGRAM.js PROGRAM.wasm TEMPLATE FLOOR WALL');
  process.exit(2);
}

const scriptText = readFileSync(script, 'utf8');
// The script sits inside the page's own <script> element, which its first "</script" would end.
if (/<\/script/i.test(scriptText)) {
  console.error(`makePage: ${script} holds "</script", which would end the page's script early`);
  process.exit(1);
}
const pieces = {
  SCRIPT: scriptText,
  PROGRAM: readFileSync(program).toString('base64'),
  FLOOR: readFileSync(floor).toString('base64'),
  WALL: readFileSync(wall).toString('base64'),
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
