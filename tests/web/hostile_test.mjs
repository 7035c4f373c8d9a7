// Hostile links and addresses in Debian's chromium: the page reads every script of the
// table that the program's own test reads (tests/session/hostile_scripts.txt) as the
// program does, refusing with the program's message or playing; a link holding a
// decompression bomb is refused as too large as soon as its session passes the largest
// script, quickly and without inflating the rest; ?script= plays only a file of the page's
// own site, never a data: address or another site, and its snap lines download nothing.
//
//   node hostile_test.mjs --page DIR --efield PROGRAM [--chromium PATH] [--work DIR]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { check, here, runTest, serve, waitForProgram, waitMs } from './harness.mjs';

// The cases of the shared table: { name, answer, text } (its head says how they are written).
function readHostileScripts() {
  const table = fs.readFileSync(path.join(here, '..', 'session', 'hostile_scripts.txt'), 'latin1');
  const escapes = { n: '\n', r: '\r', t: '\t', 0: '\0', '\\': '\\' };
  const unescape = (text) => text.replace(/\\(.)/g, (whole, code) => escapes[code] ?? code);
  return table.split('\n').filter((line) => line !== '' && !line.startsWith('#')).map((line) => {
    const [name, answer, ...parts] = line.split(' | ');
    const text = parts.map((part) => {
      const repeated = /^(\d+)\*(.*)$/s.exec(part);
      return repeated ? unescape(repeated[2]).repeat(Number(repeated[1])) : unescape(part);
    }).join('');
    return { name, answer, text };
  });
}

// A fresh English page at url, once the program has read its start script (or gone
// without one); what its status line says then. Downloads and errors are collected.
async function openAndRead(browser, url, events) {
  const context = await browser.newContext({ acceptDownloads: true });
  const page = await context.newPage();
  page.on('pageerror', (error) => events.errors.push(`page error: ${error.message}`));
  page.on('download', (download) => events.downloads.push(download.suggestedFilename()));
  await page.goto(url, { timeout: waitMs }).catch((error) => {
    throw new Error(`${url.slice(0, 60)}…: ${error.message.slice(0, 200)}`);
  });
  await page.waitForFunction(() => window.Module && window.Module.calledRun, null, { timeout: waitMs });
  const status = await page.evaluate(() => document.getElementById('status').textContent);
  return { page, context, status };
}

const linkOf = (base, bytes) => `${base}?lang=en#s=${zlib.deflateRawSync(bytes, { level: 9 }).toString('base64url')}`;
const cannotPlay = (name, why) => `${name} cannot be played: ${why}`;

async function testSharedTable(browser, url) {
  const cases = readHostileScripts();
  for (const c of cases) {
    const events = { errors: [], downloads: [] };
    const { context, status } = await openAndRead(browser, linkOf(url, Buffer.from(c.text, 'latin1')), events);
    const expected = c.answer === 'plays' ? '' : cannotPlay('The session of this link', c.answer);
    check(status === expected, `${c.name}: the page says "${status}", not "${expected}" as the program does`);
    check(events.errors.length === 0, `${c.name}: ${events.errors.join('\n')}`);
    await context.close();
  }
  console.log(`the ${cases.length} hostile scripts of the shared table get the program's answers in the page`);
}

// A link of 1.9 million characters whose session inflates to 1.4 GiB: refused as too large
// once 64 MB are out, within a few seconds of the page's, the page's memory far below the gigabyte.
async function testBomb(browser, url, bombMebibytes) {
  const deflater = zlib.createDeflateRaw({ level: 9 });
  const pieces = [];
  deflater.on('data', (piece) => pieces.push(piece));
  const done = new Promise((resolve) => deflater.on('end', resolve));
  const line = Buffer.from(`#${'x'.repeat((1 << 20) - 2)}\n`);  // a comment line of a MiB
  for (let mebibytes = 0; mebibytes < bombMebibytes; ++mebibytes) deflater.write(line);
  deflater.end();
  await done;
  const link = `${url}?lang=en#s=${Buffer.concat(pieces).toString('base64url')}`;
  const events = { errors: [], downloads: [] };
  const start = Date.now();
  const { page, context, status } = await openAndRead(browser, link, events);
  const ms = Date.now() - start;
  // What the page itself took, from its document being read to the program's start: the
  // browser's own handling of an address of two million characters (several seconds before
  // a blank page with that address is read, in Debian's chromium) is not the page's.
  const pageMs = await page.evaluate(() => performance.now() - performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const heap = (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'JSHeapTotalSize').value;
  const expected = cannotPlay('The session of this link', 'larger than 64 MB, too large for a script');
  check(status === expected, `the bomb of a ${link.length}-character link: the page says "${status}", not "${expected}"`);
  check(pageMs < 10000, `the bomb took the page ${Math.round(pageMs)} ms to refuse`);
  check(heap < 512 << 20, `after the bomb the page's script heap holds ${heap >> 20} MiB`);
  await waitForProgram(page, 'after the bomb');
  check(events.errors.length === 0, events.errors.join('\n'));
  await context.close();
  console.log(`a ${link.length}-character link of ${bombMebibytes} MiB is refused as too large in ${Math.round(pageMs)} ms of the page's (${ms} ms with the browser's opening of the address), the script heap at ` +
    `${heap >> 20} MiB`);
}

// ?script= takes a file of the page's own site only, and plays it as a link plays.
async function testAddressScripts(browser, folder) {
  const { server, url } = await serve(folder, { 'start.txt': 'key Space\nsnap run.exe\nsnap index.html\n' });
  const { server: otherServer, url: otherUrl } = await serve(folder, { 'start.txt': 'key Space\nsnap a.desktop\n' });
  const refused = [
    ['data:text/plain,key%20Space%0Asnap%20run.exe', 'a data: address'],
    [`${otherUrl}start.txt`, 'another site'],
    ['//127.0.0.2/start.txt', 'another host of the same scheme'],
    ['blob:' + url + 'x', 'a blob: address'],
  ];
  for (const [name, what] of refused) {
    const events = { errors: [], downloads: [] };
    const { context, status } = await openAndRead(browser, `${url}?lang=en&script=${encodeURIComponent(name)}`, events);
    const expected = `${name} is not a file of this site: the page's address plays only scripts of its own site.`;
    check(status === expected, `${what}: the page says "${status}", not "${expected}"`);
    check(events.downloads.length === 0, `${what}: downloaded ${events.downloads.join(', ')}`);
    await context.close();
  }
  const events = { errors: [], downloads: [] };
  const { page: played, context, status } = await openAndRead(browser, `${url}?lang=en&script=start.txt`, events);
  check(status === '', `a script of the site: the page says "${status}"`);
  await waitForProgram(played, 'after the script of the site');
  await played.waitForTimeout(500);
  check(events.downloads.length === 0, `the snap lines of a script of the site downloaded ${events.downloads.join(', ')}`);
  check(events.errors.length === 0, events.errors.join('\n'));
  await context.close();
  server.close();
  otherServer.close();
  console.log(`?script= refuses ${refused.length} addresses off the site, and a script of the site plays without downloads`);
}

runTest('hostile links test', async (options, browser, url) => {
  await testSharedTable(browser, url);
  await testBomb(browser, url, 1400);
  await testAddressScripts(browser, options.page);
});
