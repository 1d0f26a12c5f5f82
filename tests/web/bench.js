// SPDX-License-Identifier: GPL-2.0-or-later
// The page's figures for make bench:
//   web_download_gzip_kb   what a first visit downloads, each file gzipped (the service worker keeps every
//                          file of the page, so that is all of them; goal: at most 1024)
//   web_title_ms           navigation to the title screen waiting for the name, headless chromium (goal: at most 1500)
//   web_idle_cpu_percent   CPU of the renderer processes while the game waits at the empty boards, share of
//                          one core (goal: at most 1); measured from 15 s after the keys, when the engine's
//                          own start-up work (compiling the program again in the background) is over
//   web_longest_task_ms    the longest the game held the tab's main thread while it played the browser
//                          test's opening (the browser's own long tasks count too; 50 ms is a "long task")
//   web_phone_title_ms, web_phone_idle_cpu_percent
//                          the same at a phone's viewport (390 x 844, touch)
//   web_pointer_cpu_percent
//                          the renderers' CPU while the pointer (the sight over the right board) moves at 60
//                          moves a second, against a blank page given the same moves, the medians of
//                          three rounds in turns (goal: at most the blank page's + 2 points)
//   node bench.js <site folder>
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { openBrowser, openGame } = require('./harness.js');

const site = process.argv[2];

function downloadKb() {
  let total = 0;
  const add = (folder) => {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      const file = path.join(folder, entry.name);
      if (entry.isDirectory()) add(file);
      else total += zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
    }
  };
  add(site);
  return total / 1024;
}

const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true };

// A page of the game in a context of its own (a phone's, or the default).
async function openIn(session, parameters, options) {
  if (!options) return (await openGame(session, parameters)).page;
  const context = await session.browser.newContext(options);
  const page = await context.newPage();
  page.on('close', () => context.close().catch(() => {}));
  await page.goto(session.base + '?' + new URLSearchParams(parameters));
  return page;
}

async function titleMs(session, runs, options) {
  let total = 0;
  for (let i = 0; i < runs; ++i) {
    const page = await openIn(session, { seed: 1 }, options);
    await page.waitForFunction(() => window.drmvl && drmvl.timings.title, null, { timeout: 20000 });
    total += await page.evaluate(() => drmvl.timings.title);
    await page.close();
  }
  return total / runs;
}

// The renderers' CPU time while the game waits at the boards, keys typed
// for real (so the sound has started, and gone quiet).
// The renderers' CPU and the page's main-thread time, as shares of a core,
// over `seconds` while `during` runs (or the page just waits).
async function cpuWhile(session, page, seconds, during) {
  const browserSession = await session.browser.newBrowserCDPSession();
  const pageSession = await page.context().newCDPSession(page);
  await pageSession.send('Performance.enable');
  const sample = async () => {
    const { processInfo } = await browserSession.send('SystemInfo.getProcessInfo');
    const renderers = processInfo.filter((p) => p.type === 'renderer');
    const { metrics } = await pageSession.send('Performance.getMetrics');
    const task = metrics.find((m) => m.name === 'TaskDuration').value;
    return { cpu: renderers.reduce((sum, p) => sum + p.cpuTime, 0), task, at: Date.now() };
  };
  const before = await sample();
  if (during) await during(seconds * 1000);
  else await page.waitForTimeout(seconds * 1000);
  const after = await sample();
  const wall = (after.at - before.at) / 1000;
  return { process: (after.cpu - before.cpu) / wall * 100, mainThread: (after.task - before.task) / wall * 100 };
}

async function idleCpuPercent(session, seconds, options) {
  const page = await openIn(session, { seed: 1 }, options);
  await page.waitForFunction(() => window.drmvl && drmvl.timings.title, null, { timeout: 20000 });
  if (options) await page.locator('#frame').tap({ position: { x: 5, y: 5 } });  // a touch starts the sound
  await page.keyboard.type('Bench', { delay: 50 });
  await page.keyboard.press('Enter');
  await page.waitForTimeout(15000);
  const figures = await cpuWhile(session, page, seconds);
  await page.close();
  return figures;
}

// Mouse moves at 60 a second, round and round a circle about this point.
function moving(page, centre) {
  return async (milliseconds) => {
    const start = Date.now();
    for (let i = 0; Date.now() - start < milliseconds; ++i) {
      const angle = i * 2 * Math.PI / 90;
      await page.mouse.move(centre.x + 80 * Math.cos(angle), centre.y + 80 * Math.sin(angle));
      const due = start + (i + 1) * 1000 / 60;
      await new Promise((resolve) => setTimeout(resolve, Math.max(0, due - Date.now())));
    }
  };
}

