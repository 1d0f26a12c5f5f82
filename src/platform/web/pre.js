// SPDX-License-Identifier: GPL-2.0-or-later
// The page's side of the program, run before it starts: the command line from
// the page's address, the browser storage for the high-score file, and the
// canvas, sound and waits that glue.js hands the C++ backend.
(function () {
  'use strict';
  var params = new URLSearchParams(window.location.search);
  // The data files are packed at /data; the high-score file lives in /save.
  var args = ['--data', '/data'];
  if (params.has('seed')) args.push('--seed', params.get('seed'));
  if (params.has('volume')) args.push('--volume', params.get('volume'));
  if (params.has('script')) args.push('--script', '/tmp/page-script.txt');
  if (params.has('q')) args.push('q');
  // The small speaker's filter, on unless the address says off (as in the window).
  var speakerFilter = params.get('speaker-filter') !== 'off';
  Module['arguments'] = args;

  var output = [];
  Module['print'] = function (text) { output.push(text); console.log(text); };
  Module['printErr'] = function (text) { output.push(text); console.warn(text); };

  var screen = document.getElementById('screen');
  var context = screen.getContext('2d', { alpha: false });
  var display = document.getElementById('display');
  var displayContext = display.getContext('2d', { alpha: false });
  var pointer = document.getElementById('pointer');
  var pointerContext = pointer.getContext('2d');
  var invert = document.getElementById('invert');
  var inverted = document.getElementById('inverted');
  var invertedContext = inverted.getContext('2d', { alpha: false });
  var stage = document.getElementById('stage');
  var frame = document.getElementById('frame');
  var hint = document.getElementById('hint');
  var text = document.getElementById('text');
  var body = document.body;
  // CSS pixels a screen pixel.
  var scale = 1;
  // A picture of any other size than a whole number of device pixels a
  // screen pixel: drawn as blocks at the next whole step up (`steps`), then
  // scaled smoothly into `display` at exactly the picture's device pixels,
  // so that every screen pixel stays a sharp block with at most a pixel's
  // blend at its edges (close to weighing by area), and the compositor shows
  // it pixel for pixel (a scaled layer costs it on every frame).
  var steps = document.createElement('canvas'), stepsContext = null;
  var resized = { on: false, step: 1, factor: 1 };  // factor: device pixels a screen pixel

  function layout() {
    var width = screen.width, height = screen.height;
    var room = stage.getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    scale = Math.min(room.width / width, room.height / height);
    if (!(scale > 0)) scale = 1;
    var device = scale * ratio;
    var whole = Math.abs(device - Math.round(device)) < 1e-6 && Math.round(device) >= 1;
    if (!whole) {
      // Whole device pixels across (down, the nearest whole number).
      var across = Math.max(1, Math.floor(width * device + 1e-6));
      device = across / width;
      scale = device / ratio;
    }
    frame.style.width = width * scale + 'px';
    frame.style.height = height * scale + 'px';
    screen.classList.toggle('whole', whole);
    body.classList.toggle('stepped', !whole);
    resized.on = !whole;
    if (!whole) {
      resized.step = Math.max(1, Math.ceil(device));
      resized.factor = device;
      var changed = display.width !== Math.round(width * device) || display.height !== Math.round(height * device) ||
                    steps.width !== width * resized.step || steps.height !== height * resized.step;
      if (changed) {
        display.width = Math.round(width * device);
        display.height = Math.round(height * device);
        steps.width = width * resized.step;
        steps.height = height * resized.step;
        stepsContext = steps.getContext('2d', { alpha: false });
        drawResized(0, 0, width, height);
      }
    } else if (display.width !== 1) {
      display.width = display.height = steps.width = steps.height = 1;  // their memory back
    }
    pictureChanged();  // the size, or the canvas shown
    placePointer();
    placeText();
  }

  // Draws a rectangle of the screen into the resized picture as blocks.
  function drawSteps(x, y, w, h) {
    var k = resized.step;
    stepsContext.imageSmoothingEnabled = false;
    stepsContext.drawImage(screen, x, y, w, h, x * k, y * k, w * k, h * k);
  }
  // Then the whole of it smoothly: the browser's scaling of a part of a
  // picture does not blend its edges as that of the whole does.
  function drawDisplay() {
    displayContext.imageSmoothingEnabled = true;
    displayContext.imageSmoothingQuality = 'low';
    displayContext.drawImage(steps, 0, 0, display.width, display.height);
  }
  function drawResized(x, y, w, h) {
    drawSteps(x, y, w, h);
    drawDisplay();
  }

  // A picture that stays while the pointer moves is shown as a bitmap
  // (`still`) instead: a 2D canvas on the page is copied again into every
  // frame the compositor makes, and each move of the pointer makes one; a
  // bitmap is handed over once. Any change shows the canvas again.
  var still = document.getElementById('still');
  var stillRenderer = typeof createImageBitmap === 'function' ? still.getContext('bitmaprenderer') : null;
  var StillAfterMs = 250;  // without a change, so that a moving picture never flips to and fro
  var pictureChanges = 0, lastChange = 0, stillShown = false, stillTaking = false;
  function pictureChanged() {
    ++pictureChanges;
    lastChange = performance.now();
    if (stillShown) {
      frame.classList.remove('still');
      stillShown = false;
    }
  }
  function keepStill() {
    if (!stillRenderer || stillShown || stillTaking || performance.now() - lastChange < StillAfterMs) return;
    var changes = pictureChanges;
    stillTaking = true;
    createImageBitmap(resized.on ? display : screen).then(function (bitmap) {
      stillTaking = false;
      if (changes !== pictureChanges) {
        bitmap.close();
        return;
      }
      if (still.width !== bitmap.width || still.height !== bitmap.height) {
        still.width = bitmap.width;
        still.height = bitmap.height;
      }
      stillRenderer.transferFromImageBitmap(bitmap);
      frame.classList.add('still');
      stillShown = true;
    }, function () {
      stillTaking = false;
      stillRenderer = null;  // the canvas, always
    });
  }

  var pointerAt = { left: 0, top: 0, visible: false }, pointerInverts = false;
  // Style is written only where it changes: a move is three transforms,
  // which the compositor applies without painting anything again.
  function setStyle(element, name, value) {
    if (element.style[name] !== value) element.style[name] = value;
  }
  function placePointer() {
    setStyle(pointer, 'display', pointerAt.visible ? 'block' : 'none');
    setStyle(invert, 'display', pointerAt.visible && pointerInverts ? 'block' : 'none');
    if (!pointerAt.visible) return;
    var move = 'translate(' + pointerAt.left * scale + 'px,' + pointerAt.top * scale + 'px) scale(' + scale + ')';
    pointer.style.transform = move;
    if (pointerInverts) {
      invert.style.transform = move;
      inverted.style.transform = 'translate(' + -pointerAt.left + 'px,' + -pointerAt.top + 'px)';
    }
  }
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  screen.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  frame.addEventListener('contextmenu', function (event) { event.preventDefault(); });

  // The high-score file lives in IndexedDB: read before the program starts,
  // written back after every change under /save (an fsync there also waits
  // for the browser's storage).
  var saving = false, saveAgain = false;
  function save() {
    if (saving) { saveAgain = true; return; }
    saving = true;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error) console.warn('drmvl: the high-score table could not be stored', error);
      if (saveAgain) { saveAgain = false; save(); }
    });
  }
  function inSave(path) {
    if (typeof path !== 'string') return false;
    if (path.charAt(0) !== '/') path = FS.cwd() + '/' + path;
    return path.indexOf('/save/') === 0;
  }
  function watch(name, touches) {
    var original = FS[name];
    FS[name] = function () {
      var result = original.apply(FS, arguments);
      if (touches.apply(null, arguments)) save();
      return result;
    };
  }
  // The data files' loader has put its own step here already.
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    FS.chdir('/save');
    if (params.has('script')) FS.writeFile('/tmp/page-script.txt', params.get('script'));
    watch('write', function (stream) { return inSave(stream.path); });
    watch('open', function (path, flags) { return typeof flags === 'number' && (flags & 512) !== 0 && inSave(path); });
    watch('unlink', function (path) { return inSave(path); });
    watch('truncate', function (path) { return inSave(path); });
    watch('ftruncate', function (fd) { var stream = FS.getStream(fd); return !!stream && inSave(stream.path); });
    watch('rename', function (from, to) { return inSave(from) || inSave(to); });
    addRunDependency('drmvl-save');
    FS.syncfs(true, function (error) {
      if (error) console.warn('drmvl: no stored high-score table', error);
      removeRunDependency('drmvl-save');
    });
  });

  // Waits: a timer, or a zero-delay turn through a message channel (timers
  // of zero are stretched by browsers); host events end a wait early.
  var pendingWake = null, zeroWaits = [];
  var channel = new MessageChannel();
  channel.port1.onmessage = function () { var next = zeroWaits.shift(); if (next) next(); };

  // Sound: an AudioWorklet plays the speaker's commands; it falls quiet (and
  // the context is suspended) when nothing has played for a while.
  var audio = null, speaker = null, amplitude = 0;

  var screenshots = 0;
  var page = {
    sleep: function (milliseconds, wakeUp) {
      var done = false, timer = 0;
      var finish = function () {
        if (done) return;
        done = true;
        if (timer) clearTimeout(timer);
        if (pendingWake === finish) pendingWake = null;
        wakeUp();
      };
      pendingWake = finish;
      if (milliseconds <= 0) {
        zeroWaits.push(finish);
        channel.port2.postMessage(0);
      } else {
        timer = setTimeout(finish, milliseconds);
      }
    },
    wake: function () {
      var finish = pendingWake;
      if (finish) queueMicrotask(finish);
    },
    present: function (rgba, invertedRgba, invertedWhole, rects, count, width, height) {
      if (screen.width !== width || screen.height !== height) {
        screen.width = width;
        screen.height = height;
        layout();
      }
      var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
      var flipped = invertedRgba
        ? new ImageData(new Uint8ClampedArray(HEAPU8.buffer, invertedRgba, width * height * 4), width, height) : null;
      for (var i = 0; i < count; ++i) {
        var r = (rects >> 2) + i * 4;
        var x = HEAP32[r], y = HEAP32[r + 1], w = HEAP32[r + 2], h = HEAP32[r + 3];
        context.putImageData(image, 0, 0, x, y, w, h);
        if (resized.on) drawSteps(x, y, w, h);
        if (flipped && !invertedWhole) invertedContext.putImageData(flipped, 0, 0, x, y, w, h);
      }
      if (flipped && invertedWhole) invertedContext.putImageData(flipped, 0, 0);
      if (resized.on && count > 0) drawDisplay();
      if (count > 0) pictureChanged();
      if (!drmvl.timings.firstFrame) drmvl.timings.firstFrame = performance.now();
    },
    // The pointer's own pixels, and the outline of those it inverts (a
    // clip of the inverted screen); sent only when they change.
    pointerShape: function (rgba, inverts) {
      pointerContext.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + 16 * 16 * 4).buffer),
                                                16, 16), 0, 0);
      var path = '';
      for (var row = 0; row < 16; ++row) {
        for (var column = 0; column < 16;) {
          if (!HEAPU8[inverts + row * 16 + column]) { ++column; continue; }
          var start = column;
          while (column < 16 && HEAPU8[inverts + row * 16 + column]) ++column;
          path += 'M' + start + ' ' + row + 'h' + (column - start) + 'v1h' + (start - column) + 'z';
        }
      }
      pointerInverts = path !== '';
      invert.style.clipPath = pointerInverts ? "path('" + path + "')" : 'none';
      ++drmvl.pointerShapes;
      placePointer();
    },
    pointer: function (left, top, visible) {
      pointerAt = { left: left, top: top, visible: !!visible };
      placePointer();
      keepStill();
    },
    scale: function () { return scale; },
    toggleFullscreen: function () {
      if (document.fullscreenElement) document.exitFullscreen();
      else if (stage.requestFullscreen) stage.requestFullscreen().catch(function () {});
    },
    saveScreenshot: function () {
      var name = 'drmvl-' + String(++screenshots).padStart(4, '0') + '.png';
      screen.toBlob(function (blob) {
        if (!blob) return;
        var link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = name;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
      }, 'image/png');
    },
    audioStart: function (volume) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      try { audio = new Context(); } catch (error) { return; }
      if (!audio.audioWorklet) return;
      amplitude = Math.max(0, Math.min(100, volume)) * 120 / 32768;
      Promise.all([fetch('speaker.wasm').then(function (response) {
        if (!response.ok) throw new Error('speaker.wasm: ' + response.status);
        return response.arrayBuffer();
      }), audio.audioWorklet.addModule('speaker-worklet.js')]).then(function (loaded) {
        speaker = new AudioWorkletNode(audio, 'drmvl-speaker', {
          numberOfInputs: 0, outputChannelCount: [1],
          processorOptions: { module: loaded[0], amplitude: amplitude, filter: speakerFilter } });
        speaker.connect(audio.destination);
        speaker.port.onmessage = function (event) {
          if (event.data === 'idle' && audio.state === 'running') audio.suspend();
        };
        Module._drmvl_audio_ready(audio.sampleRate);
      }).catch(function (error) { console.warn('drmvl: no sound', error); });
    },
    tone: function (divisor, samples, follows) {
      if (!speaker) return;
      if (audio.state === 'suspended') audio.resume();
      speaker.port.postMessage([divisor, samples, follows]);
    },
    captured: function (captured, lockAvailable) {
      mouseHint = captured ? 'Mouse captured. Escape releases it and opens the menu.'
        : lockAvailable ? 'Click the game to capture the mouse.'
        : 'This page may not capture the mouse: the game follows its moves over the page.';
      document.body.classList.toggle('captured', !!captured);
      document.body.classList.toggle('uncaptured', !lockAvailable);
      showHint();
    },
    firstKeyRead: function () {
      drmvl.timings.title = performance.now();
      refreshBar();
      if (drmvl.onTitle) drmvl.onTitle();
    },
    exit: function (status) {
      drmvl.exited = status;
      document.body.classList.add('ended');
      ended = true;
      showHint();
      releaseWakeLock();
    },
  };
  Module['drmvlPage'] = page;

  // The page's script interface: the same commands as --script.
  var drmvl = window.drmvl = {
    timings: {},
    output: output,
    pointerShapes: 0,  // how often the pointer's layers were drawn
    exited: null,
    script: function (text) { Module.ccall('drmvl_script', null, ['string'], [String(text)]); },
    scriptRunning: function () { return Module._drmvl_script_running() !== 0; },
    state: function () { return JSON.parse(UTF8ToString(Module._drmvl_state())); },
    // Whether a change of the high-score file is still on its way to storage.
    storing: function () { return saving || saveAgain; },
    // The sound's audio context: null before the first click or key, then
    // 'running', or 'suspended' while the speaker is quiet.
    audioState: function () { return audio ? audio.state : null; },
  };

  // ---- The bar: a hint, and the keys a touch player needs where the game reads them.
  var mouseHint = 'Loading...', ended = false;
  var touchDevice = navigator.maxTouchPoints > 0 && !!window.matchMedia && matchMedia('(pointer: coarse)').matches;
  body.classList.toggle('touch', touchDevice);
  function showHint() {
    hint.textContent = ended ? 'The game has ended. Reload the page to play again.'
      : touchDevice ? 'Tap: click \u00b7 drag: aim \u00b7 hold: right' : mouseHint;
  }
  function wanted(id, yes) { document.getElementById(id).classList.toggle('wanted', !!yes); }
  var game = { naming: false, placing: false, playing: false };
  function refreshBar() {
    if (!drmvl.timings.title || ended) return;
    var state = drmvl.state();
    game.naming = state.playerName === '' && state.screenPhase === 0;
    game.placing = (state.screenPhase >= 1 && state.screenPhase <= 18) || state.movingSpyShip === 1;
    game.playing = state.screenPhase > 0;
    wanted('typing', game.naming);
    wanted('cursor', game.placing);
    wanted('sound', !game.naming);
    placeText();
    if (game.playing) keepAwake();
    if (!game.naming && document.activeElement === text) text.blur();
  }
  // The game moves on from one phase to the next only after the player's
  // input (and the computer's turn after it): the bar looks again a few
  // times after each, and costs nothing while the game waits.
  var looks = [];
  function lookSoon() {
    looks.forEach(clearTimeout);
    looks = [150, 1000, 4000].map(function (delay) { return setTimeout(refreshBar, delay); });
  }
  ['keydown', 'mouseup', 'touchend'].forEach(function (type) { window.addEventListener(type, lookSoon, true); });
  // A script of the address or of drmvl.script is input too, while it runs and once it is done.
  var scripted = false;
  setInterval(function () {
    if (!drmvl.timings.title) return;
    var running = drmvl.scriptRunning();
    if (running || scripted) refreshBar();
    scripted = running;
  }, 1000);

  function key(name) {
    Module.ccall('drmvl_key', null, ['string'], [name]);
    lookSoon();
  }
  Array.prototype.forEach.call(document.querySelectorAll('button[data-key]'), function (button) {
    button.addEventListener('click', function () { key(button.getAttribute('data-key')); });
  });
  document.getElementById('fullscreen').addEventListener('click', function () { page.toggleFullscreen(); });
  var help = document.getElementById('help');
  document.getElementById('helpButton').addEventListener('click', function () { help.classList.add('open'); });
  // The panel closes with its button, a tap beside its text, or Escape.
  function closeHelp() { help.classList.remove('open'); }
  document.getElementById('helpClose').addEventListener('click', closeHelp);
  help.addEventListener('click', function (event) { if (event.target === help) closeHelp(); });
  window.addEventListener('keydown', function (event) {
    if (event.key === 'Escape' && help.classList.contains('open')) {
      closeHelp();
      event.stopImmediatePropagation();
      event.preventDefault();
    }
  }, true);
  document.getElementById('keyboard').addEventListener('click', function () { text.focus(); });

  // ---- The name: a text input of the page over the game's name box takes
  // what a phone's keyboard types. It keeps one blank, so that a Backspace
  // shows as the blank's removal even where the keyboard sends no key.
  var NameBox = { left: 221, top: 109, width: 198, height: 62 };
  var Keep = ' ';
  function placeText() {
    text.style.transform = 'translate(' + NameBox.left * scale + 'px,' + NameBox.top * scale + 'px)';
    text.style.width = NameBox.width * scale + 'px';
    text.style.height = NameBox.height * scale + 'px';
    text.style.display = game.naming ? 'block' : 'none';
  }
  function resetText() {
    text.value = Keep;
    text.setSelectionRange(Keep.length, Keep.length);
  }
  text.addEventListener('focus', resetText);
  text.addEventListener('input', function () {
    var value = text.value;
    if (value.indexOf(Keep) !== 0) {
      key('Backspace');
      value = value.replace(/^\s/, '');
    } else {
      value = value.slice(Keep.length);
    }
    Array.from(value).forEach(function (character) { key(character); });
    resetText();
  });

  // ---- Touch, as the mouse driver's pointer and buttons.
  //  - A tap (down and up near where it went down, before a long press) is a
  //    left click where the finger was; where the game moves an item by the
  //    pointer's motion instead (placing the fleet), the item is brought
  //    under the finger first.
  //  - A drag moves the pointer with the finger and clicks nothing: it is
  //    how a shot is aimed without firing; only a tap fires.
  //  - A long press, or a second finger, is a right click.
  //  - A touch that follows a tap at once, near it, and drags holds the
  //    left button while it moves (the dialogs' sliders).
  var Slop = 12, LongPress = 500, TapAgain = 300;
  var touch = null, lastTap = { at: -1e9, x: 0, y: 0 };
  function gamePoint(clientX, clientY) {
    var box = frame.getBoundingClientRect();
    return {
      x: Math.max(0, Math.min(639, Math.floor((clientX - box.left) / scale))),
      y: Math.max(0, Math.min(479, Math.floor((clientY - box.top) / scale))),
    };
  }
  // Where the pointer must go for the finger's point: the point itself, or
  // while an item is placed (the pointer hidden, each of its moves moving
  // the item twice as far across and four times as far down), the pointer's
  // move that puts the item's middle under the finger.
  function pointerFor(at) {
    var state = drmvl.state();
    var placing = ((state.screenPhase >= 1 && state.screenPhase <= 18) || state.movingSpyShip === 1) &&
                  !state.pointer.visible;
    if (!placing) return at;
    var dx = at.x - (state.itemX + (state.imageWidth + 1) / 2);
    var dy = at.y - (state.itemY + (state.imageHeight + 1) / 2);
    return { x: state.pointer.x + Math.round(dx / 2), y: state.pointer.y + Math.round(dy / 4) };
  }
  function pointTo(at) {
    var target = pointerFor(at);
    Module._drmvl_touch_point(target.x, target.y);
  }
  function rightClick() {
    if (touch) touch.done = true;
    Module._drmvl_touch_click(2);
  }
  function firstTouch() {
    if (touchDevice) return;
    touchDevice = true;
    body.classList.add('touch');
    showHint();
  }
  frame.addEventListener('touchstart', function (event) {
    event.preventDefault();
    firstTouch();
    if (help.classList.contains('open')) return;
    if (event.touches.length > 1) {
      if (touch && !touch.done) rightClick();
      return;
    }
    var finger = event.changedTouches[0];
    var at = gamePoint(finger.clientX, finger.clientY);
    var now = performance.now();
    var again = now - lastTap.at < TapAgain && Math.abs(at.x - lastTap.x) + Math.abs(at.y - lastTap.y) < 3 * Slop;
    touch = { id: finger.identifier, x: finger.clientX, y: finger.clientY, at: at, moved: false, done: false,
              holding: false, again: again };
    touch.timer = setTimeout(function () {
      if (touch && !touch.moved && !touch.done) {
        pointTo(touch.at);
        rightClick();
      }
    }, LongPress);
  }, { passive: false });
  frame.addEventListener('touchmove', function (event) {
    event.preventDefault();
    if (!touch || touch.done) return;
    var finger = Array.from(event.changedTouches).find(function (t) { return t.identifier === touch.id; });
    if (!finger) return;
    if (!touch.moved && Math.hypot(finger.clientX - touch.x, finger.clientY - touch.y) < Slop) return;
    if (!touch.moved) {
      touch.moved = true;
      clearTimeout(touch.timer);
      if (touch.again) {
        pointTo(touch.at);
        Module._drmvl_touch_hold(1);
        touch.holding = true;
      }
    }
    touch.at = gamePoint(finger.clientX, finger.clientY);
    pointTo(touch.at);
  }, { passive: false });
  function touchEnd(event) {
    event.preventDefault();
    if (!touch) return;
    var finger = Array.from(event.changedTouches).find(function (t) { return t.identifier === touch.id; });
    if (!finger) return;
    clearTimeout(touch.timer);
    var ended = touch;
    touch = null;
    if (ended.holding) Module._drmvl_touch_hold(0);
    if (ended.done || ended.moved || event.type === 'touchcancel') return;
    pointTo(ended.at);
    Module._drmvl_touch_click(1);
    lastTap = { at: performance.now(), x: ended.at.x, y: ended.at.y };
    // A tap on the name box brings up the keyboard (focus must come from the tap itself).
    if (game.naming) text.focus();
    goFullscreen();
  }
  frame.addEventListener('touchend', touchEnd, { passive: false });
  frame.addEventListener('touchcancel', touchEnd, { passive: false });

  // ---- On a touch screen the game takes the whole screen and keeps it lit
  // while a game runs.
  var askedFullscreen = false, wakeLock = null;
  function goFullscreen() {
    if (askedFullscreen || document.fullscreenElement || !document.documentElement.requestFullscreen) return;
    if (window.matchMedia && window.matchMedia('(display-mode: standalone)').matches) return;
    askedFullscreen = true;
    document.documentElement.requestFullscreen({ navigationUI: 'hide' }).then(function () {
      var device = window.screen;
      if (device.orientation && device.orientation.lock) device.orientation.lock('landscape').catch(function () {});
    }).catch(function () {});
  }
  function keepAwake() {
    if (wakeLock || ended || document.hidden || !navigator.wakeLock) return;
    wakeLock = 'asking';
    navigator.wakeLock.request('screen').then(function (lock) {
      wakeLock = lock;
      lock.addEventListener('release', function () { if (wakeLock === lock) wakeLock = null; });
    }).catch(function () { wakeLock = null; });
  }
  function releaseWakeLock() {
    if (wakeLock && wakeLock.release) wakeLock.release();
    wakeLock = null;
  }
  document.addEventListener('visibilitychange', function () { if (!document.hidden && game.playing) keepAwake(); });
  // Draws the resized picture again whole (what the changes drawn into it must add up to).
  drmvl.redrawPicture = function () {
    if (resized.on) drawResized(0, 0, screen.width, screen.height);
    pictureChanged();
  };
  drmvl.wakeLocked = function () { return !!wakeLock && wakeLock !== 'asking' && !wakeLock.released; };

  layout();
})();
