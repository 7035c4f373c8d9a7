// The page's own texts in each language of the program, and the language the page speaks:
// the one its address names (?lang=ru or ?lang=en), else the first of the browser's
// languages that it speaks ("en-GB" is English), else Russian, as the program without
// --lang takes the locale's. The program on the canvas speaks the same language (the page backend asks for
// efieldTexts.language). Elements with a data-text attribute get the text of that name,
// those with data-label it as their name for screen readers;
// the switch in #languages reloads the page in another language, keeping the rest of its
// address.
'use strict';

(function () {
  // A Russian count with the noun's form for it: 1 шаг, 2 шага, 5 шагов, 21 шаг, 343 знака.
  function russianCount(count, one, few, many) {
    const tens = count % 100, last = count % 10;
    if (tens >= 11 && tens <= 14) return many;
    return last === 1 ? one : last >= 2 && last <= 4 ? few : many;
  }
  const signs = (count) => `${count} ${russianCount(count, 'знак', 'знака', 'знаков')}`;
  // A charge's typed value with its sign: +50, -5.
  const signed = (value) => (value > 0 ? `+${value}` : `${value}`);

  const tables = {
    ru: {
      title: 'efield: линии напряжённости и эквипотенциальные поверхности электрического поля зарядов',
      screenName: 'Экран программы',
      screenDescription: 'Поле точечных зарядов: меню сверху, под ним сетка, на которой ставят заряды. ' +
        'Клавиши идут программе, пока экран в фокусе; Tab переходит к кнопкам страницы.',
      continueLesson: 'Продолжить',
      continueWorkOf: (name) => `Продолжить работу: ${name}`,
      endedSession: 'Сеанс до выхода',
      keptSession: 'Сеанс, сохранённый страницей',
      keptNotStored: 'Сеанс не сохранён: хранилище браузера заполнено.',
      keptDropped: 'Сохранённый сеанс испорчен и удалён.',
      unsavedWork: 'Работа не сдана и не сохранена.',
      pointerKeys: 'Указатель с клавиш',
      pointerKeysHint: 'Стрелки двигают указатель на пиксель, с Shift на шаг сетки; Enter или пробел — щелчок.',
      saidScreen: (lines, labels) => (lines ? `${lines} ` : '') + `Кнопки: ${labels}.`,
      saidPointer: (x, y) => `Указатель: x ${x}, y ${y}`,
      said: {
        charge: (value, x, y) => `Заряд ${value} в точке x ${x}, y ${y}.`,
        removed: (count) => `Заряд не поставлен; зарядов: ${count}.`,
        fieldLines: (count) => `Линии напряжённости ${count} ${russianCount(count, 'заряда', 'зарядов', 'зарядов')} построены.`,
        equipotential: (potential) => `Эквипотенциаль φ = ${potential} построена.`,
        moved: (value, x, y) => `Заряд ${signed(value)} перенесён в точку (${x}, ${y}).`,
        valued: (value, x, y) => `Заряд в точке (${x}, ${y}) теперь ${signed(value)}.`,
        chargeRemoved: (count) => `Заряд убран; зарядов: ${count}.`,
        undone: (count) => `Отменено; зарядов: ${count}.`,
        redone: (count) => `Повторено; зарядов: ${count}.`,
      },
      savePicture: 'Сохранить картинку',
      saveSvg: 'SVG',
      views: 'Виды:',
      // Each view of the program by its name (the switch adds its key).
      viewNames: {
        arrows: 'стрелки', map: 'карта потенциала', zeros: 'нули поля', lines: 'линии вживую', voltmeter: 'вольтметр',
        ruler: 'линейка',
      },
      moving: 'двигать (F4)',
      undo: 'Отменить (Ctrl+Z)',
      redo: 'Повторить (Ctrl+Y)',
      testCharge: 'Пробный заряд q',
      testMass: 'масса m',
      testVelocityX: 'скорость vx',
      testVelocityY: 'vy (px за такт)',
      launch: 'Отпустить в A (F10)',
      loading: 'Загрузка…',
      mustBeServed: 'Открытая из файла, страница не может запустить программу: её папку нужно отдать веб-сервером, ' +
        'например «python3 -m http.server -d build/web» (или «make serve»), и открыть http://127.0.0.1:8000/.',
      ended: 'Программа завершена. ',
      keptWork: 'В этой вкладке сохранена работа. ',
      endedWithStatus: (status) => `Программа завершена (код ${status}). `,
      startAgain: 'Начать заново',
      cannotRun: (why) => `Не удаётся запустить: ${why}`,
      programNotLoaded: 'efield.js не загружается',
      oneThread: 'efield: страница не изолирована от других сайтов (cross-origin isolated), поэтому силовые линии строятся в одном потоке',
      programStopped: (what) => `программа остановилась (${what})`,
      languageSwitch: 'Язык:',
      keypad: 'Клавиши',
      enterKey: 'Ввод',
      spaceKey: 'Пробел',
      record: 'Запись',
      recordHint: 'Записывать ввод с начала работы программы, чтобы сохранить сеанс или поделиться им по ссылке. ' +
        'Включение запускает программу заново.',
      saveSession: 'Сохранить сеанс',
      openSession: 'Открыть сеанс',
      copyLink: 'Копировать ссылку',
      linkField: 'Ссылка на сеанс',
      pace: 'Темп',
      paceFastest: 'как можно быстрее',
      paceSteps: (steps) => `${steps} ${russianCount(steps, 'шаг', 'шага', 'шагов')} в секунду`,
      nothingRecorded: 'Пока ничего не записано.',
      linkCopied: (length) => `Ссылка скопирована (${signs(length)}): она открывает этот сеанс.`,
      linkInField: (length) => `Ссылка в поле рядом (${signs(length)}): скопируйте её оттуда.`,
      linkTooLong: (length, longest) => `Этому сеансу нужна ссылка в ${signs(length)}, а браузер открывает не ` +
        `длиннее ${signs(longest)}: сохраните сеанс в файл.`,
      linkDamaged: 'Ссылка повреждена: в ней нет сеанса efield.',
      linkSession: 'Сеанс из ссылки',
      // why, the script reader's words, are English; the line and its text say it here.
      cannotPlay: (name, why, line, shown) => (line > 0 ? `${name} не воспроизводится: ошибка в строке ${line} («${shown}»).`
        : `${name} не воспроизводится: это не сеанс efield.`),
      scriptNotLoaded: (name, why) => `Не удаётся загрузить ${name}: ${why}`,
      scriptNotOwn: (name) => `${name} — не файл этого сайта: по адресу страницы воспроизводится только сценарий ` +
        'с её собственного сайта.',
      sessionTooLarge: (name, megabytes) => `${name} не воспроизводится: больше ${megabytes} МБ, слишком велик для сценария.`,
      fileTooLarge: (name, megabytes) => `${name} больше ${megabytes} МБ: это не сеанс.`,
      fileTooLargeHere: (name) => `${name} слишком велик, чтобы открыть его на этой странице.`,
      fileNotRead: (name) => `Не удаётся прочитать ${name}.`,
      fullScreen: 'Во весь экран',
      checkTask: 'Проверить',
      handIn: 'Сдать работу',
      studentName: 'Имя и фамилия:',
      handInNow: 'Сдать',
      handedIn: (file) => `Работа сохранена в ${file}: отдайте этот файл учителю.`,
    },
    en: {
      title: 'efield: field lines and equipotential surfaces of point charges',
      screenName: "The program's screen",
      screenDescription: 'The field of point charges: the menu at the top, under it the grid on which charges are placed. ' +
        'Keys go to the program while the screen has the focus; Tab moves on to the buttons of the page.',
      continueLesson: 'Continue',
      continueWorkOf: (name) => `Continue the work of ${name}`,
      endedSession: 'The session before Exit',
      keptSession: 'The session the page kept',
      keptNotStored: "The session is not kept: the browser's storage is full.",
      keptDropped: 'The kept session was damaged and is dropped.',
      unsavedWork: 'The work is neither handed in nor saved.',
      pointerKeys: 'Pointer keys',
      pointerKeysHint: 'The arrows move the pointer by a pixel, with Shift by a grid step; Enter or Space clicks.',
      saidScreen: (lines, labels) => (lines ? `${lines} ` : '') + `Buttons: ${labels}.`,
      saidPointer: (x, y) => `Pointer at x ${x}, y ${y}`,
      said: {
        charge: (value, x, y) => `Charge ${value} placed at x ${x}, y ${y}.`,
        removed: (count) => `No charge placed; ${count} ${count === 1 ? 'charge' : 'charges'} on the screen.`,
        fieldLines: (count) => `Field lines of ${count} ${count === 1 ? 'charge' : 'charges'} drawn.`,
        equipotential: (potential) => `Equipotential line φ = ${potential} drawn.`,
        moved: (value, x, y) => `Charge ${signed(value)} moved to (${x}, ${y}).`,
        valued: (value, x, y) => `The charge at (${x}, ${y}) is ${signed(value)} now.`,
        chargeRemoved: (count) => `Charge removed; ${count} ${count === 1 ? 'charge' : 'charges'} on the screen.`,
        undone: (count) => `Undone; ${count} ${count === 1 ? 'charge' : 'charges'} on the screen.`,
        redone: (count) => `Redone; ${count} ${count === 1 ? 'charge' : 'charges'} on the screen.`,
      },
      savePicture: 'Save picture',
      saveSvg: 'SVG',
      views: 'Views:',
      viewNames: {
        arrows: 'arrows', map: 'potential map', zeros: 'zero points', lines: 'live field lines', voltmeter: 'voltmeter',
        ruler: 'ruler',
      },
      moving: 'move (F4)',
      undo: 'Undo (Ctrl+Z)',
      redo: 'Redo (Ctrl+Y)',
      testCharge: 'Test charge q',
      testMass: 'mass m',
      testVelocityX: 'velocity vx',
      testVelocityY: 'vy (px per tick)',
      launch: 'Release at A (F10)',
      loading: 'Loading…',
      mustBeServed: 'Opened from a file, the page cannot start the program: serve its folder with a web server, ' +
        'for example "python3 -m http.server -d build/web" (or "make serve"), and open http://127.0.0.1:8000/.',
      ended: 'The program has ended. ',
      keptWork: 'Work was kept in this tab. ',
      endedWithStatus: (status) => `The program has ended (status ${status}). `,
      startAgain: 'Start again',
      cannotRun: (why) => `Cannot run: ${why}`,
      programNotLoaded: 'efield.js could not be loaded',
      oneThread: 'efield: the page is not cross-origin isolated, so field lines are traced on one thread',
      programStopped: (what) => `the program stopped (${what})`,
      languageSwitch: 'Language:',
      keypad: 'Keypad',
      enterKey: 'Enter',
      spaceKey: 'Space',
      record: 'Record',
      recordHint: "Keep the input from the program's start, to save the session or share it as a link. " +
        'Switching it on starts the program again.',
      saveSession: 'Save session',
      openSession: 'Open session',
      copyLink: 'Copy link',
      linkField: 'Link to the session',
      pace: 'Pace',
      paceFastest: 'as fast as possible',
      paceSteps: (steps) => `${steps} ${steps === 1 ? 'step' : 'steps'} a second`,
      nothingRecorded: 'Nothing is recorded yet.',
      linkCopied: (length) => `Link copied (${length} characters): it opens this session.`,
      linkInField: (length) => `The link is in the field beside (${length} characters): copy it from there.`,
      linkTooLong: (length, longest) => `This session needs a link of ${length} characters, and a browser opens ` +
        `none longer than ${longest}: save the session as a file.`,
      linkDamaged: 'This link is damaged: it is not an efield session.',
      linkSession: 'The session of this link',
      cannotPlay: (name, why) => `${name} cannot be played: ${why}`,
      scriptNotLoaded: (name, why) => `Cannot load ${name}: ${why}`,
      scriptNotOwn: (name) => `${name} is not a file of this site: the page's address plays only scripts of its own site.`,
      sessionTooLarge: (name, megabytes) => `${name} cannot be played: larger than ${megabytes} MB, too large for a script`,
      fileTooLarge: (name, megabytes) => `${name} is larger than ${megabytes} MB: it is not an efield session.`,
      fileTooLargeHere: (name) => `${name} is too large to open on this page.`,
      fileNotRead: (name) => `${name} cannot be read.`,
      fullScreen: 'Full screen',
      checkTask: 'Check',
      handIn: 'Hand in',
      studentName: 'Your name:',
      handInNow: 'Hand in',
      handedIn: (file) => `The work is saved as ${file}: give this file to the teacher.`,
    },
  };
  // Each language under its own name, as the switch offers it.
  const ownNames = { ru: 'Русский', en: 'English' };

  const asked = new URLSearchParams(location.search).get('lang');
  const spoken = (name) => Object.hasOwn(tables, name);
  const browsers = navigator.languages.map((tag) => tag.split('-')[0].toLowerCase()).find(spoken);
  const language = spoken(asked) ? asked : browsers || 'ru';

  // The address of this page in another language.
  function addressIn(other) {
    const address = new URL(location.href);
    address.searchParams.set('lang', other);
    return address.href;
  }

  function showTexts() {
    document.documentElement.lang = language;
    document.title = tables[language].title;
    for (const element of document.querySelectorAll('[data-label]')) {
      element.setAttribute('aria-label', tables[language][element.dataset.label]);
    }
    const screen = document.getElementById('screen');
    screen.setAttribute('aria-label', tables[language].screenName);
    document.getElementById('screen-description').textContent = tables[language].screenDescription;
    for (const element of document.querySelectorAll('[data-text]')) {
      element.textContent = tables[language][element.dataset.text];
    }
    const languages = document.getElementById('languages');
    if (!languages) return;
    languages.textContent = `${tables[language].languageSwitch} `;
    for (const other of Object.keys(tables)) {
      const choice = document.createElement(other === language ? 'b' : 'a');
      choice.textContent = ownNames[other];
      choice.lang = other;
      if (other !== language) choice.href = addressIn(other);
      languages.append(choice, ' ');
    }
  }

  window.efieldTexts = {
    language,                  // the name of the language the page speaks: 'ru' or 'en'
    text: tables[language],    // its texts by name; a function for a text with a value in it
    addressIn,
  };
  showTexts();
})();
