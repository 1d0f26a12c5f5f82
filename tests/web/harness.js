// SPDX-License-Identifier: GPL-2.0-or-later
// Debian's chromium driven by playwright-core, and the page served from a
// local folder: shared by the browser test and the web bench.
'use strict';
const fs = require('fs');
const path = require('path');
const { serve } = require('./serve.js');

// The chromium on PATH (never a downloaded browser); null when there is none.
function findChromium() {
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(folder, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (error) { /* not here */ }
    }
  }
  return null;
}

async function openBrowser(site) {
  const { chromium } = require('playwright-core');
  const server = await serve(site, 0);
  const browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
  });
  const base = `http://127.0.0.1:${server.address().port}/`;
  let serving = true;
  const stopServer = async () => {
    if (!serving) return;
    serving = false;
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
  };
  return {
    browser, base,
    // Ends the server while the browser goes on (the page's offline copy).
    stopServer,
    async close() {
      await browser.close();
      await stopServer();
    },
  };
}

// A page of the game at these address parameters, with its console kept.
async function openGame(session, parameters, viewport = { width: 1320, height: 1020 }) {
  const page = await session.browser.newPage({ viewport });
  const log = [];
  page.on('console', (message) => log.push(message.text()));
  page.on('pageerror', (error) => log.push('page error: ' + error.message));
  const query = new URLSearchParams(parameters).toString();
  const started = Date.now();
  await page.goto(session.base + (query ? '?' + query : ''));
  return { page, log, started };
}

// The canvas's pixels as RGBA bytes.
async function canvasPixels(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return [canvas.width, canvas.height, btoa(text)];
  });
  return { width: base64[0], height: base64[1], rgba: Buffer.from(base64[2], 'base64') };
}

module.exports = { findChromium, openBrowser, openGame, canvasPixels };
