// SPDX-License-Identifier: GPL-2.0-or-later
// The README's pictures of the page: the opening played in headless
// chromium, the whole page (canvas, pointer, bar) captured, in a desktop
// window (web.png) and on touch screens of a phone and a tablet in both
// orientations (phone-portrait.png, ...).
//   node page_screenshot.js <site folder> <output folder>
'use strict';
const fs = require('fs');
const path = require('path');
const { openBrowser } = require('./harness.js');

const [site, output] = process.argv.slice(2);
const opening = fs.readFileSync(path.join(__dirname, 'opening.txt'), 'utf8');
const shots = [
  { name: 'web', viewport: { width: 1300, height: 1000 }, touch: false },
  { name: 'phone-portrait', viewport: { width: 390, height: 844 }, touch: true },
  { name: 'phone-landscape', viewport: { width: 844, height: 390 }, touch: true },
  { name: 'tablet-landscape', viewport: { width: 1024, height: 768 }, touch: true },
  { name: 'tablet-portrait', viewport: { width: 768, height: 1024 }, touch: true },
];

(async () => {
  const session = await openBrowser(site);
  try {
    for (const shot of shots) {
      const context = await session.browser.newContext({ viewport: shot.viewport, hasTouch: shot.touch, isMobile: shot.touch });
      const page = await context.newPage();
      await page.goto(session.base + '?' + new URLSearchParams({ seed: 11, script: opening + 'mouse 448 221\n' }));
      await page.waitForFunction(() => window.drmvl && drmvl.timings.title && !drmvl.scriptRunning(), null,
                                 { timeout: 120000, polling: 100 });
      await page.waitForTimeout(500);
      await page.screenshot({ path: path.join(output, shot.name + '.png') });
      await context.close();
      console.log(`${shot.name}.png: ${shot.viewport.width} x ${shot.viewport.height}`);
    }
  } finally {
    await session.close();
  }
})().catch((error) => {
  console.error('page_screenshot:', error.message);
  process.exit(1);
});
