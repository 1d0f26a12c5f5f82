// SPDX-License-Identifier: GPL-2.0-or-later
// The page on touch screens, in Debian's chromium:
//  1. at a phone's and a tablet's viewport, each in both orientations (side
//     by side): the name typed through the page's text input as a phone's
//     keyboard types it, the carrier turned by a long press and by a second
//     finger, the whole fleet and the mines placed by taps, a drag
//     that aims without firing and redraws nothing of the pointer, a shot by
//     a tap, the menu opened by the on-screen Esc and closed with Continue,
//     the game's state as expected after each step; the picture fills the
//     viewport and nothing scrolls or overflows;
//  2. after one visit the page reloads and plays with the server stopped;
//  3. the speaker worklet, rendered offline, gives the headless game's
//     --audio-out samples of the anchor sound, folds nothing back, and has
//     the small speaker's filter unless the address says speaker-filter=off;
//  4. the pointer's layers show what the driver draws, at scale 1;
//  5. a picture that stays while the pointer moves, shown as a bitmap of its
//     own, looks as the canvas does, at a whole and at a fractional scale.
//   node phone_test.js <site folder> <drmvl binary> <data folder>
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { decodePng } = require('./png.js');
const { openBrowser, canvasPixels } = require('./harness.js');

const [site, binary, data] = process.argv.slice(2);
const seed = '1';
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'drmvl-phone-test-'));

const viewports = [
  { name: 'phone portrait', width: 390, height: 844 },
  { name: 'phone landscape', width: 844, height: 390 },
  { name: 'tablet landscape', width: 1024, height: 768 },
  { name: 'tablet portrait', width: 768, height: 1024 },
];

// The fleet, vertical, by its top cell (column, row) and its size in cells,
// then the eight mines in a row of their own.
const ships = [
  { column: 1, row: 1, columns: 2, rows: 5 }, { column: 4, row: 1, columns: 1, rows: 4 },
  { column: 6, row: 1, columns: 1, rows: 4 }, { column: 8, row: 1, columns: 1, rows: 3 },
  { column: 10, row: 1, columns: 1, rows: 3 }, { column: 12, row: 1, columns: 1, rows: 3 },
  { column: 14, row: 1, columns: 1, rows: 2 }, { column: 14, row: 5, columns: 1, rows: 2 },
];
const mines = [1, 3, 5, 7, 9, 11, 13, 15].map((column) => ({ column, row: 15, columns: 1, rows: 1 }));
// Where the player fires: the right board's cell (8, 10).
const shot = { column: 8, row: 10 };

async function until(page, predicate, what, timeout = 20000, argument = null) {
  try {
    await page.waitForFunction(predicate, argument, { timeout, polling: 50 });
  } catch (error) {
    throw new Error(`timed out waiting for ${what}`);
  }
}

// The page point over a screen pixel.
async function pagePoint(page, x, y) {
  const box = await page.locator('#frame').boundingBox();
  const scale = box.width / 640;
  return { x: box.x + (x + 0.5) * scale, y: box.y + (y + 0.5) * scale };
}

// A finger on the page: down at the first point, through the others, up.
async function drag(page, client, points) {
  const touch = (type, point) => client.send('Input.dispatchTouchEvent', {
    type, touchPoints: point ? [{ x: point.x, y: point.y, id: 1 }] : [] });
  await touch('touchStart', points[0]);
  for (const point of points.slice(1)) {
    await page.waitForTimeout(30);
    await touch('touchMove', point);
  }
  await touch('touchEnd', null);
}

// The middle of an item whose top-left cell and size are given, on the left board.
function itemMiddle(item) {
  const left = 12 + 19 * (item.column - 1), top = 41 + 19 * (item.row - 1);
  return { x: left + Math.floor((item.columns * 19 - 2) / 2), y: top + Math.floor((item.rows * 19 - 2) / 2) };
}

