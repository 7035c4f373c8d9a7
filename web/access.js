// The page without a pointer and without sight: a line that screen readers read out as it
// changes (#said, polite), telling what the program did in the page's language (the charge
// placed with its value and position, the lines drawn, the dialog that opened with its
// buttons, the probe's reading where the keyboard's pointer stands, the instruments' line),
// and the "Pointer keys"
// switch: while it is on, the page backend takes the arrows, Enter and Space as the mouse
// (src/backends/pointerkeys.cpp) and tells the page where the pointer went.
'use strict';

(function () {
  const page = window.efieldPage;
  const texts = window.efieldTexts.text;  // the page's texts in its language (texts.js)
  const said = document.getElementById('said');
  const probeLine = document.getElementById('probe');
  const pointerSwitch = document.getElementById('pointer-keys');
  const pointerKey = 'efield.pointerKeys';  // local storage: 'on' while the user keeps the switch on
  let speech = null;  // a line waiting to be said, or null

  // Say text (a screen reader reads it once the page has a moment); the last of a quick row wins.
  function say(text) {
    const fresh = speech === null;
    speech = text.replace(/\s+/g, ' ').trim();
    if (fresh) setTimeout(() => {
      said.textContent = speech;
      speech = null;
    }, 150);
  }

  page.tell = (what, ...values) => {
    if (what === 'screen') {
      const [lines, labels] = values[0].split('\n');
      say(texts.saidScreen(lines.replace(/\s+/g, ' ').trim(), labels.replace(/\s+/g, ' ').trim()));
    } else if (texts.said[what]) {
      say(texts.said[what](...values));
    }
  };

  // The keyboard's pointer moved to (x, y): the arrow goes there (touch.js draws it) and the
  // probe's line is shown and said.
  page.keyPointerAt = (x, y, probe) => {
    window.dispatchEvent(new CustomEvent('efield:keypointer', { detail: [x, y] }));
    probeLine.textContent = probe;
    say(probe === '' ? texts.saidPointer(x, y) : probe);
  };

  // The instruments' line (the voltmeter, the ruler, the test charge released) under the
  // probe's, said as it changes: while a probe is dragged or a charge moves, at most once in
  // a while and then its latest reading.
  const instrumentsLine = document.getElementById('instruments');
  const sayEveryMs = 1500;
  let instrumentsSaid = 0, instrumentsLater = null;
  page.panels.instruments = (text) => {
    if (instrumentsLine.textContent === text) return;
    instrumentsLine.textContent = text;
    instrumentsLine.hidden = text === '';  // an empty line takes no room from the controls
    if (text === '' || instrumentsLater !== null) return;
    const wait = Math.max(0, instrumentsSaid + sayEveryMs - Date.now());
    instrumentsLater = setTimeout(() => {
      instrumentsLater = null;
      instrumentsSaid = Date.now();
      say(instrumentsLine.textContent);
    }, wait);
  };

  pointerSwitch.checked = localStorage.getItem(pointerKey) === 'on';
  pointerSwitch.parentElement.title = texts.pointerKeysHint;
  page.pointerKeys = () => pointerSwitch.checked;
  pointerSwitch.addEventListener('change', () => {
    localStorage.setItem(pointerKey, pointerSwitch.checked ? 'on' : 'off');
  });
})();
