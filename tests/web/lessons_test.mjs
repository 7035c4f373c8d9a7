// Lessons in the page, in Debian's chromium: a session recorded in the page with real
// clicks and keys (a run stopped in the middle among them) is saved and played on the
// headless backend to the canvas's picture, and its link, opened in a fresh page, plays to the
// same picture; once opened, the page reloads and works with its server gone; broken links
// say so in one line and leave the title screen as it is; files and links that are no
// session leave the work on the page as it is and say so in one line; the probe's numbers
// are those of the potential and the field at the pixel; a link saved at a pace takes at
// least the time of its steps and ends on the picture of an unpaced one, one saved without
// a pace plays at the fastest whatever the user's own pace, and Stop and keys end a slow
// run at once.
//
//   node lessons_test.mjs --page DIR --efield PROGRAM [--chromium PATH] [--work DIR] [--measure]
//
// --measure prints the figures of the page instead of nothing: the size of its files, the
// time from the address to the title screen, the longest link Chromium opens, the length
// of the links of the dipole example and of a 20-charge session, and how closely paced
// runs keep their pace.
import fs from 'node:fs';
import path from 'node:path';
import {
  canvasPicture, canvasState, check, comparePictures, heldRunCharges, here, keepCanvas, linkOf, parseScenario, playEvent,
  runHeadless, runTest, serve, showsStop, statusOf, stopPixel, textOf, twentyCharges, waitForProgram, waitMs, windowPoint,
} from './harness.mjs';

const desktop = { viewport: { width: 1400, height: 1080 } };

// A page of its own (a fresh browser context: no storage, no service worker) at url, with
// the program waiting for input; the time that took. Errors on the page are collected.
async function openFresh(browser, url, errors, { pace = null } = {}) {
  const context = await browser.newContext({ ...desktop, acceptDownloads: true });
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(url).origin });
  if (pace !== null) await context.addInitScript((steps) => localStorage.setItem('efield.pace', steps), String(pace));
  const page = await context.newPage();
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console error: ${message.text()}`);
  });
  const start = Date.now();
  await page.goto(url, { timeout: waitMs });
  await waitForProgram(page, `at ${url.slice(0, 80)}`);
  return { page, context, ms: Date.now() - start };
}

// The program on its title screen, which plays its gleam now and then: the text screen's
// 640 × 400 pixels, and after a key the main screen as it is before anything was done.
async function checkTitleScreen(options, page, mainScreen, what) {
  check((await canvasState(page)).pixelsHigh === 400, `${what}: the canvas does not show the title screen`);
  await page.keyboard.press('Space');
  await waitForProgram(page, `${what}: after a key on the title screen`);
  await checkCanvas(options, page, mainScreen, `${what}: the main screen after the title`);
}

// Check the canvas against a picture; keep it beside the other pictures when it differs.
async function checkCanvas(options, page, expected, what) {
  const difference = comparePictures(expected, await canvasPicture(page));
  if (difference) await keepCanvas(page, path.join(options.work, `${what.replace(/\W+/g, '-')}.png`));
  check(!difference, `${what}: ${difference}`);
}

// The window point of the middle of picture pixel (x, y).
async function pointOf(page, x, y) {
  const point = windowPoint(await canvasState(page), x, y);
  return [point.x, point.y];
}

// --- Record, save, play back, share ---------------------------------------------------

// The two charges of a run that takes half a minute at 1000 steps a second, then a stopped
// run, a charge more and an equipotential line: every kind of event, and a `wait` before
// the stop.
const afterTheStop = `click 450 380
type -30
key Enter
click 270 30
type 20
key Enter`;

async function testRecordSaveShare(options, browser, url) {
  const errors = [];
  const english = `${url}?lang=en`;
  const { page, context } = await openFresh(browser, english, errors, { pace: 1000 });
  check(await page.isChecked('#record'), 'Record is not switched on in a fresh page');
  for (const event of parseScenario(heldRunCharges)) await playEvent(page, event);
  await page.mouse.click(...await pointOf(page, 165, 30));  // the slow run
  await page.waitForTimeout(200);
  await page.mouse.click(...await pointOf(page, 590, 30));  // Stop
  await waitForProgram(page, 'after Stop');
  for (const event of parseScenario(afterTheStop)) await playEvent(page, event);
  const shown = await canvasPicture(page);

  const [download] = await Promise.all([page.waitForEvent('download', { timeout: waitMs }), page.click('#save-session')]);
  check(/^efield-\d{8}-\d{6}\.txt$/.test(download.suggestedFilename()), `saved session is named ${download.suggestedFilename()}`);
  const saved = fs.readFileSync(await download.path(), 'utf8');
  check(saved.startsWith('# efield recording'), `the saved session does not begin as a recording: ${saved.slice(0, 60)}`);
  check(/^wait \d+\npress 590 30$/m.test(saved), `the stop has no wait before it in the saved session:\n${saved}`);
  const played = runHeadless(options, 'recorded', saved, ['--lang', 'en']).picture;
  check(!comparePictures(played, shown), `the saved session played headless: ${comparePictures(played, shown)}`);
  console.log('a session recorded in the page plays headless to the canvas, pixel for pixel');

  await page.click('#copy-link');
  const copied = await textOf(page, 'linkCopied', 0);
  await page.waitForFunction((start) => document.getElementById('status').textContent.startsWith(start),
    copied.slice(0, copied.indexOf('(')), { timeout: waitMs });
  const link = await page.evaluate(() => navigator.clipboard.readText());
  check(link.startsWith(`${english}#s=`), `the link ${link.slice(0, 80)}… is not this page's in English`);
  const opened = await openFresh(browser, link, errors);
  await checkCanvas(options, opened.page, shown, 'the link opened in a fresh page');
  check(await statusOf(opened.page) === '', `the link's page says "${await statusOf(opened.page)}"`);
  console.log(`its link (${link.length} characters) plays to the same picture in a fresh page`);
  check(errors.length === 0, errors.join('\n'));
  await opened.context.close();
  await context.close();
  await testOpenSession(options, browser, english, saved, shown);
  await testRecordSwitch(browser, english);
}

