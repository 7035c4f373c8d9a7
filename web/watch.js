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
  let pointerOver = false;        // a pointer is over the canvas (a mouse, or a finger on it)

  for (const option of paceChoice.options) {
    const steps = Number(option.value);
    option.textContent = steps === 0 ? texts.paceFastest : texts.paceSteps(steps);
  }
  const kept = localStorage.getItem(paceKey);
  if (kept !== null && [...paceChoice.options].some((option) => option.value === kept)) paceChoice.value = kept;
  paceChoice.addEventListener('change', () => {
    localStorage.setItem(paceKey, paceChoice.value);
    page.focusScreen();
  });

  // The pace: steps a second, 0 for as fast as the machine goes.
  page.pace = () => Number(paceChoice.value);

  // The probe's text for the pixel under the pointer ('' where there is nothing to show).
  page.showProbe = (text) => {
    const shown = pointerOver ? text : '';
    if (probeLine.textContent !== shown) probeLine.textContent = shown;
  };
  // A mouse over the canvas, or a finger or a pen on it.
  for (const type of ['pointermove', 'pointerdown']) canvas.addEventListener(type, () => { pointerOver = true; });
  canvas.addEventListener('pointerleave', () => {
    pointerOver = false;
    probeLine.textContent = '';
  });
})();
