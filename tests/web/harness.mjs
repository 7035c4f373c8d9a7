// What the browser tests share: their options, scenario scripts, PNG pictures, the native
// program's headless runs, a server for the page, and the page's canvas and program.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const here = path.dirname(fileURLToPath(import.meta.url));
const chromiumFlags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
export const waitMs = 60000;  // bound of every wait for the program
const palette = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];

export class TestFailure extends Error {}

export function check(condition, message) {
  if (!condition) throw new TestFailure(message);
}

export function parseOptions(argv) {
  const options = { work: path.join(here, 'work'), measure: false };
  for (let i = 0; i < argv.length; ++i) {
    const name = argv[i].replace(/^--/, '');
    if (name === 'measure') {
      options.measure = true;
    } else if (['page', 'efield', 'chromium', 'work'].includes(name) && i + 1 < argv.length) {
      options[name] = argv[++i];
    } else {
      throw new TestFailure(`unknown or incomplete option ${argv[i]}`);
    }
  }
  check(options.page && options.efield, `usage: ${path.basename(process.argv[1])} --page DIR --efield PROGRAM [--chromium PATH] [--work DIR] [--measure]`);
  options.chromium = options.chromium || process.env.CHROMIUM || findOnPath(['chromium', 'chromium-browser']);
  check(options.chromium, 'no chromium: give --chromium PATH or set CHROMIUM');
  return options;
}

function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  return null;
}

// --- Scripts -------------------------------------------------------------------------

// The events of a script: { command, args, line } for key, type, click, press, release.
// `wait` counts the program's polls, which a browser cannot reproduce, and the test
// writes its own `snap`, so both are refused here.
export function parseScenario(text) {
  const events = [];
  text.split('\n').forEach((raw, index) => {
    const line = raw.replace(/\r$/, '');
    const words = line.trim().split(/\s+/);
    if (words[0] === '' || words[0].startsWith('#')) return;
    if (words[0] === 'type') {
      for (const c of line.trim().slice(5)) events.push({ command: 'key', args: [c], line: index + 1 });
    } else if (['key', 'click', 'press', 'release'].includes(words[0])) {
      events.push({ command: words[0], args: words.slice(1), line: index + 1 });
    } else {
      throw new TestFailure(`scenario line ${index + 1}: "${words[0]}" cannot be played in the browser`);
    }
  });
  return events;
}

// --- PNG pictures --------------------------------------------------------------------

// Decode a non-interlaced PNG (palette of 1 to 8 bits, or 8-bit RGB or RGBA) into RGB bytes.
export function decodePng(bytes) {
  check(bytes.subarray(0, 8).equals(Buffer.from([137, 80, 78, 71, 13, 10, 26, 10])), 'not a PNG file');
  let width = 0, height = 0, depth = 0, type = 0, palette = null;
  const data = [];
  for (let pos = 8; pos + 8 <= bytes.length;) {
    const length = bytes.readUInt32BE(pos);
    const name = bytes.toString('latin1', pos + 4, pos + 8);
    const body = bytes.subarray(pos + 8, pos + 8 + length);
    pos += 12 + length;
    if (name === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      type = body[9];
      check(body[12] === 0, 'interlaced PNG');
    } else if (name === 'PLTE') {
      palette = body;
    } else if (name === 'IDAT') {
      data.push(body);
    }
  }
  const channels = { 2: 3, 3: 1, 6: 4 }[type];
  check(channels && (type === 3 ? palette && depth <= 8 : depth === 8), `PNG colour type ${type}, depth ${depth} not read here`);
  const raw = zlib.inflateSync(Buffer.concat(data));
  const bitsPerPixel = channels * depth;
  const stride = Math.ceil(width * bitsPerPixel / 8);
  const step = Math.max(1, bitsPerPixel >> 3);  // bytes between a byte and its left neighbour
  const rgb = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const start = y * (stride + 1);
    const row = Buffer.from(raw.subarray(start + 1, start + 1 + stride));
    unfilterRow(raw[start], row, previous, step);
    for (let x = 0; x < width; ++x) {
      const out = (y * width + x) * 3;
      if (type === 3) {
        const bit = x * depth;
        const index = (row[bit >> 3] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        palette.copy(rgb, out, index * 3, index * 3 + 3);
      } else {
        row.copy(rgb, out, x * channels, x * channels + 3);
      }
    }
    previous = row;
  }
  return { width, height, rgb };
}

