// A lesson's task in the page, in Debian's chromium: the potential lesson opened from a
// link shows its text under the canvas; the student places a charge with real clicks and
// keys, "Check" lists each check passed or not with its line of why, and "Hand in" asks the
// name at every hand-in (offering the one given last) and saves the session. The session
// handed in, graded by the native program's --grade, gives the same results, line for line,
// as the page's Check; the Check is in it
// as a marker, and playing it back gives the canvas's picture. The sessions of a class made
// in the page (whole, stopped by Stop or a key, a charge misplaced or mistyped, a formula
// for a name, the lesson's charge cleared, nothing done) grade as the page checked them.
//
//   node tasks_test.mjs --page DIR --efield PROGRAM [--chromium PATH] [--work DIR]
import fs from 'node:fs';
import path from 'node:path';
import {
  canvasPicture, canvasState, check, checkInPage, comparePictures, gradeSession, handIn, here, linkOf, parseScenario,
  playEvent, runHeadless, runTest, showsStop, stopPixel, waitForProgram, waitMs, windowPoint,
} from './harness.mjs';

const lessonFile = path.join(here, '..', '..', 'examples', 'lessons', 'potential.txt');

async function testTask(options, browser, url) {
  const lesson = fs.readFileSync(lessonFile, 'utf8');
  const page = await browser.newPage({ viewport: { width: 1400, height: 1080 }, acceptDownloads: true });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(linkOf(`${url}?lang=en`, lesson), { timeout: waitMs });
  await waitForProgram(page, 'after the lesson played');

  // The text of the task under the canvas, in the page's language.
  const shown = await page.evaluate(() => ({
    hidden: document.getElementById('task').hidden,
    lines: [...document.querySelectorAll('#task-text p')].map((p) => p.textContent),
    below: document.getElementById('task').getBoundingClientRect().top >= document.getElementById('screen').getBoundingClientRect().bottom,
  }));
  const wanted = [lesson.split('\n').filter((line) => line.startsWith('task en ')).map((line) => line.slice(8)).join(' ')];
  check(!shown.hidden && JSON.stringify(shown.lines) === JSON.stringify(wanted),
    `the task shown is ${JSON.stringify(shown.lines)}, not the lesson's English text`);
  check(shown.below, 'the task is not under the canvas');

  // Before the student does anything the charge count and the potential fail, the lesson's charge is kept.
  const before = await checkInPage(page);
  check(JSON.stringify(before.results.map(([passed]) => passed)) === '[false,false,true]',
    `a Check before any work gives ${JSON.stringify(before.results)}`);
  check(/^φ at \(440, 280\) is 2\.083; wanted 0 ± 0\.1$/.test(before.results[1][1]), `the potential's line reads "${before.results[1][1]}"`);

  // The student's work: a charge of -5 at (560, 280), which brings the potential there to 0.
  for (const event of parseScenario('click 560 280\ntype -5\nkey Enter')) await playEvent(page, event);
  const after = await checkInPage(page);
  check(after.summary === 'Check: 3 of 3 passed', `the summary reads "${after.summary}"`);

  const first = await handIn(page, 'Ann Smith');
  check(/^Ann-Smith-efield-\d{8}-\d{6}\.txt$/.test(first.file), `the session handed in is named ${first.file}`);
  const lines = first.text.split('\n');
  check(lines[1] === 'student Ann Smith', `the second line of the session is "${lines[1]}"`);
  check(lines.filter((line) => line.startsWith('checked ')).join('|') === 'checked 1 3|checked 3 3',
    `the Checks are marked as ${JSON.stringify(lines.filter((line) => line.startsWith('checked')))}`);
  for (const line of lesson.split('\n').filter((l) => /^(task|check) /.test(l)))
    check(lines.includes(line), `the session handed in lacks the lesson's line "${line}"`);
  check(first.offered === '', `the first hand-in offered the name "${first.offered}"`);
  // Asked at every hand-in, with the name given last in this tab offered, to be confirmed or changed.
  const second = await handIn(page, null);
  check(second.offered === 'Ann Smith' && second.text.split('\n')[1] === 'student Ann Smith',
    `the second hand-in offered "${second.offered}" and carries "${second.text.split('\n')[1]}"`);
  const third = await handIn(page, 'Bob Jones');
  check(third.text.split('\n')[1] === 'student Bob Jones' && /^Bob-Jones-/.test(third.file),
    `a hand-in under another name carries "${third.text.split('\n')[1]}" in ${third.file}`);

  // The grader's results for the same session are the page's.
  const graded = gradeSession(options, lessonFile, 'ann.txt', first.text);
  check(graded.row[0] === 'Ann Smith' && graded.row[graded.heading.length - 2] === '2' &&
    graded.row[graded.heading.length - 1] === '' && JSON.stringify(graded.results) === JSON.stringify(after.results),
    `the grader says ${JSON.stringify(graded.row)}, the page ${JSON.stringify(after.results)}`);

  // The session handed in plays back to the canvas's picture: the Checks changed nothing.
  const played = runHeadless(options, 'handed-in', first.text, ['--lang', 'en']).picture;
  const difference = comparePictures(played, await canvasPicture(page));
  check(difference === null, `the session handed in plays to another picture: ${difference}`);
  check(errors.length === 0, `errors on the page: ${errors.join('; ')}`);
  await page.close();
}

