// The page around the program: the canvas, the pointer, the queue of input events that the
// program drains, the picture downloads, and the program's start. The page backend
// (src/backends/page.cpp) calls the functions of efieldPage; the page's own controls
// (touch.js, keypad.js) give their input through efieldInput and follow the program through
// the events efieldPage sends on the window: "efield:pointer" (the program shows or hides its
// pointer), "efield:awaits" (what its key reads wait for), "efield:input" (the user gave the
// program a key, a click, a switch or an edit past its title screen: work of theirs),
// "efield:ended" (the program has ended). layout.js sizes the canvas; access.js says what happens and offers the keyboard's
// pointer.
// lessons.js (sessions and links) and watch.js (pace and probe) add their functions to
// efieldPage; lessons.js finds the start script.
'use strict';

(function () {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const room = document.getElementById('room');
  const statusLine = document.getElementById('status');
  const saveLink = document.getElementById('save');
  const texts = window.efieldTexts.text;  // the page's texts in its language (texts.js)
  const pictureWidth = 640, pictureHeight = 480;  // the screen's 4:3 picture, in its pixels

  // The PC key at each KeyboardEvent.code: its scan code (set 1), and 1 for keypad keys.
  // F11 is missing on purpose: it stays the browser's full-screen key; F5, F6 and F7 show
  // the views (the program's keys of them, offerViews), as in the window.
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
    F1: [0x3B], F2: [0x3C], F3: [0x3D], F4: [0x3E],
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
  const keyInput = 1, moveInput = 2, pressInput = 3, releaseInput = 4, viewInput = 5, movingInput = 6, editInput = 7;
  const chargeInput = 8, launchInput = 9;
  const undoEdit = 3, redoEdit = 4;  // the program's kinds of edits of the charges
  const movingBit = 16;              // the bit of "Move charges" among the views' bits
  const movingSwitch = document.getElementById('moving');
  // The switches of the views and their keys, in the program's order: the program names
  // them when it starts (offerViews).
  const viewSwitches = [];
  const viewKeys = [];
  // The test charge: q (the voltmeter's too), m, vx, vy; released at probe A.
  const testFields = ['test-q', 'test-m', 'test-vx', 'test-vy'].map((id) => document.getElementById(id));
  const launchButton = document.getElementById('launch');
  const testChargeRow = document.getElementById('test-charge');
  const driverButtons = [0, 2, 1];  // mouse driver button of DOM buttons 0 (left), 1 (middle), 2 (right)

  const queue = [];         // input events waiting for the program: [kind, field, field, field]
  const panelRequests = [];  // what the panels ask of the program: { panel, request, name, answered }
  const held = [0, 0, 0];   // driver buttons pressed on the canvas and not yet released
  let wake = null;          // ends the program's wait for input early
  let startScript = null;   // the start script { name, text }, or null
  let loading = true;       // the status line still says that the program loads
  let panelLines = null;    // the last line of a panel the page has no part of its own for

  const page = {
    programRunning: false,  // the program has started and not stopped: its exports can be called
    waiting: false,   // the program waits for input and has taken everything queued
    awaited: 'none',  // what the program's key reads wait for: 'none', 'key' or 'number'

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
      window.dispatchEvent(new CustomEvent('efield:pointer', { detail: shown }));
    },

    // What the program's key reads wait for from now on: 0 nothing in particular, 1 any
    // key (the title screen), 2 a number (a prompt).
    awaitKeys(kind) {
      page.awaited = ['none', 'key', 'number'][kind];
      window.dispatchEvent(new CustomEvent('efield:awaits', { detail: page.awaited }));
    },

    // Where a click does something now, [x1, y1, x2, y2] of each area (hit strictly inside),
    // and what the screen says in words: its texts, a line break, its buttons' labels.
    clickAreas(numbers, words) {
      page.targets = [];
      for (let i = 0; i + 3 < numbers.length; i += 4) page.targets.push(numbers.slice(i, i + 4));
      if (words !== '') page.tell('screen', words);
    },
    targets: [],

    // What the program did, for the page to say (access.js words it).
    tell() {},

    // Move the oldest queued event into fields; its kind, or 0 when the queue is empty.
    takeInput(fields) {
      const event = queue.shift();
      if (!event) return 0;
      fields.set(event.slice(1));
      return event[0];
    },

    // A promise kept when input is queued or after ms milliseconds: the program waits for input.
    waitForInput(ms) {
      return sleep(ms, true);
    },

    // The same for a program held by its pace, which is busy all the same.
    hold(ms) {
      return sleep(ms, false);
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

    // Offer the text of an SVG picture as a download called name (a stamped name for "").
    offerSvg(text, name) {
      page.offer(new Blob([text], { type: 'image/svg+xml' }), name || page.stampedName('svg'));
    },

    // The program's views by name, with their keys (KeyboardEvent.code): a switch for each,
    // labelled in the page's language (texts.js, viewNames) with its key, before the
    // "Move charges" switch.
    offerViews(names, keys) {
      const moving = movingSwitch.closest('label');
      names.forEach((name, v) => {
        const label = document.createElement('label');
        const box = document.createElement('input');
        box.type = 'checkbox';
        box.id = `view-${name}`;
        box.addEventListener('change', () => {
          toggleView(v, box.checked);
          canvas.focus();
        });
        if (!Object.hasOwn(texts.viewNames, name)) console.error(`the page has no text for the view ${name}`);
        const text = document.createElement('span');
        text.textContent = `${texts.viewNames[name] || name} (${keys[v]})`;
        label.append(box, ' ', text);
        moving.before(label, ' ');
        viewSwitches.push(box);
        viewKeys.push(keys[v]);
      });
    },

    // The views shown now, bit v for view v: the switches follow a playback.
    showViews(shown) {
      viewSwitches.forEach((box, v) => { box.checked = (shown >> v & 1) === 1; });
      movingSwitch.checked = (shown >> movingBit & 1) === 1;
      showTestCharge();
    },

    // The program has ended: say so; lessons.js offers to go on or to start again.
    ended(status) {
      page.waiting = false;
      statusLine.textContent = status === 0 ? texts.ended : texts.endedWithStatus(status);
      window.dispatchEvent(new CustomEvent('efield:ended', { detail: status }));
    },

    // A button in the status line, after its text.
    offerInStatus(label, act) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.addEventListener('click', act);
      statusLine.append(button);
      return button;
    },

    // The start script has a bad line: the program starts without it.
    scriptFailed(message) {
      page.say(page.describeRefusal(startScript.name, new TextEncoder().encode(startScript.text), message));
    },

    // The start script's text (null when the page has none).
    startScriptText() {
      return startScript ? startScript.text : null;
    },

    // One line of text in the status line.
    say(text) {
      loading = false;
      statusLine.textContent = text;
    },

    // Offer blob as a download called name.
    offer(blob, name) {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    },

    // A name for a saved file: efield-YYYYMMDD-HHMMSS.extension.
    stampedName(extension) {
      const now = new Date();
      const two = (n) => String(n).padStart(2, '0');
      return `efield-${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
        `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}.${extension}`;
    },

    // The panels beside the screen (src/platform/panels.h) by their names, each a function
    // that shows its text: the probe's line (watch.js), a lesson's task (tasks.js).
    panels: {},

    // Show what the program's panel called name shows now, a line each. A panel the page has
    // no part of its own for shows in a line of its own under the probe's.
    showPanel(name, text) {
      if (!page.panels[name]) {
        const line = document.createElement('p');
        line.className = 'panel';
        line.style.whiteSpace = 'pre-line';
        (panelLines || document.getElementById('probe')).after(line);
        panelLines = line;
        page.panels[name] = (shown) => { line.textContent = shown; };
      }
      page.panels[name](text);
    },

    // Ask the program's panel called panel for its request called request (the task's
    // 'check', or 'handIn' with the student's name): a promise of its answer, kept once the
    // program has had its next turn.
    askPanel(panel, request, name = '') {
      return new Promise((answered) => {
        panelRequests.push({ panel, request, name, answered });
        if (wake) wake();
      });
    },

    // The oldest request of the panels, or null; the program answers it at once.
    takePanelRequest() {
      return panelRequests.length > 0 ? panelRequests[0] : null;
    },

    // The program's answer to the oldest request of the panels.
    answerPanel(text) {
      panelRequests.shift().answered(text);
    },

    // The start script { name, text }, or null; lessons.js finds it.
    findStartScript: () => Promise.resolve(null),

    // Give the keyboard back to the program.
    focusScreen() {
      canvas.focus();
    },

    // A click on each of the controls leaves the keyboard with the program: the canvas keeps
    // the focus (Tab still reaches the controls).
    keepFocusOnScreen(...controls) {
      for (const control of controls) control.addEventListener('mousedown', (event) => event.preventDefault());
    },
  };
  window.efieldPage = page;

  const turns = [];                      // programs' resumptions waiting for their turn
  const turnChannel = new MessageChannel();
  turnChannel.port1.onmessage = () => turns.shift()();

  // A promise kept when input is queued or after ms milliseconds; waiting tells whether the
  // program waits for input meanwhile.
  function sleep(ms, waiting) {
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
      page.waiting = waiting;
    });
  }

  // Put an event into the queue and end the program's wait for input.
  function queueInput(kind, a, b, c, d = 0) {
    const last = queue[queue.length - 1];
    if (kind === moveInput && last && last[0] === moveInput) {
      queue[queue.length - 1] = [kind, a, b, c, d];  // only the latest position matters
    } else {
      queue.push([kind, a, b, c, d]);
    }
    page.waiting = false;
    if (wake) wake();
    // A key on the title screen changes nothing yet; a pointer's move is no work either.
    if (kind !== moveInput && page.awaited !== 'key') window.dispatchEvent(new Event('efield:input'));
  }

  // The RGBA bytes in pixels (a view on the program's memory) as image data: uncopied,
  // unless the memory is shared between threads, which image data may not be.
  function pictureData(pixels, width, height) {
    const bytes = typeof SharedArrayBuffer !== 'undefined' && pixels.buffer instanceof SharedArrayBuffer
      ? new Uint8ClampedArray(pixels) : new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length);
    return new ImageData(bytes, width, height);
  }

  function fail(message) {
    page.say(texts.cannotRun(message));
  }

  // Offer the picture on a canvas as a PNG download called name.
  function offerPng(source, name) {
    source.toBlob((blob) => page.offer(blob, name), 'image/png');
  }

  // The picture pixel under the mouse, clamped to the picture unless beyond is asked for
  // (a release: a charge dragged off the picture is removed).
  function picturePosition(event, beyond) {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) * pictureWidth / box.width);
    const y = Math.floor((event.clientY - box.top) * pictureHeight / box.height);
    if (beyond) return [x, y];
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

  // Full screen by a button too, for a tablet without Alt+Enter (where the browser allows it).
  const fullscreenButton = document.getElementById('fullscreen');
  fullscreenButton.hidden = !document.fullscreenEnabled;
  page.keepFocusOnScreen(fullscreenButton);
  fullscreenButton.addEventListener('click', toggleFullscreen);

  // Keys go to the program while the canvas has the focus; elsewhere they are the page's
  // (Enter and Space work its buttons). Tab and Shift+Tab always move the focus on.
  canvas.addEventListener('keydown', (event) => {
    if (event.isComposing || event.code === 'Tab') return;
    if (event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    if (event.code === 'F10') {
      event.preventDefault();
      if (!event.repeat) launchTestCharge();
      return;
    }
    // Ctrl+Z undoes the last change of the charges, Ctrl+Y and Ctrl+Shift+Z redo it; F4
    // switches "Move charges".
    if (event.ctrlKey && !event.altKey && (event.code === 'KeyZ' || event.code === 'KeyY')) {
      event.preventDefault();
      queueInput(editInput, event.code === 'KeyZ' && !event.shiftKey ? undoEdit : redoEdit, 0, 0);
      return;
    }
    if (event.code === 'F4' && !event.ctrlKey && !event.altKey && !event.shiftKey) {
      event.preventDefault();
      if (!event.repeat) toggleMoving(!movingSwitch.checked);
      return;
    }
    const view = viewKeys.indexOf(event.code);
    if (view >= 0) {
      event.preventDefault();
      if (!event.repeat) toggleView(view, !viewSwitches[view].checked);
      return;
    }
    const key = pcKeys[event.code];
    if (!key) return;
    event.preventDefault();
    queueInput(keyInput, key[0], key[1] || 0, modifiersOf(event));
  });

  // Show a view or take it away: an event of its own on the program's input, never a key.
  function toggleView(view, shown) {
    viewSwitches[view].checked = shown;
    queueInput(viewInput, view, shown ? 1 : 0, 0);
    showTestCharge();
  }

  // The test charge's row shows with the probes, while the voltmeter or the ruler is shown:
  // it is released at probe A. Hidden, it leaves the window's height to the other controls.
  function showTestCharge() {
    testChargeRow.hidden = !['view-voltmeter', 'view-ruler'].some((id) => document.getElementById(id)?.checked);
  }

  // A number field's value in thousandths (the program's page input takes whole numbers),
  // within the field's bounds; its default where it holds no number.
  function thousandths(field) {
    const value = Number(field.value);
    const within = Number.isFinite(value) && field.value !== '' ? Math.min(Math.max(value, Number(field.min)), Number(field.max))
      : Number(field.defaultValue);
    return Math.round(within * 1000);
  }
  // Release the test charge at probe A; the program refuses a charge of 0.
  function launchTestCharge() {
    queueInput(launchInput, ...testFields.map(thousandths));
  }
  launchButton.addEventListener('click', () => {
    launchTestCharge();
    canvas.focus();
  });
  testFields[0].addEventListener('change', () => queueInput(chargeInput, thousandths(testFields[0]), 0, 0));
  // "Move charges" on or off, and the buttons that undo and redo a change of the charges:
  // events of their own on the program's input, as the views' switches.
  function toggleMoving(moving) {
    movingSwitch.checked = moving;
    queueInput(movingInput, moving ? 1 : 0, 0, 0);
  }
  movingSwitch.addEventListener('change', () => {
    toggleMoving(movingSwitch.checked);
    canvas.focus();
  });
  for (const [id, edit] of [['undo', undoEdit], ['redo', redoEdit]]) {
    const button = document.getElementById(id);
    page.keepFocusOnScreen(button);
    button.addEventListener('click', () => queueInput(editInput, edit, 0, 0));
  }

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
    queueInput(releaseInput, button, ...picturePosition(event, true));
  });
  window.addEventListener('mousemove', (event) => {
    if (event.target === canvas || held.some((down) => down)) queueInput(moveInput, ...picturePosition(event), modifiersOf(event));
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  // The way the page's own controls give input to the program: the queue the mouse and the
  // keyboard fill, so their input reaches the program exactly as a mouse's or a keyboard's.
  window.efieldInput = {
    // The picture pixel under the window point (clientX, clientY), clamped to the picture.
    pictureAt: (clientX, clientY) => picturePosition({ clientX, clientY }),
    move: (x, y) => queueInput(moveInput, x, y, 0),
    press: (x, y) => queueInput(pressInput, driverButtons[0], x, y),    // the left button
    release: (x, y) => queueInput(releaseInput, driverButtons[0], x, y),
    // The keystroke of the keyboard's key at this KeyboardEvent.code, with no modifier held.
    key(code) {
      const key = pcKeys[code];
      queueInput(keyInput, key[0], key[1] || 0, 0);
    },
  };

  page.keepFocusOnScreen(saveLink);
  saveLink.addEventListener('click', (event) => {
    event.preventDefault();
    offerPng(canvas, page.stampedName('png'));
  });
  document.getElementById('save-svg').addEventListener('click', (event) => {
    event.preventDefault();
    if (window.Module && Module._saveSvgPicture) Module._saveSvgPicture();
  });

  canvas.focus();

  window.Module = {
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: () => {
      page.programRunning = true;
      if (loading) page.say('');
    },
    onAbort: (what) => {
      page.programRunning = false;
      fail(texts.programStopped(what));
    },
  };

  // Start the program once every script of the page is in, after finding its start script
  // and once the page knows whether it is cross-origin isolated (offline.js: on the first
  // visit it reloads once to be): the build with threads where it is, else the one on the
  // browser's one thread.
  function loadProgram() {
    const program = document.createElement('script');
    page.threads = window.crossOriginIsolated ? navigator.hardwareConcurrency : 1;
    if (page.threads === 1) console.info(texts.oneThread);
    program.src = page.threads > 1 ? 'efield-threads.js' : 'efield.js';
    program.onerror = () => fail(texts.programNotLoaded);
    document.body.append(program);
  }
  document.addEventListener('DOMContentLoaded', () => {
    // A browser loads no program file into a page opened from the disk: it must be served.
    if (location.protocol === 'file:') {
      page.say(texts.mustBeServed);
      return;
    }
    const found = page.findStartScript().then((script) => {
      startScript = script;
    }, (error) => page.say(error.message));
    Promise.all([found, window.efieldOffline.settled]).then(loadProgram);
  });
})();
