// The page's figures for make bench:
//   web_download_gzip_kb   what a visit downloads, each file gzipped (goal: at most 1024)
//   web_title_ms           navigation to the title screen waiting for the name, headless chromium (goal: at most 1500)
//   web_idle_cpu_percent   CPU of the renderer processes while the game waits at the empty boards, share of
//                          one core (goal: at most 1); measured from 15 s after the keys, when the engine's
//                          own start-up work (compiling the program again in the background) is over
//   web_longest_task_ms    the longest the game held the tab's main thread while it played the browser
//                          test's opening (the browser's own long tasks count too; 50 ms is a "long task")
//   node bench.js <site folder>
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { openBrowser, openGame } = require('./harness.js');

const site = process.argv[2];

function downloadKb() {
  const files = ['index.html', 'drmvl.js', 'drmvl.wasm', 'drmvl.data', 'speaker-worklet.js'];
  let total = 0;
  for (const name of files) total += zlib.gzipSync(fs.readFileSync(path.join(site, name)), { level: 9 }).length;
  return total / 1024;
}

async function titleMs(session, runs) {
  let total = 0;
  for (let i = 0; i < runs; ++i) {
    const { page } = await openGame(session, { seed: 1 });
    await page.waitForFunction(() => window.drmvl && drmvl.timings.title, null, { timeout: 20000 });
    total += await page.evaluate(() => drmvl.timings.title);
    await page.close();
  }
  return total / runs;
}

// The renderers' CPU time while the game waits at the boards, keys typed
// for real (so the sound has started, and gone quiet).
async function idleCpuPercent(session, seconds) {
  const { page } = await openGame(session, { seed: 1 });
  await page.waitForFunction(() => window.drmvl && drmvl.timings.title, null, { timeout: 20000 });
  await page.keyboard.type('Bench', { delay: 50 });
  await page.keyboard.press('Enter');
  await page.waitForTimeout(15000);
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
  await page.waitForTimeout(seconds * 1000);
  const after = await sample();
  const wall = (after.at - before.at) / 1000;
  await page.close();
  return { process: (after.cpu - before.cpu) / wall * 100, mainThread: (after.task - before.task) / wall * 100 };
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
  } finally {
    await session.close();
  }
})().catch((error) => {
  console.error('web bench:', error.message);
  process.exit(1);
});
