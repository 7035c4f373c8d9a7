// A finger on the canvas is the program's mouse: where it lands the left button goes down,
// its moves move the mouse, and where it lifts the button comes up, all through the same
// queue as a real mouse (efieldInput), so a tap is a click in every way the program knows.
// One finger at a time: the first one on the canvas is followed until it lifts; others on
// the canvas are ignored. A touch that starts on the canvas neither scrolls nor zooms the
// page (layout.css: touch-action); elsewhere the page scrolls and zooms as it always does.
//
// A fingertip covers about 44 CSS px, and a control of the program can be far smaller on a
// phone (a settings cell is 12 × 6 there). So a tap that lands in no control of the screen,
// within half a fingertip of a control smaller than a fingertip, goes to the middle of that
// control, when it is clearly the nearest one (the program tells the page where its clicks
// do something, efieldPage.targets). The moved tap goes through the same queue, so the
// program and its recording see a click on the control.
//
// A touch screen shows no pointer of its own, so while the program shows its pointer, this
// file draws it where the last touch was; a move of a real mouse hands over to the page's
// own pointer again.
'use strict';

(function () {
  const canvas = document.getElementById('screen');
  const pointer = document.getElementById('touch-pointer');
  const pictureWidth = 640, pointerHeight = 19;  // the arrow's height in picture pixels
  const fingertip = 44;  // CSS px
  const clearlyNearer = 1;  // CSS px: a control nearer than the next one by less is no clear choice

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

  // The distance of (x, y) from the inside of area [x1, y1, x2, y2] (0 inside it), in picture pixels.
  function distanceTo([x1, y1, x2, y2], x, y) {
    const dx = Math.max(x1 + 1 - x, 0, x - (x2 - 1)), dy = Math.max(y1 + 1 - y, 0, y - (y2 - 1));
    return Math.hypot(dx, dy);
  }

  // The picture pixel a tap at picture pixel [x, y] goes to: the middle of a small control
  // near it, as above, or the pixel itself.
  function tapTarget([x, y]) {
    const scale = canvas.clientWidth / pictureWidth;  // CSS px of a picture pixel
    const near = efieldPage.targets.map((area) => ({ area, distance: distanceTo(area, x, y) * scale }))
      .sort((a, b) => a.distance - b.distance);
    if (near.length === 0 || near[0].distance === 0 || near[0].distance > fingertip / 2) return [x, y];
    if (near.length > 1 && near[1].distance - near[0].distance < clearlyNearer) return [x, y];
    const [x1, y1, x2, y2] = near[0].area;
    if (Math.min(x2 - x1, y2 - y1) * scale >= fingertip) return [x, y];
    return [Math.floor((x1 + x2) / 2), Math.floor((y1 + y2) / 2)];
  }

  // The picture pixel of touch (brought into a small control near it), and the pointer moved there.
  function touchAt(touch) {
    lastTouch = tapTarget(efieldInput.pictureAt(touch.clientX, touch.clientY));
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

  // The keyboard's pointer moved (access.js): the arrow shows where it stands.
  window.addEventListener('efield:keypointer', (event) => {
    lastTouch = event.detail;
    placePointer();
  });

  window.addEventListener('efield:pointer', (event) => {
    pointerShown = event.detail;
    placePointer();
  });
  new ResizeObserver(placePointer).observe(canvas);
})();
