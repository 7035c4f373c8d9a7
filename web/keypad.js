// The keypad: the keys a student needs when there is no keyboard. While a prompt waits for
// a number it offers the digits, "−", Backspace and Enter; while the title screen waits for
// its key, a Space key. Each key sends exactly the keystroke of the keyboard's key it names
// (its data-code is that key's KeyboardEvent.code), through the keyboard's own queue.
//
// It comes up by itself, and goes again when the wait ends, for a student who points by
// touch: on a touch screen, or once a finger has touched the page. A key typed on a real
// keyboard sends it away until the next touch, so on a desktop it stays out of the way. The
// "Keypad" button opens it by hand (it then stays, whatever the program waits for) and
// closes it again.
'use strict';

(function () {
  const keypad = document.getElementById('keypad');
  const toggle = document.getElementById('keypad-toggle');

  let touching = matchMedia('(pointer: coarse)').matches;  // the student points by touch
  let opened = false;     // opened by hand
  let awaited = 'none';   // what the program's key reads wait for: 'none', 'key' or 'number'

  function update() {
    keypad.hidden = !(opened || (touching && awaited !== 'none'));
    keypad.dataset.keys = awaited === 'key' ? 'space' : 'number';
    toggle.setAttribute('aria-pressed', String(opened));
  }

  keypad.addEventListener('click', (event) => {
    const key = event.target.closest('button[data-code]');
    if (key) efieldInput.key(key.dataset.code);
  });
  // A key of the keypad never takes the focus from the canvas, where the keyboard types.
  keypad.addEventListener('mousedown', (event) => event.preventDefault());
  toggle.addEventListener('mousedown', (event) => event.preventDefault());

  toggle.addEventListener('click', () => {
    opened = !opened;
    update();
  });

  window.addEventListener('efield:awaits', (event) => {
    awaited = event.detail;
    update();
  });
  window.addEventListener('touchstart', () => {
    if (touching) return;
    touching = true;
    update();
  }, { capture: true, passive: true });
  window.addEventListener('keydown', (event) => {
    if (!touching || event.isComposing) return;
    touching = false;
    update();
  }, { capture: true });

  update();
})();
