// The page in front of a class, in Debian's chromium:
// - by touch on a phone (390 × 844) and a tablet (768 × 1024): on every screen of the
//   program (the menu, the settings, the help's choice and both pages, the clear dialog,
//   both message boxes, a run's Stop), taps at random points within 20 CSS px of each
//   control smaller than a fingertip, wherever that control is clearly the nearest, and
//   inside each larger one, each hit the control: the recording holds its release inside
//   it; every control of the page is at least 44 × 44 CSS px; then Exit, and "Continue"
//   comes back to the picture before it pixel for pixel, also after a reload, until
//   "Start again";
// - by the keyboard alone at a desktop: Tab and Shift+Tab move between the canvas and every
//   control and never stick, keys reach the program only while the canvas has the focus,
//   Enter and Space work the focused control, keys reach the program again after "Save
//   picture", and with "Pointer keys" on the arrows and Enter place a charge where they
//   point, through the recording, with the live region saying so;
// - axe-core finds no violation of WCAG 2.1 A and AA on the page, at the desktop and on the
//   phone, on the title, the main screen, a dialog and the page after Exit;
// - a link opens at the pace it was saved with and the page shows it, and the user's own
//   pace is back once the link has handed over;
// - the canvas is the largest 4:3 box at 1024 × 768, 1366 × 768 and 1920 × 1080.
// Screenshots of each viewport are kept in the work folder.
//
//   node classroom_test.mjs --page DIR --efield PROGRAM [--chromium PATH] [--work DIR] [--measure]
//
// --measure also prints the smallest control of the page and of the program per viewport.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { AxeBuilder } from '@axe-core/playwright';
import {
  canvasPicture, canvasState, check, comparePictures, heldRunCharges, runTest, showsStop, stopPixel, waitForProgram,
  waitMs, windowPoint,
} from './harness.mjs';