// The pointer moving over the battle's right board (the browser's pointer
// lock taken, so the moves reach the game as motion), and a blank page
// given the same moves, in turns (the figures of a shared machine wander).
async function pointerCpuPercent(session, seconds, rounds) {
  const opening = fs.readFileSync(path.join(__dirname, 'opening.txt'), 'utf8');
  const games = [], blanks = [];
  let redraws = 0;
  for (let round = 0; round < rounds; ++round) {
    const { page } = await openGame(session, { seed: 11, script: opening });
    await page.waitForFunction(() => window.drmvl && drmvl.timings.title && !drmvl.scriptRunning(), null,
                               { timeout: 120000, polling: 100 });
    const box = await page.locator('#frame').boundingBox();
    const centre = { x: box.x + box.width * 0.75, y: box.y + box.height * 0.45 };
    await page.mouse.move(centre.x, centre.y);
    await page.mouse.down();
    await page.mouse.up();
    await page.waitForTimeout(3000);
    const shapes = await page.evaluate(() => drmvl.pointerShapes);
    games.push((await cpuWhile(session, page, seconds, moving(page, centre))).process);
    redraws += await page.evaluate(() => drmvl.pointerShapes) - shapes;
    await page.close();
    const blank = await session.browser.newPage({ viewport: { width: 1320, height: 1020 } });
    await blank.setContent('<!DOCTYPE html><html><body style="margin:0;background:#000"></body></html>');
    blanks.push((await cpuWhile(session, blank, seconds, moving(blank, centre))).process);
    await blank.close();
  }
  const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
  return { game: median(games), blank: median(blanks), games, blanks, redraws };
}

// The longest main-thread task from the title screen to the end of the opening.
async function longestTaskMs(session) {
  const opening = fs.readFileSync(path.join(__dirname, 'opening.txt'), 'utf8');
  const page = await session.browser.newPage();
  await page.addInitScript(() => {
    window.benchTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) benchTasks.push([entry.startTime, entry.duration]);
    }).observe({ type: 'longtask', buffered: true });
  });
  await page.goto(session.base + '?' + new URLSearchParams({ seed: 11, script: opening }));
  await page.waitForFunction(() => window.drmvl && drmvl.timings.title && !drmvl.scriptRunning(), null,
                             { timeout: 120000, polling: 100 });
  const longest = await page.evaluate(() =>
    benchTasks.filter(([start]) => start > drmvl.timings.title).reduce((most, [, duration]) => Math.max(most, duration), 0));
  await page.close();
  return longest;
}

(async () => {
  console.log(`web_download_gzip_kb ${downloadKb().toFixed(1)}`);
  const session = await openBrowser(site);
  try {
    console.log(`web_title_ms ${(await titleMs(session, 5)).toFixed(0)}`);
    const cpu = await idleCpuPercent(session, 10);
    console.log(`web_idle_cpu_percent ${cpu.process.toFixed(2)} (main thread ${cpu.mainThread.toFixed(2)})`);
    const longest = await longestTaskMs(session);
    console.log(`web_longest_task_ms ${longest ? longest.toFixed(0) : 'none over 50'}`);
    console.log(`web_phone_title_ms ${(await titleMs(session, 5, phone)).toFixed(0)}`);
    const phoneCpu = await idleCpuPercent(session, 10, phone);
    console.log(`web_phone_idle_cpu_percent ${phoneCpu.process.toFixed(2)} (main thread ${phoneCpu.mainThread.toFixed(2)})`);
    const pointer = await pointerCpuPercent(session, 6, 3);
    const rounds = pointer.games.map((game, i) => `${game.toFixed(1)}/${pointer.blanks[i].toFixed(1)}`).join(' ');
    console.log(`web_pointer_cpu_percent ${pointer.game.toFixed(1)} (blank page ${pointer.blank.toFixed(1)}, ` +
                `${(pointer.game - pointer.blank).toFixed(1)} points more; medians of the rounds ${rounds}; ` +
                `the pointer's layers drawn ${pointer.redraws} times while it moved)`);
  } finally {
    await session.close();
  }
})().catch((error) => {
  console.error('web bench:', error.message);
  process.exit(1);
});
