// The page keeps working without a network once it has been opened: the service worker
// (sw.js) keeps every file of the site, and serves them with the headers that make the page
// cross-origin isolated, which the program's build with threads needs. On the first visit
// no worker serves the page yet, so as soon as the new one does (it claims the page once it
// has kept the files), the page reloads once, before its program has started, and the first
// visit runs on every thread too. efieldOffline.settled resolves once the page may start
// its program: at once where it is isolated already, where no worker can serve it (plain
// http, a browser without them) or where one serves it without isolating it; else when the
// new worker fails to install or is active without serving the page, or when it has not
// come to serve the page within waitMs (a slow network, a browser that keeps the worker
// from installing): the page then starts on one thread and no longer reloads.
'use strict';

window.efieldOffline = (() => {
  const now = { settled: Promise.resolve() };
  if (!('serviceWorker' in navigator)) return now;
  const registered = navigator.serviceWorker.register('sw.js');
  registered.catch((error) => console.warn(`no offline copy: ${error.message}`));
  // Reloaded once already in this tab: no second time, whatever came of it.
  const reloaded = 'efield.reloadedToIsolate';
  if (window.crossOriginIsolated || navigator.serviceWorker.controller || sessionStorage.getItem(reloaded)) return now;
  const waitMs = 15000;
  const settled = new Promise((resolve) => {
    let started = false;
    const start = () => {
      started = true;
      resolve();
    };
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (started) return;
      sessionStorage.setItem(reloaded, 'yes');
      location.reload();
    });
    setTimeout(start, waitMs);
    registered.then((registration) => {
      const coming = registration && (registration.installing || registration.waiting);
      // A worker that is active already but does not serve this page (opened past it, as a
      // forced reload does) claims nothing more: the page starts as it is.
      if (!coming) {
        start();
        return;
      }
      coming.addEventListener('statechange', () => {
        if (coming.state === 'redundant') start();
        // Active, it has claimed the page by now; a page it did not claim starts as it is.
        if (coming.state === 'activated') setTimeout(() => navigator.serviceWorker.controller || start(), 1000);
      });
    }, start);
  });
  return { settled };
})();
