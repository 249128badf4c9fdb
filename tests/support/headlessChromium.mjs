// Drives Debian's Chromium, headless, through the DevTools protocol over --remote-debugging-pipe:
// the browser reads commands from its file descriptor 3 and writes answers and events to 4, each
// a JSON message ended by a NUL byte. No network, and nothing but Node.js itself.
//
// As a command, it loads one page and reports on it:
//   node headlessChromium.mjs --page URL [--canvas ID [--frame FILE.ppm] [--read-back FILE.ppm]]
//       [--mark NAME[,NAME]...] [--element-text ID=FILE]... [--picture NAME=PATH]...
//       [--no-picture NAME]... [--shader-source vertex|fragment=PATH]... [--without-webgl]
//       [--without-base64-decoder] [--patience S]
// It waits until the page has made one of the performance marks NAME (first-frame or no-frame
// unless told; S seconds at most, 20 unless told), hearing them through a DevTools binding
// without asking the page. It then writes the element ID as the browser shows it, at one device
// pixel per CSS pixel, to --frame's FILE.ppm (binary PPM), and the canvas as a script reads it
// back (toDataURL) to --read-back's; writes each --element-text element's text to its FILE; and
// prints one line for each thing it saw, a word and then what:
//   mark NAME MILLISECONDS   which mark the page made, and when, from the start of navigation
//   console LEVEL TEXT       each console message, one line
//   exception TEXT           each uncaught exception
//   log LEVEL TEXT           each entry of the browser's log for the page (failed loads, ...)
//   shown ID yes|no          for each element with an id, whether it is shown: laid out with a
//                            size, and visible
//   text TEXT                the page's visible text, on one line
// It ends with status 0 once it has reported, and 1 with a message on standard error where it
// could not: no browser, no mark in time.
//
// With --runs N and one or more --page, it times the pages instead, in one browser: it loads each
// once to warm the browser up (its first WebGL context starts the GPU process), then takes them in
// turn N times, each turn starting with the next page (and every other round of turns going the
// other way, so that a page does not always follow the same one), each load after about:blank,
// and prints for each timed load
//   load INDEX MILLISECONDS  the page's place among the --page options, from 0, and its mark
// Each must make the first of the marks named.
//
// --picture and --no-picture hand the web page the pictures of the test's choice, or none, by
// name, through its hook for tests (window.fogPageTestPictures, set before the page's script
// runs), as a desktop program's test puts the files of its choice in the program's folder.
// --shader-source gives WebGL that source for every shader of the stage, as a driver's shader
// override does on the desktop. --without-webgl starts the browser with WebGL turned off.
// --without-base64-decoder takes Uint8Array.fromBase64 away from each page, as a browser without
// it would have none.
//
// --webgpu starts the browser with WebGPU turned on (--enable-unsafe-webgpu; its adapter is
// SwiftShader's) and a compositor on SwiftShader's Vulkan, which presents a WebGPU canvas, and
// --without-webgpu-api takes navigator.gpu away from each page, as a browser without WebGPU has
// none. --read-frame FILE.ppm writes the frame the page says it drew last, once the input below
// is done, as the page's fogPage.readFrame() gives it, and --frame-of QUERY=FILE.ppm does so for
// the page opened again at ?QUERY in the same browser, after the report (the path follows the
// query's last "="); each also writes
// FILE.ppm.api, the name of the API the page says drew it (webgl2 or webgpu).
//
// --query TEXT opens the page with ?TEXT after its URL. Once the page has made its mark, and
// before the report, the page is used as a person would, through the browser's input events, in
// the order given:
//   --keys ID=KEY[,KEY]...   focuses the element ID and presses each key (ArrowDown, End, ...)
//   --click ID=FRACTION      clicks the element ID at that fraction of its width, halfway down
//   --drag ID=FROM:TO:MOVES  presses the mouse on the element ID at the fraction FROM of its
//                            width, moves it to TO in MOVES even moves, and lets go there
//   --evaluate EXPRESSION    runs the script in the page, and waits for its promise if it is one
//                            (to lose the page's WebGL context, or to wait a while)
// and --first-script SCRIPT runs the script before each document's own, as a browser's fault
// would be there from the start (a canvas that gives no WebGPU context, say).
// each followed by two animation frames, for the browser to show what the page drew. The report
// also has
//   url URL                  the page's address after them
//   measure NAME MILLISECONDS   each performance measure the page made, in order
// and with --count-calls NAME[,NAME]... (WebGL2's functions, such as texImage2D, or an
// interface's, such as GPUDevice.createBuffer), for each
//   calls NAME BEFORE AFTER  how many times the page called it by its mark, and by the end

