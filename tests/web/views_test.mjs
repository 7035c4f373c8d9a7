// The views in the page, in Debian's chromium: F5, F6 and F7 and the page's switches show
// the arrows, the map and the zero points over the canvas as the headless backend shows them;
// the switches follow the keys; taken away, the canvas is the program's picture again; the
// saved session holds each toggle as a `view` line and plays headless to the canvas; the
// "SVG" link downloads the screen as an SVG picture, in both languages.
//
//   node views_test.mjs --page DIR --efield PROGRAM [--chromium PATH] [--work DIR]
import fs from 'node:fs';
import {
  canvasPicture, check, comparePictures, openPage, parseScenario, playEvent, runHeadless, runTest, waitForProgram,
  waitMs,
} from './harness.mjs';

const desktop = { viewport: { width: 1400, height: 1080 } };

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

const switches = ['#view-arrows', '#view-map', '#view-zeros'];

async function testViews(options, browser, url, language) {
  const errors = [];
  const args = ['--lang', language];
  const { page } = await openPage(browser, `${url}?lang=${language}`, errors, desktop);
  for (const event of parseScenario(charges)) await playEvent(page, event);
  const plain = runHeadless(options, `plain-${language}`, charges, args).picture;
  check(!comparePictures(plain, await canvasPicture(page)), `${language}: before the views: ${comparePictures(plain, await canvasPicture(page))}`);

  // The keys, as in the window; the switches follow them.
  for (const key of ['F5', 'F6', 'F7']) {
    await page.keyboard.press(key);
    await waitForProgram(page, `after ${key}`);
  }
  await page.waitForTimeout(100);
  for (const box of switches) check(await page.isChecked(box), `${language}: ${box} is not on after F5, F6, F7`);
  const withViews = runHeadless(options, `views-${language}`, `${charges}\nview arrows on\nview map on\nview zeros on`, args).picture;
  const shown = await canvasPicture(page);
  check(!comparePictures(withViews, shown), `${language}: the views on the canvas: ${comparePictures(withViews, shown)}`);

  // The SVG link offers the screen as it is, views and all.
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: waitMs }), page.click('#save-svg')]);
  check(/^efield-\d{8}-\d{6}\.svg$/.test(download.suggestedFilename()), `the SVG is named ${download.suggestedFilename()}`);
  const svg = fs.readFileSync(await download.path(), 'utf8');
  check(svg.includes('<svg ') && svg.includes('<polygon ') && svg.trimEnd().endsWith('</svg>'),
    `${language}: the SVG download is no picture with its zero point: ${svg.slice(0, 200)}`);

  // The switches take them away again: the program's picture, pixel for pixel.
  for (const box of switches) {
    await page.click(box);
    await waitForProgram(page, `after the switch ${box}`);
  }
  await page.waitForTimeout(100);
  check(!comparePictures(plain, await canvasPicture(page)), `${language}: the views taken away: ${comparePictures(plain, await canvasPicture(page))}`);

  // The session keeps each toggle and plays back to the canvas with the map on again.
  await page.click('#view-map');
  await waitForProgram(page, 'after the map switch');
  const last = await canvasPicture(page);
  const [session] = await Promise.all([page.waitForEvent('download', { timeout: waitMs }), page.click('#save-session')]);
  const saved = fs.readFileSync(await session.path(), 'utf8');
  check((saved.match(/^view (arrows|map|zeros) (on|off)$/gm) || []).length === 7, `${language}: the saved session:\n${saved}`);
  check(!/^key F[567]$/m.test(saved), `${language}: a view key reached the program:\n${saved}`);
  const played = runHeadless(options, `recorded-${language}`, saved, args).picture;
  check(!comparePictures(played, last), `${language}: the saved session played headless: ${comparePictures(played, last)}`);
  check(errors.length === 0, errors.join('\n'));
  await page.close();
  console.log(`${language}: the views follow F5 to F7 and the switches, the session plays them back, the SVG downloads`);
}

runTest('views test', async (options, browser, url) => {
  await testViews(options, browser, url, 'en');
  await testViews(options, browser, url, 'ru');
});
