// Charges under the hand in the page, in Debian's chromium: the "Move charges" switch and
// F4; a charge dragged by the mouse and by a finger follows it, the frames showing it where
// the pointer has it; Del over a charge removes it; a click on one asks its value anew;
// Ctrl+Z, Ctrl+Y and the Undo and Redo buttons undo and redo; the saved session holds each
// as a line of its own kind and plays headless to the canvas.
//
//   node hand_test.mjs --page DIR --efield PROGRAM [--chromium PATH] [--work DIR]
import fs from 'node:fs';
import {
  canvasPicture, canvasState, check, comparePictures, openPage, parseScenario, playEvent, runHeadless, runTest,
  waitForProgram, waitMs, windowPoint,
} from './harness.mjs';

const desktop = { viewport: { width: 1400, height: 1080 }, hasTouch: true };

const charges = `key Space
click 200 280
type 5
key Enter
click 440 280
type 5
key Enter
click 320 400
type -3
key Enter`;

// A drag from (x1, y1) to (x2, y2) of the picture with the mouse, in steps.
async function dragWithMouse(page, [x1, y1], [x2, y2]) {
  const box = await canvasState(page);
  const from = windowPoint(box, x1, y1), to = windowPoint(box, x2, y2);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 8 });
}

// A drag with a finger, as a touch screen sends it: down, drawn on in steps, lifted.
async function dragWithFinger(page, [x1, y1], [x2, y2]) {
  const box = await canvasState(page);
  const from = windowPoint(box, x1, y1), to = windowPoint(box, x2, y2);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: from.x, y: from.y, id: 1 }] });
  for (let i = 1; i <= 8; ++i) {
    const x = from.x + (to.x - from.x) * i / 8, y = from.y + (to.y - from.y) * i / 8;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y, id: 1 }] });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function testHand(options, browser, url) {
  const errors = [];
  const { page } = await openPage(browser, `${url}?lang=en`, errors, desktop);
  for (const event of parseScenario(charges)) await playEvent(page, event);
  await page.keyboard.press('F3');
  await page.keyboard.press('F4');
  await waitForProgram(page, 'after F3 and F4');
  await page.waitForTimeout(100);
  check(await page.isChecked('#moving'), 'the Move charges switch is not on after F4');
  check(await page.isChecked('#view-lines'), 'the live lines switch is not on after F3');
  const before = await canvasPicture(page);

  await dragWithMouse(page, [200, 280], [300, 200]);
  await page.waitForTimeout(300);
  const dragging = await canvasPicture(page);
  check(comparePictures(before, dragging), 'the canvas shows nothing of the charge in the hand');
  await page.mouse.up();
  await waitForProgram(page, 'after the mouse drag');
  await dragWithFinger(page, [320, 400], [330, 420]);
  await waitForProgram(page, 'after the finger drag');
  const box = await canvasState(page);
  const over = windowPoint(box, 440, 280);
  await page.mouse.move(over.x, over.y);
  await page.keyboard.press('Delete');
  await waitForProgram(page, 'after Del');
  await page.mouse.click(windowPoint(box, 330, 420).x, windowPoint(box, 330, 420).y);
  await waitForProgram(page, 'after the click on a charge');
  for (const key of ['Backspace', '7', 'Enter']) await page.keyboard.press(key);
  await waitForProgram(page, 'after the new value');
  await page.keyboard.press('Control+z');
  await waitForProgram(page, 'after Ctrl+Z');
  await page.keyboard.press('Control+y');
  await waitForProgram(page, 'after Ctrl+Y');
  await page.click('#undo');
  await waitForProgram(page, 'after Undo');
  await page.click('#redo');
  await waitForProgram(page, 'after Redo');
  await page.waitForTimeout(100);
  const last = await canvasPicture(page);

  const [session] = await Promise.all([page.waitForEvent('download', { timeout: waitMs }), page.click('#save-session')]);
  const saved = fs.readFileSync(await session.path(), 'utf8');
  for (const line of ['view lines on', 'moving on', 'move 200 280 300 200', 'move 320 400 330 420', 'remove 440 280',
    'edit 330 420', 'undo', 'redo']) check(saved.split('\n').includes(line), `the saved session has no "${line}":\n${saved}`);
  check((saved.match(/^undo$/gm) || []).length === 2 && (saved.match(/^redo$/gm) || []).length === 2,
    `the saved session does not hold two undo and two redo:\n${saved}`);
  check(!/^key (F3|F4|Del|Ctrl\+z|Ctrl\+y)$/m.test(saved), `a key of the hand reached the program:\n${saved}`);
  const played = runHeadless(options, 'hand', saved, ['--lang', 'en']).picture;
  check(!comparePictures(played, last), `the saved session played headless: ${comparePictures(played, last)}`);
  check(errors.length === 0, errors.join('\n'));
  await page.close();
  console.log('the page moves, removes, values, undoes and redoes charges by mouse, finger and keys, and the session plays them back');
}

runTest('hand test', testHand);
