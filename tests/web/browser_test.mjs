// The web page in a real browser. Plays scenario.txt twice: on the headless backend
// (efield --headless --script, with a snap at the end) and in Debian's chromium through
// playwright-core, with real clicks and key presses on the page; then reads the canvas
// back and compares it pixel for pixel with the snapshot. Around the picture it checks
// what the page promises: keyboard focus on load, a canvas that holds exactly the screen
// in a crisp 4:3 box, the page's pointer hidden while the program hides its cursor, the
// "Save picture" download, a keypad that stays hidden on a desktop until it is opened by
// hand, and the page in English. touch_test.mjs plays the page on touch screens.
//
//   node browser_test.mjs --page DIR --efield PROGRAM [--chromium PATH] [--work DIR] [--measure]
//
// --page is the built page (build/web), --efield the native program. Chromium comes from
// --chromium, the CHROMIUM environment variable or the PATH; nothing is downloaded.
// --measure also prints the sizes of efield.wasm and efield.js, the page's load time and
// the time of a 20-charge field-line run in the browser and natively.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  canvasPicture, canvasState, check, checkPaletteColours, checkPictureOnTop, comparePictures, decodePng, here,
  keepCanvas, openPage, parseScenario, playEvent, runHeadless, runTest, twentyCharges, waitForProgram, waitMs,
} from './harness.mjs';

const desktop = { viewport: { width: 1400, height: 1080 } };  // room for the picture at scale 2

// --- The test ------------------------------------------------------------------------

async function testScenario(options, browser, url) {
  const text = fs.readFileSync(path.join(here, 'scenario.txt'), 'utf8');
  const events = parseScenario(text);
  const expected = runHeadless(options, 'scenario', text).picture;
  checkPaletteColours(expected, 'headless snapshot');

  const errors = [];
  const { page } = await openPage(browser, url, errors, desktop);
  const title = await canvasState(page);
  check(title.focused, 'the canvas has no keyboard focus after loading');
  check(title.pixelsWide === 640 && title.pixelsHigh === 400, `title screen canvas is ${title.pixelsWide}×${title.pixelsHigh}, not the 640×400 text screen`);
  check(title.width * 3 === title.height * 4, `text mode box ${title.width}×${title.height} is not 4:3`);
  check(title.cursor === 'none', `pointer over the title screen is "${title.cursor}", the text screen has none`);

  // On a desktop the keypad stays out of the way, also while a prompt waits for a number.
  let prompts = 0;
  for (const event of events) {
    await playEvent(page, event);
    const { awaited, keypadHidden } = await page.evaluate(() =>
      ({ awaited: efieldPage.awaited, keypadHidden: document.getElementById('keypad').hidden }));
    check(keypadHidden, `the keypad came up on a desktop after line ${event.line}`);
    if (awaited === 'number') ++prompts;
  }
  check(prompts > 0, 'no prompt of the scenario was seen waiting for a number');

  const end = await canvasState(page);
  check(end.pixelsWide === 640 && end.pixelsHigh === 480, `canvas is ${end.pixelsWide}×${end.pixelsHigh}, not 640×480`);
  check(end.width === title.width && end.height === title.height, 'the graphics screen has another box than the text screen');
  check(Number.isInteger(end.width * (await page.evaluate(() => devicePixelRatio)) / 640), `box width ${end.width} is not a whole scale`);
  check(end.cursor === 'default', `pointer over the waiting main screen is "${end.cursor}", not shown`);

  const actual = await canvasPicture(page);
  const difference = comparePictures(expected, actual);
  if (difference) await keepCanvas(page, path.join(options.work, 'scenario.browser.png'));
  check(!difference, `browser canvas against the headless snapshot: ${difference} (pictures in ${options.work})`);
  console.log(`canvas matches the headless snapshot pixel for pixel (${actual.width}×${actual.height})`);

  const [download] = await Promise.all([page.waitForEvent('download', { timeout: waitMs }), page.click('#save')]);
  check(/^efield-\d{8}-\d{6}\.png$/.test(download.suggestedFilename()), `saved picture is named ${download.suggestedFilename()}`);
  const saved = decodePng(fs.readFileSync(await download.path()));
  const savedDifference = comparePictures(expected, saved);
  check(!savedDifference, `"Save picture" against the headless snapshot: ${savedDifference}`);
  console.log(`"Save picture" gives the same picture as ${download.suggestedFilename()}`);

  // The "Keypad" button opens the keypad by hand and closes it again.
  const keypadAfterClick = async () => {
    await page.click('#keypad-toggle');
    return page.evaluate(() => document.getElementById('keypad').hidden);
  };
  check(!(await keypadAfterClick()), 'the "Keypad" button does not open the keypad');
  check(await keypadAfterClick(), 'a second click on "Keypad" does not close the keypad');

  await checkDesktopLayout(page);
  check(errors.length === 0, errors.join('\n'));
  await page.close();
}