function unfilterRow(filter, row, previous, step) {
  for (let i = 0; i < row.length; ++i) {
    const left = i >= step ? row[i - step] : 0;
    const up = previous[i];
    const upLeft = i >= step ? previous[i - step] : 0;
    let add = 0;
    if (filter === 1) add = left;
    else if (filter === 2) add = up;
    else if (filter === 3) add = (left + up) >> 1;
    else if (filter === 4) add = paeth(left, up, upLeft);
    else check(filter === 0, `PNG row filter ${filter}`);
    row[i] = (row[i] + add) & 0xFF;
  }
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Where two pictures differ: the number of pixels and a few of them.
export function comparePictures(expected, actual) {
  if (expected.width !== actual.width || expected.height !== actual.height) {
    return `size ${actual.width}×${actual.height}, expected ${expected.width}×${expected.height}`;
  }
  let count = 0;
  const examples = [];
  for (let i = 0; i < expected.width * expected.height; ++i) {
    const e = expected.rgb.readUIntBE(i * 3, 3), a = actual.rgb.readUIntBE(i * 3, 3);
    if (e === a) continue;
    if (++count <= 5) {
      const hex = (v) => v.toString(16).padStart(6, '0');
      examples.push(`(${i % expected.width}, ${Math.floor(i / expected.width)}) ${hex(a)} instead of ${hex(e)}`);
    }
  }
  return count === 0 ? null : `${count} pixels differ, first ${examples.join('; ')}`;
}

// Every pixel of the picture is one of the 16 palette colours.
export function checkPaletteColours(picture, what) {
  const colours = new Set(palette);
  for (let i = 0; i < picture.width * picture.height; ++i) {
    const colour = picture.rgb.readUIntBE(i * 3, 3);
    check(colours.has(colour), `${what}: pixel (${i % picture.width}, ${Math.floor(i / picture.width)}) has ${colour.toString(16)}, not a palette colour`);
  }
}

// --- The native program --------------------------------------------------------------

// Play script text on the headless backend with a snap at its end, with the program's further
// arguments; the snapshot and the time.
export function runHeadless(options, name, text, args = []) {
  fs.mkdirSync(options.work, { recursive: true });
  const script = path.join(options.work, `${name}.txt`);
  const snap = path.join(options.work, `${name}.png`);
  fs.rmSync(snap, { force: true });
  fs.writeFileSync(script, `${text}\nsnap ${name}.png\n`);
  const start = process.hrtime.bigint();
  const run = spawnSync(options.efield, [...args, '--headless', '--script', script], { encoding: 'utf8', timeout: 120000 });
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  check(run.status === 3 && /script ended/.test(run.stderr),
    `headless run of ${name}: status ${run.status}${run.error ? ` (${run.error.message})` : ''}, stderr: ${run.stderr}`);
  return { picture: decodePng(fs.readFileSync(snap)), ms };
}

// A script that sets the field-line bound to 60 000 px in the settings dialog, places 20
// positive charges in a grid over the work area (a set whose lines all end), then clicks
// the field-line button runs times.
export function twentyCharges(runs) {
  const lines = ['key Space', 'click 480 30'];
  for (let limit = 2; limit < 60; ++limit) lines.push('click 370 317');
  lines.push('click 325 357');
  for (let i = 0; i < 20; ++i) {
    lines.push(`click ${70 + (i % 5) * 125} ${130 + Math.floor(i / 5) * 95}`, `type ${1 + (i * 7) % 6}`, 'key Enter');
  }
  for (let run = 0; run < runs; ++run) lines.push('click 165 30');
  return lines.join('\n');
}

// --- The browser ---------------------------------------------------------------------

const contentTypes = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.css': 'text/css', '.txt': 'text/plain; charset=utf-8', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json' };

