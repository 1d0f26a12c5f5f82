// SPDX-License-Identifier: GPL-2.0-or-later
// The page in Debian's chromium against the headless game, with a mouse and
// a keyboard (phone_test.js has touch, the offline copy and the sound):
//  1. the scripted opening (opening.txt) played in the page leaves the canvas
//     identical, pixel for pixel, to the headless screenshot of the same
//     moment, with the same game state: at its checkpoint (reached through
//     the page's address; the screen there has only been redrawn in parts)
//     and at its end (the rest through drmvl.script);
//  2. real input: keys typed into the page and a click on the right board
//     (synthetic pointer events) toggle the sound and fire a shot, leaving the
//     state the headless game reaches with the same input;
//  3. a pointer lock the browser ends by itself (as it does on Escape, keeping
//     the key) still gives the game its Escape: the menu opens;
//  4. the high-score file the game writes (Reset High Scores) is in the
//     browser's storage after a reload;
//  5. the script's screenshot command (the page's own PNG writer) and F12
//     (the browser's PNG) both give the canvas's pixels;
//  6. typed characters, Backspace, Enter and the cursor keys reach the game;
//     F11 and the button toggle full screen; the script's quit ends the game;
//  7. where the browser refuses every pointer lock, the clicks that asked for
//     it stay the page's, and then the game takes the pointer's moves as
//     they come.
//   node browser_test.js <site folder> <drmvl binary> <data folder>
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { decodePng } = require('./png.js');
const { openBrowser, openGame, canvasPixels } = require('./harness.js');

const [site, binary, data] = process.argv.slice(2);
const seed = '11';
const opening = fs.readFileSync(path.join(__dirname, 'opening.txt'), 'utf8');
const checkpoint = opening.indexOf('# checkpoint');
const [openingStart, openingRest] = [opening.slice(0, checkpoint), opening.slice(checkpoint)];
// The right board's cell (6, 10), where the computer has a ship.
const target = { column: 6, row: 10, x: 344 + 5 * 19 + 9, y: 41 + 9 * 19 + 9 };
// From the title screen: the menu, Reset High Scores, yes.
const resetScores = 'wait 3\nkey Esc\nwait 0.5\nmouse 540 152\nclick left\nwait 0.5\nkey Y\nwait 1\n';
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'drmvl-web-test-'));

function headless(script) {
  const file = path.join(work, 'script.txt');
  fs.writeFileSync(file, script);
  childProcess.execFileSync(binary, ['--headless', '--seed', seed, '--data', data, '--script', file],
                            { cwd: work, stdio: ['ignore', 'ignore', 'inherit'] });
}

function headlessState(script) {
  const file = path.join(work, 'state.json');
  headless(script + `state ${file}\n`);
  return JSON.parse(fs.readFileSync(file, 'utf8'));
}

// The index of the first differing pixel and how many differ.
function comparePixels(a, b) {
  let differing = 0, first = -1;
  for (let i = 0; i < a.length; i += 4) {
    if (a.compare(b, i, i + 4, i, i + 4) !== 0) {
      if (first < 0) first = i / 4;
      ++differing;
    }
  }
  return { differing, where: `(${first % 640}, ${Math.floor(first / 640)})` };
}

// Every field but the clock, which is the real time of day in the page and
// a virtual one headless.
function compareStates(page, reference, moment) {
  assert.strictEqual(typeof page.clock, 'number', `${moment}: the page's state has its clock`);
  const differing = Object.keys(reference)
    .filter((key) => key !== 'clock' && JSON.stringify(page[key]) !== JSON.stringify(reference[key]));
  assert.deepStrictEqual(differing, [], `${moment}: the page's state differs in ${differing.join(', ')}`);
}

async function until(page, predicate, what, timeout = 60000) {
  try {
    await page.waitForFunction(predicate, null, { timeout, polling: 50 });
  } catch (error) {
    throw new Error(`timed out waiting for ${what}`);
  }
}

// The canvas and the state against the headless game after this script.
async function compareScreen(page, script, moment) {
  const shot = path.join(work, 'reference.png');
  headless(script + `screenshot ${shot}\n`);
  const reference = decodePng(fs.readFileSync(shot));
  // The last input of the script has been taken; let the page present it.
  await page.waitForTimeout(300);
  const pixels = await canvasPixels(page);
  assert.strictEqual(`${pixels.width}x${pixels.height}`, `${reference.width}x${reference.height}`, 'canvas size');
  const diff = comparePixels(pixels.rgba, reference.rgba);
  assert.strictEqual(diff.differing, 0,
    `${moment}: ${diff.differing} pixels differ from the headless screenshot, the first at ${diff.where}`);
  compareStates(await page.evaluate(() => drmvl.state()), headlessState(script), moment);
  return reference;
}

