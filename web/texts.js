// The page's own texts in each language of the program, and the language the page speaks:
// the one its address names (?lang=ru or ?lang=en), else Russian, as the program without
// --lang. The program on the canvas speaks the same language (the web host asks for
// efieldTexts.language). Elements with a data-text attribute get the text of that name;
// the switch in #languages reloads the page in another language, keeping the rest of its
// address.
'use strict';

(function () {
  const tables = {
    ru: {
      savePicture: 'Сохранить картинку',
      saveSvg: 'SVG',
      views: 'Виды:',
      viewArrows: 'стрелки (F5)',
      viewMap: 'карта потенциала (F6)',
      viewZeros: 'нули поля (F7)',
      loading: 'Загрузка…',
      mustBeServed: 'Открытая из файла, страница не может запустить программу: её папку нужно отдать веб-сервером, ' +
        'например «python3 -m http.server -d build/web» (или «make serve»), и открыть http://127.0.0.1:8000/.',
      ended: 'Программа завершена. ',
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
      pace: 'Темп',
      paceFastest: 'как можно быстрее',
      paceSteps: (steps) => `${steps} шагов в секунду`,
      nothingRecorded: 'Пока ничего не записано.',
      linkCopied: (length) => `Ссылка скопирована (${length} знаков): она открывает этот сеанс.`,
      linkInField: (length) => `Ссылка в поле рядом (${length} знаков): скопируйте её оттуда.`,
      linkTooLong: (length, longest) => `Этому сеансу нужна ссылка в ${length} знаков, а браузер открывает не ` +
        `длиннее ${longest}: сохраните сеанс в файл.`,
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
      savePicture: 'Save picture',
      saveSvg: 'SVG',
      views: 'Views:',
      viewArrows: 'arrows (F5)',
      viewMap: 'potential map (F6)',
      viewZeros: 'zero points (F7)',
      loading: 'Loading…',
      mustBeServed: 'Opened from a file, the page cannot start the program: serve its folder with a web server, ' +
        'for example "python3 -m http.server -d build/web" (or "make serve"), and open http://127.0.0.1:8000/.',
      ended: 'The program has ended. ',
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
      pace: 'Pace',
      paceFastest: 'as fast as it goes',
      paceSteps: (steps) => `${steps} steps a second`,
      nothingRecorded: 'Nothing is recorded yet.',
      linkCopied: (length) => `Link copied (${length} characters): it opens this session.`,
      linkInField: (length) => `The link is in the field beside (${length} characters): copy it from there.`,
      linkTooLong: (length, longest) => `This session needs a link of ${length} characters, and a browser opens ` +
        `none longer than ${longest}: save the session as a file.`,
      linkDamaged: 'This link is damaged: it holds no session of efield.',
      linkSession: 'The session of this link',
      cannotPlay: (name, why) => `${name} cannot be played: ${why}`,
      scriptNotLoaded: (name, why) => `Cannot load ${name}: ${why}`,
      scriptNotOwn: (name) => `${name} is no file of this site: the page's address plays only a script of its own site.`,
      sessionTooLarge: (name, megabytes) => `${name} cannot be played: larger than ${megabytes} MB, too large for a script`,
      fileTooLarge: (name, megabytes) => `${name} is larger than ${megabytes} MB: it is no session.`,
      fileTooLargeHere: (name) => `${name} is too large to be opened in this page.`,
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
  const language = Object.hasOwn(tables, asked) ? asked : 'ru';

  // The address of this page in another language.
  function addressIn(other) {
    const address = new URL(location.href);
    address.searchParams.set('lang', other);
    return address.href;
  }

  function showTexts() {
    document.documentElement.lang = language;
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
