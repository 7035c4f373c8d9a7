// The canvas's size. layout.css gives the screen its stage: beside the page's controls in a
// wide window, above them in a tall one. The canvas takes the largest box of the picture's
// 4:3 shape that fits the stage, the text mode's 640 × 400 stretched into the same box, and
// the stage's row is then made as high as the canvas (--picture-height), so that the lines
// under the picture follow it at once and no gap is left above or under it.
// Where it costs at most an eighth of the size, the box is a whole multiple of the picture
// in device pixels, so that every pixel of the picture covers the same number of device
// pixels; otherwise the picture fills the box, scaled by its nearest pixels (a pixel of the
// picture is then one device pixel wider or higher than its neighbour here and there, which
// a projector's picture twice the area of a whole step makes up for, and which does not
// show on the fine pixels of a phone or a tablet).
'use strict';

(function () {
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const room = document.getElementById('room');
  const pictureWidth = 640, pictureHeight = 480;
  const wholeStepLoss = 1 / 8;  // the most of the size a whole step may cost

  // The width, in device pixels, of the picture's box in a room of width × height device pixels.
  function boxWidth(width, height) {
    const fit = Math.min(width, height * pictureWidth / pictureHeight);
    const whole = Math.floor(fit / pictureWidth) * pictureWidth;
    if (whole > 0 && whole >= fit * (1 - wholeStepLoss)) return whole;
    return Math.floor(fit / 4) * 4;  // a multiple of 4 keeps the 4:3 box exact
  }

  // The stage is measured with its row at the full size the layout gives it, then the row
  // takes the canvas's height; the browser shows only the second layout.
  function fitCanvas() {
    room.style.removeProperty('--picture-height');
    const ratio = window.devicePixelRatio || 1;
    const width = boxWidth(stage.clientWidth * ratio, stage.clientHeight * ratio);
    const height = `${width * 3 / 4 / ratio}px`;
    canvas.style.width = `${width / ratio}px`;
    canvas.style.height = height;
    room.style.setProperty('--picture-height', height);
  }

  const observer = new ResizeObserver(fitCanvas);
  observer.observe(stage);
  observer.observe(room);
  window.addEventListener('resize', fitCanvas);  // also a change of the device pixel ratio (zoom)
  fitCanvas();
})();