// Nothing scrolls, nothing sticks out of the viewport, and the picture
// fills the room the bar leaves it in one direction.
async function checkLayout(page, viewport) {
  const fit = await page.evaluate(() => {
    const root = document.scrollingElement;
    const bar = document.getElementById('bar');
    const stage = document.getElementById('stage').getBoundingClientRect();
    const frame = document.getElementById('frame').getBoundingClientRect();
    const outside = Array.from(document.querySelectorAll('#bar *')).filter((element) => {
      const box = element.getBoundingClientRect();
      return box.width > 0 && (box.right > innerWidth + 0.5 || box.bottom > innerHeight + 0.5 || box.left < -0.5);
    }).map((element) => element.id || element.tagName);
    return { scrollWidth: root.scrollWidth, scrollHeight: root.scrollHeight, barOverflow: bar.scrollWidth - bar.clientWidth,
             barHeight: bar.getBoundingClientRect().height, stage: [stage.width, stage.height],
             frame: [frame.width, frame.height], outside };
  });
  assert.ok(fit.scrollWidth <= viewport.width && fit.scrollHeight <= viewport.height,
    `${viewport.name}: the page scrolls (${fit.scrollWidth} x ${fit.scrollHeight})`);
  assert.deepStrictEqual([fit.barOverflow, fit.outside], [0, []], `${viewport.name}: the bar overflows`);
  assert.ok(fit.barHeight < 50, `${viewport.name}: the bar is one line (${fit.barHeight} px high)`);
  const filled = Math.abs(fit.frame[0] - fit.stage[0]) < 1 || Math.abs(fit.frame[1] - fit.stage[1]) < 1;
  assert.ok(filled && Math.abs(fit.frame[0] / fit.frame[1] - 4 / 3) < 0.01,
    `${viewport.name}: the picture ${fit.frame} does not fill the stage ${fit.stage} at 4:3`);
  return fit;
}

