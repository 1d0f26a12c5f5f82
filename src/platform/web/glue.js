// SPDX-License-Identifier: GPL-2.0-or-later
// The backend's calls into the page (see pre.js for what they do).
mergeInto(LibraryManager.library, {
  drmvl_js_wait: function (milliseconds) {
    return Asyncify.handleSleep(function (wakeUp) { Module.drmvlPage.sleep(milliseconds, wakeUp); });
  },
  drmvl_js_wake: function () { Module.drmvlPage.wake(); },
  drmvl_js_present: function (rgba, inverted, invertedWhole, rects, count, width, height) {
    Module.drmvlPage.present(rgba, inverted, invertedWhole, rects, count, width, height);
  },
  drmvl_js_pointer_shape: function (rgba, inverts) { Module.drmvlPage.pointerShape(rgba, inverts); },
  drmvl_js_pointer: function (left, top, visible) { Module.drmvlPage.pointer(left, top, visible); },
  drmvl_js_scale: function () { return Module.drmvlPage.scale(); },
  drmvl_js_has_focus: function () { return document.hasFocus() ? 1 : 0; },
  drmvl_js_toggle_fullscreen: function () { Module.drmvlPage.toggleFullscreen(); },
  drmvl_js_save_screenshot: function () { Module.drmvlPage.saveScreenshot(); },
  drmvl_js_audio_start: function (volume) { Module.drmvlPage.audioStart(volume); },
  drmvl_js_tone: function (divisor, samples, follows) { Module.drmvlPage.tone(divisor, samples, follows); },
  drmvl_js_captured: function (captured, lockAvailable) { Module.drmvlPage.captured(captured, lockAvailable); },
  drmvl_js_first_key_read: function () { Module.drmvlPage.firstKeyRead(); },
  drmvl_js_exit: function (status) {
    return Asyncify.handleSleep(function () { Module.drmvlPage.exit(status); });
  },
});
