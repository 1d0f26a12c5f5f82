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
  Module['arguments'] = args;

  var output = [];
  Module['print'] = function (text) { output.push(text); console.log(text); };
  Module['printErr'] = function (text) { output.push(text); console.warn(text); };

  var screen = document.getElementById('screen');
  var context = screen.getContext('2d', { alpha: false });
  var pointer = document.getElementById('pointer');
  var pointerContext = pointer.getContext('2d');
  var stage = document.getElementById('stage');
  var frame = document.getElementById('frame');
  var hint = document.getElementById('hint');
  var scale = 1;

  // Whole steps of the screen that fit the stage, else the screen shrunk whole.
  function layout() {
    var width = screen.width, height = screen.height;
    var room = stage.getBoundingClientRect();
    scale = Math.floor(Math.min(room.width / width, room.height / height));
    if (scale < 1) scale = Math.min(room.width / width, room.height / height);
    frame.style.width = width * scale + 'px';
    frame.style.height = height * scale + 'px';
    pointer.style.width = pointer.style.height = 16 * scale + 'px';
    placePointer();
  }
  var pointerAt = { left: 0, top: 0, visible: false };
  function placePointer() {
    pointer.style.display = pointerAt.visible ? 'block' : 'none';
    pointer.style.transform = 'translate(' + pointerAt.left * scale + 'px,' + pointerAt.top * scale + 'px)';
  }
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  document.getElementById('fullscreen').addEventListener('click', function () { page.toggleFullscreen(); });
  screen.addEventListener('contextmenu', function (event) { event.preventDefault(); });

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
    present: function (rgba, rects, count, width, height) {
      if (screen.width !== width || screen.height !== height) {
        screen.width = width;
        screen.height = height;
        layout();
      }
      var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
      for (var i = 0; i < count; ++i) {
        var r = (rects >> 2) + i * 4;
        context.putImageData(image, 0, 0, HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]);
      }
      if (!drmvl.timings.firstFrame) drmvl.timings.firstFrame = performance.now();
    },
    pointer: function (rgba, left, top, visible) {
      if (visible) {
        var image = new ImageData(new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + 16 * 16 * 4).buffer), 16, 16);
        pointerContext.putImageData(image, 0, 0);
      }
      pointerAt = { left: left, top: top, visible: !!visible };
      placePointer();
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
      audio.audioWorklet.addModule('speaker-worklet.js').then(function () {
        speaker = new AudioWorkletNode(audio, 'drmvl-speaker', {
          numberOfInputs: 0, outputChannelCount: [1], processorOptions: { amplitude: amplitude } });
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
      document.body.classList.toggle('captured', !!captured);
      document.body.classList.toggle('uncaptured', !lockAvailable);
      hint.textContent = captured ? 'Mouse captured. Escape releases it and opens the menu.'
        : lockAvailable ? 'Click the game to capture the mouse.'
        : 'This page may not capture the mouse: the game follows its moves over the page.';
    },
    firstKeyRead: function () {
      drmvl.timings.title = performance.now();
      if (drmvl.onTitle) drmvl.onTitle();
    },
    exit: function (status) {
      drmvl.exited = status;
      document.body.classList.add('ended');
      hint.textContent = 'The game has ended. Reload the page to play again.';
    },
  };
  Module['drmvlPage'] = page;

  // The page's script interface: the same commands as --script.
  var drmvl = window.drmvl = {
    timings: {},
    output: output,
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
  layout();
})();
