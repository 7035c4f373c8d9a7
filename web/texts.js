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
      loading: 'Загрузка…',
      ended: 'Программа завершена. ',
      endedWithStatus: (status) => `Программа завершена (код ${status}). `,
      startAgain: 'Начать заново',
      cannotRun: (why) => `Не удаётся запустить: ${why}`,
      programNotLoaded: 'efield.js не загружается',
      programStopped: (what) => `программа остановилась (${what})`,
      languageSwitch: 'Язык:',
    },
    en: {
      savePicture: 'Save picture',
      loading: 'Loading…',
      ended: 'The program has ended. ',
      endedWithStatus: (status) => `The program has ended (status ${status}). `,
      startAgain: 'Start again',
      cannotRun: (why) => `Cannot run: ${why}`,
      programNotLoaded: 'efield.js could not be loaded',
      programStopped: (what) => `the program stopped (${what})`,
      languageSwitch: 'Language:',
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
