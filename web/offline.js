// The page keeps working without a network once it has been opened: the service worker
// (sw.js) keeps every file of the site.
'use strict';

if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('sw.js').catch((error) => console.warn(`no offline copy: ${error.message}`));
}
