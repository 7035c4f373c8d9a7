// The instruments in the page, in Debian's chromium: the voltmeter's and the ruler's
// switches and keys show the probes over the canvas as the headless backend shows them, and
// their line under the picture; probe B dragged with the mouse follows it; "Release at A"
// sets a test charge of the page's q, m and velocity loose, drawn as the headless backend
// draws it; the saved session holds the probe and launch lines and plays headless to the
// canvas, in both languages.
//
//   node instruments_test.mjs --page DIR --efield PROGRAM [--chromium PATH] [--work DIR]
import fs from 'node:fs';
import {
  canvasPicture, canvasState, check, comparePictures, openPage, parseScenario, playEvent, runHeadless, runTest,
  waitForProgram, waitMs, windowPoint,
} from './harness.mjs';

const desktop = { viewport: { width: 1400, height: 1080 } };

const charges = `key Space
click 203 283
type 50
key Enter
click 437 277
type -50
key Enter`;

async function testInstruments(options, browser, url, language) {
  const errors = [];
  const args = ['--lang', language];
  const { page } = await openPage(browser, `${url}?lang=${language}`, errors, desktop);
  for (const event of parseScenario(charges)) await playEvent(page, event);

  // The voltmeter by its key, the ruler by its switch; their line under the picture, and
  // the test charge's row with them.
  check(await page.isHidden('#test-charge') && await page.isHidden('#instruments'),
    `${language}: the test charge's row or the instruments' line shows without the probes`);
  await page.locator('#screen').focus();
  await page.keyboard.press('F1');
  await waitForProgram(page, 'after F1');
  await page.click('#view-ruler');
  await waitForProgram(page, 'after the ruler switch');
  await page.waitForFunction(() => /ΔV = φB − φA = .*AB = 240 px/.test(document.getElementById('instruments').textContent),
    null, { timeout: waitMs });
  check(await page.isChecked('#view-voltmeter'), `${language}: the voltmeter's switch did not follow F1`);
  check(await page.isVisible('#test-charge'), `${language}: the test charge's row does not show with the probes`);
  const probes = `${charges}\nview voltmeter on\nview ruler on`;
  const shown = runHeadless(options, `probes-${language}`, probes, args).picture;
  check(!comparePictures(shown, await canvasPicture(page)), `${language}: the probes on the canvas: ${comparePictures(shown, await canvasPicture(page))}`);

  // Probe B dragged from (440, 300) to (400, 200) with the button held.
  const box = await canvasState(page);
  const from = windowPoint(box, 440, 300), to = windowPoint(box, 400, 200);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let step = 1; step <= 5; ++step) await page.mouse.move(from.x + (to.x - from.x) * step / 5, from.y + (to.y - from.y) * step / 5);
  await page.mouse.up();
  await waitForProgram(page, 'after the drag');
  await page.waitForFunction(() => document.getElementById('instruments').textContent.includes('B (400, 200)'), null, { timeout: waitMs });

  // A test charge of -2 and mass 3, thrown at 0.5 px a tick to the right, released at A.
  await page.fill('#test-q', '-2');
  await page.dispatchEvent('#test-q', 'change');
  await page.fill('#test-m', '3');
  await page.fill('#test-vx', '0.5');
  await page.click('#launch');
  await page.waitForFunction(() => /(−|-)?2\.00, m = 3\.00/.test(document.getElementById('instruments').textContent), null, { timeout: waitMs });
  await waitForProgram(page, 'after the release');
  await page.waitForTimeout(200);
  const released = `${probes}\nprobe b 400 200\ntestcharge -2\nlaunch 200 300 -2 3 0.5 0\nwait 1000000\nkey Space`;
  const expected = runHeadless(options, `released-${language}`, released, args).picture;
  const last = await canvasPicture(page);
  check(!comparePictures(expected, last), `${language}: the test charge on the canvas: ${comparePictures(expected, last)}`);

  // The session keeps the drag and the release and plays back to the canvas.
  const [session] = await Promise.all([page.waitForEvent('download', { timeout: waitMs }), page.click('#save-session')]);
  const saved = fs.readFileSync(await session.path(), 'utf8');
  check(/^probe b 400 200$/m.test(saved) && /^testcharge -2$/m.test(saved) && /^launch 200 300 -2 3 0\.5 0$/m.test(saved),
    `${language}: the saved session:\n${saved}`);
  check(!/^press 440 300/m.test(saved), `${language}: the press on probe B reached the program:\n${saved}`);
  const played = runHeadless(options, `recorded-${language}`, `${saved}\nwait 1000000\nkey Space`, args).picture;
  check(!comparePictures(played, last), `${language}: the saved session played headless: ${comparePictures(played, last)}`);
  check(errors.length === 0, errors.join('\n'));
  await page.close();
  console.log(`${language}: the voltmeter and the ruler follow their switches and a drag, and a test charge released in the page is drawn as headless draws it`);
}

runTest('instruments test', async (options, browser, url) => {
  await testInstruments(options, browser, url, 'en');
  await testInstruments(options, browser, url, 'ru');
});