// A session without a task shows no task panel.
async function testNoTask(browser, url) {
  const page = await browser.newPage();
  await page.goto(linkOf(url, 'key Space\n'), { timeout: waitMs });
  await waitForProgram(page, 'after a session without a task');
  check(await page.evaluate(() => document.getElementById('task').hidden), 'a session without a task shows a task panel');
  await page.close();
}

// The sessions of a class that students make in the page, each with real clicks and keys,
// checked in the page and handed in: the grader says, check for check, what the page's
// Check said. pace: the steps a second of the page (none: as fast as it goes), so that a
// run lasts long enough to be stopped; passed: the checks passed.
const fieldLesson = path.join(here, '..', '..', 'examples', 'lessons', 'field.txt');
const fieldWork = 'click 460 280\ntype 40\nkey Enter';
const classWork = [
  { name: 'whole', student: 'Anna', work: `${fieldWork}\nclick 165 30`, passed: 5 },
  {
    name: 'stopped', student: 'Boris', work: fieldWork, pace: 200, passed: 4,
    stop: async (page) => {
      const stop = windowPoint(await canvasState(page), 590, 30);
      await page.mouse.click(stop.x, stop.y);
    },
  },
  { name: 'stopped by a key', student: 'Vera', work: fieldWork, stop: (page) => page.keyboard.press('Space'), pace: 200, passed: 4 },
  { name: 'wrong place', student: 'Gleb', work: 'click 440 280\ntype 40\nkey Enter\nclick 165 30', passed: 4 },
  { name: 'wrong value', student: 'Dora', work: 'click 460 280\ntype 30\nkey Enter\nclick 165 30', passed: 3 },
  { name: 'a formula for a name', student: '=HYPERLINK("http://evil.example/","5")', work: `${fieldWork}\nclick 165 30`, passed: 5 },
  { name: "the lesson's charge cleared", student: 'Egor', work: `${fieldWork}\nclick 375 30\nclick 260 265\n${fieldWork}\nclick 165 30`, passed: 1 },
  { name: 'nothing done', student: 'Zoya', work: '', passed: 1 },
];

async function testClass(options, browser, url) {
  const lesson = fs.readFileSync(fieldLesson, 'utf8');
  for (const c of classWork) {
    const context = await browser.newContext({ viewport: { width: 1400, height: 1080 }, acceptDownloads: true });
    if (c.pace) await context.addInitScript((steps) => localStorage.setItem('efield.pace', steps), String(c.pace));
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(linkOf(`${url}?lang=en`, lesson), { timeout: waitMs });
    await waitForProgram(page, `${c.name}: after the lesson played`);
    for (const event of parseScenario(c.work)) await playEvent(page, event);
    if (c.stop) {
      const fieldLines = windowPoint(await canvasState(page), 165, 30);
      await page.mouse.click(fieldLines.x, fieldLines.y);
      await page.waitForFunction(showsStop, stopPixel, { timeout: waitMs });  // the run is under way at its pace
      await c.stop(page);
      await waitForProgram(page, `${c.name}: after the stop`);
    }
    const inPage = await checkInPage(page);
    const handed = await handIn(page, c.student);
    const graded = gradeSession(options, fieldLesson, `class-${c.name.replace(/\W+/g, '-')}.txt`, handed.text);
    check(graded.row[0].replace(/^'/, '') === c.student, `${c.name}: the grader names "${graded.row[0]}"`);
    check(JSON.stringify(graded.results) === JSON.stringify(inPage.results),
      `${c.name}: the grader says ${JSON.stringify(graded.results)}, the page ${JSON.stringify(inPage.results)}`);
    check(inPage.results.filter(([passed]) => passed).length === c.passed, `${c.name}: the page says ${inPage.summary}`);
    check(errors.length === 0, `${c.name}: errors on the page: ${errors.join('; ')}`);
    await context.close();
  }
  console.log(`the page's Check is the grader's for ${classWork.map((c) => c.name).join(', ')}`);
}

runTest('tasks test', async (options, browser, url) => {
  await testTask(options, browser, url);
  await testClass(options, browser, url);
  await testNoTask(browser, url);
});