import { spawn } from 'node:child_process';
import { readFileSync, writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { inflateSync } from 'node:zlib';

// The browser: CHROMIUM in the environment, or Debian's.
export const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

// Starts the browser headless, with its own empty profile, drawing WebGL with SwiftShader
// (there is no GPU). Returns a session: send(method, params, sessionId) answers with a promise
// of the result, on(listener) hears every event, close() ends the browser.
export function startBrowser({ withoutWebgl = false, webgpu = false } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'fog-chromium-'));
  const args = [
    '--headless=new',
    '--remote-debugging-pipe',
    `--user-data-dir=${profile}`,
    '--enable-unsafe-swiftshader',
    '--use-angle=swiftshader',
    '--force-device-scale-factor=1',
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-extensions',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--mute-audio',
  ];
  // The sandbox needs user namespaces that root may not use.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  if (withoutWebgl) args.push('--disable-webgl', '--disable-webgl2');
  // WebGPU's adapter is SwiftShader's. The compositor on SwiftShader's Vulkan gives a WebGPU
  // canvas the shared images it presents through; without it, headless, the GPU process fails to
  // make them at the first present and every WebGPU device is lost.
  if (webgpu) args.push('--enable-unsafe-webgpu', '--enable-features=Vulkan', '--use-vulkan=swiftshader');
  const browser = spawn(chromiumPath, args,
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let errors = '';
  browser.stderr.on('data', (chunk) => { errors += chunk; });

  let nextId = 1;
  const waiting = new Map();
  const listeners = [];
  let buffered = Buffer.alloc(0);
  const ended = new Promise((resolve) => browser.on('close', resolve));
  const failure = new Promise((_, reject) => {
    browser.on('error',
      (error) => reject(new Error(`cannot start ${chromiumPath}: ${error.message}`)));
    browser.on('close', (code) => reject(new Error(
      `the browser ended (status ${code}) before it answered:\n${errors.slice(-2000)}`)));
  });
  failure.catch(() => {});

  browser.stdio[4].on('data', (chunk) => {
    buffered = Buffer.concat([buffered, chunk]);
    let end;
    while ((end = buffered.indexOf(0)) >= 0) {
      const message = JSON.parse(buffered.subarray(0, end).toString('utf8'));
      buffered = buffered.subarray(end + 1);
      if (message.id && waiting.has(message.id)) {
        const { resolve, reject, method } = waiting.get(message.id);
        waiting.delete(message.id);
        if (message.error) reject(new Error(`${method}: ${message.error.message}`));
        else resolve(message.result);
      } else {
        for (const listener of listeners) listener(message);
      }
    }
  });

  return {
    send(method, params = {}, sessionId = undefined) {
      const id = nextId++;
      const message = { id, method, params };
      if (sessionId) message.sessionId = sessionId;
      browser.stdio[3].write(JSON.stringify(message) + '\0');
      const answer = new Promise((resolve, reject) => waiting.set(id, { resolve, reject, method }));
      return Promise.race([answer, failure]);
    },
    on(listener) {
      listeners.push(listener);
    },
    async close() {
      try {
        await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 2000))]);
      } catch {
        // Ended already.
      }
      const killed = setTimeout(() => browser.kill('SIGKILL'), 5000);
      await ended;
      clearTimeout(killed);
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Opens a tab and returns its session id, with the page's console, exceptions and log reported
// to report(word, text) and the viewport at one device pixel per CSS pixel.
export async function openTab(browser, report) {
  const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
  browser.on((message) => {
    if (message.sessionId !== sessionId) return;
    const p = message.params;
    if (message.method === 'Runtime.consoleAPICalled') {
      const text = p.args
        .map((a) => (a.value !== undefined ? String(a.value) : a.description || a.type))
        .join(' ');
      report('console', `${p.type} ${text}`);
    } else if (message.method === 'Runtime.exceptionThrown') {
      const d = p.exceptionDetails;
      report('exception', (d.exception && d.exception.description) || d.text);
    } else if (message.method === 'Log.entryAdded') {
      report('log', `${p.entry.level} ${p.entry.text}`);
    }
  });
  await browser.send('Runtime.enable', {}, sessionId);
  await browser.send('Log.enable', {}, sessionId);
  await browser.send('Page.enable', {}, sessionId);
  await browser.send('Emulation.setDeviceMetricsOverride',
    { width: 800, height: 1200, deviceScaleFactor: 1, mobile: false }, sessionId);
  return sessionId;
}