// Serve the files of folder on 127.0.0.1 at a free port, and beside them the texts of
// extra (file name → text), such as a start script for ?script=; all of them under the
// folder prefix of the server (a published site need not sit at its root); every answer
// with headers too (a site's cache headers).
export async function serve(folder, extra = {}, prefix = '/', headers = {}) {
  const dir = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const whole = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (!whole.startsWith(prefix)) {
      response.writeHead(404).end();
      return;
    }
    const name = whole.slice(prefix.length - 1);
    if (Object.hasOwn(extra, name.slice(1))) {
      response.writeHead(200, { 'content-type': contentTypes['.txt'] }).end(extra[name.slice(1)]);
      return;
    }
    const file = path.join(dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(dir + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'content-type': contentTypes[path.extname(file)] || 'application/octet-stream', ...headers });
      response.end(body);
    });
  });
  await new Promise((resolve, reject) => server.listen(0, '127.0.0.1', resolve).on('error', reject));
  return { server, url: `http://127.0.0.1:${server.address().port}${prefix}` };
}

// Wait until the program waits for input with everything handed to it.
export async function waitForProgram(page, what) {
  try {
    await page.waitForFunction(() => window.efieldPage && window.efieldPage.waiting, null, { timeout: waitMs, polling: 1 });
  } catch (error) {
    throw new TestFailure(`the program did not come to wait for input ${what} within ${waitMs / 1000} s`);
  }
}

// A fresh page (in a context of its own with device, the options of browser.newPage) with
// the program waiting on its title screen, and how long that took.
export async function openPage(browser, url, errors, device, { pace = null } = {}) {
  const page = await browser.newPage({ ...device, acceptDownloads: true });
  if (pace !== null) await page.addInitScript((steps) => localStorage.setItem('efield.pace', steps), String(pace));
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console error: ${message.text()}`);
  });
  const start = Date.now();
  await page.goto(url, { timeout: waitMs });
  await waitForProgram(page, 'on the title screen');
  return { page, loadMs: Date.now() - start };
}

// The canvas's box on the page and its own size, and the pointer style over it.
export function canvasState(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return { left: box.left, top: box.top, width: box.width, height: box.height,
      pixelsWide: canvas.width, pixelsHigh: canvas.height, cursor: getComputedStyle(canvas).cursor,
      focused: document.activeElement === canvas };
  });
}

// The picture sits at the top of its stage and the probe's line right under it, one gap of
// the page's grid below, so no black band lies above the picture or between the two.
export async function checkPictureOnTop(page, where) {
  const at = await page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect();
    const gap = parseFloat(getComputedStyle(document.getElementById('room')).rowGap) || 0;
    return { stage: box('stage').top, canvas: box('screen').top, bottom: box('screen').bottom, probe: box('probe').top, gap };
  });
  check(at.canvas - at.stage < 1, `${where}: the canvas's top lies ${(at.canvas - at.stage).toFixed(1)} px under its stage's`);
  check(Math.abs(at.probe - at.bottom - at.gap) < 1,
    `${where}: the probe's line starts ${(at.probe - at.bottom).toFixed(1)} px under the canvas, not ${at.gap} px`);
}

// The canvas's pixels as RGB bytes.
export async function canvasPicture(page) {
  const { width, height, base64 } = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 4) text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    return { width: canvas.width, height: canvas.height, base64: btoa(text) };
  });
  return { width, height, rgb: Buffer.from(base64, 'base64') };
}

