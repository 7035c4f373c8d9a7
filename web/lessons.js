// Lessons in the page: the session recorded from the program's start ("Record"), saved as
// the very script a recording in the window writes; sessions opened from a file (the picker
// or a file dropped on the page); and links whose fragment carries a session, compressed and
// base64url-encoded. A session always plays from the program's start, so opening one starts
// the page afresh; then the user takes over. What a file or a link holds is only ever handed
// to the program's script reader as text: it is never run, and never put into the page as HTML.
'use strict';

(function () {
  const page = window.efieldPage;
  const canvas = document.getElementById('screen');
  const texts = window.efieldTexts.text;  // the page's texts in its language (texts.js)
  const recordingPath = '/session.txt';  // the recording in the program's memory file system
  const linkMark = 's=';                 // a link's fragment: s=, then the session
  const longestLink = 2097152;           // the longest address Chromium opens, in characters
  const largestSession = 64 << 20;       // the longest script the program reads, in bytes
  const openedKey = 'efield.opened';     // session storage: a session opened, to play after the restart
  const recordKey = 'efield.record';     // local storage: 'off' once the user switched recording off
  const endedKey = 'efield.ended';       // local storage: the session that ended with Exit, and its picture
  const paceMark = /^# pace (\d+)$/m;    // the line of a saved session that names its pace

  const recordSwitch = document.getElementById('record');
  const saveButton = document.getElementById('save-session');
  const openButton = document.getElementById('open-session');
  const fileInput = document.getElementById('session-file');
  const linkButton = document.getElementById('copy-link');
  const linkField = document.getElementById('link');
  recordSwitch.parentElement.title = texts.recordHint;
  // The buttons leave the keyboard with the program (the canvas keeps the focus).
  for (const button of [saveButton, openButton, linkButton]) {
    button.addEventListener('mousedown', (event) => event.preventDefault());
  }

  // --- Links -------------------------------------------------------------------------

  // Bytes as base64url without padding, and back (null for text that is not base64url).
  function encodeBase64url(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function decodeBase64url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  }

  // The bytes of a stream, refused once there are more than largestSession.
  async function readLimited(stream) {
    const reader = stream.getReader();
    const chunks = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > largestSession) {
        reader.cancel();
        throw new Error('too large');
      }
      chunks.push(value);
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes;
  }

  // The address of this page with session text in its fragment. Other parameters (the
  // language) stay; a start script named in the address gives way to the session.
  async function makeLink(text) {
    const compressed = new Blob([text]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    const bytes = new Uint8Array(await new Response(compressed).arrayBuffer());
    const address = new URL(location.href);
    address.hash = '';
    address.searchParams.delete('script');
    return `${address.href}#${linkMark}${encodeBase64url(bytes)}`;
  }

  // The session text of a link's fragment; an error with the message the page shows if it
  // holds none.
  async function readLink(fragment) {
    const damaged = new Error(texts.linkDamaged);
    const bytes = fragment.startsWith(linkMark) ? decodeBase64url(fragment.slice(linkMark.length)) : null;
    if (!bytes) throw damaged;
    try {
      const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
      return new TextDecoder('utf-8', { fatal: true }).decode(await readLimited(stream));
    } catch (error) {
      throw damaged;
    }
  }

  // --- The start script ----------------------------------------------------------------

  // A session opened before the restart, the session of the link, or the script named by
  // ?script= (snap lines carried out as downloads only for this one, a developer's script).
  page.findStartScript = async () => {
    const opened = sessionStorage.getItem(openedKey);
    if (opened !== null) {
      sessionStorage.removeItem(openedKey);
      const { name, text } = JSON.parse(opened);
      return lesson(name, text);
    }
    const fragment = location.hash.slice(1);
    if (fragment !== '') return lesson(texts.linkSession, await readLink(fragment));
    const scriptName = new URLSearchParams(location.search).get('script');
    if (scriptName === null) return offerEnded();
    const response = await fetch(scriptName).catch((error) => ({ ok: false, statusText: error.message }));
    if (!response.ok) throw new Error(texts.scriptNotLoaded(scriptName, `${response.status || ''} ${response.statusText}`.trim()));
    return { name: scriptName, text: await response.text(), snaps: true };
  };

  // A session opened from a file or a link, played at the pace it was saved with (as fast
  // as possible when it names none); the user's own choice of pace comes back with the
  // next session of their own.
  function lesson(name, text) {
    const paced = paceMark.exec(text);
    page.usePace(paced ? Number(paced[1]) : 0);
    return { name, text, snaps: false };
  }

  // --- Exit taken back -------------------------------------------------------------------

  // The session without its last click (the one on Exit): what a recording that ended with
  // Exit held just before it. A click is its press and its release, each after its wait.
  function withoutLastClick(text) {
    const lines = text.split('\n');
    if (lines[lines.length - 1] === '') lines.pop();
    const last = (word, before) => {
      for (let i = before - 1; i >= 0; --i) if (lines[i].startsWith(word)) return i;
      return -1;
    };
    let cut = last('press ', last('release ', lines.length));
    if (cut < 0) return null;
    if (cut > 0 && lines[cut - 1].startsWith('wait ')) --cut;
    return `${lines.slice(0, cut).join('\n')}\n`;
  }

  // The program ended with Exit: keep the session before it, with the picture, until the
  // user starts again, and offer to go on from where the lesson stood.
  window.addEventListener('efield:ended', () => {
    const recorded = readRecording();
    const text = recorded === null ? null : withoutLastClick(recorded);
    if (text !== null) {
      try {
        localStorage.setItem(endedKey, JSON.stringify({ text, picture: canvas.toDataURL('image/png') }));
      } catch (error) {
        // Storage full or refused: the offer still holds for this page.
      }
      page.offerInStatus(texts.continueLesson, () => restart({ name: texts.endedSession, text })).focus();
    }
    page.offerInStatus(texts.startAgain, () => {
      localStorage.removeItem(endedKey);
      location.reload();  // a link's session plays again; the same address would only move to its fragment
    });
  });

  // A reload after Exit: the kept session's picture, and the same offer; the program starts
  // once the user has chosen (with the session, or afresh).
  function offerEnded() {
    const kept = JSON.parse(localStorage.getItem(endedKey) || 'null');
    if (kept === null) return null;
    const picture = new Image();
    picture.onload = () => {
      canvas.width = picture.width;
      canvas.height = picture.height;
      canvas.getContext('2d').drawImage(picture, 0, 0);
    };
    picture.src = kept.picture;
    page.say(texts.ended);
    return new Promise((resolve) => {
      const choose = (script) => () => {
        localStorage.removeItem(endedKey);
        page.say('');
        resolve(script);
      };
      page.offerInStatus(texts.continueLesson, choose(lesson(texts.endedSession, kept.text))).focus();
      page.offerInStatus(texts.startAgain, choose(null));
    });
  }

  // Another fragment in the address of this page: start afresh with its session.
  window.addEventListener('hashchange', () => location.reload());

  // --- Recording -----------------------------------------------------------------------

  // Where the program is to record the session from its start, or null when it records none.
  page.recordingPath = () => (recordSwitch.checked ? recordingPath : null);

  // The recording so far, or null (none kept, or the program has not started it yet).
  function readRecording() {
    const files = window.Module && Module.FS;
    try {
      return recordSwitch.checked && files ? files.readFile(recordingPath, { encoding: 'utf8' }) : null;
    } catch (error) {
      return null;
    }
  }

  // A recording as it is saved: with the pace the user watches it at, for its playback.
  function withPace(text) {
    const pace = page.pace();
    if (pace === 0 || paceMark.test(text)) return text;
    const header = text.indexOf('\n') + 1;
    return `${text.slice(0, header)}# pace ${pace}\n${text.slice(header)}`;
  }

  // The session so far as it is saved and shared, or null.
  function readSession() {
    const text = readRecording();
    return text === null ? null : withPace(text);
  }

  function showRecordState() {
    saveButton.disabled = !recordSwitch.checked;
    linkButton.disabled = !recordSwitch.checked;
  }

  // Start the page again; the session opened, if any, plays first.
  function restart(opened) {
    if (opened) sessionStorage.setItem(openedKey, JSON.stringify(opened));
    const address = new URL(location.href);
    address.hash = '';
    history.replaceState(null, '', address.href);
    location.reload();
  }

  recordSwitch.checked = localStorage.getItem(recordKey) !== 'off';
  showRecordState();
  // A recording has to begin where its playback begins, at the program's start: switching
  // it on starts the program again. Switching it off ends it at once.
  recordSwitch.addEventListener('change', () => {
    localStorage.setItem(recordKey, recordSwitch.checked ? 'on' : 'off');
    showRecordState();
    if (recordSwitch.checked) {
      restart(null);
    } else if (window.Module && Module._stopRecording) {
      Module._stopRecording();
    }
    page.focusScreen();
  });

  saveButton.addEventListener('click', () => {
    const text = readSession();
    if (text === null) {
      page.say(texts.nothingRecorded);
    } else {
      page.offer(new Blob([text], { type: 'text/plain' }), page.stampedName('txt'));
    }
  });

  linkButton.addEventListener('click', async () => {
    const text = readSession();
    if (text === null) {
      page.say(texts.nothingRecorded);
      return;
    }
    const link = await makeLink(text);
    if (link.length > longestLink) {
      page.say(texts.linkTooLong(link.length, longestLink));
      return;
    }
    linkField.value = link;
    try {
      await navigator.clipboard.writeText(link);
      linkField.hidden = true;
      page.say(texts.linkCopied(link.length));
    } catch (error) {
      linkField.hidden = false;
      linkField.select();
      page.say(texts.linkInField(link.length));
    }
  });

  // --- Opening a session ---------------------------------------------------------------

  async function openFile(file) {
    if (file.size > largestSession) {
      page.say(texts.fileTooLarge(file.name, largestSession >> 20));
      return;
    }
    const text = await file.text();
    try {
      restart({ name: file.name, text });
    } catch (error) {
      page.say(texts.fileTooLargeHere(file.name));
    }
  }

  openButton.addEventListener('click', () => fileInput.click());
  fileInput.addEventListener('change', () => {
    if (fileInput.files.length > 0) openFile(fileInput.files[0]);
  });
  window.addEventListener('dragover', (event) => {
    if (event.dataTransfer.types.includes('Files')) event.preventDefault();
  });
  window.addEventListener('drop', (event) => {
    if (event.dataTransfer.files.length === 0) return;
    event.preventDefault();
    openFile(event.dataTransfer.files[0]);
  });
})();
