// The page's figures for make bench:
//   web_download_gzip_kb   what a visit downloads, each file gzipped (goal: at most 1024)
//   web_title_ms           navigation to the title screen waiting for the name, headless chromium (goal: at most 1500)
//   web_idle_cpu_percent   CPU of the tab's process waiting at the empty boards, share of one core (goal: at most 1)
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

// The renderer's CPU time while the game waits at the boards, keys typed
// for real (so the sound has started, and gone quiet).
async function idleCpuPercent(session, seconds) {
  const { page } = await openGame(session, { seed: 1 });
  await page.waitForFunction(() => window.drmvl && drmvl.timings.title, null, { timeout: 20000 });
  await page.keyboard.type('Bench', { delay: 50 });
  await page.keyboard.press('Enter');
  await page.waitForTimeout(3000);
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

(async () => {
  console.log(`web_download_gzip_kb ${downloadKb().toFixed(1)}`);
  const session = await openBrowser(site);
  try {
    console.log(`web_title_ms ${(await titleMs(session, 5)).toFixed(0)}`);
    const cpu = await idleCpuPercent(session, 10);
    console.log(`web_idle_cpu_percent ${cpu.process.toFixed(2)} (main thread ${cpu.mainThread.toFixed(2)})`);
  } finally {
    await session.close();
  }
})().catch((error) => {
  console.error('web bench:', error.message);
  process.exit(1);
});