// Evaluates expression in the page and returns its value.
export async function evaluate(browser, sessionId, expression) {
  const { result, exceptionDetails } = await browser.send('Runtime.evaluate',
    { expression, returnByValue: true, awaitPromise: true }, sessionId);
  if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
  return result.value;
}

// Hears the performance marks of every document in the tab without asking the page: a script
// run before each document's own observes its marks and hands each to the binding fogMarkMade,
// which DevTools turns into an event. Returns load(url, marks, timeoutMs), which navigates to url
// and answers with the first of the named marks the new document makes, as { name, time }: its
// time in milliseconds from the start of navigation. Or null if none came within timeoutMs.
export async function hearMarks(browser, sessionId) {
  let waiting = null;
  browser.on((message) => {
    if (message.sessionId !== sessionId || message.method !== 'Runtime.bindingCalled' ||
        message.params.name !== 'fogMarkMade' || !waiting) return;
    const mark = JSON.parse(message.params.payload);
    if (waiting.marks.includes(mark.name)) waiting.resolve(mark);
  });
  await browser.send('Runtime.addBinding', { name: 'fogMarkMade' }, sessionId);
  await browser.send('Page.addScriptToEvaluateOnNewDocument', {
    source: `new PerformanceObserver((list) => {
      for (const entry of list.getEntries())
        fogMarkMade(JSON.stringify({ name: entry.name, time: entry.startTime }));
    }).observe({ type: 'mark' });`,
  }, sessionId);
  return async (url, marks, timeoutMs) => {
    let timer;
    const heard = new Promise((resolve) => { waiting = { marks, resolve }; });
    const timedOut = new Promise((resolve) => { timer = setTimeout(() => resolve(null), timeoutMs); });
    await browser.send('Page.navigate', { url }, sessionId);
    const mark = await Promise.race([heard, timedOut]);
    clearTimeout(timer);
    waiting = null;
    return mark;
  };
}

// A script, run in every new document before its own, that hands the page the pictures of the
// test's choice through its hook for tests (window.fogPageTestPictures, web/page.html.in): each
// named file's bytes, or none for a name given without a file.
function testPicturesScript(pictures) {
  const files = Object.fromEntries(Object.entries(pictures).map(
    ([name, path]) => [name, path === null ? null : readFileSync(path).toString('base64')]));
  return `(() => {
    const files = ${JSON.stringify(files)};
    window.fogPageTestPictures = Object.fromEntries(Object.entries(files).map(([name, text]) =>
      [name, text === null ? null : Uint8Array.from(atob(text), (c) => c.charCodeAt(0))]));
  })();`;
}

