// The page around the program: the canvas and its scale, the pointer, the queue of input
// events that the program drains, the picture downloads, and the program's start. The web
// host (src/platform/web_host.cpp) calls the functions of efieldPage.
'use strict';

(function () {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const room = document.getElementById('room');
  const bar = document.getElementById('bar');
  const statusLine = document.getElementById('status');
  const saveLink = document.getElementById('save');
  const texts = window.efieldTexts.text;  // the page's texts in its language (texts.js)
  const pictureWidth = 640, pictureHeight = 480;  // the screen's 4:3 picture, in its pixels

  // The PC key at each KeyboardEvent.code: its scan code (set 1), and 1 for keypad keys.
  // F11 is missing on purpose: it stays the browser's full-screen key.
  const pcKeys = {
    Escape: [0x01], Digit1: [0x02], Digit2: [0x03], Digit3: [0x04], Digit4: [0x05],
    Digit5: [0x06], Digit6: [0x07], Digit7: [0x08], Digit8: [0x09], Digit9: [0x0A],
    Digit0: [0x0B], Minus: [0x0C], Equal: [0x0D], Backspace: [0x0E], Tab: [0x0F],
    KeyQ: [0x10], KeyW: [0x11], KeyE: [0x12], KeyR: [0x13], KeyT: [0x14], KeyY: [0x15],
    KeyU: [0x16], KeyI: [0x17], KeyO: [0x18], KeyP: [0x19], BracketLeft: [0x1A],
    BracketRight: [0x1B], Enter: [0x1C], KeyA: [0x1E], KeyS: [0x1F], KeyD: [0x20],
    KeyF: [0x21], KeyG: [0x22], KeyH: [0x23], KeyJ: [0x24], KeyK: [0x25], KeyL: [0x26],
    Semicolon: [0x27], Quote: [0x28], Backquote: [0x29], Backslash: [0x2B], KeyZ: [0x2C],
    KeyX: [0x2D], KeyC: [0x2E], KeyV: [0x2F], KeyB: [0x30], KeyN: [0x31], KeyM: [0x32],
    Comma: [0x33], Period: [0x34], Slash: [0x35], Space: [0x39],
    F1: [0x3B], F2: [0x3C], F3: [0x3D], F4: [0x3E], F5: [0x3F], F6: [0x40], F7: [0x41],
    F8: [0x42], F9: [0x43], F10: [0x44], F12: [0x58],
    Home: [0x47], ArrowUp: [0x48], PageUp: [0x49], ArrowLeft: [0x4B], ArrowRight: [0x4D],
    End: [0x4F], ArrowDown: [0x50], PageDown: [0x51], Insert: [0x52], Delete: [0x53],
    Numpad7: [0x47, 1], Numpad8: [0x48, 1], Numpad9: [0x49, 1], NumpadSubtract: [0x4A, 1],
    Numpad4: [0x4B, 1], Numpad5: [0x4C, 1], Numpad6: [0x4D, 1], NumpadAdd: [0x4E, 1],
    Numpad1: [0x4F, 1], Numpad2: [0x50, 1], Numpad3: [0x51, 1], Numpad0: [0x52, 1],
    NumpadDecimal: [0x53, 1], NumpadMultiply: [0x37, 1], NumpadDivide: [0x35, 1],
    NumpadEnter: [0x1C, 1],
  };
  const keyShift = 1, keyCtrl = 2, keyAlt = 4;  // the host's modifier bits

  // Kinds of queued input, as the host reads them.
  const keyInput = 1, moveInput = 2, pressInput = 3, releaseInput = 4;
  const driverButtons = [0, 2, 1];  // mouse driver button of DOM buttons 0 (left), 1 (middle), 2 (right)

  const queue = [];         // input events waiting for the program: [kind, field, field, field]
  const held = [0, 0, 0];   // driver buttons pressed on the canvas and not yet released
  let wake = null;          // ends the program's wait for input early
  let startScript = null;   // text of the start script, until the program takes it
  const scriptName = new URLSearchParams(location.search).get('script');

  const page = {
    waiting: false,  // the program waits for input and has taken everything queued

    // Put width × height RGBA pixels on the canvas; the canvas holds exactly the screen.
    show(pixels, width, height) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      context.putImageData(pictureData(pixels, width, height), 0, 0);
    },

    // Show the page's pointer over the canvas, or hide it.
    showPointer(shown) {
      canvas.style.cursor = shown ? 'default' : 'none';
    },

    // Move the oldest queued event into fields; its kind, or 0 when the queue is empty.
    takeInput(fields) {
      const event = queue.shift();
      if (!event) return 0;
      fields.set(event.slice(1));
      return event[0];
    },

    // A promise kept when input is queued or after ms milliseconds.
    waitForInput(ms) {
      return new Promise((resolve) => {
        if (queue.length > 0) {
          resolve();
          return;
        }
        const timer = setTimeout(done, ms);
        function done() {
          clearTimeout(timer);
          wake = null;
          page.waiting = false;
          resolve();
        }
        wake = done;
        page.waiting = true;
      });
    },

    // A promise kept at the browser's next animation frame.
    nextAnimationFrame() {
      return new Promise((resolve) => requestAnimationFrame(() => resolve()));
    },

    // A promise kept as soon as the page has had its turn: a message to ourselves comes
    // back after the tasks already waiting, without the clamping that timers get.
    yieldTurn() {
      return new Promise((resolve) => {
        turns.push(resolve);
        turnChannel.port2.postMessage(0);
      });
    },

    // Offer width × height RGBA pixels as a PNG download called name.
    download(pixels, width, height, name) {
      const picture = document.createElement('canvas');
      picture.width = width;
      picture.height = height;
      picture.getContext('2d').putImageData(pictureData(pixels, width, height), 0, 0);
      offerPng(picture, name);
    },

    // The program has ended: say so, and offer a fresh start.
    ended(status) {
      page.waiting = false;
      statusLine.textContent = status === 0 ? texts.ended : texts.endedWithStatus(status);
      const again = document.createElement('a');
      again.href = location.href;
      again.textContent = texts.startAgain;
      statusLine.append(again);
    },

    // The start script has a bad line: the program does not start.
    scriptFailed(message) {
      fail(`${scriptName}: ${message}`);
    },

    // The start script's text once (null when the page has none).
    takeStartScript() {
      const text = startScript;
      startScript = null;
      return text;
    },
  };
  window.efieldPage = page;

  const turns = [];                      // programs' resumptions waiting for their turn
  const turnChannel = new MessageChannel();
  turnChannel.port1.onmessage = () => turns.shift()();

  // Put an event into the queue and end the program's wait for input.
  function queueInput(kind, a, b, c) {
    const last = queue[queue.length - 1];
    if (kind === moveInput && last && last[0] === moveInput) {
      queue[queue.length - 1] = [kind, a, b, c];  // only the latest position matters
    } else {
      queue.push([kind, a, b, c]);
    }
    page.waiting = false;
    if (wake) wake();
  }

  // The RGBA bytes in pixels (a view on the program's memory) as image data, uncopied.
  function pictureData(pixels, width, height) {
    return new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length), width, height);
  }

  function fail(message) {
    statusLine.textContent = texts.cannotRun(message);
  }

  // Offer the picture on a canvas as a PNG download called name.
  function offerPng(source, name) {
    source.toBlob((blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
  }

  // A file name for a saved picture: efield-YYYYMMDD-HHMMSS.png.
  function pictureName() {
    const now = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return `efield-${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
      `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}.png`;
  }

  // The largest whole scale of the 4:3 picture, in device pixels, that fits the window.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const width = room.clientWidth;
    const height = window.innerHeight - bar.offsetHeight - 16;
    const scale = Math.max(1, Math.floor(Math.min(width * ratio / pictureWidth, height * ratio / pictureHeight)));
    canvas.style.width = `${pictureWidth * scale / ratio}px`;
    canvas.style.height = `${pictureHeight * scale / ratio}px`;
  }

  // The picture pixel under the mouse, clamped to the picture.
  function picturePosition(event) {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) * pictureWidth / box.width);
    const y = Math.floor((event.clientY - box.top) * pictureHeight / box.height);
    return [Math.min(Math.max(x, 0), pictureWidth - 1), Math.min(Math.max(y, 0), pictureHeight - 1)];
  }

  function modifiersOf(event) {
    return (event.shiftKey ? keyShift : 0) | (event.ctrlKey ? keyCtrl : 0) | (event.altKey ? keyAlt : 0);
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (room.requestFullscreen) {
      room.requestFullscreen();
    }
  }

  // Keys go to the program wherever the focus is, except on the page's links.
  window.addEventListener('keydown', (event) => {
    if (event.target instanceof HTMLAnchorElement || event.isComposing) return;
    if (event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    const key = pcKeys[event.code];
    if (!key) return;
    event.preventDefault();
    queueInput(keyInput, key[0], key[1] || 0, modifiersOf(event));
  });

  // A press on the canvas, and its release wherever the mouse is by then.
  canvas.addEventListener('mousedown', (event) => {
    const button = driverButtons[event.button];
    if (button === undefined) return;
    event.preventDefault();
    canvas.focus();
    held[button] = 1;
    queueInput(pressInput, button, ...picturePosition(event));
  });
  window.addEventListener('mouseup', (event) => {
    const button = driverButtons[event.button];
    if (button === undefined || !held[button]) return;
    held[button] = 0;
    queueInput(releaseInput, button, ...picturePosition(event));
  });
  window.addEventListener('mousemove', (event) => {
    if (event.target === canvas || held.some((down) => down)) queueInput(moveInput, ...picturePosition(event));
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  saveLink.addEventListener('click', (event) => {
    event.preventDefault();
    offerPng(canvas, pictureName());
  });

  window.addEventListener('resize', fitCanvas);
  fitCanvas();
  canvas.focus();

  window.Module = {
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: () => { statusLine.textContent = ''; },
    onAbort: (what) => fail(texts.programStopped(what)),
  };

  // Start the program, after fetching the start script named by ?script= if there is one.
  function loadProgram() {
    const program = document.createElement('script');
    program.src = 'efield.js';
    program.onerror = () => fail(texts.programNotLoaded);
    document.body.append(program);
  }
  if (scriptName === null) {
    loadProgram();
  } else {
    fetch(scriptName)
      .then((response) => {
        if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
        return response.text();
      })
      .then((text) => {
        startScript = text;
        loadProgram();
      }, (error) => fail(`${scriptName}: ${error.message}`));
  }
})();