async function playByTouch(session, viewport) {
  const context = await session.browser.newContext({ viewport, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const log = [];
  page.on('console', (message) => log.push(message.text()));
  page.on('pageerror', (error) => log.push('page error: ' + error.message));
  const client = await context.newCDPSession(page);
  const state = () => page.evaluate(() => drmvl.state());
  const tapAt = async (x, y) => {
    const point = await pagePoint(page, x, y);
    await page.touchscreen.tap(point.x, point.y);
  };
  try {
    await page.goto(session.base + '?' + new URLSearchParams({ seed }));
    await until(page, () => window.drmvl && drmvl.timings.title, 'the title screen');
    const fit = await checkLayout(page, viewport);

    // The name, through the page's text input: a tap on the name box gives
    // it the focus; a phone keyboard's text comes as insertText, its
    // Backspace as the removal of text, Enter as the key.
    await tapAt(320, 140);
    await until(page, () => document.activeElement === document.getElementById('text'), 'the text input\'s focus');
    await page.keyboard.insertText('Nelsoo');
    await page.waitForTimeout(200);
    await page.evaluate(() => document.execCommand('delete'));
    await page.keyboard.insertText('n');
    await page.waitForTimeout(200);
    await page.keyboard.press('Enter');
    await until(page, () => drmvl.state().playerName !== '' && drmvl.state().currentItem === 1, 'the placement');
    assert.strictEqual((await state()).playerName, 'Nelson', `${viewport.name}: the name typed`);
    await until(page, () => document.activeElement !== document.getElementById('text'),
                'the text input to let go of the focus after the name', 3000);

    // The right button: a long press turns the carrier, a second finger
    // turns it back; neither anchors it.
    const hold = await pagePoint(page, 100, 200);
    await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: hold.x, y: hold.y, id: 1 }] });
    await page.waitForTimeout(800);
    await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await until(page, () => drmvl.state().orientation === 2, 'the carrier turned by a long press', 5000);
    const second = await pagePoint(page, 150, 250);
    await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: hold.x, y: hold.y, id: 1 }] });
    await client.send('Input.dispatchTouchEvent', { type: 'touchStart',
      touchPoints: [{ x: hold.x, y: hold.y, id: 1 }, { x: second.x, y: second.y, id: 2 }] });
    await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await until(page, () => drmvl.state().orientation === 1, 'the carrier turned back by a second finger', 5000);
    assert.strictEqual((await state()).currentItem, 1, `${viewport.name}: the right button anchored nothing`);

    // The fleet and the mines, each by one tap on where it goes.
    const items = ships.map((item, i) => ({ ...item, code: i + 1 }))
      .concat(mines.map((item, i) => ({ ...item, code: 11 + i })));
    for (const item of items) {
      const middle = itemMiddle(item);
      // The phase names the item on offer; a mine that went off borrows the
      // current item while it is settled.
      await until(page, (code) => drmvl.state().screenPhase === code && drmvl.state().currentItem === code,
                  `item ${item.code} on offer`, 20000, item.code);
      await tapAt(middle.x, middle.y);
      await until(page, (code) => drmvl.state().screenPhase !== code, `item ${item.code} anchored`, 20000, item.code);
      const after = await state();
      // Every cell of the item holds it, or the mine that it set off left it spent.
      const cells = [];
      for (let c = item.column; c < item.column + item.columns; ++c)
        for (let r = item.row; r < item.row + item.rows; ++r) cells.push(after.grids[0][c][r]);
      const expected = item.code;
      assert.ok(cells.every((cell) => cell === expected || cell === 9) && cells.some((cell) => cell === expected ||
                item.code > 10), `${viewport.name}: item ${item.code} at (${item.column}, ${item.row}): cells ${cells}`);
    }
    await until(page, () => drmvl.state().screenPhase === 19 && drmvl.state().pointer.shape === 'sight',
                'the battle', 20000);
    const battle = await state();

    // Aiming: a drag moves the sight with the finger and fires nothing; the
    // pointer's layers are not drawn again for it.
    const shapesBefore = await page.evaluate(() => drmvl.pointerShapes);
    const target = { x: 344 + 19 * (shot.column - 1) + 9, y: 41 + 19 * (shot.row - 1) + 9 };
    const path = [];
    for (let i = 0; i <= 8; ++i) path.push(await pagePoint(page, 400 + i * (target.x - 400) / 8, 100 + i * (target.y - 100) / 8));
    await drag(page, client, path);
    await page.waitForTimeout(400);
    const aimed = await state();
    assert.ok(Math.abs(aimed.pointer.x - target.x) <= 1 && Math.abs(aimed.pointer.y - target.y) <= 1,
              `${viewport.name}: the sight follows the finger (${aimed.pointer.x}, ${aimed.pointer.y})`);
    assert.deepStrictEqual([aimed.playerHits + aimed.playerMisses, aimed.grids[1][shot.column][shot.row]],
                           [battle.playerHits + battle.playerMisses, battle.grids[1][shot.column][shot.row]],
                           `${viewport.name}: a drag fires nothing`);
    assert.strictEqual(await page.evaluate(() => drmvl.pointerShapes), shapesBefore,
                       `${viewport.name}: the pointer's layers were drawn again while it moved`);

    // The shot: a tap on the cell.
    await tapAt(target.x, target.y);
    await until(page, (n) => drmvl.state().playerHits + drmvl.state().playerMisses > n, 'the shot', 10000,
                battle.playerHits + battle.playerMisses);
    const fired = await state();
    assert.strictEqual(fired.grids[1][shot.column][shot.row], 9, `${viewport.name}: the tapped cell is spent`);
    assert.strictEqual(fired.playerHits + fired.playerMisses, battle.playerHits + battle.playerMisses + 1,
                       `${viewport.name}: one tap, one shot`);
    await until(page, () => drmvl.state().turn === 1 && drmvl.state().pointer.shape === 'sight',
                'the player\'s turn again', 20000);

    // The menu by the on-screen Esc, closed with Continue.
    await page.tap('#menu');
    await until(page, () => drmvl.state().pointer.shape === 'arrow' && drmvl.state().menuTitle === 'Main Menu',
                'the menu after Esc', 5000);
    const menu = await state();
    const continueItem = menu.menuItems.findIndex((item) => item.trim() === 'Continue');
    assert.ok(continueItem >= 0, 'the menu has Continue');
    const [left, , top] = menu.pointer.range;
    await tapAt(left - 6 + 40, top - 7 + 9 + 23 * continueItem + 7);
    await until(page, () => drmvl.state().pointer.shape === 'sight' &&
                JSON.stringify(drmvl.state().pointer.range) === '[344,626,41,399]', 'the battle after Continue', 5000);

    await checkLayout(page, viewport);
    // The picture drawn change by change is the picture drawn whole.
    const seams = await page.evaluate(() => {
      const display = document.getElementById('display');
      if (!document.body.classList.contains('stepped')) return null;
      const read = () => display.getContext('2d').getImageData(0, 0, display.width, display.height).data;
      const changed = read();
      drmvl.redrawPicture();
      const whole = read();
      let differing = 0;
      for (let i = 0; i < whole.length; ++i) if (whole[i] !== changed[i]) ++differing;
      return differing;
    });
    assert.ok(seams === null || seams === 0, `${viewport.name}: ${seams} bytes of the resized picture differ from it drawn whole`);
    console.log(`${viewport.name} (${viewport.width} x ${viewport.height}): picture ${fit.frame.map(Math.round).join(' x ')}; ` +
                'name typed, carrier turned by a long press and a second finger, fleet and mines placed by taps, ' +
                'a drag aimed, a tap fired, Esc and Continue; nothing scrolls');
  } catch (error) {
    console.error(`${viewport.name}:\n` + log.slice(-15).join('\n'));
    throw error;
  } finally {
    await context.close();
  }
}

