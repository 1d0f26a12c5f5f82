// The README's picture of the page: the opening played in headless chromium,
// the whole page (canvas, pointer, bar) captured.
//   node page_screenshot.js <site folder> <output png>
'use strict';
const fs = require('fs');
const path = require('path');
const { openBrowser, openGame } = require('./harness.js');

const [site, output] = process.argv.slice(2);
const opening = fs.readFileSync(path.join(__dirname, 'opening.txt'), 'utf8');

(async () => {
  const session = await openBrowser(site);
  try {
    const { page } = await openGame(session, { seed: 11, script: opening + 'mouse 448 221\n' }, { width: 1300, height: 1000 });
    await page.waitForFunction(() => window.drmvl && drmvl.timings.title && !drmvl.scriptRunning(), null,
                               { timeout: 120000, polling: 100 });
    await page.waitForTimeout(500);
    await page.screenshot({ path: output });
  } finally {
    await session.close();
  }
})().catch((error) => {
  console.error('page_screenshot:', error.message);
  process.exit(1);
});
