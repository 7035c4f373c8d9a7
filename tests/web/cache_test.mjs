// The page's offline copy is always one version. The site is served with ordinary cache
// headers, so that the browser's HTTP cache keeps the files of the first visit; then a new
// version is put on the server (page.js changed, and its service worker with it): the
// worker's cache holds the new page.js, never the one of the HTTP cache. Then the server is
// caught half-way through an update (a worker that names a page.js the server does not
// have yet): that version is not installed, and the one before stays, whole.
//
//   node cache_test.mjs --page DIR --efield PROGRAM [--chromium PATH] [--work DIR]
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { check, runTest, serve, waitForProgram, waitMs } from './harness.mjs';

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// A new version of the site in folder: page.js with text added, and the service worker
// naming its digest under a new version name; pageText is what page.js holds then, workerDigest
// the digest the worker names for it (by default the digest of pageText).
function newVersion(folder, version, pageText, workerDigest = sha256(pageText)) {
  const workerPath = path.join(folder, 'sw.js');
  const worker = fs.readFileSync(workerPath, 'utf8')
    .replace(/const cacheName = 'efield-[^']*';/, `const cacheName = 'efield-test-${version}';`)
    .replace(/\['page\.js', '[0-9a-f]{64}'\]/, `['page.js', '${workerDigest}']`);
  fs.writeFileSync(path.join(folder, 'page.js'), pageText);
  fs.writeFileSync(workerPath, worker);
}

// The names of the page's caches, and page.js as the cache of name holds it.
const cacheNames = (page) => page.evaluate(() => caches.keys());
const keptPage = (page, name) => page.evaluate(async (cache) => (await (await caches.open(cache)).match('page.js')).text(), name);

// The registration's update looked for, and its new worker (if the server has one) gone to
// its end: installed and in use, or given up.
function updateWorker(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    const worker = registration.installing || registration.waiting;
    if (!worker) return 'no new worker';
    await new Promise((resolve) => {
      const settled = () => worker.state === 'activated' || worker.state === 'redundant';
      if (settled()) resolve();
      worker.addEventListener('statechange', () => settled() && resolve());
    });
    return worker.state;
  });
}

runTest('page cache test', async (options, browser) => {
  const site = path.join(options.work, 'site');
  fs.rmSync(site, { recursive: true, force: true });
  fs.cpSync(options.page, site, { recursive: true });
  const { server, url } = await serve(site, {}, '/', { 'cache-control': 'max-age=86400' });
  const context = await browser.newContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  await page.goto(url, { timeout: waitMs });
  await waitForProgram(page, 'the first visit');
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: waitMs });
  const first = fs.readFileSync(path.join(site, 'page.js'), 'utf8');

  const second = `${first}\n// the second version\n`;
  newVersion(site, 2, second);
  let state = await updateWorker(page);
  check(state === 'activated', `the second version's worker is ${state}`);
  let names = await cacheNames(page);
  check(names.length === 1 && names[0] === 'efield-test-2', `after the second version the caches are ${names.join(', ')}`);
  check(await keptPage(page, 'efield-test-2') === second,
    "the second version's cache holds another page.js than the server's (the first visit's, from the HTTP cache)");

  // The worker of a third version on the server, its page.js not yet.
  newVersion(site, 3, second, sha256(`${first}\n// the third version\n`));
  state = await updateWorker(page);
  check(state === 'redundant', `the worker of a version whose page.js the server does not have is ${state}`);
  names = await cacheNames(page);
  check(names.length === 1 && names[0] === 'efield-test-2', `after the half-updated server the caches are ${names.join(', ')}`);
  check(await keptPage(page, 'efield-test-2') === second, "the second version's page.js is not kept whole");
  await page.reload({ timeout: waitMs });
  await waitForProgram(page, 'reloaded on the second version');
  check(errors.length === 0, errors.join('\n'));
  console.log('a new version fills its cache past the HTTP cache, and one the server gives only half of is not installed');
  await context.close();
  server.close();
});