// In desktop windows as high as a common screen, one of the tall layout and one of the
// wide one, the picture sits at the top with the probe's line under it, and every control
// of the page is in view without scrolling.
async function checkDesktopLayout(page) {
  for (const viewport of [{ width: 1400, height: 1080 }, { width: 1920, height: 1080 }]) {
    await page.setViewportSize(viewport);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const where = `a ${viewport.width}×${viewport.height} window`;
    await checkPictureOnTop(page, where);
    const below = await page.evaluate(() => [...document.querySelectorAll('#controls > :not([hidden])')]
      .filter((element) => element.getBoundingClientRect().bottom > innerHeight + 0.5).map((element) => element.id));
    check(below.length === 0, `${where}: ${below.join(', ')} lie below the window's foot`);
  }
  await page.setViewportSize(desktop.viewport);
  console.log('in 1400×1080 and 1920×1080 windows the picture is at the top, the probe under it, the controls in view');
}

// The page's language and its own texts, as the page shows them.
function pageLanguage(page) {
  return page.evaluate(() => ({
    lang: document.documentElement.lang,
    save: document.getElementById('save').textContent,
    current: document.querySelector('#languages b').textContent,
    offered: [...document.querySelectorAll('#languages [lang]')].map((choice) => choice.lang),
    others: [...document.querySelectorAll('#languages a')].map((a) => ({ name: a.textContent, href: a.href })),
  }));
}

// The names of the languages the program speaks, as its --help gives them (--lang ru|en).
function programLanguages(options) {
  const help = spawnSync(options.efield, ['--help'], { encoding: 'utf8' }).stdout;
  const names = /--lang (\S+)/.exec(help);
  check(names, `efield --help names no languages after --lang: ${help.slice(0, 200)}`);
  return names[1].split('|');
}