// Record switched off keeps nothing, and the page remembers it; switched on again it
// starts the program afresh, recording from its start.
async function testRecordSwitch(browser, url) {
  const errors = [];
  const { page, context } = await openFresh(browser, url, errors);
  await page.keyboard.press('Space');
  await waitForProgram(page, 'on the main screen');
  await page.uncheck('#record');
  check(await page.isDisabled('#save-session') && await page.isDisabled('#copy-link'),
    'with Record off the session can still be saved or linked');
  await page.reload();
  await waitForProgram(page, 'reloaded with Record off');
  check(!(await page.isChecked('#record')), 'Record is on again after a reload');
  await page.keyboard.press('Space');
  await waitForProgram(page, 'on the main screen with Record off');
  check(!(await page.evaluate(() => Module.FS.analyzePath('/session.txt').exists)), 'with Record off a recording is kept');
  await Promise.all([page.waitForEvent('load', { timeout: waitMs }), page.check('#record')]);
  await waitForProgram(page, 'started again by Record');
  check((await canvasState(page)).pixelsHigh === 400, 'switching Record on did not start the program again');
  await page.keyboard.press('Space');
  await waitForProgram(page, 'on the main screen, recording');
  const recorded = await page.evaluate(() => Module.FS.readFile('/session.txt', { encoding: 'utf8' }));
  check(/^# efield recording.*\nkey Space\n$/.test(recorded), `the recording after Record went on is:\n${recorded}`);
  check(errors.length === 0, errors.join('\n'));
  await context.close();
  console.log('Record off keeps nothing and stays off; on again, it starts the program afresh and records from there');
}

// The saved session opened in a page that is busy with something else, through the file
// picker and dropped on the page: the page starts again and plays it to the same picture.
async function testOpenSession(options, browser, url, saved, shown) {
  const file = { name: 'lesson.txt', mimeType: 'text/plain', buffer: Buffer.from(saved) };
  const ways = [
    ['the file picker', (page) => page.setInputFiles('#session-file', file)],
    ['a file dropped on the page', async (page) => {
      const dropped = await page.evaluateHandle((text) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([text], 'lesson.txt', { type: 'text/plain' }));
        return transfer;
      }, saved);
      await page.dispatchEvent('#screen', 'drop', { dataTransfer: dropped });
    }],
  ];
  for (const [way, open] of ways) {
    const errors = [];
    const { page, context } = await openFresh(browser, linkOf(url, 'key Space\nclick 320 400\ntype 99\nkey Enter'), errors);
    await Promise.all([page.waitForEvent('load', { timeout: waitMs }), open(page)]);
    await waitForProgram(page, `after opening the session through ${way}`);
    await checkCanvas(options, page, shown, `the session opened through ${way}`);
    check(!(await page.evaluate(() => location.hash)), `after opening the session through ${way} the address keeps its old link`);
    check(errors.length === 0, errors.join('\n'));
    await context.close();
  }
  console.log('the saved session, opened through the file picker or dropped on the page, plays to the same picture');
}

