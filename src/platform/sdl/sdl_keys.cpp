// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/sdl_keys.h"

#include "platform/pc/devices.h"
#include "platform/pc/keyboard.h"
#include "platform/typed_text.h"

namespace {

// Sorts SDL key presses between the window and the game: HotKeyOf names the window's own
// shortcuts, PushKeyDown puts control characters and extended keys into TheKeyboard(), and
// PushTypedText hands on text input. PushKeyDown does not look for shortcuts, so a caller has to
// ask HotKeyOf first: Alt+Enter given straight to PushKeyDown would push 13.
bool Alt(const SDL_Keysym& key) { return (key.mod & KMOD_ALT) != 0; }
bool Ctrl(const SDL_Keysym& key) { return (key.mod & KMOD_CTRL) != 0; }

// The scan code of an extended key, 0 for other keys. The keypad gives the
// same keys while Num Lock is off.
int ExtendedScan(const SDL_Keysym& key) {
    const bool keypadMoves = (key.mod & KMOD_NUM) == 0;
    switch (key.sym) {
        case SDLK_UP: return Scan::Up;
        case SDLK_DOWN: return Scan::Down;
        case SDLK_LEFT: return Scan::Left;
        case SDLK_RIGHT: return Scan::Right;
        case SDLK_HOME: return Scan::Home;
        // End is the one key here whose code changes with Ctrl; the others ignore modifiers.
        case SDLK_END: return Ctrl(key) ? Scan::CtrlEnd : Scan::End;
        case SDLK_PAGEUP: return Scan::PageUp;
        case SDLK_PAGEDOWN: return Scan::PageDown;
        case SDLK_DELETE: return Scan::Delete;
        default: break;
    }
    // With Num Lock on these keys type digits, which arrive as text input.
    if (!keypadMoves) return 0;
    // Matched by scancode, because SDL gives keypad keys symbols of their own (SDLK_KP_8, not
    // SDLK_UP) whatever Num Lock says, so the switch above misses them.
    switch (key.scancode) {
        case SDL_SCANCODE_KP_8: return Scan::Up;
        case SDL_SCANCODE_KP_2: return Scan::Down;
        case SDL_SCANCODE_KP_4: return Scan::Left;
        case SDL_SCANCODE_KP_6: return Scan::Right;
        case SDL_SCANCODE_KP_7: return Scan::Home;
        case SDL_SCANCODE_KP_1: return Ctrl(key) ? Scan::CtrlEnd : Scan::End;
        case SDL_SCANCODE_KP_9: return Scan::PageUp;
        case SDL_SCANCODE_KP_3: return Scan::PageDown;
        case SDL_SCANCODE_KP_PERIOD: return Scan::Delete;
        default: return 0;
    }
}

// Control characters that come as key presses, not as text; 0 for others.
char ControlCharacter(const SDL_Keysym& key) {
    switch (key.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return 13;
        case SDLK_ESCAPE: return 27;
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        default: return 0;
    }
}

}  // namespace

HotKey HotKeyOf(const SDL_Keysym& key) {
    if (key.sym == SDLK_F11) return HotKey::ToggleFullscreen;
    // Enter without Alt falls through to None and stays a key for the game.
    if ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && Alt(key)) return HotKey::ToggleFullscreen;
    if (key.sym == SDLK_F12) return HotKey::Screenshot;
    if (key.sym == SDLK_F10 && Ctrl(key)) return HotKey::ReleaseMouse;
    return HotKey::None;
}

bool PushKeyDown(const SDL_Keysym& key) {
    const char c = ControlCharacter(key);
    if (c != 0) {
        TheKeyboard().PushChar(c);
        return true;
    }
    const int scan = ExtendedScan(key);
    if (scan != 0) {
        TheKeyboard().PushScan(scan);
        return true;
    }
    return false;
}

void PushTypedText(const char* utf8) { PushTypedCharacters(utf8); }
