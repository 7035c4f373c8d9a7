// The page on touch screens, in Debian's chromium with touch emulation, at the viewports of
// a phone and a tablet, each held upright and sideways. At each one it plays
// touch_scenario.txt with taps and a drag on the canvas and taps on the page's keypad only,
// and compares the canvas pixel for pixel with the headless backend's picture of the same
// script and with that of the session the page recorded. Along the way it checks that the
// keypad comes up exactly while the program waits for a key or a number and offers the
// keys for it, that the canvas is whole in the viewport with its 4:3 shape, as large as the
// layout allows and covered by nothing, that a drag starting on the canvas scrolls and a
// pinch there zooms nothing while elsewhere both still work, that the program's pointer is
// drawn where the last touch was, and that a button puts the page in full screen. Then, in
// a fresh page, a tap on "Стоп" stops a field-line run at 1000 steps a second, the session
// recorded by touch plays headless to the canvas's picture, and a key typed on a keyboard
// sends the keypad away until the next touch. Screenshots of every viewport are kept in the
// work folder.
//
//   node touch_test.mjs --page DIR --efield PROGRAM [--chromium PATH] [--work DIR]
import fs from 'node:fs';
import path from 'node:path';
import {
  canvasPicture, canvasState, check, checkPictureOnTop, comparePictures, heldRunCharges, here, keepCanvas, openPage,
  parseScenario, runHeadless, runTest, showsStop, stopPixel, TestFailure, waitForProgram, waitMs, windowPoint,
} from './harness.mjs';

const devices = [
  { name: 'phone-portrait', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 },
  { name: 'phone-landscape', viewport: { width: 844, height: 390 }, deviceScaleFactor: 3 },
  { name: 'tablet-portrait', viewport: { width: 768, height: 1024 }, deviceScaleFactor: 2 },
  { name: 'tablet-landscape', viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2 },
];
const touchScreen = { isMobile: true, hasTouch: true };

// The keypad's key (its data-code) for each key of the scenario.
const keypadCodes = { Space: 'Space', Enter: 'Enter', Backspace: 'Backspace', '-': 'Minus' };
for (let digit = 0; digit <= 9; ++digit) keypadCodes[digit] = `Digit${digit}`;


// What the keypad shows now: hidden, its number keys, its Space key.
function keypadState(page) {
  return page.evaluate(() => {
    const shown = (element) => element.getClientRects().length > 0;
    return { awaited: efieldPage.awaited, hidden: document.getElementById('keypad').hidden,
      numberKeys: shown(document.getElementById('number-keys')), spaceKey: shown(document.getElementById('space-key')) };
  });
}

// The keypad comes up exactly while the program waits for a key or a number, with the keys for it.
async function checkKeypad(page, where) {
  const keypad = await keypadState(page);
  check(keypad.hidden === (keypad.awaited === 'none'),
    `${where}: the program waits for ${keypad.awaited === 'none' ? 'no key' : `a ${keypad.awaited}`}, the keypad is ${keypad.hidden ? 'hidden' : 'shown'}`);
  if (keypad.hidden) return keypad;
  check(keypad.numberKeys === (keypad.awaited === 'number') && keypad.spaceKey === (keypad.awaited === 'key'),
    `${where}: the keypad shows ${keypad.numberKeys ? 'number keys' : ''} ${keypad.spaceKey ? 'the Space key' : ''} while the program waits for a ${keypad.awaited}`);
  return keypad;
}