// --- Offline ---------------------------------------------------------------------------

// The site published in a folder of a server: it works there, can be installed, and keeps
// working once the server is gone.
async function testOffline(options, browser, mainScreen) {
  const { server, url } = await serve(options.page, {}, '/school/physics/efield/');
  const errors = [];
  const { page, context } = await openFresh(browser, url, errors);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: waitMs });
  const cdp = await context.newCDPSession(page);
  // The test's browser is a private one, which installs nothing: that alone may be said.
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  const against = installabilityErrors.filter((error) => error.errorId !== 'in-incognito');
  check(against.length === 0, `the page cannot be installed: ${JSON.stringify(against)}`);
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
  check(await fetch(url).then(() => false, () => true), 'the server still answers');
  await page.reload({ timeout: waitMs });
  await waitForProgram(page, 'after a reload without the server');
  await checkTitleScreen(options, page, mainScreen, 'the page reloaded without its server');
  const again = await context.newPage();
  await again.goto(`${url}?lang=en`, { timeout: waitMs });
  await waitForProgram(again, 'opened again in English without the server');
  check(await again.evaluate(() => document.documentElement.lang) === 'en', 'the page opened again is not in English');
  const manifest = await again.evaluate(() => fetch('manifest.webmanifest').then((response) => response.json()));
  check(manifest.icons.length === 2, 'the manifest is not kept for the page without its server');
  check(errors.length === 0, errors.join('\n'));
  console.log('published in a folder the page can be installed, and without its server it reloads and opens again, working');
  await context.close();
}