const touchDevices = [
  { name: 'phone', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  { name: 'tablet', viewport: { width: 768, height: 1024 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
];
const desktop = { viewport: { width: 1366, height: 768 } };
const fingertip = 44, reach = 20;  // CSS px: the page's fingertip, and how far from a control the taps fall

// A random number generator with a fixed seed, so that a failure comes back.
function randomFrom(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6D2B79F5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

async function open(browser, url, device, errors) {
  const context = await browser.newContext({ ...device, acceptDownloads: true });
  const page = await context.newPage();
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console error: ${message.text()}`);
  });
  await page.goto(url, { timeout: waitMs });
  await waitForProgram(page, 'on the title screen');
  return { page, context };
}

// An exact click at picture pixel (x, y), or a key, through the page's queue, and the wait for the program.
async function click(page, x, y) {
  await page.evaluate(([px, py]) => {
    efieldInput.move(px, py);
    efieldInput.press(px, py);
    efieldInput.release(px, py);
  }, [x, y]);
  await waitForProgram(page, `after a click at (${x}, ${y})`);
}
async function keys(page, ...codes) {
  for (const code of codes) {
    await page.evaluate((c) => efieldInput.key(c), code);
    await waitForProgram(page, `after the key ${code}`);
  }
}

const targetsOf = (page) => page.evaluate(() => efieldPage.targets);
const recordingOf = (page) => page.evaluate(() => Module.FS.readFile('/session.txt', { encoding: 'utf8' }));
const inside = ([x1, y1, x2, y2], x, y) => x1 < x && x < x2 && y1 < y && y < y2;

// The distance of pixel (x, y) from the inside of an area, in picture pixels (0 inside).
function distanceTo([x1, y1, x2, y2], x, y) {
  return Math.hypot(Math.max(x1 + 1 - x, 0, x - (x2 - 1)), Math.max(y1 + 1 - y, 0, y - (y2 - 1)));
}

// The program's screens: how each is reached from the main screen, exactly, and how many
// areas a click does something in there.
const screens = [
  { name: 'settings', count: 16, open: (page) => click(page, 480, 30) },
  { name: 'help choice', count: 2, open: (page) => click(page, 60, 30) },
  { name: 'help page', count: 1, open: async (page) => { await click(page, 60, 30); await click(page, 380, 265); } },
  { name: 'task page', count: 1, open: async (page) => { await click(page, 60, 30); await click(page, 260, 265); } },
  { name: 'clear dialog', count: 2, open: (page) => click(page, 375, 30) },
  { name: 'charges-needed box', count: 1, open: (page) => click(page, 165, 30) },
];
// Once charges are placed (heldRunCharges): the accuracy box and a run that goes on until it is stopped.
const screensWithCharges = [
  { name: 'accuracy box', count: 1, open: async (page) => { await click(page, 270, 30); await keys(page, 'Digit0', 'Enter'); } },
  { name: 'Stop', count: 1, open: startHeldRun },
];
const mainCount = 7;  // the six menu areas and the work area

async function startHeldRun(page) {
  await page.evaluate(() => { efieldInput.press(165, 30); efieldInput.release(165, 30); });
  await page.waitForFunction(showsStop, stopPixel, { timeout: waitMs, polling: 5 });
  // The run starts once its button reads "Стоп", forgetting the clicks made until then.
  await page.waitForTimeout(300);
}

// Back to the main screen from any screen: the last area of each is the one that closes it
// (the help choice's last button opens a page whose OK closes it).
async function backToMain(page) {
  for (let i = 0; i < 4; ++i) {
    const targets = await targetsOf(page);
    if (targets.length === mainCount && await page.evaluate(() => efieldPage.awaited) === 'none') return;
    const [x1, y1, x2, y2] = targets[targets.length - 1];
    await click(page, Math.floor((x1 + x2) / 2), Math.floor((y1 + y2) / 2));
  }
  throw new Error('the program did not come back to the main screen');
}

// Pixels to tap for the area at index of targets on a canvas of scale CSS px a pixel: one
// inside; for a control smaller than a fingertip also up to count pixels outside it, within
// reach of it, where it is the nearest area by more than the page's margin (1 CSS px),
// at least one.
function tapPixels(targets, index, scale, random, count) {
  const area = targets[index];
  const [x1, y1, x2, y2] = area;
  const pixels = [[Math.floor(x1 + 1 + random() * (x2 - x1 - 1)), Math.floor(y1 + 1 + random() * (y2 - y1 - 1))]];
  if (Math.min(x2 - x1, y2 - y1) * scale >= fingertip) return pixels;
  const span = reach / scale;
  for (let tries = 0; pixels.length <= count && tries < 20000; ++tries) {
    const x = Math.round(x1 - span + random() * (x2 - x1 + 2 * span));
    const y = Math.round(y1 - span + random() * (y2 - y1 + 2 * span));
    const own = distanceTo(area, x, y) * scale;
    if (x < 0 || y < 0 || x >= 640 || y >= 480 || own === 0 || own > reach) continue;
    const clear = targets.every((other, i) => i === index || distanceTo(other, x, y) * scale - own >= 2);
    if (clear) pixels.push([x, y]);
  }
  check(pixels.length > 1, `no room to tap beside the control ${JSON.stringify(area)}`);
  return pixels;
}

// Tap each control of the screen now shown (reopen brings it back) and check the hit.
async function tapEveryControl(page, name, reopen, random, report) {
  const targets = await targetsOf(page);
  const scale = (await canvasState(page)).width / 640;
  let taps = 0;
  for (let index = 0; index < targets.length; ++index) {
    const area = targets[index];
    if ((area[2] - area[0]) * (area[3] - area[1]) > 640 * 480 / 2) continue;  // the work area: charges, not a control
    if (name === 'main' && index === 5) continue;  // Exit comes last of all
    report.smallest = Math.min(report.smallest, Math.min(area[2] - area[0], area[3] - area[1]) * scale);
    for (const [x, y] of tapPixels(targets, index, scale, random, 3)) {
      if (JSON.stringify(await targetsOf(page)) !== JSON.stringify(targets)) {
        await backToMain(page);
        await reopen(page);
      }
      const point = windowPoint(await canvasState(page), x, y);
      await page.touchscreen.tap(point.x, point.y);
      if (name !== 'Stop') await waitForProgram(page, `after a tap at (${x}, ${y}) on the ${name}`);
      else await page.waitForFunction(showsStop, [...stopPixel, false], { timeout: waitMs, polling: 5 });
      const release = [...(await recordingOf(page)).matchAll(/^release (\d+) (\d+)$/gm)].pop();
      check(release && inside(area, Number(release[1]), Number(release[2])),
        `${name}: a tap at (${x}, ${y}) was recorded as ${release ? release[0] : 'nothing'}, not in ${JSON.stringify(area)}`);
      ++taps;
    }
  }
  report.taps += taps;
}

// The smallest of the page's controls that can be seen, in CSS px, and the name of the first under fingertip.
function pageControls(page) {
  return page.evaluate((least) => {
    let smallest = Infinity, under = null;
    for (const element of document.querySelectorAll('#room button, #room a, #room select, #room label, #room input')) {
      const box = element.getBoundingClientRect();
      if (box.width === 0 || element.closest('[hidden]')) continue;
      const target = element.type === 'checkbox' ? element.closest('label').getBoundingClientRect() : box;
      const side = Math.min(target.width, target.height);
      if (side < smallest) smallest = side;
      if (side < least && !under) under = `${element.id || element.textContent.trim() || element.tagName} ${target.width.toFixed(0)}×${target.height.toFixed(0)}`;
    }
    return { smallest, under };
  }, fingertip);
}

async function checkAxe(page, where) {
  const result = await new AxeBuilder({ page }).include('#room').withTags(['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']).analyze();
  const found = result.violations.map((v) => `${v.id} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
  check(found.length === 0, `axe-core on ${where}: ${found.join('; ')}`);
  return result.passes.length;
}

async function testTouch(options, browser, url, device, seed) {
  const errors = [];
  const { page, context } = await open(browser, url, device, errors);
  const random = randomFrom(seed);
  const report = { taps: 0, smallest: Infinity };
  const controls = await pageControls(page);
  check(controls.under === null, `${device.name}: the page's control ${controls.under} is smaller than ${fingertip} CSS px`);
  // A slow pace of the user's own keeps the runs going until they are stopped (a line that
  // sticks at a zero of the field ends by itself after a while).
  await page.selectOption('#pace', '10');
  await keys(page, 'Space');
  await tapEveryControl(page, 'main', async () => {}, random, report);
  await backToMain(page);
  for (const screen of screens) {
    await screen.open(page);
    check((await targetsOf(page)).length === screen.count, `${device.name}: the ${screen.name} offers ${(await targetsOf(page)).length} areas`);
    await tapEveryControl(page, screen.name, screen.open, random, report);
    await backToMain(page);
  }
  for (const line of heldRunCharges.split('\n').slice(1)) {
    const [word, ...rest] = line.split(' ');
    if (word === 'click') await click(page, Number(rest[0]), Number(rest[1]));
    else if (word === 'type') await keys(page, ...[...rest[0]].map((c) => `Digit${c}`));
    else await keys(page, rest[0]);
  }
  for (const screen of screensWithCharges) {
    await screen.open(page);
    await tapEveryControl(page, screen.name, screen.open, random, report);
    await backToMain(page);
  }
  await page.screenshot({ path: path.join(options.work, `classroom-${device.name}.png`) });

  // A run stopped by a tap, then Exit by a tap beside it: "Continue" comes back to the picture.
  await startHeldRun(page);
  check(await page.evaluate(showsStop, stopPixel), `${device.name}: the run ended by itself before its Stop`);
  const stop = windowPoint(await canvasState(page), 600, 90);
  await page.touchscreen.tap(stop.x, stop.y);
  await waitForProgram(page, 'after Stop');
  const before = await canvasPicture(page);
  const exitArea = (await targetsOf(page))[5];
  const [x, y] = tapPixels(await targetsOf(page), 5, (await canvasState(page)).width / 640, random, 1).pop();
  const exit = windowPoint(await canvasState(page), x, y);
  await page.touchscreen.tap(exit.x, exit.y);
  await page.waitForFunction(() => document.querySelectorAll('#status button').length === 2, null, { timeout: waitMs });
  const release = [...(await recordingOf(page)).matchAll(/^release (\d+) (\d+)$/gm)].pop();
  check(inside(exitArea, Number(release[1]), Number(release[2])), `${device.name}: the tap beside Exit was recorded as ${release[0]}`);
  await checkControlsAfterExit(page, device.name);
  await page.screenshot({ path: path.join(options.work, `classroom-${device.name}-ended.png`) });
  await Promise.all([page.waitForEvent('load', { timeout: waitMs }), page.locator('#status button').first().tap()]);
  await waitForProgram(page, 'after Continue');
  const after = await canvasPicture(page);
  check(!comparePictures(before, after), `${device.name}: after Continue ${comparePictures(before, after)}`);
  check(errors.length === 0, errors.join('\n'));
  await context.close();
  console.log(`${device.name}: ${report.taps} taps on and beside the program's controls (the smallest ` +
    `${report.smallest.toFixed(1)} CSS px) each hit its control; the page's controls are at least ` +
    `${controls.smallest.toFixed(0)} CSS px; "Continue" after Exit comes back to the picture pixel for pixel`);
}

async function checkControlsAfterExit(page, where) {
  const controls = await pageControls(page);
  check(controls.under === null, `${where} after Exit: the page's control ${controls.under} is smaller than ${fingertip} CSS px`);
}

// After Exit a reload still offers to go on, with the picture; "Start again" ends the offer.
async function testReloadAfterExit(browser, url) {
  const errors = [];
  const { page, context } = await open(browser, url, desktop, errors);
  await keys(page, 'Space');
  await click(page, 300, 300);
  await keys(page, 'Digit4', 'Enter');
  const before = await canvasPicture(page);
  await page.evaluate(() => { efieldInput.press(590, 30); efieldInput.release(590, 30); });
  await page.waitForFunction(() => document.querySelectorAll('#status button').length === 2, null, { timeout: waitMs });
  await page.reload({ timeout: waitMs });
  await page.waitForFunction(() => document.querySelectorAll('#status button').length === 2, null, { timeout: waitMs });
  await page.waitForTimeout(200);  // the kept picture is drawn once it has loaded
  const kept = await canvasPicture(page);
  check(!comparePictures(before, kept), `after a reload the kept picture: ${comparePictures(before, kept)}`);
  await page.click('#status button:first-of-type');
  await waitForProgram(page, 'after Continue on the reloaded page');
  check(!comparePictures(before, await canvasPicture(page)), 'Continue after a reload does not come back to the picture');
  await page.evaluate(() => { efieldInput.press(590, 30); efieldInput.release(590, 30); });
  await page.waitForFunction(() => document.querySelectorAll('#status button').length === 2, null, { timeout: waitMs });
  await Promise.all([page.waitForEvent('load', { timeout: waitMs }), page.click('#status button:last-of-type')]);
  await waitForProgram(page, 'after Start again');
  check((await canvasState(page)).pixelsHigh === 400, '"Start again" does not start on the title screen');
  await page.reload({ timeout: waitMs });
  await waitForProgram(page, 'after a reload once started again');
  check((await canvasState(page)).pixelsHigh === 400, 'after "Start again" a reload still offers the old session');
  check(errors.length === 0, errors.join('\n'));
  await context.close();
  console.log('after Exit a reload keeps the picture and the offer; "Continue" comes back to it; "Start again" ends the offer');
}

// The element that has the focus: the canvas, or a control's id or text.
const focused = (page) => page.evaluate(() => {
  const element = document.activeElement;
  return element === document.getElementById('screen') ? 'canvas' : element.id || element.textContent.trim() || element.tagName;
});

// Press key (Tab or Shift+Tab) until the focus is on name (as focused names it): a round of
// the page at most, so that a focus that never gets there fails, saying where it went,
// instead of pressing on for ever.
async function pressUntilFocused(page, key, name) {
  const seen = [];
  for (let i = 0; i < 30; ++i) {
    const now = await focused(page);
    if (now === name) return;
    seen.push(now);
    await page.keyboard.press(key);
  }
  check(false, `${key} never brings the focus to ${name}: ${seen.join(', ')}`);
}

async function testKeyboard(options, browser, url) {
  const errors = [];
  const { page, context } = await open(browser, url, desktop, errors);
  check(await focused(page) === 'canvas', `the page opens with the focus on ${await focused(page)}`);
  // Round the page with Tab, and back with Shift+Tab.
  const order = [];
  for (let i = 0; i < 30; ++i) {
    await page.keyboard.press('Tab');
    const now = await focused(page);
    if (now === 'canvas') break;
    order.push(now);
  }
  check(await focused(page) === 'canvas', `Tab never comes back to the canvas: ${order.join(', ')}`);
  for (const control of ['keypad-toggle', 'save-session', 'pace', 'pointer-keys', 'record']) {
    check(order.includes(control), `Tab never reaches ${control}: ${order.join(', ')}`);
  }
  await page.keyboard.press('Tab');
  check(await focused(page) === order[0], `Tab from the canvas goes to ${await focused(page)}, not ${order[0]}`);
  await page.keyboard.press('Shift+Tab');
  check(await focused(page) === 'canvas', `Shift+Tab from ${order[0]} goes to ${await focused(page)}, not the canvas`);
  await page.keyboard.press('Shift+Tab');
  check(await focused(page) !== 'canvas', 'Shift+Tab does not leave the canvas');
  await pressUntilFocused(page, 'Tab', 'canvas');

  // Keys on a control are the page's: Enter and Space work it; the program gets none of them.
  await page.focus('#keypad-toggle');
  await page.keyboard.press('Enter');
  check(await page.getAttribute('#keypad-toggle', 'aria-pressed') === 'true', 'Enter on "Keypad" does not open the keypad');
  await page.keyboard.press('Space');
  check(await page.getAttribute('#keypad-toggle', 'aria-pressed') === 'false', 'Space on "Keypad" does not close the keypad');
  check((await canvasState(page)).pixelsHigh === 400, 'keys typed on a control reached the program');

  // "Save picture" from the keyboard, then the program's keys again once the canvas has the focus.
  await page.focus('#save');
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: waitMs }), page.keyboard.press('Enter')]);
  check(/\.png$/.test(download.suggestedFilename()), `"Save picture" by Enter offers ${download.suggestedFilename()}`);
  await page.keyboard.press('a');
  check((await canvasState(page)).pixelsHigh === 400, 'a key typed on "Save picture" reached the program');
  await pressUntilFocused(page, 'Shift+Tab', 'canvas');
  await page.keyboard.press('Space');
  await waitForProgram(page, 'after Space on the canvas');
  check((await canvasState(page)).pixelsHigh === 480, 'after "Save picture" the canvas does not give the program its keys');

  // Pointer keys: on from the keyboard; the arrows (Shift: a grid step of 40) and Enter place a charge.
  await pressUntilFocused(page, 'Tab', 'pointer-keys');
  await page.keyboard.press('Space');
  check(await page.isChecked('#pointer-keys'), 'Space does not switch "Pointer keys" on');
  await pressUntilFocused(page, 'Shift+Tab', 'canvas');
  for (const key of ['ArrowRight', 'ArrowRight', 'ArrowRight', 'Shift+ArrowDown', 'Shift+ArrowLeft', 'ArrowUp']) {
    await page.keyboard.press(key);
  }
  await waitForProgram(page, 'after the arrows');
  check(/x\s*283.*y\s*279/.test(await page.textContent('#probe')), `the probe at the keyboard's pointer reads "${await page.textContent('#probe')}"`);
  await page.keyboard.press('Enter');
  await waitForProgram(page, 'after Enter');
  check(await page.evaluate(() => efieldPage.awaited) === 'number', 'Enter at the pointer does not place a charge');
  await page.keyboard.press('7');
  await page.keyboard.press('Enter');
  await waitForProgram(page, 'after the charge typed');
  check(/\npress 283 279\n(wait \d+\n)?release 283 279\n/.test(await recordingOf(page)),
    `the recording does not hold the click at the keyboard's pointer:\n${await recordingOf(page)}`);
  await page.waitForFunction(() => /7.*283.*279/.test(document.getElementById('said').textContent), null, { timeout: waitMs });
  const saidCharge = await page.textContent('#said');
  await click(page, 60, 30);
  await page.waitForFunction(() => /Кнопки:.*помощь/.test(document.getElementById('said').textContent), null, { timeout: waitMs });
  const saidDialog = await page.textContent('#said');
  await page.screenshot({ path: path.join(options.work, 'classroom-keyboard.png') });
  check(errors.length === 0, errors.join('\n'));
  await context.close();
  console.log(`keyboard alone: Tab rounds ${order.length} controls and the canvas, Enter and Space work them, keys ` +
    `reach the program after "Save picture", the pointer keys place a charge; said: "${saidCharge}", then "${saidDialog}"`);
}