// The canvas is whole in the viewport, 4:3, pixelated, as large as the layout allows, at
// the top of the page with the probe's line under it, and no element of the page covers
// any of it or lies over it; nor does any control of the page lie over another.
async function checkLayout(page, where) {
  const layout = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    const own = new Set([canvas, document.getElementById('touch-pointer')]);
    for (let element = canvas.parentElement; element; element = element.parentElement) own.add(element);
    const overlapping = [];
    for (const element of document.body.querySelectorAll('*')) {
      if (own.has(element)) continue;
      for (const r of element.getClientRects()) {
        if (r.width > 0 && r.height > 0 && r.left < box.right && r.right > box.left && r.top < box.bottom && r.bottom > box.top) {
          overlapping.push(element.id || element.tagName);
        }
      }
    }
    const covered = [];
    for (let i = 0; i < 8; ++i) {
      for (let j = 0; j < 8; ++j) {
        const hit = document.elementFromPoint(box.left + (i + 0.5) * box.width / 8, box.top + (j + 0.5) * box.height / 8);
        if (hit !== canvas) covered.push(hit ? hit.id || hit.tagName : 'nothing');
      }
    }
    // The page's keys, buttons, links and fields, none of which may lie over another.
    const controls = [...document.querySelectorAll('#controls :is(button, a, select, label, input)')]
      .filter((element) => element.getClientRects().length > 0);
    const crossing = [];
    for (const [i, a] of controls.entries()) {
      for (const b of controls.slice(i + 1)) {
        if (a.contains(b) || b.contains(a)) continue;
        const p = a.getBoundingClientRect(), q = b.getBoundingClientRect();
        if (p.left < q.right - 0.5 && q.left < p.right - 0.5 && p.top < q.bottom - 0.5 && q.top < p.bottom - 0.5) {
          crossing.push(`${a.id || a.textContent.trim()} and ${b.id || b.textContent.trim()}`);
        }
      }
    }
    return { left: box.left, top: box.top, right: box.right, bottom: box.bottom, width: box.width, height: box.height,
      viewportWidth: innerWidth, viewportHeight: innerHeight, rendering: getComputedStyle(canvas).imageRendering,
      overlapping, covered, crossing };
  });
  const size = `${layout.width.toFixed(1)}×${layout.height.toFixed(1)} at (${layout.left.toFixed(1)}, ${layout.top.toFixed(1)})`;
  check(layout.left >= 0 && layout.top >= 0 && layout.right <= layout.viewportWidth + 0.01 && layout.bottom <= layout.viewportHeight + 0.01,
    `${where}: the canvas ${size} is not whole in the ${layout.viewportWidth}×${layout.viewportHeight} viewport`);
  check(Math.abs(layout.width * 3 - layout.height * 4) < 0.05, `${where}: the canvas ${size} is not 4:3`);
  const largest = Math.min(layout.viewportWidth, layout.viewportHeight * 4 / 3);
  check(layout.width >= 0.7 * largest, `${where}: the canvas ${size} is far smaller than the ${largest.toFixed(0)} px wide 4:3 box of the viewport`);
  check(layout.rendering === 'pixelated', `${where}: the canvas is scaled "${layout.rendering}", not pixelated`);
  check(layout.overlapping.length === 0, `${where}: ${[...new Set(layout.overlapping)].join(', ')} lie over the canvas`);
  check(layout.covered.length === 0, `${where}: ${[...new Set(layout.covered)].join(', ')} cover the canvas`);
  check(layout.crossing.length === 0, `${where}: controls lie over each other: ${layout.crossing.join('; ')}`);
  await checkPictureOnTop(page, where);
  return layout;
}

// Touch input through the browser's own input pipeline (the DevTools protocol).
async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(({ x, y }) => ({ x, y })) });
}

// A finger on the screen drawn from one window point to another in steps, and lifted there.
async function drawFingerAndLift(cdp, from, to) {
  for (let step = 1; step <= 8; ++step) {
    await touch(cdp, 'touchMove', [{ x: from.x + (to.x - from.x) * step / 8, y: from.y + (to.y - from.y) * step / 8 }]);
  }
  await touch(cdp, 'touchEnd', []);
}

// Play one scenario event by touch: a key on the keypad, a click as a tap, a press as a
// finger that lands and a release as the same finger drawn on to the release point and
// lifted there; then wait for the program to take it.
async function playByTouch(page, cdp, event, finger) {
  const where = `after line ${event.line} (${event.command} ${event.args.join(' ')})`;
  const box = await canvasState(page);
  if (event.command === 'key') {
    const code = keypadCodes[event.args[0]];
    if (!code) throw new TestFailure(`touch scenario line ${event.line}: the keypad has no key "${event.args[0]}"`);
    const key = page.locator(`#keypad button[data-code="${code}"]`);
    check(await key.isVisible(), `line ${event.line}: the keypad does not offer "${event.args[0]}"`);
    await key.tap();
  } else if (event.command === 'click') {
    const point = windowPoint(box, Number(event.args[0]), Number(event.args[1]));
    await page.touchscreen.tap(point.x, point.y);
  } else if (event.command === 'press') {
    finger.at = windowPoint(box, Number(event.args[0]), Number(event.args[1]));
    await touch(cdp, 'touchStart', [finger.at]);
  } else {
    await drawFingerAndLift(cdp, finger.at, windowPoint(box, Number(event.args[0]), Number(event.args[1])));
  }
  await waitForProgram(page, where);
}