// A script, run in every new document before its own, that gives WebGL the source of the
// test's choice for every shader of a stage ('vertex' or 'fragment'), as a driver's shader
// override does on the desktop.
function shaderSourcesScript(sources) {
  const texts = Object.fromEntries(
    Object.entries(sources).map(([stage, path]) => [stage, readFileSync(path, 'utf8')]));
  return `(() => {
    const texts = ${JSON.stringify(texts)};
    const shaderSource = WebGL2RenderingContext.prototype.shaderSource;
    WebGL2RenderingContext.prototype.shaderSource = function (shader, source) {
      const type = this.getShaderParameter(shader, this.SHADER_TYPE);
      const stage = type === this.VERTEX_SHADER ? 'vertex' : 'fragment';
      return shaderSource.call(this, shader, stage in texts ? texts[stage] : source);
    };
  })();`;
}

// A script, run in every new document before its own, that counts the page's calls of the named
// functions in window.fogWebGlCalls: WebGL2's by their names, another interface's as
// INTERFACE.NAME. One of an interface the browser lacks is never called.
function callCountsScript(names) {
  return `(() => {
    const counts = window.fogWebGlCalls = {};
    for (const name of ${JSON.stringify(names)}) {
      counts[name] = 0;
      const [face, method] = name.includes('.') ? name.split('.')
        : ['WebGL2RenderingContext', name];
      if (!window[face]) continue;
      const prototype = window[face].prototype;
      const call = prototype[method];
      prototype[method] = function (...args) {
        ++counts[name];
        return call.apply(this, args);
      };
    }
  })();`;
}

// The element as the browser shows it, as {width, height, rgb}: rows top to bottom, three
// bytes a pixel. The element is scrolled into the viewport and taken from there: a capture
// beyond the viewport lays the page out again in a taller one, without a scroll bar, and a
// centred element moves.
export async function captureElement(browser, sessionId, id) {
  const box = await evaluate(browser, sessionId, `(() => {
      const e = document.getElementById(${JSON.stringify(id)});
      e.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const r = e.getBoundingClientRect();
      return { x: r.left + scrollX, y: r.top + scrollY, width: r.width, height: r.height };
    })()`);
  const { data } = await browser.send('Page.captureScreenshot', {
    format: 'png', clip: { ...box, scale: 1 }, captureBeyondViewport: false,
  }, sessionId);
  return decodePng(Buffer.from(data, 'base64'));
}

// Decodes an 8-bit RGB or RGBA PNG without interlacing, as the browser writes them.
export function decodePng(png) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const compressed = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString('latin1', offset + 4, offset + 8);
    const body = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colourType, , , interlace] = body.subarray(8, 13);
      if (depth !== 8 || (colourType !== 2 && colourType !== 6) || interlace !== 0)
        throw new Error(`a PNG of a kind not read here: depth ${depth}, colour type ${colourType}`);
      channels = colourType === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      compressed.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(compressed));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const upLeft = y > 0 && x >= channels ? pixels[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      pixels[y * stride + x] = (line[x] + predicted) & 0xff;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i)
    pixels.copy(rgb, i * 3, i * channels, i * channels + 3);
  return { width, height, rgb };
}

export function writePpm(path, { width, height, rgb }) {
  writeFileSync(path, Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), rgb]));
}

// The keys --keys presses, with the key codes the browser expects of them.
const keyCodes = {
  ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, Home: 36, End: 35, PageUp: 33,
  PageDown: 34, Tab: 9, Enter: 13, ' ': 32,
};

// Focuses the element and presses the keys, each down and up, as a keyboard does.
export async function pressKeys(browser, sessionId, id, keys) {
  await evaluate(browser, sessionId, `document.getElementById(${JSON.stringify(id)}).focus()`);
  for (const key of keys) {
    if (!(key in keyCodes)) throw new Error(`no key ${key} here`);
    const event = { key, code: key === ' ' ? 'Space' : key, windowsVirtualKeyCode: keyCodes[key],
                    nativeVirtualKeyCode: keyCodes[key] };
    await browser.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...event }, sessionId);
    await browser.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event }, sessionId);
  }
}

