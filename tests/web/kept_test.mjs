// The work kept in a tab, in Debian's chromium: the running session is kept and offered
// again ("Continue") after a reload in every kind of page (plain, a link, ?script=, a file),
// after a language switch and after the tab crashed; it is kept per lesson and per tab; a
// damaged or foreign entry is dropped with one line and fetches nothing; a full storage is
// said in one line; leaving with work neither handed in nor saved is asked first, and
// nothing is asked when nothing was done; the student's name is asked at every hand-in and
// forgotten with Start again and a new lesson; and after Continue the page's Check says
// what the teacher's grader says of the session handed in.
//
//   node kept_test.mjs --page DIR --efield PROGRAM [--chromium PATH] [--work DIR]
import fs from 'node:fs';
import path from 'node:path';
import {
  canvasPicture, canvasState, check, checkInPage, comparePictures, gradeSession, handIn, here, linkOf, parseScenario,
  playEvent, runTest, serve, statusOf, textOf, waitForProgram, waitMs, windowPoint,
} from './harness.mjs';

const desktop = { viewport: { width: 1400, height: 1080 } };
const fieldLesson = path.join(here, '..', '..', 'examples', 'lessons', 'field.txt');
const potentialLesson = path.join(here, '..', '..', 'examples', 'lessons', 'potential.txt');

// A lesson without a task, and another one.
const lesson = 'key Space\nclick 200 280\ntype 10\nkey Enter\n';
const otherLesson = 'key Space\nclick 400 200\ntype -20\nkey Enter\n';
// The student's work: a charge of +4.
const work = 'click 300 300\ntype 4\nkey Enter';

// The work area of a picture: the rows under the menu strip, the same in every language.
function workArea(picture) {
  const top = 81;
  return { width: picture.width, height: picture.height - top, rgb: picture.rgb.subarray(top * picture.width * 3) };
}

// A page of a context of its own (a tab; the context's tabs share nothing of session
// storage), with its errors collected and the dialogs the page raises noted and accepted.
async function openTab(context, url, { program = true } = {}) {
  const page = await context.newPage();
  const tab = { page, errors: [], asked: [] };
  page.on('pageerror', (error) => tab.errors.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') tab.errors.push(`console error: ${message.text()}`);
  });
  page.on('dialog', (dialog) => {
    tab.asked.push(dialog.type());
    dialog.accept();
  });
  await page.goto(url, { timeout: waitMs });
  if (program) await waitForProgram(page, `at ${url.slice(0, 80)}`);
  return tab;
}

const newContext = (browser) => browser.newContext({ ...desktop, acceptDownloads: true });

// Play script text with real clicks and keys.
async function play(page, text) {
  for (const event of parseScenario(text)) await playEvent(page, event);
}

// Click the picture's pixel (x, y) with the mouse.
async function clickAt(page, x, y) {
  const point = windowPoint(await canvasState(page), x, y);
  await page.mouse.click(point.x, point.y);
}

// The labels of the buttons in the status line, once there are count of them.
async function offered(page, count, what) {
  try {
    await page.waitForFunction((n) => document.querySelectorAll('#status button').length === n, count, { timeout: waitMs });
  } catch (error) {
    check(false, `${what}: the status line offers ${JSON.stringify(await buttonsOf(page))}, not ${count} buttons`);
  }
  return buttonsOf(page);
}
const buttonsOf = (page) => page.evaluate(() => [...document.querySelectorAll('#status button')].map((b) => b.textContent));

// Exit by a click on its button: the offer to go on comes.
async function exitProgram(page, buttons = 2) {
  await clickAt(page, 590, 30);
  return offered(page, buttons, 'after Exit');
}

// Choose the status line's button labelled label; the page restarts (Continue after Exit)
// or the program starts (an offer after a reload); then it waits for input.
async function choose(page, label, restarts) {
  const button = page.locator('#status button', { hasText: label }).first();
  if (restarts) await Promise.all([page.waitForEvent('load', { timeout: waitMs }), button.click()]);
  else await button.click();
  await waitForProgram(page, `after "${label}"`);
}