async function main() {
  const session = await openBrowser(site);
  let game;
  try {
    game = await openGame(session, { seed, script: openingStart });
    const { page } = game;
    await until(page, () => window.drmvl && drmvl.timings.title, 'the title screen', 20000);
    await until(page, () => !drmvl.scriptRunning(), 'the checkpoint of the opening', 120000);
    await compareScreen(page, openingStart, 'at the checkpoint');
    await page.evaluate((rest) => drmvl.script(rest), openingRest);
    await until(page, () => !drmvl.scriptRunning(), 'the end of the opening', 120000);
    const reference = await compareScreen(page, opening, 'at the end');
    console.log('opening: canvas identical to the headless screenshot (640x480) and the state identical, ' +
                'at the checkpoint and at the end');

    // The page's screenshots: the script's command and F12.
    await page.evaluate(() => drmvl.script('screenshot /tmp/page.png'));
    await until(page, () => FS.analyzePath('/tmp/page.png').exists && !drmvl.scriptRunning(), 'the screenshot command');
    const written = decodePng(Buffer.from(await page.evaluate(() => Array.from(FS.readFile('/tmp/page.png')))));
    assert.strictEqual(comparePixels(written.rgba, reference.rgba).differing, 0, 'the screenshot command\'s PNG');
    const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('F12')]);
    assert.match(download.suggestedFilename(), /^drmvl-\d{4}\.png$/);
    const f12 = decodePng(fs.readFileSync(await download.path()));
    assert.strictEqual(comparePixels(f12.rgba, reference.rgba).differing, 0, 'the F12 download');
    console.log(`screenshots: the script's PNG and the F12 download (${download.suggestedFilename()}) show the canvas`);

    // Real keys: S switches the sound off, and on again.
    await page.keyboard.press('s');
    await until(page, () => drmvl.state().soundOn === 0, 'the sound to go off after S');
    await page.keyboard.press('s');
    await until(page, () => drmvl.state().soundOn === 1, 'the sound to come on after S');

    // Real pointer: a click captures the mouse (the game does not see it);
    // then the pointer is moved to the target and clicked.
    const box = await page.locator('#frame').boundingBox();
    const scale = box.width / 640;
    let host = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    await page.mouse.move(host.x, host.y);
    await page.mouse.down();
    await page.mouse.up();
    await page.waitForTimeout(200);
    const locked = await page.evaluate(() => document.pointerLockElement !== null);
    if (locked) {
      // Relative motion: one mickey a screen pixel across, two down (the
      // game's sensitivity 8 by 16), scaled by the page's whole step.
      for (let attempt = 0; attempt < 6; ++attempt) {
        const now = await page.evaluate(() => ({ x: drmvl.state().mouseX, y: drmvl.state().mouseY }));
        if (now.x === target.x && now.y === target.y) break;
        host = { x: host.x + (target.x - now.x) * scale, y: host.y + (target.y - now.y) * 2 * scale };
        await page.mouse.move(host.x, host.y, { steps: 4 });
        await page.waitForTimeout(150);
      }
    } else {
      await page.mouse.move(box.x + (target.x + 0.5) * scale, box.y + (target.y + 0.5) * scale, { steps: 4 });
      await page.waitForTimeout(150);
    }
    const aimed = await page.evaluate(() => ({ x: drmvl.state().mouseX, y: drmvl.state().mouseY }));
    assert.deepStrictEqual(aimed, { x: target.x, y: target.y }, 'the pointer reached the target cell');
    await page.mouse.down();
    await page.waitForTimeout(100);
    await page.mouse.up();
    await until(page, () => drmvl.state().playerHits === 4, 'the shot to hit');
    await page.waitForTimeout(4000);  // the computer's turn
    const shotState = await page.evaluate(() => drmvl.state());
    assert.strictEqual(shotState.grids[1][target.column][target.row], 9, 'the target cell is spent');
    compareStates(shotState,
      headlessState(opening + `key S\nkey S\nmouse ${target.x} ${target.y}\nclick left\nwait 4\n`),
      'after the real keys and click');
    console.log(`real input (pointer ${locked ? 'locked, relative motion' : 'absolute'}): ` +
                'S toggled the sound, the click hit cell (6, 10); state as headless');

    // The browser ends the lock: the game gets its menu key, the page says
    // how to capture again.
    if (locked) {
      await page.evaluate(() => document.exitPointerLock());
      await until(page, () => drmvl.state().menuTitle === 'Main Menu', 'the menu after the lock ended', 5000);
      const hint = await page.textContent('#hint');
      assert.match(hint, /Click the game to capture the mouse/, 'the page tells how to capture again');
      console.log('lock ended by the browser: the game got Escape (menu open), the page says: ' + hint);
    }
    await page.close();

    // The high-score file survives a reload.
    game = await openGame(session, { seed, script: resetScores });
    await until(game.page, () => window.drmvl && drmvl.timings.title && !drmvl.scriptRunning(), 'the reset script');
    await until(game.page, () => !drmvl.storing() && FS.analyzePath('/save/DRMVL.SCO').exists, 'the stored table');
    await game.page.reload();
    await until(game.page, () => window.drmvl && drmvl.timings.title, 'the title screen after the reload');
    const stored = await game.page.evaluate(() => Array.from(FS.readFile('/save/DRMVL.SCO')));
    assert.deepStrictEqual(stored, [13, 13, 10], 'the table the game wrote, read back after the reload');
    console.log('high-score file: written by the game, in IndexedDB after a reload');
    await game.page.close();

    // Typed keys at the title and the cursor keys at the placement.
    game = await openGame(session, { seed });
    await until(game.page, () => window.drmvl && drmvl.timings.title, 'the title screen');
    for (const key of ['N', 'e', 'l', 's', 'o', 'o', 'Backspace', 'n']) await game.page.keyboard.press(key, { delay: 30 });
    await game.page.keyboard.press('Enter');
    await until(game.page, () => drmvl.state().playerName === 'Nelson' && drmvl.state().itemX === 12,
                'the typed name and the placement');
    const before = await game.page.evaluate(() => drmvl.state());
    await game.page.keyboard.press('ArrowRight');
    await game.page.keyboard.press('ArrowDown');
    await until(game.page, () => drmvl.state().itemY > 41, 'the ship to move');
    const after = await game.page.evaluate(() => drmvl.state());
    assert.deepStrictEqual([after.itemX - before.itemX, after.itemY - before.itemY], [19, 19], 'one cell right and down');
    console.log('keys: typed name with Backspace, Enter, the cursor keys move the ship a cell');
    await game.page.click('#fullscreen');
    await until(game.page, () => document.fullscreenElement !== null, 'full screen after the button', 5000);
    await game.page.keyboard.press('F11');
    await until(game.page, () => document.fullscreenElement === null, 'the window after F11', 5000);
    await game.page.keyboard.press('Alt+Enter');
    await until(game.page, () => document.fullscreenElement !== null, 'full screen after Alt+Enter', 5000);
    await game.page.keyboard.press('F11');
    await until(game.page, () => document.fullscreenElement === null, 'the window after F11', 5000);
    await game.page.evaluate(() => drmvl.script('quit'));
    await until(game.page, () => drmvl.exited === 0, 'the end of the program', 5000);
    assert.match(await game.page.textContent('#hint'), /The game has ended/);
    console.log('full screen with the button, F11 and Alt+Enter; quit ends the game and the page says so');

    await game.page.close();
    game = null;

    const refusing = await session.browser.newPage({ viewport: { width: 1320, height: 1020 } });
    await refusing.addInitScript(() => {
      Element.prototype.requestPointerLock = function () {
        setTimeout(() => document.dispatchEvent(new Event('pointerlockerror')), 0);
      };
    });
    await refusing.goto(session.base + '?' + new URLSearchParams({ seed, script: 'type Nelson\nkey Enter\nwait 0.01\n' }));
    await until(refusing, () => window.drmvl && drmvl.timings.title && !drmvl.scriptRunning(), 'the placement');
    const area = await refusing.locator('#frame').boundingBox();
    const start = { x: area.x + 300, y: area.y + 300 };
    await refusing.mouse.move(start.x, start.y);
    for (let i = 0; i < 3; ++i) {
      await refusing.mouse.down();
      await refusing.mouse.up();
      await refusing.waitForTimeout(100);
    }
    assert.match(await refusing.textContent('#hint'), /may not capture the mouse/);
    for (let step = 1; step <= 8; ++step) await refusing.mouse.move(start.x + step * 10, start.y);
    await until(refusing, () => drmvl.state().itemX > 12, 'the ship to follow the pointer', 5000);
    assert.strictEqual(await refusing.evaluate(() => drmvl.state().currentItem), 1, 'no ship anchored by those clicks');
    // The next click is the game's: it anchors the ship, and its release
    // is the game's too (the game goes on to the next ship).
    await refusing.mouse.down();
    await refusing.mouse.up();
    await until(refusing, () => drmvl.state().currentItem === 2 && drmvl.state().mouseButtons === 0,
                'the next ship after a click', 5000);
    console.log('no pointer lock to be had: the asking clicks stayed the page\'s, the ship follows the moves, a click anchors it');
    await refusing.close();
  } catch (error) {
    if (game) console.error(game.log.slice(-20).join('\n'));
    throw error;
  } finally {
    await session.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('web_browser: passed'), (error) => {
  console.error('web_browser:', error.message);
  process.exit(1);
});