// The page offers the languages the program speaks, each of them once (web/texts.js holds
// the page's own texts in each). The page without ?lang= speaks Russian, as the program
// without --lang; its switch leads to the English page, which keeps the rest of the address, whose page texts are English
// and whose program plays the scenario to the picture of efield --lang en.
async function testLanguages(options, browser, url) {
  const text = fs.readFileSync(path.join(here, 'scenario.txt'), 'utf8');
  const expected = runHeadless(options, 'scenario-en', text, ['--lang', 'en']).picture;
  const errors = [];
  const { page } = await openPage(browser, `${url}?probe=1`, errors, desktop);
  const russian = await pageLanguage(page);
  check(russian.lang === 'ru' && russian.save === 'Сохранить картинку' && russian.current === 'Русский',
    `the page without ?lang= is not Russian: ${JSON.stringify(russian)}`);
  const spoken = programLanguages(options);
  check(JSON.stringify([...russian.offered].sort()) === JSON.stringify([...spoken].sort()),
    `the page offers the languages ${russian.offered.join(', ')}, the program speaks ${spoken.join(', ')}`);
  const english = russian.others.find((other) => other.name === 'English');
  check(english && new URL(english.href).searchParams.get('lang') === 'en' &&
    new URL(english.href).searchParams.get('probe') === '1', `no switch to English that keeps the address: ${JSON.stringify(russian.others)}`);

  await page.click('#languages a[lang="en"]');
  await page.waitForURL(english.href, { timeout: waitMs });
  await waitForProgram(page, 'on the English title screen');
  const shown = await pageLanguage(page);
  check(shown.lang === 'en' && shown.save === 'Save picture' && shown.current === 'English' &&
    shown.others.some((other) => other.name === 'Русский' && new URL(other.href).searchParams.get('lang') === 'ru'),
    `the page with ?lang=en: ${JSON.stringify(shown)}`);
  for (const event of parseScenario(text)) await playEvent(page, event);
  const actual = await canvasPicture(page);
  const difference = comparePictures(expected, actual);
  if (difference) await keepCanvas(page, path.join(options.work, 'scenario-en.browser.png'));
  check(!difference, `English canvas against efield --lang en: ${difference} (pictures in ${options.work})`);
  console.log('the page with ?lang=en speaks English and draws what efield --lang en draws');
  check(errors.length === 0, errors.join('\n'));
  await page.close();

  // Without ?lang= the browser's languages decide, when the page speaks one of them, and
  // ?lang= wins over them. Each case: the browser's locale, the address's query, the language.
  for (const [locale, query, language] of [['en-US', '', 'en'], ['en-GB', '', 'en'], ['ru-RU', '', 'ru'],
    ['de-DE', '', 'ru'], ['en-US', '?lang=ru', 'ru'], ['de-DE', '?lang=en', 'en']]) {
    const opened = await openPage(browser, `${url}${query}`, errors, { ...desktop, locale });
    const said = await pageLanguage(opened.page);
    check(said.lang === language && await opened.page.evaluate(() => window.efieldTexts.language) === language,
      `the page at ${query || 'no ?lang='} in a browser of ${locale} speaks ${said.lang}, not ${language}`);
    await opened.page.close();
  }
  check(errors.length === 0, errors.join('\n'));
  console.log('without ?lang= the page speaks the browser\'s language when it is one of its own, else Russian');
}

function fileSize(options, name) {
  return `${(fs.statSync(path.join(options.page, name)).size / 1024).toFixed(1)} KiB`;
}

// Sizes, load time, and the 20-charge field-line run (the mean of several) in the browser
// and natively. A browser run is timed from the click to the program waiting again.
async function measure(options, browser, url) {
  const runs = 3;
  console.log(`efield.wasm ${fileSize(options, 'efield.wasm')}, efield.js ${fileSize(options, 'efield.js')}`);
  const placed = runHeadless(options, 'twenty-placed', twentyCharges(0));
  const native = runHeadless(options, 'twenty', twentyCharges(runs));
  console.log(`native: 20-charge field-line run ${((native.ms - placed.ms) / runs).toFixed(1)} ms (mean of ${runs})`);

  const errors = [];
  const { page, loadMs } = await openPage(browser, url, errors, desktop);
  console.log(`page load to the waiting title screen: ${loadMs} ms`);
  const events = parseScenario(twentyCharges(runs));
  for (const event of events.slice(0, -runs)) await playEvent(page, event);
  let runMs = 0;
  for (const event of events.slice(-runs)) {
    const start = process.hrtime.bigint();
    await playEvent(page, event);
    runMs += Number(process.hrtime.bigint() - start) / 1e6;
  }
  console.log(`browser: 20-charge field-line run ${(runMs / runs).toFixed(1)} ms (mean of ${runs})`);
  const difference = comparePictures(native.picture, await canvasPicture(page));
  check(!difference, `20-charge picture against the headless snapshot: ${difference}`);
  check(errors.length === 0, errors.join('\n'));
  await page.close();
}

runTest('browser test', async (options, browser, url) => {
  await testScenario(options, browser, url);
  await testLanguages(options, browser, url);
  if (options.measure) await measure(options, browser, url);
});
