// Watching the program: the pace at which it traces (steps a second, or as fast as the
// machine goes), kept between visits, and the probe line under the canvas, which the
// program fills for the pixel under the pointer.
'use strict';

(function () {
  const page = window.efieldPage;
  const canvas = document.getElementById('screen');
  const paceChoice = document.getElementById('pace');
  const probeLine = document.getElementById('probe');
  const paceKey = 'efield.pace';  // local storage: the pace chosen last
  const texts = window.efieldTexts.text;  // the page's texts in its language (texts.js)
  let pointerOver = false;        // a pointer is over the canvas (a mouse, a finger on it, the keyboard's)

  for (const option of paceChoice.options) {
    const steps = Number(option.value);
    option.textContent = steps === 0 ? texts.paceFastest : texts.paceSteps(steps);
  }
  // Show steps (a second, 0: as fast as possible) as the pace in use, with an entry of its
  // own if the list has none for it.
  function showPace(steps) {
    const value = String(steps);
    if (![...paceChoice.options].some((option) => option.value === value)) {
      paceChoice.append(new Option(texts.paceSteps(steps), value));
    }
    paceChoice.value = value;
  }
  // The user's own pace, the one chosen last.
  const ownPace = () => {
    const kept = Number(localStorage.getItem(paceKey));
    return Number.isInteger(kept) && kept >= 0 && kept <= 1000000 ? kept : 0;
  };
  showPace(ownPace());
  paceChoice.addEventListener('change', () => {
    localStorage.setItem(paceKey, paceChoice.value);
    page.focusScreen();
  });

  // A lesson opened plays at its own pace; once it has handed over, the user's runs go at
  // the user's pace again.
  page.usePace = (steps) => showPace(steps);
  page.scriptEnded = () => showPace(ownPace());

  // The pace: steps a second, 0 for as fast as the machine goes.
  page.pace = () => Number(paceChoice.value);

  // The probe's text for the pixel under the pointer ('' where there is nothing to show).
  page.panels.probe = (text) => {
    const shown = pointerOver ? text : '';
    if (probeLine.textContent !== shown) probeLine.textContent = shown;
  };
  // A mouse over the canvas, or a finger or a pen on it, or the keyboard's pointer moved.
  for (const type of ['pointermove', 'pointerdown']) canvas.addEventListener(type, () => { pointerOver = true; });
  window.addEventListener('efield:keypointer', () => { pointerOver = true; });
  canvas.addEventListener('pointerleave', () => {
    pointerOver = false;
    probeLine.textContent = '';
  });
})();