// Reload the page; the offer its reload shows (the labels of its buttons, none expected
// when count is 0).
async function reloadTo(page, count) {
  await page.reload({ timeout: waitMs });
  if (count === 0) {
    await waitForProgram(page, 'after a reload');
    return buttonsOf(page);
  }
  return offered(page, count, 'after a reload');
}

// In every kind of page the work is kept over a reload and offered; Continue comes back to
// its picture.
async function testReloadKeeps(browser, url, scriptUrl) {
  const kinds = [
    { name: 'the plain page', open: (context) => openTab(context, url), work: `key Space\n${work}` },
    { name: 'a link', open: (context) => openTab(context, linkOf(url, lesson)), work },
    { name: '?script=', open: (context) => openTab(context, `${scriptUrl}?script=lesson.txt`), work },
    {
      name: 'a file',
      open: async (context) => {
        const tab = await openTab(context, url);
        await Promise.all([tab.page.waitForEvent('load', { timeout: waitMs }),
          tab.page.setInputFiles('#session-file', { name: 'lesson.txt', mimeType: 'text/plain', buffer: Buffer.from(lesson) })]);
        await waitForProgram(tab.page, 'after the file opened');
        return tab;
      },
      work,
    },
  ];
  for (const kind of kinds) {
    const context = await newContext(browser);
    const tab = await kind.open(context);
    await play(tab.page, kind.work);
    const before = await canvasPicture(tab.page);
    const labels = await reloadTo(tab.page, 2);
    const continueLabel = await textOf(tab.page, 'continueLesson');
    check(labels[0] === continueLabel, `${kind.name}: after a reload the page offers ${JSON.stringify(labels)}`);
    // The program has not ended: the line says the work was kept.
    const said = await statusOf(tab.page);
    const keptWork = await textOf(tab.page, 'keptWork');
    check(said.startsWith(keptWork), `${kind.name}: after a reload the status line reads "${said}"`);
    check(JSON.stringify(tab.asked) === '["beforeunload"]', `${kind.name}: leaving with work asked ${JSON.stringify(tab.asked)}`);
    await choose(tab.page, continueLabel, false);
    const difference = comparePictures(before, await canvasPicture(tab.page));
    check(!difference, `${kind.name}: Continue after a reload: ${difference}`);
    check(tab.errors.length === 0, `${kind.name}: ${tab.errors.join('\n')}`);
    await context.close();
  }
  console.log(`after a reload ${kinds.map((kind) => kind.name).join(', ')} offer the work, asked before leaving; ` +
    'Continue comes back to its picture');
}

// A language switch and a crash of the tab keep the work too; the switch asks nothing.
async function testSwitchAndCrash(browser, url) {
  const context = await newContext(browser);
  const tab = await openTab(context, url);
  await play(tab.page, `key Space\n${work}`);
  const before = await canvasPicture(tab.page);
  await Promise.all([tab.page.waitForEvent('load', { timeout: waitMs }), tab.page.click('#languages a')]);
  await offered(tab.page, 2, 'after the language switch');
  check(tab.asked.length === 0, `the language switch asked ${JSON.stringify(tab.asked)}`);
  check(new URL(tab.page.url()).searchParams.get('lang') === 'en', `the language switch led to ${tab.page.url()}`);
  await choose(tab.page, 'Continue', false);
  const switched = comparePictures(workArea(before), workArea(await canvasPicture(tab.page)));
  check(!switched, `Continue after the language switch: ${switched}`);

  // The work since, kept a while after the input; the tab crashes, and is loaded again.
  await play(tab.page, 'click 450 200\ntype 7\nkey Enter');
  await tab.page.waitForFunction(() => (sessionStorage.getItem('efield.kept:plain') || '').includes('press 450 200'),
    null, { timeout: waitMs });
  const crashed = tab.page.waitForEvent('crash', { timeout: waitMs });
  const cdp = await context.newCDPSession(tab.page);
  cdp.send('Page.crash').catch(() => {});
  await crashed;
  // Playwright gives up a crashed page: the tab is loaded again and read through the protocol.
  const loaded = tab.page.waitForEvent('load', { timeout: waitMs });
  await cdp.send('Page.navigate', { url: tab.page.url() });
  await loaded;
  const offer = async () => (await cdp.send('Runtime.evaluate', { returnByValue: true,
    expression: "[...document.querySelectorAll('#status button')].map((b) => b.textContent)" })).result.value;
  const deadline = Date.now() + waitMs;
  let labels = await offer();
  while (labels.length < 2 && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    labels = await offer();
  }
  check(labels[0] === 'Continue', `the tab loaded again after its crash offers ${JSON.stringify(labels)}`);
  check(tab.errors.length === 0, tab.errors.join('\n'));
  await context.close();
  console.log('a language switch asks nothing and offers the work; so does a tab loaded again after its crash');
}