async function testAxe(options, browser, url) {
  let passes = 0;
  for (const [name, device] of [['desktop', desktop], ['phone', touchDevices[0]]]) {
    const errors = [];
    const { page, context } = await open(browser, `${url}?lang=en`, device, errors);
    passes += await checkAxe(page, `the ${name}'s title screen`);
    await keys(page, 'Space');
    await page.click('#keypad-toggle');
    passes += await checkAxe(page, `the ${name}'s main screen with the keypad`);
    await click(page, 480, 30);
    passes += await checkAxe(page, `the ${name}'s settings dialog`);
    await click(page, 325, 357);
    await page.evaluate(() => { efieldInput.press(590, 30); efieldInput.release(590, 30); });
    await page.waitForFunction(() => document.querySelectorAll('#status button').length === 2, null, { timeout: waitMs });
    passes += await checkAxe(page, `the ${name}'s page after Exit`);
    check(errors.length === 0, errors.join('\n'));
    await context.close();
  }
  console.log(`axe-core, WCAG 2.1 A and AA: no violations on 8 states of the page (${passes} rules passed in all)`);
}

// A link saved at 50 steps a second plays at 50 and the page shows it; once it has handed
// over, the page shows the user's own pace again.
async function testLessonPace(browser, url) {
  const errors = [];
  const context = await browser.newContext(desktop);
  await context.addInitScript(() => localStorage.setItem('efield.pace', '5000'));
  const page = await context.newPage();
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  const lesson = `# efield recording\n# pace 50\n${heldRunCharges}\nclick 165 30\nwait 100\nkey Esc\n`;
  await page.goto(`${url}#s=${zlib.deflateRawSync(Buffer.from(lesson)).toString('base64url')}`, { timeout: waitMs });
  await page.waitForFunction(showsStop, stopPixel, { timeout: waitMs, polling: 5 });
  check(await page.inputValue('#pace') === '50', `while the lesson plays the page shows the pace ${await page.inputValue('#pace')}`);
  await waitForProgram(page, 'after the lesson');
  check(await page.inputValue('#pace') === '5000', `after the lesson the page shows the pace ${await page.inputValue('#pace')}`);
  // A lesson whose run goes on until it is stopped: the user's key ends its playback, and
  // the user's own pace is back at once.
  const held = `# efield recording\n# pace 50\n${heldRunCharges}\nclick 165 30\n`;
  await page.goto(`${url}#s=${zlib.deflateRawSync(Buffer.from(held)).toString('base64url')}`, { timeout: waitMs });
  await page.waitForFunction(showsStop, stopPixel, { timeout: waitMs, polling: 5 });
  check(await page.inputValue('#pace') === '50', `while the held lesson plays the page shows the pace ${await page.inputValue('#pace')}`);
  await page.focus('#screen');
  await page.keyboard.press('Escape');
  await waitForProgram(page, 'after a key ended the lesson');
  check(await page.inputValue('#pace') === '5000', `after the user's key the page shows the pace ${await page.inputValue('#pace')}`);
  check(errors.length === 0, errors.join('\n'));
  await context.close();
  console.log('a link plays at the pace it was saved with, shown on the page; then, used up or ended by the user\'s key, the user\'s own pace is back');
}