// Clicks the element at that fraction of its width, halfway down, as a mouse does.
export async function clickAt(browser, sessionId, id, fraction) {
  const { x, y } = await evaluate(browser, sessionId, `(() => {
      const e = document.getElementById(${JSON.stringify(id)});
      e.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const r = e.getBoundingClientRect();
      return { x: r.left + r.width * ${Number(fraction)}, y: r.top + r.height / 2 };
    })()`);
  await browser.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y }, sessionId);
  for (const type of ['mousePressed', 'mouseReleased'])
    await browser.send('Input.dispatchMouseEvent',
      { type, x, y, button: 'left', buttons: type === 'mousePressed' ? 1 : 0, clickCount: 1 },
      sessionId);
}

// Presses the mouse on the element at the fraction from of its width, halfway down, moves it to
// the fraction to in even moves, and lets go there, as a hand dragging a slider does.
export async function dragAlong(browser, sessionId, id, { from, to, moves }) {
  const box = await evaluate(browser, sessionId, `(() => {
      const e = document.getElementById(${JSON.stringify(id)});
      e.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const r = e.getBoundingClientRect();
      return { left: r.left, width: r.width, y: r.top + r.height / 2 };
    })()`);
  const at = (fraction) => box.left + box.width * fraction;
  const { y } = box;
  await browser.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: at(from), y }, sessionId);
  await browser.send('Input.dispatchMouseEvent',
    { type: 'mousePressed', x: at(from), y, button: 'left', buttons: 1, clickCount: 1 },
    sessionId);
  for (let move = 1; move <= moves; ++move)
    await browser.send('Input.dispatchMouseEvent',
      { type: 'mouseMoved', x: at(from + (to - from) * move / moves), y, button: 'left',
        buttons: 1 }, sessionId);
  await browser.send('Input.dispatchMouseEvent',
    { type: 'mouseReleased', x: at(to), y, button: 'left', buttons: 0, clickCount: 1 },
    sessionId);
}

// Waits for two animation frames: the browser has then shown what the page drew before them.
export async function twoFrames(browser, sessionId) {
  await evaluate(browser, sessionId, `new Promise((done) =>
      requestAnimationFrame(() => requestAnimationFrame(() => done(true))))`);
}

function oneLine(text) {
  return String(text).replace(/\s+/g, ' ').trim();
}

// The frame the page says it drew last, as its fogPage.readFrame() gives it: {width, height, rgb,
// api}, rows top to bottom, and the API that drew it.
export async function readPageFrame(browser, sessionId) {
  const frame = await evaluate(browser, sessionId, `(async () => {
      const frame = await fogPage.readFrame();
      let binary = '';
      for (let i = 0; i < frame.rgba.length; i += 0x8000)
        binary += String.fromCharCode.apply(null, frame.rgba.subarray(i, i + 0x8000));
      return { width: frame.width, height: frame.height, bottomUp: frame.bottomUp,
               api: frame.api, rgba: btoa(binary) };
    })()`);
  const rgba = Buffer.from(frame.rgba, 'base64');
  const rgb = Buffer.alloc(frame.width * frame.height * 3);
  for (let y = 0; y < frame.height; ++y) {
    const from = frame.bottomUp ? frame.height - 1 - y : y;
    for (let x = 0; x < frame.width; ++x)
      rgba.copy(rgb, (y * frame.width + x) * 3, (from * frame.width + x) * 4,
                (from * frame.width + x) * 4 + 3);
  }
  return { width: frame.width, height: frame.height, rgb, api: frame.api };
}

function writePageFrame(path, frame) {
  writePpm(path, frame);
  writeFileSync(`${path}.api`, frame.api);
}

