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
  const tabLessonKey = 'efield.lesson';  // session storage: the lesson this tab opened from a file, played again at a reload
  const keptPrefix = 'efield.kept:';     // session storage: the session kept for a lesson in this tab, by the lesson's mark
  const recordKey = 'efield.record';     // local storage: 'off' once the user switched recording off
  const oldEndedKey = 'efield.ended';    // local storage: where a session was once kept for every tab; dropped
  const largestKept = 8 << 20;           // the longest kept session with its picture, in characters
  const picturePrefix = 'data:image/png;base64,';  // a kept picture is the page's own PNG, never an address
  const paceMark = /^# pace (\d+)$/m;    // the line of a saved session that names its pace

  const recordSwitch = document.getElementById('record');
  const saveButton = document.getElementById('save-session');
  const openButton = document.getElementById('open-session');
  const fileInput = document.getElementById('session-file');
  const linkButton = document.getElementById('copy-link');
  const linkField = document.getElementById('link');
  recordSwitch.parentElement.title = texts.recordHint;
  page.keepFocusOnScreen(saveButton, openButton, linkButton);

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

  // The error of a session called name that is larger than the program reads, in the
  // program's words.
  function tooLarge(name) {
    const error = new Error(texts.sessionTooLarge(name, largestSession >> 20));
    error.tooLarge = true;
    return error;
  }

  // The bytes of the stream of a session called name, refused as soon as there are more
  // than largestSession.
  async function readLimited(stream, name) {
    const reader = stream.getReader();
    const chunks = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > largestSession) {
        reader.cancel().catch(() => {});
        throw tooLarge(name);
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

  // Deflated bytes inflated as a stream, a small piece at a time: the inflater turns each
  // piece it is given into all of its text at once, and a piece of a few kilobytes of a
  // link can hold a gigabyte. Fed a kilobyte at a time (at most about a megabyte of text),
  // it stops as soon as the text passes the largest session.
  function inflate(bytes, name) {
    const inflater = new DecompressionStream('deflate-raw');
    const writer = inflater.writable.getWriter();
    (async () => {
      for (let at = 0; at < bytes.length; at += 1024) await writer.write(bytes.subarray(at, at + 1024));
      await writer.close();
    })().catch(() => {});  // the reader's failure or cancel says what went wrong
    return readLimited(inflater.readable, name);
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
    let inflated;
    try {
      inflated = await inflate(bytes, texts.linkSession);
    } catch (error) {
      throw error.tooLarge ? error : damaged;
    }
    try {
      return new TextDecoder('utf-8', { fatal: true }).decode(inflated);
    } catch (error) {
      throw damaged;
    }
  }

  // The address of a start script named by ?script=: a file of this page's own site only.
  // A data: address or another site would let whoever made the address choose what plays.
  function ownAddress(name) {
    let address;
    try {
      address = new URL(name, location.href);
    } catch (error) {
      return null;
    }
    return address.origin === location.origin && address.protocol === location.protocol ? address : null;
  }

  // --- Checking a session --------------------------------------------------------------

  // What use gives for bytes copied into the program's memory; an error when there is no
  // room for the bytes of the session called name.
  function withBytesInProgram(bytes, name, use) {
    const at = Module._malloc(Math.max(bytes.length, 1));
    if (at === 0) throw new Error(texts.fileTooLargeHere(name));
    try {
      Module.HEAPU8.set(bytes, at);
      return use(at);
    } finally {
      Module._free(at);
    }
  }

  // The one line the page shows for a session called name that the program's script reader
  // refused with error ("line N: what", in English): in English the reader's words, in
  // Russian the number of the line and the line itself; bytes of it that are not printable
  // text are shown as \xNN.
  page.describeRefusal = (name, bytes, error) => {
    const found = /^line (\d+):/.exec(error);
    if (!found) return texts.cannotPlay(name, error, 0, '');
    const number = Number(found[1]);
    let start = 0;
    for (let n = number; n > 1 && start < bytes.length; --n) {
      const end = bytes.indexOf(10, start);
      start = end < 0 ? bytes.length : end + 1;
    }
    let end = bytes.indexOf(10, start);
    if (end < 0) end = bytes.length;
    if (end > start && bytes[end - 1] === 13) --end;
    const line = bytes.subarray(start, Math.min(end, start + 256));  // longer lines are shown cut anyway
    const shown = withBytesInProgram(line, name, (at) => Module.UTF8ToString(Module._escapeForPage(at, line.length)));
    return texts.cannotPlay(name, error, number, shown);
  };

  // The text of a session called name, checked whole by the program's script reader before
  // anything of the running program is touched: the text to play, or an error whose message
  // is the page's one line. Bytes that are no UTF-8 reach the program as replacement
  // characters, so those are what is checked then. Before the program runs there is nothing
  // to keep: the program checks its start script itself.
  function checkSession(name, bytes) {
    let text;
    try {
      text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch (error) {
      text = null;
    }
    if (!page.programRunning) return text ?? new TextDecoder().decode(bytes);
    const refuse = (checked) => {
      const error = withBytesInProgram(checked, name, (at) => Module.UTF8ToString(Module._checkSession(at, checked.length)));
      if (error !== '') throw new Error(page.describeRefusal(name, checked, error));
    };
    refuse(bytes);
    if (text !== null) return text;
    text = new TextDecoder().decode(bytes);
    refuse(new TextEncoder().encode(text));
    return text;
  }

  // --- The session kept for a lesson in this tab ---------------------------------------

  // The lesson this page plays: 'plain' for the plain page, else a digest of the start
  // script's text (FNV-1a), so that each lesson keeps its own session.
  let lessonMark = 'plain';
  function markOf(text) {
    let hash = 0x811c9dc5;
    for (let i = 0; i < text.length; ++i) hash = Math.imul(hash ^ text.charCodeAt(i), 0x01000193) >>> 0;
    return `t${hash.toString(16)}-${text.length}`;
  }
  const keptKey = () => keptPrefix + lessonMark;
  localStorage.removeItem(oldEndedKey);

  // The entry kept for this lesson in this tab, or null; a damaged or foreign one (not a
  // session, a picture that is not the page's own PNG) is dropped with one line.
  function readKept() {
    const stored = sessionStorage.getItem(keptKey());
    if (stored === null) return null;
    let kept = null;
    try {
      kept = JSON.parse(stored);
    } catch (error) {
      kept = null;
    }
    const valid = kept !== null && typeof kept === 'object' && !Array.isArray(kept) && typeof kept.text === 'string' &&
      (kept.picture === undefined || (typeof kept.picture === 'string' && kept.picture.startsWith(picturePrefix))) &&
      (kept.student === undefined || kept.student === null || typeof kept.student === 'string');
    if (valid) return kept;
    sessionStorage.removeItem(keptKey());
    page.say(texts.keptDropped);
    return null;
  }

  // Keep text, the session so far, with the picture and the student's name for this lesson in
  // this tab; a line when the storage is full or the session too large to keep (once, until
  // a session is kept again). Whether it was kept.
  let keptFailed = false;
  function keepSession(text) {
    const entry = JSON.stringify({ text, picture: canvas.toDataURL('image/png'), student: page.studentName() });
    try {
      if (entry.length > largestKept) throw new Error('too large');
      sessionStorage.setItem(keptKey(), entry);
      keptFailed = false;
    } catch (error) {
      if (!keptFailed) page.say(texts.keptNotStored);
      keptFailed = true;
    }
    return !keptFailed;
  }

  // Start again: the kept session and the student's name are forgotten.
  function forgetWork() {
    sessionStorage.removeItem(keptKey());
    page.forgetStudent();
  }

  // A new lesson opened in this tab: the sessions kept for every lesson of the tab and the
  // student's name are forgotten, so nothing of the pupil before is offered to the next.
  function forgetTab() {
    for (const key of Object.keys(sessionStorage)) if (key.startsWith(keptPrefix)) sessionStorage.removeItem(key);
    page.forgetStudent();
  }

  // The session kept for this lesson, offered with its picture: the promise of the script
  // chosen (the kept session, or start, the lesson's own start script); null when none is kept.
  function offerKept(start) {
    const kept = readKept();
    if (kept === null) return null;
    if (kept.picture) {
      const picture = new Image();
      picture.onload = () => {
        canvas.width = picture.width;
        canvas.height = picture.height;
        canvas.getContext('2d').drawImage(picture, 0, 0);
      };
      picture.src = kept.picture;
    }
    // Offered when the page opens (a reload, a language switch, a tab restored): the
    // program has not ended, its work was kept.
    page.say(texts.keptWork);
    return new Promise((resolve) => {
      const choose = (script, again) => () => {
        if (again) forgetWork();
        page.say('');
        resolve(script);
      };
      const label = kept.student ? texts.continueWorkOf(kept.student) : texts.continueLesson;
      page.offerInStatus(label, choose(lesson(texts.keptSession, kept.text), false)).focus();
      page.offerInStatus(texts.startAgain, choose(start && lesson(start.name, start.text), true));
    });
  }

  // Work of the user's since the page started: a key, a click, a switch or an edit
  // (page.js says each). unsaved: neither handed in nor saved since; ended: the program has
  // ended (Exit), which kept the session already.
  const work = { done: false, unsaved: false, ended: false };
  // The running session is kept a while after the user's input too, so that a tab that
  // crashed offers it when it is loaded again (no pagehide comes then).
  const keepingDelayMs = 2000;
  let keeping = null;
  function keepRunning() {
    keeping = null;
    if (!page.programRunning || work.ended || !work.done || ownLeaving === 'done') return;
    const text = readRecording();
    if (text !== null) keepSession(text);
  }
  window.addEventListener('efield:input', () => {
    work.done = true;
    work.unsaved = true;
    keeping ??= setTimeout(keepRunning, keepingDelayMs);
  });
  page.workKept = () => { work.unsaved = false; };
  // The page leaves by a way of its own (set as it goes): 'keep' for its language switch,
  // which keeps the running session to be offered again; 'done' for one that has dealt with
  // the session already (Continue, Start again, a new lesson, Record). Neither asks.
  let ownLeaving = null;
  document.getElementById('languages')?.addEventListener('click', (event) => {
    if (event.target.closest('a[href]')) ownLeaving = 'keep';
  });

  // Leaving the page (a reload, a language switch, a crash's restore) keeps the running
  // session as an Exit does; leaving with work neither handed in nor saved is asked first
  // (a tab closed loses what it kept).
  window.addEventListener('pagehide', keepRunning);
  window.addEventListener('beforeunload', (event) => {
    if (!page.programRunning || !work.unsaved || ownLeaving !== null) return;
    event.preventDefault();
    event.returnValue = texts.unsavedWork;
  });
  // The page left for the browser's page cache comes back as it was: its own way of leaving
  // is over.
  window.addEventListener('pageshow', () => { ownLeaving = null; });

  // The lesson's own text (null on the plain page). When the start script is a session that
  // continues it (Continue), the program is given it too: its desk takes the lesson's charges
  // from the lesson's events, as the teacher's grader does, not from the student's session.
  let lessonText = null;
  page.lessonText = () => (lessonText !== null && lessonText !== page.startScriptText() ? lessonText : null);

  // --- The start script ----------------------------------------------------------------

  // A stored { name, text, mark } of session storage, or null (none, or not one).
  function readStored(key) {
    try {
      const stored = JSON.parse(sessionStorage.getItem(key));
      return stored && typeof stored.name === 'string' && typeof stored.text === 'string' ? stored : null;
    } catch (error) {
      return null;
    }
  }

  // The lesson's own start script: the session of the link, the script named by ?script=
  // (a file of the page's own site), the lesson this tab opened from a file, or null.
  async function findLesson() {
    const fragment = location.hash.slice(1);
    if (fragment !== '') return { name: texts.linkSession, text: await readLink(fragment) };
    const scriptName = new URLSearchParams(location.search).get('script');
    if (scriptName === null) return readStored(tabLessonKey);
    const address = ownAddress(scriptName);
    if (!address) throw new Error(texts.scriptNotOwn(scriptName));
    // A redirection could lead off the site: it is refused.
    const response = await fetch(address, { redirect: 'error' }).catch((error) => ({ ok: false, statusText: error.message }));
    if (!response.ok) throw new Error(texts.scriptNotLoaded(scriptName, `${response.status || ''} ${response.statusText}`.trim()));
    return { name: scriptName, text: new TextDecoder().decode(await readLimited(response.body, scriptName)) };
  }

  // A session opened before the restart (Continue after Exit) plays at once; else the
  // session kept for the lesson in this tab is offered, or the lesson's start script plays.
  // Each plays as a session: its snap lines download nothing.
  page.findStartScript = async () => {
    const opened = readStored(openedKey);
    sessionStorage.removeItem(openedKey);
    if (opened !== null) {
      lessonMark = typeof opened.mark === 'string' ? opened.mark : markOf(opened.text);
      lessonText = typeof opened.lesson === 'string' ? opened.lesson : null;
      return lesson(opened.name, opened.text);
    }
    const start = await findLesson();
    lessonMark = start === null ? 'plain' : markOf(start.text);
    lessonText = start === null ? null : start.text;
    return offerKept(start) ?? (start && lesson(start.name, start.text));
  };

  // A session opened from a file or a link, played at the pace it was saved with (as fast
  // as possible when it names none); the user's own choice of pace comes back with the
  // next session of their own.
  function lesson(name, text) {
    const paced = paceMark.exec(text);
    page.usePace(paced ? Number(paced[1]) : 0);
    return { name, text };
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

  // The program ended with Exit: keep the session before it, with the picture, for this
  // lesson in this tab until the user starts again, and offer to go on from where it stood.
  window.addEventListener('efield:ended', () => {
    work.ended = true;
    const recorded = readRecording();
    const text = recorded === null ? null : withoutLastClick(recorded);
    keptFailed = false;  // the line is said at Exit whatever was said before
    // Storage full: no offer to go on, which could not be kept over the restart; the line says so.
    if (text !== null && keepSession(text)) {
      const student = page.studentName();
      const label = student ? texts.continueWorkOf(student) : texts.continueLesson;
      page.offerInStatus(label, () => {
        try {
          restart({ name: texts.endedSession, text, mark: lessonMark, lesson: lessonText });
        } catch (error) {
          page.say(texts.keptNotStored);
        }
      }).focus();
    }
    page.offerInStatus(texts.startAgain, () => {
      forgetWork();
      ownLeaving = 'done';
      location.reload();  // a link's session plays again; the same address would only move to its fragment
    });
  });

  // Another fragment in the address of this page: start afresh with its session, once it is
  // read and checked; a link that holds none leaves the program as it is, and the address
  // as it was.
  window.addEventListener('hashchange', async (event) => {
    const fragment = location.hash.slice(1);
    try {
      if (fragment !== '') checkSession(texts.linkSession, new TextEncoder().encode(await readLink(fragment)));
    } catch (error) {
      history.replaceState(null, '', event.oldURL);
      page.say(error.message);
      return;
    }
    forgetTab();  // a new lesson asks the name afresh
    ownLeaving = 'done';
    location.reload();
  });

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
    ownLeaving = 'done';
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
      page.workKept();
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

  // Open a session file: read and checked whole first, so that a file that is no session
  // leaves the program and its screen as they are and says so in one line.
  async function openFile(file) {
    if (file.size > largestSession) {
      page.say(texts.fileTooLarge(file.name, largestSession >> 20));
      return;
    }
    let text;
    try {
      const bytes = await readLimited(file.stream(), file.name).catch(() => {
        throw new Error(texts.fileNotRead(file.name));
      });
      text = checkSession(file.name, bytes);
    } catch (error) {
      page.say(error.message);
      return;
    }
    try {
      // A new lesson: nothing kept of the one before, and the name asked afresh.
      forgetTab();
      sessionStorage.setItem(tabLessonKey, JSON.stringify({ name: file.name, text }));
      restart({ name: file.name, text });
    } catch (error) {
      page.say(texts.fileTooLargeHere(file.name));
    }
  }

  openButton.addEventListener('click', () => fileInput.click());
  fileInput.addEventListener('change', () => {
    const file = fileInput.files[0];
    fileInput.value = '';  // the same file picked again is opened again
    if (file) openFile(file);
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
