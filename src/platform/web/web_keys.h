// Browser key presses as the game's keyboard buffer takes them: the same
// codes the window gives.
#pragma once

#include <emscripten/html5.h>

enum class WebHotKey { None, ToggleFullscreen, Screenshot };

// The page's own keys, which never reach the game.
WebHotKey WebHotKeyOf(const EmscriptenKeyboardEvent& event);
// Enter, Escape, Backspace, Tab, the extended keys and typed characters into
// TheKeyboard(). False if the press is none of these (the browser keeps it).
bool PushWebKey(const EmscriptenKeyboardEvent& event);