// The canvas's size in CSS px at three screens of a desktop or a projector.
async function testSizes(options, browser, url) {
  const sizes = [];
  for (const [width, height] of [[1024, 768], [1366, 768], [1920, 1080]]) {
    const errors = [];
    const { page, context } = await open(browser, url, { viewport: { width, height } }, errors);
    await keys(page, 'Space');
    const box = await canvasState(page);
    check(Math.abs(box.width * 3 - box.height * 4) < 1, `${width}×${height}: the canvas is ${box.width}×${box.height}`);
    const room = await page.evaluate(() => {
      const stage = document.getElementById('stage');
      return { width: stage.clientWidth, height: document.getElementById('room').clientHeight };
    });
    // The largest box, or a whole step of the picture that costs at most an eighth of it.
    const largest = Math.min(room.width, (height - 80) * 4 / 3);
    check(box.width >= largest * 7 / 8 - 4 && (box.width >= largest - 4 || box.width % 640 === 0),
      `${width}×${height}: the canvas is ${box.width} wide where its stage is ${room.width} wide`);
    if (width === 1024) await page.screenshot({ path: path.join(options.work, 'classroom-projector.png') });
    sizes.push(`${width}×${height}: ${box.width}×${box.height}`);
    check(errors.length === 0, errors.join('\n'));
    await context.close();
  }
  console.log(`canvas size: ${sizes.join(', ')}`);
}

runTest('classroom test', async (options, browser, url) => {
  fs.mkdirSync(options.work, { recursive: true });
  await testSizes(options, browser, url);
  await testKeyboard(options, browser, url);
  await testAxe(options, browser, url);
  await testLessonPace(browser, url);
  await testReloadAfterExit(browser, url);
  for (const [i, device] of touchDevices.entries()) await testTouch(options, browser, url, device, 22 + i);
});
