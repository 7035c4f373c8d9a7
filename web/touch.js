// A finger on the canvas is the program's mouse: where it lands the left button goes down,
// its moves move the mouse, and where it lifts the button comes up, all through the same
// queue as a real mouse (efieldInput), so a tap is a click in every way the program knows.
// One finger at a time: the first one on the canvas is followed until it lifts; others on
// the canvas are ignored. A touch that starts on the canvas neither scrolls nor zooms the
// page (layout.css: touch-action); elsewhere the page scrolls and zooms as it always does.
//
// A touch screen shows no pointer of its own, so while the program shows its pointer, this
// file draws it where the last touch was; a move of a real mouse hands over to the page's
// own pointer again.
'use strict';

(function () {
  const canvas = document.getElementById('screen');
  const pointer = document.getElementById('touch-pointer');
  const pictureWidth = 640, pointerHeight = 19;  // the arrow's height in picture pixels

  let finger = null;          // identifier of the touch followed, or null
  let lastTouch = null;       // the picture pixel of the last touch, or null after a mouse move
  let pointerShown = false;   // the program shows its pointer

  // The touch followed among the touches that changed in event, or null.
  function followedTouch(event) {
    for (const touch of event.changedTouches) if (touch.identifier === finger) return touch;
    return null;
  }

  // Draw the arrow at the last touch while the program shows its pointer.
  function placePointer() {
    pointer.hidden = !(pointerShown && lastTouch);
    if (pointer.hidden) return;
    const scale = canvas.clientWidth / pictureWidth;
    pointer.style.left = `${canvas.offsetLeft + lastTouch[0] * scale}px`;
    pointer.style.top = `${canvas.offsetTop + lastTouch[1] * scale}px`;
    pointer.style.width = `${pointerHeight * 12 / 19 * scale}px`;
    pointer.style.height = `${pointerHeight * scale}px`;
  }

  // The picture pixel of touch, and the pointer moved there.
  function touchAt(touch) {
    lastTouch = efieldInput.pictureAt(touch.clientX, touch.clientY);
    placePointer();
    return lastTouch;
  }

  canvas.addEventListener('touchstart', (event) => {
    event.preventDefault();  // no emulated mouse events, no scrolling, no zoom
    if (finger !== null) return;
    const touch = event.changedTouches[0];
    finger = touch.identifier;
    canvas.focus();
    efieldInput.press(...touchAt(touch));
  }, { passive: false });

  canvas.addEventListener('touchmove', (event) => {
    event.preventDefault();
    const touch = followedTouch(event);
    if (touch) efieldInput.move(...touchAt(touch));
  }, { passive: false });

  // A lifted finger releases where it lifts; a touch the browser takes away releases where
  // it was last seen, so the button is never left down.
  function lift(event) {
    event.preventDefault();
    const touch = followedTouch(event);
    if (!touch) return;
    finger = null;
    efieldInput.release(...(event.type === 'touchend' ? touchAt(touch) : lastTouch));
  }
  canvas.addEventListener('touchend', lift, { passive: false });
  canvas.addEventListener('touchcancel', lift, { passive: false });

  canvas.addEventListener('mousemove', () => {
    if (lastTouch === null) return;
    lastTouch = null;
    placePointer();
  });

  window.addEventListener('efield:pointer', (event) => {
    pointerShown = event.detail;
    placePointer();
  });
  new ResizeObserver(placePointer).observe(canvas);
})();
