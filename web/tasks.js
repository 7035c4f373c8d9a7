// A lesson's task in the page: its text under the canvas, "Check", which shows how each of
// its checks stands on the program's state now, and "Hand in", which saves the session with
// the student's name (asked at every hand-in, filled with the last one given in this tab)
// as a file for the teacher. The program does the
// checking (src/lesson/desk.cpp), the same as the teacher's grader; the page only shows it.
'use strict';

(function () {
  const page = window.efieldPage;
  const texts = window.efieldTexts.text;  // the page's texts in its language (texts.js)
  const nameKey = 'efield.student';       // session storage: the name given in this tab

  const panel = document.getElementById('task');
  const taskText = document.getElementById('task-text');
  const checkButton = document.getElementById('check-task');
  const handInButton = document.getElementById('hand-in');
  const nameRow = document.getElementById('student');
  const nameField = document.getElementById('student-name');
  const nameButton = document.getElementById('student-ok');
  const results = document.getElementById('task-results');
  page.keepFocusOnScreen(checkButton, handInButton);

  // The program opens a lesson with a task: show its text. Its lines are those of the
  // window's strip; here they flow as paragraphs, which an empty line separates.
  page.panels.task = (text) => {
    taskText.replaceChildren();
    for (const paragraph of text.split(/\n\s*\n/)) {
      const words = paragraph.split('\n').filter((line) => line !== '').join(' ');
      if (words === '') continue;
      const shown = document.createElement('p');
      shown.textContent = words;
      taskText.append(shown);
    }
    panel.hidden = false;
    // The session is kept for handing in whatever the Record switch says.
    document.getElementById('record').disabled = true;
  };

  // Show what the program's Check said: a summary line, then "+ why" or "- why" for each check.
  function showResults(answer) {
    const [summary, ...lines] = answer.split('\n').filter((line) => line !== '');
    results.replaceChildren();
    for (const line of lines) {
      const item = document.createElement('li');
      item.className = line.startsWith('+') ? 'passed' : 'failed';
      item.textContent = `${line.startsWith('+') ? '✓' : '✗'} ${line.slice(2)}`;
      results.append(item);
    }
    results.dataset.summary = summary;
    page.say(summary);
  }

  checkButton.addEventListener('click', async () => {
    page.focusScreen();
    showResults(await page.askPanel('task', 'check'));
  });

  // A name as a part of a file's name: letters and digits, the rest as "-".
  function fileNamePart(name) {
    return name.replace(/[^\p{L}\p{N}]+/gu, '-').replace(/^-+|-+$/g, '').slice(0, 40) || 'student';
  }

  // Save the session handed in by name.
  async function handIn(name) {
    const text = await page.askPanel('task', 'handIn', name);
    const file = `${fileNamePart(name)}-${page.stampedName('txt')}`;
    page.offer(new Blob([text], { type: 'text/plain' }), file);
    page.workKept();
    page.say(texts.handedIn(file));
  }

  // The name is asked at every hand-in, so that a pupil at a desk another pupil left never
  // hands in under the other's name: the field shows the last name given in this tab, to be
  // confirmed or changed.
  function takeName() {
    const name = nameField.value.trim();
    if (name === '') {
      nameField.focus();
      return;
    }
    sessionStorage.setItem(nameKey, name);
    nameRow.hidden = true;
    handIn(name);
    page.focusScreen();
  }

  handInButton.addEventListener('click', () => {
    nameField.value = sessionStorage.getItem(nameKey) ?? '';
    nameRow.hidden = false;
    nameField.focus();
    nameField.select();
  });

  // The name given last in this tab, or null; forgotten when the page starts a new lesson or
  // the user starts again.
  page.studentName = () => sessionStorage.getItem(nameKey);
  page.forgetStudent = () => sessionStorage.removeItem(nameKey);
  nameButton.addEventListener('click', takeName);
  nameField.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') takeName();
  });
})();
