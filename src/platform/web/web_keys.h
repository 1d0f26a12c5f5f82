// SPDX-License-Identifier: GPL-2.0-or-later
// Browser key presses as the game's keyboard buffer takes them: the same
// codes the window gives. Plain C++, by the key's name (KeyboardEvent.key),
// so that the mapping is tested natively too.
#pragma once

struct WebKeyPress {
    enum Kind {
        Browser,     // not the game's: the browser keeps it (Ctrl+R, F5, ...)
        FullScreen,  // F11, Alt+Enter
        Screenshot,  // F12
        Character,   // code: Enter 13, Escape 27, Backspace 8, Tab 9
        Extended,    // code: the scan code
        Text,        // a typed character, the key's name itself
    };
    Kind kind = Browser;
    int code = 0;
};

WebKeyPress ClassifyWebKey(const char* key, bool ctrl, bool alt, bool meta);
// Puts the press into TheKeyboard(); false for the page's and the browser's keys.
bool PushWebKey(const char* key, const WebKeyPress& press);