// The session is the tab's and the lesson's: another tab offers nothing and its Start
// again deletes nothing of the first's; another lesson in the same tab offers nothing.
async function testPerTabAndLesson(browser, url, scriptUrl) {
  const context = await newContext(browser);
  const first = await openTab(context, url);
  await play(first.page, `key Space\n${work}`);
  const before = await canvasPicture(first.page);
  await exitProgram(first.page);
  const second = await openTab(context, url);
  check((await buttonsOf(second.page)).length === 0, `another tab offers ${JSON.stringify(await buttonsOf(second.page))}`);
  await play(second.page, `key Space\n${work}`);
  const startAgain = await textOf(second.page, 'startAgain');
  await reloadTo(second.page, 2);
  await choose(second.page, startAgain, false);
  check((await canvasState(second.page)).pixelsHigh === 400, 'Start again in the second tab does not start on the title screen');
  await reloadTo(first.page, 2);
  await choose(first.page, await textOf(first.page, 'continueLesson'), false);
  check(!comparePictures(before, await canvasPicture(first.page)),
    `the first tab after the second's Start again: ${comparePictures(before, await canvasPicture(first.page))}`);

  await first.page.goto(`${scriptUrl}?script=lesson.txt`, { timeout: waitMs });
  await waitForProgram(first.page, 'in the lesson');
  await play(first.page, work);
  await first.page.goto(`${scriptUrl}?script=other.txt`, { timeout: waitMs });
  await waitForProgram(first.page, 'in another lesson');
  check((await buttonsOf(first.page)).length === 0, `another lesson offers ${JSON.stringify(await buttonsOf(first.page))}`);
  await first.page.goto(`${scriptUrl}?script=lesson.txt`, { timeout: waitMs });
  await offered(first.page, 2, 'back in the lesson');
  check(first.errors.length + second.errors.length === 0, [...first.errors, ...second.errors].join('\n'));
  await context.close();
  console.log("another tab offers nothing and its Start again keeps the first tab's work; another lesson offers nothing");
}

// Leaving asks only when work is neither handed in nor saved. Each case starts on the title
// screen.
async function testAskBeforeLeaving(browser, url) {
  const context = await newContext(browser);
  const tab = await openTab(context, url);
  const cases = [
    { name: 'nothing done', before: async () => {}, asked: [] },
    { name: 'a key on the title screen', before: (page) => page.keyboard.press('Space'), asked: [] },
    { name: 'a charge placed', before: (page) => play(page, `key Space\n${work}`), asked: ['beforeunload'] },
    {
      name: 'a charge placed and the session saved',
      before: async (page) => {
        await play(page, `key Space\n${work}`);
        await Promise.all([page.waitForEvent('download', { timeout: waitMs }), page.click('#save-session')]);
      },
      asked: [],
    },
  ];
  for (const c of cases) {
    tab.asked.length = 0;
    await c.before(tab.page);
    // A reload offers the session kept, when there was work; it is then started again.
    const labels = await tab.page.reload({ timeout: waitMs }).then(() => tab.page.waitForFunction(
      () => (window.efieldPage.waiting) || document.querySelectorAll('#status button').length === 2, null, { timeout: waitMs }))
      .then(() => buttonsOf(tab.page));
    check(JSON.stringify(tab.asked) === JSON.stringify(c.asked), `${c.name}: leaving asked ${JSON.stringify(tab.asked)}`);
    if (labels.length === 2) await choose(tab.page, await textOf(tab.page, 'startAgain'), false);
  }
  check(tab.errors.length === 0, tab.errors.join('\n'));
  await context.close();
  console.log(`leaving asks only with work neither handed in nor saved: ${cases.map((c) => c.name).join('; ')}`);
}