// After one visit the service worker holds the page: it reloads and plays
// with the server gone.
async function offline(session) {
  const context = await session.browser.newContext({ viewport: { width: 1024, height: 768 } });
  const page = await context.newPage();
  await page.goto(session.base + '?' + new URLSearchParams({ seed }));
  await until(page, () => window.drmvl && drmvl.timings.title, 'the title screen');
  await until(page, async () => !!(await navigator.serviceWorker.ready).active && !!navigator.serviceWorker.controller,
              'the service worker', 20000);
  await page.reload();  // the worker, now in control, has the files a reload asks for
  await until(page, () => window.drmvl && drmvl.timings.title, 'the title screen again');
  await session.stopServer();
  await page.reload();
  await until(page, () => window.drmvl && drmvl.timings.title, 'the title screen with the server stopped');
  await page.keyboard.type('Nelson');
  await page.keyboard.press('Enter');
  await until(page, () => drmvl.state().currentItem === 1 && drmvl.state().playerName === 'Nelson',
              'the placement with the server stopped', 10000);
  await page.keyboard.press('Enter');
  await until(page, () => drmvl.state().currentItem === 2, 'the carrier anchored offline', 10000);
  const caches = await page.evaluate(async () => (await window.caches.keys()).filter((name) => name.startsWith('drmvl-')));
  assert.strictEqual(caches.length, 1, 'one cache of the page');
  await context.close();
  console.log(`offline: with the server stopped the page reloaded from its cache (${caches[0]}) and played`);
}

// The pointer's layers (its own pixels and the inverted screen under its
// outline) show what the driver draws into the screenshot, at scale 1.
async function pointerLayers(session) {
  const opening = fs.readFileSync(path.join(__dirname, 'opening.txt'), 'utf8') + 'mouse 448 221\n';
  const shot = path.join(work, 'pointer.png'), script = path.join(work, 'pointer.txt');
  fs.writeFileSync(script, opening + `screenshot ${shot} pointer\n`);
  childProcess.execFileSync(binary, ['--headless', '--seed', '11', '--data', data, '--script', script],
                            { cwd: work, stdio: ['ignore', 'ignore', 'inherit'] });
  const reference = decodePng(fs.readFileSync(shot));
  const page = await session.browser.newPage({ viewport: { width: 640, height: 600 } });
  await page.goto(session.base + '?' + new URLSearchParams({ seed: '11', script: opening }));
  await until(page, () => window.drmvl && drmvl.timings.title && !drmvl.scriptRunning(), 'the opening', 120000);
  await page.waitForTimeout(300);
  const box = await page.locator('#frame').boundingBox();
  assert.deepStrictEqual([box.width, box.height], [640, 480], 'the picture at scale 1');
  const taken = decodePng(await page.screenshot({ clip: box }));
  const screen = await canvasPixels(page);
  let differing = 0, drawn = 0;
  for (let y = 212; y < 232; ++y) {
    for (let x = 438; x < 458; ++x) {
      const i = (y * 640 + x) * 4;
      if (taken.rgba.compare(reference.rgba, i, i + 3, i, i + 3) !== 0) ++differing;
      if (taken.rgba.compare(screen.rgba, i, i + 3, i, i + 3) !== 0) ++drawn;
    }
  }
  assert.ok(drawn > 40, `the sight is drawn (${drawn} pixels)`);
  assert.strictEqual(differing, 0, `${differing} pixels around the sight differ from the driver's`);
  await page.close();
  console.log('pointer: the sight\'s layers show the pixels the driver draws, inverted screen included');
}