// A window point of the page away from the canvas and from every control, with room for
// two fingers to either side, or null.
function bareSpot(page) {
  return page.evaluate(() => {
    const bare = new Set([document.documentElement, document.body, ...document.querySelectorAll('#room, #stage, #controls')]);
    const isBare = (x, y) => bare.has(document.elementFromPoint(x, y));
    for (let y = innerHeight - 10; y > 10; y -= 20) {
      for (let x = 50; x < innerWidth - 50; x += 20) if (isBare(x - 40, y) && isBare(x, y) && isBare(x + 40, y)) return { x, y };
    }
    return null;
  });
}

// The page's scroll position and zoom.
function viewState(page) {
  return page.evaluate(() => ({ scrollY, scale: visualViewport.scale }));
}

// A drag upwards that starts on the canvas scrolls nothing; the same drag on a bare spot
// of the page (made long enough to scroll) does. The drag on the canvas is the scenario's
// press and release, played by playDrag. The drag on the page flings it on after the
// finger lifts, and where the page is taller than the window (a tablet held upright, its
// keypad up) the fling goes on past the scroll back to the top; a tap while the page still
// moves only stops it and makes no click (the next key of the keypad would be lost), so
// the page is left alone until it has come to rest.
async function checkDragDoesNotScroll(page, cdp, playDrag) {
  await page.evaluate(() => {
    const spacer = document.createElement('div');
    spacer.id = 'test-spacer';
    spacer.style.height = '3000px';
    document.body.append(spacer);
  });
  await playDrag();
  const after = await viewState(page);
  check(after.scrollY === 0 && after.scale === 1, `a drag on the canvas scrolled the page to ${after.scrollY} or zoomed it to ${after.scale}`);
  const spot = await bareSpot(page);
  check(spot, 'no bare spot of the page to drag on');
  await page.evaluate(() => {
    window.testScrollEnded = false;
    addEventListener('scrollend', () => { window.testScrollEnded = true; }, { once: true });
  });
  await touch(cdp, 'touchStart', [spot]);
  await drawFingerAndLift(cdp, spot, { x: spot.x, y: spot.y - 150 });
  await page.waitForFunction(() => scrollY > 0, null, { timeout: 5000 }).catch(() => {});
  const control = await viewState(page);
  check(control.scrollY > 0, `a drag on a bare spot of the page at (${spot.x}, ${spot.y}) does not scroll it either: the check above proves nothing`);
  await page.waitForFunction(() => window.testScrollEnded, null, { timeout: waitMs }).catch(() => {
    throw new TestFailure(`the page flung by a drag at (${spot.x}, ${spot.y}) did not come to rest within ${waitMs / 1000} s`);
  });
  await page.evaluate(() => {
    document.getElementById('test-spacer').remove();
    scrollTo(0, 0);
  });
  const back = await viewState(page);
  check(back.scrollY === 0, `the page scrolled back to its top stays at ${back.scrollY}`);
}

// Two fingers that land 10 px to either side of a window point and spread to 90 px.
async function pinch(cdp, { x, y }) {
  const fingers = (apart) => [{ x: x - apart, y, id: 1 }, { x: x + apart, y, id: 2 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(10) });
  for (let apart = 14; apart <= 90; apart += 4) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(apart) });
    await new Promise((resolve) => setTimeout(resolve, 16));  // a finger's pace, a frame a step
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// A pinch on the canvas zooms nothing; one on a bare spot of the page zooms it.
async function checkPinch(page, cdp) {
  const box = await canvasState(page);
  await pinch(cdp, windowPoint(box, 320, 300));
  await page.waitForTimeout(300);
  check((await viewState(page)).scale === 1, 'a pinch on the canvas zoomed the page');
  const spot = await bareSpot(page);
  check(spot, 'no bare spot of the page to pinch on');
  await pinch(cdp, spot);
  await page.waitForFunction(() => visualViewport.scale > 1.5, null, { timeout: 5000 }).catch(() => {});
  const zoomed = await viewState(page);
  check(zoomed.scale > 1.5, `a pinch at (${spot.x}, ${spot.y}) beside the canvas does not zoom the page (scale ${zoomed.scale})`);
}