// Keep the canvas as a PNG beside the snapshot, for a look at a failed comparison.
export async function keepCanvas(page, file) {
  const url = await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
  fs.writeFileSync(file, Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

// The browser speaks Russian unless a test gives a locale of its own: the page takes its
// language from the browser's when its address names none, and the tests expect the
// program's own there.
export async function launch(options) {
  const browser = await chromium.launch({ executablePath: options.chromium, args: chromiumFlags, headless: true, timeout: waitMs });
  for (const open of ['newContext', 'newPage']) {
    const opened = browser[open].bind(browser);
    browser[open] = (settings = {}) => opened({ locale: 'ru-RU', ...settings });
  }
  return browser;
}

// The address of the page at base with text as the session of its fragment, made as the
// page makes it: deflated, base64url.
export function linkOf(base, text) {
  return `${base}#s=${zlib.deflateRawSync(Buffer.from(text)).toString('base64url')}`;
}

// What the page's status line says.
export const statusOf = (page) => page.evaluate(() => document.getElementById('status').textContent);

// The page's text called name in its language, with values for a text that takes some.
export const textOf = (page, name, ...values) =>
  page.evaluate(([key, args]) => {
    const text = window.efieldTexts.text[key];
    return typeof text === 'function' ? text(...args) : text;
  }, [name, values]);

// --- A lesson's task -----------------------------------------------------------------

// The results the page shows after a Check: [passed, why] for each check, and the summary.
export async function checkInPage(page) {
  await page.evaluate(() => document.getElementById('task-results').replaceChildren());
  await page.click('#check-task');
  await page.waitForFunction(() => document.getElementById('task-results').children.length > 0, null, { timeout: waitMs });
  return page.evaluate(() => ({
    summary: document.getElementById('task-results').dataset.summary,
    results: [...document.getElementById('task-results').children].map((item) =>
      [item.className === 'passed', item.textContent.slice(2)]),
  }));
}

// Hand the session in: the name is asked every time; name is typed over the one offered
// (null: the one offered is confirmed). Its text, the name of the file the page offered and
// the name the field offered.
export async function handIn(page, name) {
  const downloading = page.waitForEvent('download', { timeout: waitMs });
  await page.click('#hand-in');
  await page.waitForSelector('#student-name', { state: 'visible', timeout: waitMs });
  const offered = await page.inputValue('#student-name');
  if (name !== null) await page.fill('#student-name', name);
  await page.press('#student-name', 'Enter');
  const download = await downloading;
  return { text: fs.readFileSync(await download.path(), 'utf8'), file: download.suggestedFilename(), offered };
}

// The rows of a CSV text, with quoted fields.
export function parseCsv(text) {
  const rows = [];
  for (const line of text.replace(/^\uFEFF/, '').trim().split('\n')) {
    const fields = [];
    for (let i = 0; i < line.length;) {
      let field = '';
      if (line[i] === '"') {
        for (++i; i < line.length; ++i) {
          if (line[i] === '"' && line[i + 1] === '"') field += line[i++];
          else if (line[i] === '"') break;
          else field += line[i];
        }
        i += 2;
      } else {
        const end = line.indexOf(',', i);
        field = line.slice(i, end < 0 ? line.length : end);
        i = end < 0 ? line.length + 1 : end + 1;
      }
      fields.push(field);
    }
    if (line.endsWith(',')) fields.push('');
    rows.push(fields);
  }
  return rows;
}

// The grader's verdict (--grade, in English) on the session text handed in for the lesson
// file, written as name in the work folder: the CSV row and [passed, why] of each check.
export function gradeSession(options, lessonFile, name, text) {
  fs.mkdirSync(options.work, { recursive: true });
  const submission = path.join(options.work, name);
  fs.writeFileSync(submission, text);
  const graded = spawnSync(options.efield, ['--grade', lessonFile, submission, '--csv', '--lang', 'en'], { encoding: 'utf8' });
  check(graded.status === 0, `--grade ended with ${graded.status}: ${graded.stderr}`);
  const [heading, row] = parseCsv(graded.stdout);
  // name, file, status, passed, checks, a verdict and a why each, checks made, same work as
  const checks = (heading.length - 7) / 2;
  const results = [...Array(checks).keys()].map((i) => [row[5 + i] === 'pass', row[5 + checks + i]]);
  return { heading, row, results };
}

// --- Keys and clicks -----------------------------------------------------------------

const namedKeys = {
  Enter: 'Enter', Backspace: 'Backspace', Space: 'Space', Esc: 'Escape', Tab: 'Tab', Up: 'ArrowUp',
  Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Home: 'Home', End: 'End', PgUp: 'PageUp',
  PgDn: 'PageDown', Ins: 'Insert', Del: 'Delete',
};
const modifierNames = { 'Shift+': 'Shift+', 'Ctrl+': 'Control+', 'Alt+': 'Alt+' };

// The Playwright key of a script key name: "5", "-", "a", "A", "Enter", "F1", "Shift+Tab", …
export function playwrightKey(name, line) {
  let prefix = '';
  for (let found = true; found;) {
    found = false;
    for (const [script, playwright] of Object.entries(modifierNames)) {
      if (name.length > script.length && name.startsWith(script)) {
        prefix += playwright;
        name = name.slice(script.length);
        found = true;
      }
    }
  }
  if (namedKeys[name]) return prefix + namedKeys[name];
  if (/^F([1-9]|1[0-2])$/.test(name)) return prefix + name;
  if (name === ' ') return `${prefix}Space`;
  if (/^[A-Z]$/.test(name)) return `${prefix}Shift+Key${name}`;
  if (/^[a-z0-9\-=[\];'`\\,./]$/.test(name)) return prefix + name;
  throw new TestFailure(`scenario line ${line}: key "${name}" is not played by this test`);
}

// The window point of the middle of picture pixel (x, y) on the canvas box.
export function windowPoint(box, x, y) {
  return { x: box.left + (x + 0.5) * box.width / 640, y: box.top + (y + 0.5) * box.height / 480 };
}

// Two charges of +50 on one row, placed after the title, whose field-line run takes 34 668
// steps (the axis lines end where they meet the zero of the field midway): at a pace of the
// page's (efield.pace) it goes on long enough to be stopped.
export const heldRunCharges = `key Space
click 200 250
type 50
key Enter
click 300 250
type 50
key Enter`;

// Play one scenario event with real input, then wait for the program to take it.
export async function playEvent(page, event) {
  const where = `after line ${event.line} (${event.command} ${event.args.join(' ')})`;
  if (event.command === 'key') {
    await page.keyboard.press(playwrightKey(event.args[0], event.line));
  } else {
    const { x, y } = windowPoint(await canvasState(page), Number(event.args[0]), Number(event.args[1]));
    const button = event.args[2] || 'left';
    if (event.command === 'click') {
      await page.mouse.click(x, y);
    } else {
      await page.mouse.move(x, y);
      await (event.command === 'press' ? page.mouse.down({ button }) : page.mouse.up({ button }));
    }
  }
  await waitForProgram(page, where);
}

// A pixel inside the Exit button, away from its text: blue, and red while it reads "Стоп".
export const stopPixel = [545, 45];

// Whether the canvas shows the red of "Стоп" at the stop pixel rather than the blue of
// "Выход" (run in the page); with shown false, whether it shows the blue.
export function showsStop([x, y, shown = true]) {
  const [red, , blue] = document.getElementById('screen').getContext('2d').getImageData(x, y, 1, 1).data;
  return red > blue === shown;
}

// Run a browser test: body(options, browser, url) with the command line's options, a
// browser and the page served at url, both closed afterwards whatever happens; end the
// process with its verdict.
export function runTest(name, body) {
  const run = async () => {
    const options = parseOptions(process.argv.slice(2));
    const { server, url } = await serve(options.page);
    const browser = await launch(options);
    try {
      await body(options, browser, url);
    } finally {
      await browser.close();
      server.close();
    }
  };
  run().then(() => console.log(`${name} passed`), (error) => {
    console.error(error instanceof TestFailure ? `FAIL: ${error.message}` : error);
    process.exit(1);
  });
}