// ---- Sound ----

function readWav(file) {
  const bytes = fs.readFileSync(file);
  assert.strictEqual(bytes.toString('latin1', 0, 4), 'RIFF');
  const rate = bytes.readUInt32LE(24);
  const samples = new Float64Array((bytes.length - 44) / 2);
  for (let i = 0; i < samples.length; ++i) samples[i] = bytes.readInt16LE(44 + 2 * i);
  return { rate, samples };
}

// The anchor sound's tones as the speaker sends them at `rate`.
function toneCommands(report, rate) {
  return report.trim().split('\n').filter((line) => line.startsWith('tone')).map((line, i) => {
    const [, hertz, ticks] = line.split(' ').map(Number);
    return [Math.round(1193182 / hertz), Math.round(ticks / 18.2 * rate), i === 0 ? 0 : 1];
  });
}

// The worklet's output for these commands, rendered offline.
async function renderWorklet(page, commands, rate, seconds, filter) {
  return page.evaluate(async ({ commands, rate, seconds, filter }) => {
    const context = new OfflineAudioContext(1, Math.round(rate * seconds), rate);
    const module = await (await fetch('speaker.wasm')).arrayBuffer();
    await context.audioWorklet.addModule('speaker-worklet.js');
    const node = new AudioWorkletNode(context, 'drmvl-speaker',
      { numberOfInputs: 0, outputChannelCount: [1], processorOptions: { module, amplitude: 1, filter } });
    node.connect(context.destination);
    for (const command of commands) node.port.postMessage(command);
    await new Promise((resolve) => setTimeout(resolve, 200));
    return Array.from((await context.startRendering()).getChannelData(0));
  }, { commands, rate, seconds, filter });
}

function firstAbove(samples, level) {
  if (samples instanceof Float64Array) samples = Array.from(samples);
  return samples.findIndex((value) => Math.abs(value) > level);
}

// A radix-2 FFT's magnitudes of a real signal (its length a power of two).
function magnitudes(signal) {
  const n = signal.length, re = Float64Array.from(signal), im = new Float64Array(n);
  for (let i = 1, j = 0; i < n; ++i) {
    let bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) { [re[i], re[j]] = [re[j], re[i]]; [im[i], im[j]] = [im[j], im[i]]; }
  }
  for (let size = 2; size <= n; size <<= 1) {
    const angle = -2 * Math.PI / size;
    for (let start = 0; start < n; start += size) {
      for (let k = 0; k < size / 2; ++k) {
        const wr = Math.cos(angle * k), wi = Math.sin(angle * k);
        const a = start + k, b = a + size / 2;
        const tr = re[b] * wr - im[b] * wi, ti = re[b] * wi + im[b] * wr;
        re[b] = re[a] - tr; im[b] = im[a] - ti;
        re[a] += tr; im[a] += ti;
      }
    }
  }
  const out = new Float64Array(n / 2);
  for (let k = 0; k < n / 2; ++k) out[k] = Math.hypot(re[k], im[k]);
  return out;
}

