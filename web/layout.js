// The canvas's size. layout.css gives the screen its stage: beside the page's controls in a
// wide window, above them in a tall one. The canvas takes the largest box of the picture's
// 4:3 shape that fits the stage, the text mode's 640 × 400 stretched into the same box.
// Where the device's pixels are coarse (fewer than two to a CSS pixel), or where it costs at
// most an eighth of the size, the box is a whole multiple of the picture in device pixels,
// so that every pixel of the picture covers the same number of device pixels; on the fine
// pixels of a phone or a tablet a fraction of a device pixel more or less does not show,
// and the larger picture is the easier one to tap.
'use strict';

(function () {
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const pictureWidth = 640, pictureHeight = 480;
  const wholeStepLoss = 1 / 8;  // the most of the size a whole step may cost on fine pixels

  // The width, in device pixels, of the picture's box in a room of width × height device pixels.
  function boxWidth(width, height, ratio) {
    const fit = Math.min(width, height * pictureWidth / pictureHeight);
    const whole = Math.floor(fit / pictureWidth) * pictureWidth;
    if (whole > 0 && (ratio < 2 || whole >= fit * (1 - wholeStepLoss))) return whole;
    return Math.floor(fit / 4) * 4;  // a multiple of 4 keeps the 4:3 box exact
  }

  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const width = boxWidth(stage.clientWidth * ratio, stage.clientHeight * ratio, ratio);
    canvas.style.width = `${width / ratio}px`;
    canvas.style.height = `${width * 3 / 4 / ratio}px`;
  }

  new ResizeObserver(fitCanvas).observe(stage);
  window.addEventListener('resize', fitCanvas);  // also a change of the device pixel ratio (zoom)
  fitCanvas();
})();