// A damaged or foreign entry is dropped with one line, and nothing is fetched for it.
async function testDamagedEntries(browser, url) {
  const context = await newContext(browser);
  const fetched = [];
  await context.route('https://evil.example/**', (route) => {
    fetched.push(route.request().url());
    route.abort();
  });
  const tab = await openTab(context, url);
  const dropped = await textOf(tab.page, 'keptDropped');
  const entries = [
    '{bad json', '5', '[]', 'null', '"text"', '{"text": 5}', '{}',
    '{"text": "key Space\\n", "picture": "https://evil.example/p.png"}',
    '{"text": "key Space\\n", "picture": "data:text/html,<b>x</b>"}',
    '{"text": "key Space\\n", "student": {"name": "x"}}',
  ];
  for (const entry of entries) {
    await tab.page.evaluate((stored) => sessionStorage.setItem('efield.kept:plain', stored), entry);
    await tab.page.reload({ timeout: waitMs });
    await waitForProgram(tab.page, `after the entry ${entry}`);
    const said = await statusOf(tab.page);
    check(said === dropped, `the entry ${entry} gives the line "${said}"`);
    check(await tab.page.evaluate(() => sessionStorage.getItem('efield.kept:plain')) === null, `the entry ${entry} is still kept`);
    check((await canvasState(tab.page)).pixelsHigh === 400, `the entry ${entry} did not leave the program on its title screen`);
  }
  check(fetched.length === 0, `the page fetched ${fetched.join(', ')}`);
  check(tab.errors.length === 0, tab.errors.join('\n'));
  await context.close();
  console.log(`${entries.length} damaged or foreign entries are each dropped with one line, and nothing is fetched`);
}

// A full storage is said in one line, at the work and at Exit, which then offers only to
// start again.
async function testFullStorage(browser, url) {
  const context = await newContext(browser);
  const tab = await openTab(context, url);
  await tab.page.evaluate(() => {
    let n = 0;
    for (const size of [1 << 20, 1 << 12, 16]) {
      try {
        for (;;) sessionStorage.setItem(`filler${n++}`, 'x'.repeat(size));
      } catch (error) {
        // full at this size: on with a smaller one
      }
    }
  });
  const notKept = await textOf(tab.page, 'keptNotStored');
  await play(tab.page, `key Space\n${work}`);
  await tab.page.waitForFunction((line) => document.getElementById('status').textContent === line, notKept, { timeout: waitMs });
  const labels = await exitProgram(tab.page, 1);
  check(labels[0] === await textOf(tab.page, 'startAgain') && (await statusOf(tab.page)).startsWith(notKept),
    `Exit with the storage full says "${await statusOf(tab.page)}"`);
  check(tab.errors.length === 0, tab.errors.join('\n'));
  await context.close();
  console.log('a full storage is said in one line at the work and at Exit, which offers only Start again');
}