// The strongest bin away from every multiple of the pitch, against the
// fundamental, in dB (a Blackman-Harris window; its main lobe is 4 bins wide).
function foldedDecibels(samples, pitch, rate) {
  const n = samples.length;
  const windowed = samples.map((value, i) => {
    const x = 2 * Math.PI * i / (n - 1);
    return value * (0.35875 - 0.48829 * Math.cos(x) + 0.14128 * Math.cos(2 * x) - 0.01168 * Math.cos(3 * x));
  });
  const bins = magnitudes(windowed), binHertz = rate / n, lobe = 8;
  const fundamental = Math.max(...bins.slice(Math.floor(pitch / binHertz) - 2, Math.ceil(pitch / binHertz) + 3));
  let strongest = 0;
  for (let k = 0; k < bins.length; ++k) {
    const hertz = k * binHertz;
    const nearest = Math.max(1, Math.round(hertz / pitch)) * pitch;
    if (Math.abs(hertz - nearest) > lobe * binHertz) strongest = Math.max(strongest, bins[k]);
  }
  return 20 * Math.log10(strongest / fundamental);
}

async function sound(session) {
  // The anchor of the carrier at its first place: the headless game's tones and samples.
  const script = path.join(work, 'anchor.txt'), report = path.join(work, 'anchor-tones.txt');
  const wavFile = path.join(work, 'anchor.wav');
  fs.writeFileSync(script, `type Nelson\nkey Enter\nwait 1\nsound ${path.join(work, 'before.txt')}\n` +
                           `click left\nwait 1\nsound ${report}\n`);
  childProcess.execFileSync(binary, ['--headless', '--seed', seed, '--data', data, '--script', script,
                                     '--audio-out', wavFile], { cwd: work, stdio: ['ignore', 'ignore', 'inherit'] });
  const wav = readWav(wavFile);
  const commands = toneCommands(fs.readFileSync(report, 'utf8'), wav.rate);
  assert.deepStrictEqual(commands.map((command) => command[0]), [4554, 2415, 4554, 2415, 4554, 2415],
                         'the anchor sound: 262 and 494 Hz, three times over');
  const window = wav.samples.map((value) => value / 8000);  // the file's plateaus are at 8000

  const page = await session.browser.newPage();
  await page.goto(session.base + '?seed=1');
  // The tones and 40 ms of the filter's ringing after them (the file keeps 50).
  const length = commands.reduce((sum, command) => sum + command[1], 0) + Math.round(0.04 * wav.rate);
  const worklet = await renderWorklet(page, commands, wav.rate, 0.4, true);
  // The file holds the whole run's sound: the anchor sound is where the
  // worklet's first samples fit it best.
  const pageStart = firstAbove(worklet, 0.1);
  assert.ok(pageStart > 64, 'the worklet sounds after its lead');
  let windowStart = -1, best = Infinity;
  for (let at = 64; at + length <= window.length; ++at) {
    let most = 0;
    for (let i = 0; i < length && most < best; ++i) most = Math.max(most, Math.abs(worklet[pageStart + i] - window[at + i]));
    if (most < best) { best = most; windowStart = at; }
  }
  let worst = 0, where = 0;
  for (let i = -64; i < length; ++i) {
    const difference = Math.abs(worklet[pageStart + i] - window[windowStart + i]);
    if (difference > worst) { worst = difference; where = i; }
  }
  // The file holds whole sixteenths of a plateau's 8000: half a step of
  // rounding, and the rest of the float arithmetic of another compiler.
  const tolerance = 1 / 8000;
  assert.ok(worst <= tolerance, `the worklet differs from --audio-out by ${worst * 8000} of 8000 at sample ${where}`);
  console.log(`sound: the anchor sound from the worklet (offline, ${wav.rate} Hz) equals --audio-out within ` +
              `${(worst * 8000).toFixed(2)} of its 8000 (tolerance 1) over ${length + 64} samples`);

  // At the page's usual rate, nothing folds back: a steady tone without
  // the speaker's filter, as the window's bound is stated.
  const rate = 48000;
  for (const hertz of [1978, 5000, 12000]) {
    const divisor = Math.round(1193182 / hertz), pitch = 1193182 / divisor;
    const steady = await renderWorklet(page, [[divisor, 2 * rate, 0]], rate, 2, false);
    const folded = foldedDecibels(steady.slice(rate / 4, rate / 4 + 65536), pitch, rate);
    assert.ok(folded <= -60, `${hertz} Hz: non-harmonic content at ${folded.toFixed(1)} dB`);
    console.log(`sound: ${pitch.toFixed(1)} Hz at ${rate} Hz: strongest non-harmonic bin ${folded.toFixed(1)} dB (bound -60)`);
  }
  await page.close();

  // The address's switch reaches the worklet: the filter on unless it says off.
  for (const [query, filter] of [['', true], ['&speaker-filter=off', false]]) {
    const switched = await session.browser.newPage();
    await switched.addInitScript(() => {
      const Node = window.AudioWorkletNode;
      window.AudioWorkletNode = function (context, name, options) {
        window.speakerOptions = options.processorOptions;
        return new Node(context, name, options);
      };
    });
    await switched.goto(session.base + '?seed=1' + query);
    await until(switched, () => window.drmvl && drmvl.timings.title, 'the title screen');
    await switched.keyboard.press('N');
    await until(switched, () => !!window.speakerOptions, 'the speaker', 10000);
    assert.strictEqual(await switched.evaluate(() => window.speakerOptions.filter), filter, `the filter with '${query}'`);
    await switched.close();
  }
  console.log('sound: the worklet has the small speaker\'s filter, and not with ?speaker-filter=off');
}