// A tap on the full-screen button puts the page in full screen, a second tap takes it out.
async function checkFullScreenButton(page) {
  for (const wanted of [true, false]) {
    await page.locator('#fullscreen').tap();
    await page.waitForFunction((full) => (document.fullscreenElement === document.getElementById('room')) === full,
      wanted, { timeout: 5000 }).catch(() => {
      throw new TestFailure(`a tap on the full-screen button does not ${wanted ? 'put the page in' : 'take the page out of'} full screen`);
    });
  }
}

// The program's pointer is drawn with its tip at picture pixel (x, y).
async function checkPointerAt(page, x, y) {
  const pointer = await page.evaluate(() => {
    const element = document.getElementById('touch-pointer');
    const canvas = document.getElementById('screen').getBoundingClientRect();
    const box = element.getBoundingClientRect();
    return { hidden: element.hidden, x: (box.left - canvas.left) * 640 / canvas.width, y: (box.top - canvas.top) * 480 / canvas.height };
  });
  check(!pointer.hidden, 'the program shows its pointer, but none is drawn after the touches');
  check(Math.abs(pointer.x - x) < 1 && Math.abs(pointer.y - y) < 1,
    `the pointer is drawn at (${pointer.x.toFixed(1)}, ${pointer.y.toFixed(1)}), not at the last touch (${x}, ${y})`);
}

async function testScenarioByTouch(options, browser, url, device, expected) {
  const events = parseScenario(fs.readFileSync(path.join(here, 'touch_scenario.txt'), 'utf8'));
  const errors = [];
  const { page } = await openPage(browser, url, errors, { ...touchScreen, ...device });
  const cdp = await page.context().newCDPSession(page);
  const shot = (stage) => page.screenshot({ path: path.join(options.work, `touch-${device.name}-${stage}.png`) });
  const title = await checkKeypad(page, 'the title screen');
  check(title.awaited === 'key' && !title.hidden, 'the title screen waits for a key, but the keypad is not shown');
  await checkLayout(page, 'the title screen');
  await shot('title');

  const finger = {};
  let lastTap = null;
  let promptSeen = false;
  for (let i = 0; i < events.length; ++i) {
    const event = events[i];
    if (event.command === 'press') {
      const release = events[++i];
      check(release && release.command === 'release', `touch scenario line ${event.line}: a press is followed by its release`);
      await checkDragDoesNotScroll(page, cdp, async () => {
        await playByTouch(page, cdp, event, finger);
        await playByTouch(page, cdp, release, finger);
      });
      lastTap = release.args.map(Number);
    } else {
      await playByTouch(page, cdp, event, finger);
      if (event.command === 'click') lastTap = event.args.map(Number);
    }
    const keypad = await checkKeypad(page, `after line ${event.line}`);
    if (keypad.awaited === 'number' && !promptSeen) {
      promptSeen = true;
      await checkLayout(page, `the prompt after line ${event.line}`);
      await shot('prompt');
    }
  }

  check(promptSeen, 'no prompt of the scenario was seen waiting for a number');
  const end = await checkLayout(page, 'the end of the scenario');
  await checkPointerAt(page, ...lastTap);
  const actual = await canvasPicture(page);
  const difference = comparePictures(expected, actual);
  if (difference) await keepCanvas(page, path.join(options.work, `touch-${device.name}.browser.png`));
  check(!difference, `${device.name}: canvas against the headless snapshot: ${difference} (pictures in ${options.work})`);
  await shot('end');
  await checkRecording(options, page, `recorded-${device.name}`);
  await checkFullScreenButton(page);
  await checkPinch(page, cdp);
  check(errors.length === 0, errors.join('\n'));
  await page.close();
  return end;
}