// The page's two builds. Served by its worker the page is cross-origin isolated and its
// field-line runs trace on a worker for every hardware thread: from the first visit on,
// which reloads once as soon as the worker serves it, before any build of the program is
// fetched. A server that sends the two headers itself isolates the page at once, which then
// loads once. Where no worker may serve the page and the server sends no headers, it is not
// isolated and runs on one thread. All draw what the headless program draws.
async function testThreads(options, browser, url) {
  const script = twentyCharges(1);
  const expected = runHeadless(options, 'threads', script).picture;
  const isolating = { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' };
  const { server, url: withHeaders } = await serve(options.page, {}, '/', isolating);
  for (const { name, at, workers, isolated, loads, builds } of [
    { name: 'the first visit', at: url, workers: 'allow', isolated: true, loads: 2, builds: ['efield-threads.js'] },
    { name: 'a page no worker serves', at: url, workers: 'block', isolated: false, loads: 1, builds: ['efield.js'] },
    { name: 'the first visit to a server with the headers', at: withHeaders, workers: 'allow', isolated: true, loads: 1,
      builds: ['efield-threads.js'] },
  ]) {
    const errors = [];
    const context = await browser.newContext({ ...desktop, serviceWorkers: workers });
    const page = await context.newPage();
    page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
    const fetched = [];
    page.on('request', (request) => {
      const file = new URL(request.url()).pathname.split('/').pop();
      if (/^efield(-threads)?\.js$/.test(file)) fetched.push(file);
    });
    let navigations = 0;
    page.on('framenavigated', (frame) => { if (frame === page.mainFrame()) navigations += 1; });
    await page.goto(linkOf(at, script), { timeout: waitMs });
    await waitForProgram(page, `on ${name}`);
    const build = await page.evaluate(() => ({ isolated: window.crossOriginIsolated, threads: window.efieldPage.threads }));
    const cores = await page.evaluate(() => navigator.hardwareConcurrency);
    check(build.isolated === isolated && build.threads === (isolated ? cores : 1),
      `${name} runs on ${build.threads} threads of ${cores}, isolated ${build.isolated}`);
    check(navigations === loads, `${name} was loaded ${navigations} times, not ${loads}`);
    // (each worker thread of the build fetches its script again)
    const fetchedBuilds = [...new Set(fetched)].join();
    check(fetchedBuilds === builds.join(), `${name} fetched the builds ${fetchedBuilds || 'none'}, not ${builds.join()}`);
    const difference = comparePictures(expected, await canvasPicture(page));
    check(!difference, `the field lines of ${name} on ${build.threads} threads against the headless snapshot: ${difference}`);
    check(errors.length === 0, errors.join('\n'));
    console.log(`${name} runs on ${build.threads} threads, isolated ${build.isolated}, loaded ${navigations} times`);
    await context.close();
  }
  server.close();
}

// A link's session that ends the program: "Start again" ("Начать заново") starts the page
// afresh, which plays the link again.
async function testStartAgain(browser, url) {
  const errors = [];
  const context = await browser.newContext(desktop);
  const page = await context.newPage();
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  const ended = () => page.waitForFunction(() => [...document.querySelectorAll('#status button')]
    .some((button) => button.textContent === 'Начать заново'), null, { timeout: waitMs });
  await page.goto(linkOf(url, 'key Space\nclick 590 30'), { timeout: waitMs });
  await ended();
  await Promise.all([page.waitForEvent('load', { timeout: waitMs }), page.click(`#status button:text-is("Начать заново")`)]);
  await ended();
  check(errors.length === 0, errors.join('\n'));
  await context.close();
  console.log('"Start again" after a link\'s session ended plays the link again');
}

// --- Broken links ----------------------------------------------------------------------

// In the English page, whose main screen is mainScreen.
async function testBrokenLinks(options, browser, url, mainScreen) {
  const cases = [
    { name: 'not base64url', fragment: 's=@@@@', message: ['linkDamaged'] },
    { name: 'not deflated', fragment: `s=${Buffer.from('key Space\n').toString('base64url')}`, message: ['linkDamaged'] },
    { name: 'no session in it', fragment: 'top', message: ['linkDamaged'] },
    { name: 'cut short', fragment: linkOf('', 'key Space\nclick 200 250\n').split('#')[1].slice(0, -6), message: ['linkDamaged'] },
    { name: 'a bad line after a good one', fragment: linkOf('', 'key Space\nclick 100\n').split('#')[1],
      message: ['cannotPlay', 'The session of this link', 'line 2: click needs X and Y'] },
  ];
  for (const c of cases) {
    const errors = [];
    const { page, context } = await openFresh(browser, `${url}?lang=en#${c.fragment}`, errors);
    const expected = await textOf(page, ...c.message);
    check(await statusOf(page) === expected, `${c.name}: the page says "${await statusOf(page)}", not "${expected}"`);
    await checkTitleScreen(options, page, mainScreen, c.name);
    check(errors.length === 0, errors.join('\n'));
    await context.close();
  }
  console.log(`${cases.length} broken links each say so in one line and leave the title screen as it is`);
}

// --- Opened from the disk, and the page's icon ----------------------------------------

// Opened as a file, the page says in one line, in its language, that it must be served and
// how, and starts no program; served, its favicon.ico holds the icon at 16, 32 and 48 px.
async function testFromDiskAndIcon(browser, folder, url) {
  for (const query of ['', '?lang=en']) {
    const errors = [];
    const context = await browser.newContext(desktop);
    const page = await context.newPage();
    page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
    await page.goto(`file://${path.resolve(folder)}/index.html${query}`, { timeout: waitMs });
    const expected = await textOf(page, 'mustBeServed');
    await page.waitForFunction((text) => document.getElementById('status').textContent === text, expected,
      { timeout: waitMs }).catch(() => {});
    const said = await statusOf(page);
    check(said === expected, `the page opened from the disk${query} says "${said}", not "${expected}"`);
    check(/make serve/.test(said) && !said.includes('\n'), `"${said}" is not one line saying how to serve the page`);
    check(!(await page.evaluate(() => 'FS' in (window.Module || {}))), `the page opened from the disk${query} loaded the program`);
    check(errors.length === 0, errors.join('\n'));
    await context.close();
  }
  const icon = Buffer.from(await (await fetch(`${url}favicon.ico`)).arrayBuffer());
  const sizes = [];
  for (let i = 0; icon.readUInt16LE(2) === 1 && i < icon.readUInt16LE(4); i++) sizes.push(icon[6 + 16 * i] || 256);
  check(sizes.join() === '16,32,48', `favicon.ico holds the sizes [${sizes}], not 16, 32 and 48`);
  console.log('opened from the disk the page says in one line how to serve it; favicon.ico holds 16, 32 and 48 px');
}

// --- Files that are no session ---------------------------------------------------------

// A picture dropped on the page, a lesson cut off in the middle of a line opened through the
// file picker, and a link with a bad line put into the address, each on a page with work on
// it: the page stays as it is, without a restart, and says in one line of its own language
// which line is wrong, with the bytes that are not text as \xNN.
async function testWrongFiles(options, browser, url) {
  const picture = { name: 'picture.png', mimeType: 'image/png', buffer: fs.readFileSync(path.join(here, '..', '..', 'examples', 'dipole.png')) };
  const dipole = fs.readFileSync(path.join(here, '..', '..', 'examples', 'dipole.txt'), 'utf8');
  const cut = { name: 'dipole.txt', mimeType: 'text/plain', buffer: Buffer.from(dipole.slice(0, dipole.lastIndexOf('key Enter') + 7)) };
  const dropped = (file) => async (page) => {
    const transfer = await page.evaluateHandle(({ name, type, bytes }) => {
      const data = new DataTransfer();
      data.items.add(new File([new Uint8Array(bytes)], name, { type }));
      return data;
    }, { name: file.name, type: file.mimeType, bytes: [...file.buffer] });
    await page.dispatchEvent('#screen', 'drop', { dataTransfer: transfer });
  };
  const picked = (file) => (page) => page.setInputFiles('#session-file', file);
  const linked = (text) => (page) => page.evaluate((fragment) => { location.hash = fragment; }, linkOf('', text).split('#')[1]);
  const cases = [
    { what: 'a picture dropped', lang: 'ru', open: dropped(picture), says: 'picture.png не воспроизводится: ошибка в строке 1 («\\x89PNG»).' },
    { what: 'a picture dropped', lang: 'en', open: dropped(picture), says: 'picture.png cannot be played: line 1: unknown command "\\x89PNG"' },
    { what: 'a cut lesson picked', lang: 'ru', open: picked(cut), says: 'dipole.txt не воспроизводится: ошибка в строке 14 («key Ent»).' },
    { what: 'a cut lesson picked', lang: 'en', open: picked(cut),
      says: 'dipole.txt cannot be played: line 14: unknown key "Ent", did you mean "End"?' },
    { what: 'a bad link', lang: 'ru', open: linked('key Space\nclick 100\u0007\n'),
      says: 'Сеанс из ссылки не воспроизводится: ошибка в строке 2 («click 100\\x07»).' },
  ];
  for (const c of cases) {
    const errors = [];
    const { page, context } = await openFresh(browser, linkOf(`${url}?lang=${c.lang}`, 'key Space\nclick 320 400\ntype 99\nkey Enter'), errors);
    for (const event of parseScenario('click 200 200\ntype -5\nkey Enter')) await playEvent(page, event);
    await waitForProgram(page, `${c.what}: the work on the page`);
    const shown = await canvasPicture(page);
    const address = page.url();
    await page.evaluate(() => { window.efieldKept = true; });
    await c.open(page);
    await page.waitForFunction(() => document.getElementById('status').textContent !== '', null, { timeout: waitMs });
    const what = `${c.what} (${c.lang})`;
    check(await statusOf(page) === c.says, `${what}: the page says "${await statusOf(page)}", not "${c.says}"`);
    check(await page.evaluate(() => window.efieldKept === true), `${what}: the page started again`);
    check(page.url() === address, `${what}: the address is now ${page.url().slice(0, 80)}`);
    await checkCanvas(options, page, shown, `${what}: the work on the page`);
    check(errors.length === 0, errors.join('\n'));
    await context.close();
  }
  console.log(`${cases.length} files and links that are no session leave the work on the page and say so in one line`);
}

// --- The probe -------------------------------------------------------------------------

// The charges of the probe's session, typed values and pixels.
const probeCharges = [{ x: 300, y: 250, typed: 10 }, { x: 450, y: 330, typed: -40 }];

// The potential and the strength of the field at a pixel from Coulomb's law, in typed
// units: 500 q / d and 500 q / d² from each charge.
function expectedProbe(x, y) {
  let potential = 0, sumX = 0, sumY = 0;
  for (const c of probeCharges) {
    const q = c.typed / 10;
    const r = Math.hypot(c.x - x, c.y - y);
    potential += q / r;
    sumX += q / (r * r) * (x - c.x) / r;
    sumY += q / (r * r) * (y - c.y) / r;
  }
  return { potential: potential * 500, strength: Math.hypot(sumX, sumY) * 500 };
}

// Whether shown is value to three significant digits.
const roundedTo3 = (shown, value) => Math.abs(Number(shown) - value) <= 0.5000001 * 10 ** (Math.floor(Math.log10(Math.abs(value))) - 2);

async function testProbe(options, browser, url) {
  const script = ['key Space', ...probeCharges.map((c) => `click ${c.x} ${c.y}\ntype ${c.typed}\nkey Enter`)].join('\n');
  const errors = [];
  const { page, context } = await openFresh(browser, linkOf(url, script), errors);
  const probeAt = async (x, y) => {
    await page.mouse.move(...await pointOf(page, x, y));
    await page.waitForFunction((start) => document.getElementById('probe').textContent.startsWith(start),
      `x ${x}  y ${y} `, { timeout: waitMs });
    return page.evaluate(() => document.getElementById('probe').textContent);
  };
  // Beside a charge and far from both.
  for (const [x, y] of [[350, 250], [600, 120]]) {
    const line = await probeAt(x, y);
    const expected = expectedProbe(x, y);
    check(roundedTo3(/φ = (\S+)/.exec(line)[1], expected.potential), `probe at (${x}, ${y}) "${line}": φ is not ${expected.potential}`);
    check(roundedTo3(/E = (\S+)/.exec(line)[1], expected.strength), `probe at (${x}, ${y}) "${line}": E is not ${expected.strength}`);
  }
  const onCharge = await probeAt(451, 331);
  check(onCharge === 'x 451  y 331   на заряде', `probe on the marker of a charge: "${onCharge}"`);
  await page.mouse.move(...await pointOf(page, 300, 30));
  await page.waitForFunction(() => document.getElementById('probe').textContent === '', null, { timeout: waitMs });
  check(errors.length === 0, errors.join('\n'));
  console.log('the probe shows the potential and the field at two pixels, "на заряде" on a charge, and nothing over the menu');
  await context.close();
}

// --- The pace --------------------------------------------------------------------------

// The field-line run of the two charges, ended by a key after polls polls: half as many
// steps.
function stoppedRun(polls) {
  return `${heldRunCharges}\nclick 165 30\nwait ${polls}\nkey Esc`;
}

// The time a session's link takes in a fresh page from the address to the program's
// wait after it, saved at pace (null: none named, the fastest), with the user's own pace
// (null: the page's default) chosen before, and the picture it leaves.
async function timeLink(options, browser, url, script, pace, ownPace = null) {
  const errors = [];
  const saved = pace === null ? script : `# efield recording\n# pace ${pace}\n${script}\n`;
  const { page, context, ms } = await openFresh(browser, linkOf(url, saved), errors, { pace: ownPace });
  const picture = await canvasPicture(page);
  check(errors.length === 0, errors.join('\n'));
  await context.close();
  return { ms, picture };
}

async function testPace(options, browser, url) {
  const polls = 2000, pace = 1000;
  const script = stoppedRun(polls);
  const expected = runHeadless(options, 'stopped-run', script).picture;
  const unpaced = await timeLink(options, browser, url, script, null);
  const paced = await timeLink(options, browser, url, script, pace);
  const implied = (polls / 2 - 2) / pace * 1000;
  check(paced.ms >= implied, `a run of ${polls / 2} steps saved at ${pace} a second took ${paced.ms} ms, less than ${implied}`);
  // The user's own slow pace is not the lesson's: a link that names none plays at the fastest,
  // as long as the unpaced link from its address on (the page's first visit, alike in both)
  // give or take half of what the run would take at that pace.
  const own = await timeLink(options, browser, url, script, null, 50);
  check(own.ms - unpaced.ms < (polls / 2) / 50 * 1000 / 2,
    `a link saved without a pace took ${own.ms} ms to play for a user whose own pace is 50 steps a second, ` +
    `${unpaced.ms} ms with the page's own`);
  check(!comparePictures(expected, unpaced.picture), `the unpaced run: ${comparePictures(expected, unpaced.picture)}`);
  check(!comparePictures(expected, paced.picture), `the paced run: ${comparePictures(expected, paced.picture)}`);
  console.log(`${polls / 2} steps at ${pace} a second: ${paced.ms} ms (${unpaced.ms} ms unpaced), the same picture`);

  // At 2 steps a second, Stop and a key end a run as soon as they come: the button reads
  // "Выход" again at once.
  for (const [what, stop] of [['Stop', (page, point) => page.mouse.click(...point)], ['a key', (page) => page.keyboard.press('a')]]) {
    const errors = [];
    const { page, context } = await openFresh(browser, linkOf(url, heldRunCharges), errors, { pace: 2 });
    await page.mouse.click(...await pointOf(page, 165, 30));
    await page.waitForFunction(showsStop, stopPixel, { timeout: waitMs, polling: 5 });
    await page.waitForTimeout(1200);
    const stopPoint = await pointOf(page, 590, 30);
    const start = Date.now();
    await stop(page, stopPoint);
    await page.waitForFunction(showsStop, [...stopPixel, false], { timeout: waitMs, polling: 5 });
    const ms = Date.now() - start;
    check(ms < 200, `${what} took ${ms} ms to end a run at 2 steps a second`);
    await waitForProgram(page, `after ${what} in a slow run`);
    check(errors.length === 0, errors.join('\n'));
    await context.close();
    console.log(`${what} ends a run at 2 steps a second in ${ms} ms`);
  }
}

// --- Figures ---------------------------------------------------------------------------

// The longest address Chromium opens: the longest fragment after a page's address that
// the page still sees, found by halving.
async function longestLink(browser, url) {
  const page = await browser.newPage();
  const opens = async (length) => {
    const address = `${url}probe.txt#`;
    const wanted = address + 'a'.repeat(length - address.length);
    try {
      await page.goto(wanted, { timeout: waitMs });
      return page.url() === wanted && await page.evaluate(() => location.href.length) === length;
    } catch (error) {
      return false;
    }
  };
  let low = 1000, high = 16 << 20;
  while (high - low > 1) {
    const middle = Math.floor((low + high) / 2);
    if (await opens(middle)) low = middle; else high = middle;
  }
  await page.close();
  return low;
}

// The link the page in folder copies after playing script as its start script (?script=).
async function copiedLink(browser, folder, script) {
  const { server, url: base } = await serve(folder, { 'start.txt': script });
  const errors = [];
  const { page, context } = await openFresh(browser, `${base}?script=start.txt`, errors);
  await page.click('#copy-link');
  await page.waitForFunction(() => document.getElementById('status').textContent !== '', null, { timeout: waitMs });
  const link = await page.evaluate(() => navigator.clipboard.readText());
  await context.close();
  server.close();
  return link;
}

async function measure(options, browser, url) {
  const files = fs.readdirSync(options.page).map((name) => fs.statSync(path.join(options.page, name)).size);
  const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
  console.log(`page: efield.wasm ${kib(fs.statSync(path.join(options.page, 'efield.wasm')).size)}, ` +
    `efield.js ${kib(fs.statSync(path.join(options.page, 'efield.js')).size)}, ` +
    `all ${files.length} files ${kib(files.reduce((a, b) => a + b, 0))}`);
  const errors = [];
  const first = await openFresh(browser, url, errors);
  await first.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: waitMs });
  const start = Date.now();
  await first.page.reload();
  await waitForProgram(first.page, 'reloaded');
  console.log(`load to the title screen: ${first.ms} ms the first time, ${Date.now() - start} ms from the kept files`);
  await first.context.close();

  const { server, url: plain } = await serve(options.page, { 'probe.txt': 'a page to open' });
  console.log(`longest link Chromium opens: ${await longestLink(browser, plain)} characters`);
  server.close();
  const dipole = fs.readFileSync(path.join(here, '..', '..', 'examples', 'dipole.txt'), 'utf8');
  console.log(`link of the dipole example: ${(await copiedLink(browser, options.page, dipole)).length} characters`);
  console.log(`link of a 20-charge session: ${(await copiedLink(browser, options.page, twentyCharges(1))).length} characters`);

  const unpaced = await timeLink(options, browser, url, stoppedRun(2000), null);
  for (const pace of [200, 1000, 5000]) {
    const paced = await timeLink(options, browser, url, stoppedRun(2000), pace);
    const implied = 1000 / pace * 1000;
    console.log(`1000 steps at ${pace} a second: ${paced.ms - unpaced.ms} ms more than unpaced, ${implied} ms implied ` +
      `(${((paced.ms - unpaced.ms) / implied * 100).toFixed(1)} %)`);
  }
}

runTest('lessons test', async (options, browser, url) => {
  if (options.measure) {
    await measure(options, browser, url);
    return;
  }
  const mainScreen = runHeadless(options, 'main-screen', 'key Space').picture;
  await testRecordSaveShare(options, browser, url);
  await testStartAgain(browser, url);
  await testBrokenLinks(options, browser, url, runHeadless(options, 'main-screen-en', 'key Space', ['--lang', 'en']).picture);
  await testWrongFiles(options, browser, url);
  await testProbe(options, browser, url);
  await testFromDiskAndIcon(browser, options.page, url);
  await testPace(options, browser, url);
  await testOffline(options, browser, mainScreen);
  await testThreads(options, browser, url);
});