// The picture shown as a bitmap once it has stayed a while and the pointer
// moves, against the canvas shown again by a change of the picture.
async function stillPicture(session) {
  const opening = fs.readFileSync(path.join(__dirname, 'opening.txt'), 'utf8') + 'mouse 448 221\n';
  for (const viewport of [{ width: 640, height: 600 }, { width: 1000, height: 700 }]) {
    const page = await session.browser.newPage({ viewport });
    await page.goto(session.base + '?' + new URLSearchParams({ seed: '11', script: opening }));
    await until(page, () => window.drmvl && drmvl.timings.title && !drmvl.scriptRunning(), 'the opening', 120000);
    const box = await page.locator('#frame').boundingBox();
    const isStill = () => page.evaluate(() => document.getElementById('frame').classList.contains('still'));
    await page.evaluate(() => drmvl.redrawPicture());
    await page.waitForTimeout(100);
    assert.strictEqual(await isStill(), false, `${viewport.width} x ${viewport.height}: a change shows the canvas`);
    const moving = decodePng(await page.screenshot({ clip: box }));
    // The pointer back where it was, the picture unchanged for longer than the page waits.
    await page.evaluate(() => drmvl.script('wait 0.4\nmouse 449 221\nmouse 448 221\n'));
    await until(page, () => document.getElementById('frame').classList.contains('still'), 'the still picture', 5000);
    await page.waitForTimeout(100);
    const still = decodePng(await page.screenshot({ clip: box }));
    let differing = 0, lit = 0;
    for (let i = 0; i < still.rgba.length; i += 4) {
      if (still.rgba.compare(moving.rgba, i, i + 3, i, i + 3) !== 0) ++differing;
      if (still.rgba[i] || still.rgba[i + 1] || still.rgba[i + 2]) ++lit;
    }
    assert.ok(lit > still.rgba.length / 8, `${viewport.width} x ${viewport.height}: the still picture is drawn (${lit} pixels)`);
    assert.strictEqual(differing, 0, `${viewport.width} x ${viewport.height}: ${differing} pixels of the still picture differ`);
    await page.close();
    console.log(`still: the picture as a bitmap looks as the canvas does at ${Math.round(box.width)} x ${Math.round(box.height)}`);
  }
}

async function main() {
  const session = await openBrowser(site);
  try {
    // ONLY="phone portrait" plays one viewport alone (and none for any other name).
    const played = viewports.filter((viewport) => !process.env.ONLY || viewport.name === process.env.ONLY);
    await Promise.all(played.map((viewport) => playByTouch(session, viewport)));
    await pointerLayers(session);
    await stillPicture(session);
    await sound(session);
    await offline(session);
  } finally {
    await session.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('web_phone: passed'), (error) => {
  console.error('web_phone:', error.message);
  process.exit(1);
});