// A key typed on a real keyboard while a prompt waits sends the keypad away (the student has
// a keyboard after all); the next touch brings it back while the prompt still waits.
async function checkKeyboardSendsKeypadAway(page, cdp, finger) {
  await playByTouch(page, cdp, { command: 'click', args: ['500', '200'], line: 'of the keyboard check' }, finger);
  check(!(await keypadState(page)).hidden, 'the keypad is not shown at a prompt opened by a tap');
  await page.keyboard.press('4');
  await waitForProgram(page, 'after a key typed on the keyboard');
  const typed = await keypadState(page);
  check(typed.awaited === 'number' && typed.hidden, `after a key typed on the keyboard the keypad is ${typed.hidden ? 'hidden' : 'shown'} while the program waits for ${typed.awaited}`);
  await playByTouch(page, cdp, { command: 'click', args: ['520', '220'], line: 'of the keyboard check' }, finger);
  const touched = await keypadState(page);
  check(touched.awaited === 'number' && !touched.hidden, 'a touch after the keyboard does not bring the keypad back');
}

// After the run of the two held charges is stopped by a tap on "Стоп": one charge more.
const afterTheStop = `click 450 380
type 3-
key Enter`;

// Save the session the page recorded, play it headless, and check it gives the canvas's picture.
async function checkRecording(options, page, name) {
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: waitMs }), page.locator('#save-session').tap()]);
  const saved = fs.readFileSync(await download.path(), 'utf8');
  const played = runHeadless(options, name, saved).picture;
  const difference = comparePictures(played, await canvasPicture(page));
  if (difference) await keepCanvas(page, path.join(options.work, `${name}.browser.png`));
  check(!difference, `${name}: the session recorded in the page, played headless: ${difference} (pictures in ${options.work})`);
  return saved;
}

// A run stopped by a tap on "Стоп" in a session made by touch only, which the page
// records; played headless, the saved session gives the canvas's picture, stop included.
async function testStopByTap(options, browser, url, device) {
  const errors = [];
  const { page } = await openPage(browser, url, errors, { ...touchScreen, ...device }, { pace: 1000 });
  const cdp = await page.context().newCDPSession(page);
  const finger = {};
  for (const event of parseScenario(heldRunCharges)) await playByTouch(page, cdp, event, finger);
  const box = await canvasState(page);
  const fieldLines = windowPoint(box, 165, 30);
  await page.touchscreen.tap(fieldLines.x, fieldLines.y);
  await page.waitForFunction(showsStop, stopPixel, { timeout: waitMs, polling: 5 }).catch(() => {
    throw new TestFailure(`${device.name}: "Стоп" never showed after a tap on the field-line button`);
  });
  await page.waitForTimeout(200);
  const stop = windowPoint(box, 590, 30);
  await page.touchscreen.tap(stop.x, stop.y);
  await waitForProgram(page, 'after the tap on "Стоп"');
  check(await page.evaluate(showsStop, [...stopPixel, false]), `${device.name}: the button still reads "Стоп" after the run`);
  await page.screenshot({ path: path.join(options.work, `touch-${device.name}-stopped.png`) });
  for (const event of parseScenario(afterTheStop)) await playByTouch(page, cdp, event, finger);
  const saved = await checkRecording(options, page, `recorded-${device.name}-stopped`);
  check(/^wait \d+\npress 590 30$/m.test(saved), `${device.name}: the tap on "Стоп" came with no wait before it, so not in the run:\n${saved}`);
  await checkKeyboardSendsKeypadAway(page, cdp, finger);
  check(errors.length === 0, errors.join('\n'));
  await page.close();
}

runTest('touch test', async (options, browser, url) => {
  const scenario = fs.readFileSync(path.join(here, 'touch_scenario.txt'), 'utf8');
  const expected = runHeadless(options, 'touch-scenario', scenario).picture;
  for (const device of devices) {
    const box = await testScenarioByTouch(options, browser, url, device, expected);
    console.log(`${device.name} (${device.viewport.width}×${device.viewport.height}, ${device.deviceScaleFactor} device pixels a pixel): ` +
      `canvas ${box.width.toFixed(1)}×${box.height.toFixed(1)} at (${box.left.toFixed(1)}, ${box.top.toFixed(1)}), ` +
      'matches the headless picture, and so does the session the page recorded');
    await testStopByTap(options, browser, url, device);
    console.log(`${device.name}: a tap on "Стоп" stopped a field-line run; the recorded session plays headless to the canvas`);
  }
});