// The name is asked at every hand-in, offered from the last one of the tab; the offer to go
// on says whose work it is; Start again and a new lesson forget the name.
async function testNames(browser, url) {
  const context = await newContext(browser);
  const tab = await openTab(context, linkOf(`${url}?lang=en`, fs.readFileSync(fieldLesson, 'utf8')));
  await play(tab.page, 'click 460 280\ntype 40\nkey Enter');
  const first = await handIn(tab.page, 'Ann Smith');
  const second = await handIn(tab.page, null);
  check(first.offered === '' && second.offered === 'Ann Smith', `the hand-ins offered "${first.offered}", then "${second.offered}"`);
  await play(tab.page, 'click 165 30');
  const labels = await reloadTo(tab.page, 2);
  check(labels[0] === 'Continue the work of Ann Smith', `the offer after a reload reads ${JSON.stringify(labels)}`);
  await choose(tab.page, 'Start again', false);
  const afresh = await handIn(tab.page, 'Bob Jones');
  check(afresh.offered === '', `after Start again the hand-in offered "${afresh.offered}"`);
  await Promise.all([tab.page.waitForEvent('load', { timeout: waitMs }),
    tab.page.setInputFiles('#session-file', potentialLesson)]);
  await waitForProgram(tab.page, 'in a new lesson');
  const inNew = await handIn(tab.page, 'Vera');
  check(inNew.offered === '', `in a new lesson the hand-in offered "${inNew.offered}"`);
  check(tab.errors.length === 0, tab.errors.join('\n'));
  await context.close();
  console.log('the name is asked at every hand-in, the offer names the student, Start again and a new lesson forget the name');
}

// After Exit and Continue the page's Check says what the grader says of the session handed
// in: the lesson's charges are those of the lesson, never those the student had placed
// before Exit.
async function testCheckAfterContinue(options, browser, url) {
  const lessonText = fs.readFileSync(fieldLesson, 'utf8');
  const clear = 'click 375 30\nclick 260 265';
  const cases = [
    { name: 'cleared and placed again', before: 'click 440 280\ntype 40\nkey Enter',
      after: `${clear}\nclick 160 280\ntype 10\nkey Enter\nclick 460 280\ntype 40\nkey Enter\nclick 165 30`, passed: 5 },
    { name: 'the work finished', before: 'click 460 280\ntype 40\nkey Enter', after: 'click 165 30', passed: 5 },
    { name: "the lesson's charge cleared", before: 'click 460 280\ntype 40\nkey Enter\nclick 165 30', after: clear, passed: 1 },
  ];
  for (const c of cases) {
    const context = await newContext(browser);
    const tab = await openTab(context, linkOf(`${url}?lang=en`, lessonText));
    await play(tab.page, c.before);
    await exitProgram(tab.page);
    await choose(tab.page, 'Continue', true);
    await play(tab.page, c.after);
    const inPage = await checkInPage(tab.page);
    const handed = await handIn(tab.page, 'Ann Smith');
    const graded = gradeSession(options, fieldLesson, `continued-${c.name.replace(/\W+/g, '-')}.txt`, handed.text);
    check(JSON.stringify(graded.results) === JSON.stringify(inPage.results),
      `${c.name}: the grader says ${JSON.stringify(graded.results)}, the page ${JSON.stringify(inPage.results)}`);
    check(inPage.results.filter(([passed]) => passed).length === c.passed, `${c.name}: the page says ${inPage.summary}`);
    check(tab.errors.length === 0, tab.errors.join('\n'));
    await context.close();
  }
  console.log(`after Continue the page's Check is the grader's: ${cases.map((c) => c.name).join('; ')}`);
}

runTest('kept test', async (options, browser, url) => {
  const { server, url: scriptUrl } = await serve(options.page, { 'lesson.txt': lesson, 'other.txt': otherLesson });
  try {
    await testCheckAfterContinue(options, browser, url);
    await testReloadKeeps(browser, url, scriptUrl);
    await testSwitchAndCrash(browser, url);
    await testPerTabAndLesson(browser, url, scriptUrl);
    await testAskBeforeLeaving(browser, url);
    await testDamagedEntries(browser, url);
    await testFullStorage(browser, url);
    await testNames(browser, url);
  } finally {
    server.close();
  }
});