// The canvas as a script reads it back after the frame (toDataURL), as {width, height, rgb}.
export async function readCanvasBack(browser, sessionId, id) {
  const url = await evaluate(browser, sessionId,
    `document.getElementById(${JSON.stringify(id)}).toDataURL('image/png')`);
  return decodePng(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

async function main() {
  const options = {
    pages: [], pictures: {}, shaders: {}, texts: {}, marks: ['first-frame', 'no-frame'], runs: 0,
    patience: 20, actions: [], firstScripts: [], framesOf: [],
  };
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; ++i) {
    const option = argv[i];
    const value = () => argv[++i];
    const pair = () => value().split(/=(.*)/s);
    if (option === '--page') options.pages.push(value());
    else if (option === '--runs') options.runs = Number(value());
    else if (option === '--patience') options.patience = Number(value());
    else if (option === '--canvas') options.canvas = value();
    else if (option === '--frame') options.frame = value();
    else if (option === '--read-back') options.readBack = value();
    else if (option === '--mark') options.marks = value().split(',');
    else if (option === '--without-webgl') options.withoutWebgl = true;
    else if (option === '--without-base64-decoder') options.withoutBase64Decoder = true;
    else if (option === '--webgpu') options.webgpu = true;
    else if (option === '--without-webgpu-api') options.withoutWebgpuApi = true;
    else if (option === '--read-frame') options.readFrame = value();
    else if (option === '--frame-of') {
      // The query holds "=" itself: the file's path follows the last.
      const text = value(), at = text.lastIndexOf('=');
      options.framesOf.push({ query: text.slice(0, at), path: text.slice(at + 1) });
    }
    else if (option === '--query') options.query = value();
    else if (option === '--count-calls') options.counted = value().split(',');
    else if (option === '--keys') {
      const [id, keys] = pair();
      options.actions.push({ id, keys: keys.split(',') });
    } else if (option === '--click') {
      const [id, fraction] = pair();
      options.actions.push({ id, fraction: Number(fraction) });
    } else if (option === '--drag') {
      const [id, path] = pair();
      const [from, to, moves] = path.split(':').map(Number);
      options.actions.push({ id, drag: { from, to, moves } });
    } else if (option === '--evaluate') options.actions.push({ expression: value() });
    else if (option === '--first-script') options.firstScripts.push(value());
    else if (option === '--no-picture') options.pictures[value()] = null;
    else if (option === '--picture') {
      const [name, path] = pair();
      options.pictures[name] = path;
    } else if (option === '--shader-source') {
      const [stage, path] = pair();
      if (stage !== 'vertex' && stage !== 'fragment') throw new Error(`no shader stage ${stage}`);
      options.shaders[stage] = path;
    } else if (option === '--element-text') {
      const [id, path] = pair();
      options.texts[id] = path;
    } else throw new Error(`unknown option ${option}`);
  }
  if (!options.pages.length) throw new Error('no --page');
  [options.page] = options.pages;
  if (options.query !== undefined) options.page += `?${options.query}`;

  const browser = startBrowser({ withoutWebgl: options.withoutWebgl, webgpu: options.webgpu });
  const report = (word, text) => console.log(`${word} ${oneLine(text)}`);
  try {
    const session = await openTab(browser, report);
    const navigate = await hearMarks(browser, session);
    if (Object.keys(options.pictures).length)
      await browser.send('Page.addScriptToEvaluateOnNewDocument',
        { source: testPicturesScript(options.pictures) }, session);
    if (options.withoutBase64Decoder)
      await browser.send('Page.addScriptToEvaluateOnNewDocument',
        { source: 'delete Uint8Array.fromBase64;' }, session);
    if (options.withoutWebgpuApi)
      await browser.send('Page.addScriptToEvaluateOnNewDocument',
        { source: 'delete Navigator.prototype.gpu;' }, session);
    if (Object.keys(options.shaders).length)
      await browser.send('Page.addScriptToEvaluateOnNewDocument',
        { source: shaderSourcesScript(options.shaders) }, session);
    if (options.counted)
      await browser.send('Page.addScriptToEvaluateOnNewDocument',
        { source: callCountsScript(options.counted) }, session);
    for (const source of options.firstScripts)
      await browser.send('Page.addScriptToEvaluateOnNewDocument', { source }, session);
    const load = async (page) => {
      const mark = await navigate(page, options.marks, options.patience * 1000);
      if (mark === null)
        throw new Error(`${page} made no mark ${options.marks.join(' or ')} within ` +
                        `${options.patience} seconds`);
      return mark;
    };
    if (options.runs > 0) {
      for (const page of options.pages) await load(page);
      for (let run = 0; run < options.runs; ++run) {
        // Each turn starts with the next page: a page's time depends on its place in the turn,
        // so that no page may keep the same place in every turn. Every other round of turns
        // takes them the other way, so that no page always follows the same page either.
        const count = options.pages.length;
        const backwards = Math.floor(run / count) % 2 === 1;
        for (let step = 0; step < count; ++step) {
          const index = (run + (backwards ? count - 1 - step : step)) % count;
          const page = options.pages[index];
          await navigate('about:blank', [], 0);
          const mark = await load(page);
          if (mark.name !== options.marks[0])
            throw new Error(`${page} made the mark ${mark.name}, not ${options.marks[0]}`);
          report('load', `${index} ${mark.time.toFixed(1)}`);
        }
      }
      return;
    }
    const mark = await load(options.page);
    // Events already sent come in before the answers to later commands.
    report('mark', `${mark.name} ${mark.time.toFixed(1)}`);
    const callCounts = () => evaluate(browser, session, 'window.fogWebGlCalls');
    const countsByTheMark = options.counted ? await callCounts() : null;
    for (const action of options.actions) {
      if (action.keys) await pressKeys(browser, session, action.id, action.keys);
      else if (action.drag) await dragAlong(browser, session, action.id, action.drag);
      else if (action.expression !== undefined) await evaluate(browser, session, action.expression);
      else await clickAt(browser, session, action.id, action.fraction);
      await twoFrames(browser, session);
    }
    if (options.readFrame) writePageFrame(options.readFrame, await readPageFrame(browser, session));
    report('url', await evaluate(browser, session, 'location.href'));
    for (const [name, ms] of await evaluate(browser, session,
      "performance.getEntriesByType('measure').map((m) => [m.name, m.duration])"))
      report('measure', `${name} ${ms.toFixed(2)}`);
    if (options.counted) {
      const countsAtTheEnd = await callCounts();
      for (const name of options.counted)
        report('calls', `${name} ${countsByTheMark[name]} ${countsAtTheEnd[name]}`);
    }
    const shown = await evaluate(browser, session, `(() => {
        // Shown as a person sees it: laid out with a size, and visible, whatever its attributes
        // say.
        const shown = {};
        for (const e of document.querySelectorAll('[id]')) {
          const box = e.getBoundingClientRect();
          shown[e.id] =
            box.width > 0 && box.height > 0 && getComputedStyle(e).visibility === 'visible';
        }
        return shown;
      })()`);
    for (const [id, isShown] of Object.entries(shown)) report('shown', `${id} ${isShown ? 'yes' : 'no'}`);
    report('text', await evaluate(browser, session, 'document.body.innerText'));
    for (const [id, path] of Object.entries(options.texts))
      writeFileSync(path, await evaluate(browser, session,
        `(document.getElementById(${JSON.stringify(id)}) || {}).textContent || ''`));
    if (options.canvas && shown[options.canvas]) {
      if (options.frame)
        writePpm(options.frame, await captureElement(browser, session, options.canvas));
      if (options.readBack)
        writePpm(options.readBack, await readCanvasBack(browser, session, options.canvas));
    }
    const address = options.pages[0];
    for (const { query, path } of options.framesOf) {
      await load(`${address}?${query}`);
      writePageFrame(path, await readPageFrame(browser, session));
    }
  } finally {
    await browser.close();
  }
}

// Run as a program, not imported: its URL is its path's, with a space or an accent in it escaped.
if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  main().catch((error) => {
    console.error(`headlessChromium: ${error.message}`);
    process.exit(1);
  });
}
