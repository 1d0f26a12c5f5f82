// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/web_keys.h"

#include <cstring>

#include "platform/pc/devices.h"
#include "platform/pc/keyboard.h"
#include "platform/typed_text.h"

namespace {

struct Named {
    const char* key;
    WebKeyPress::Kind kind;
    int code;
};

// The browser names the keypad's keys after what they do (ArrowUp with Num
// Lock off, "8" with it on), so the name covers both.
constexpr Named NamedKeys[] = {
    {"Enter", WebKeyPress::Character, 13},      {"Escape", WebKeyPress::Character, 27},
    {"Backspace", WebKeyPress::Character, 8},   {"Tab", WebKeyPress::Character, 9},
    {"ArrowUp", WebKeyPress::Extended, Scan::Up},       {"ArrowDown", WebKeyPress::Extended, Scan::Down},
    {"ArrowLeft", WebKeyPress::Extended, Scan::Left},   {"ArrowRight", WebKeyPress::Extended, Scan::Right},
    {"Home", WebKeyPress::Extended, Scan::Home},        {"End", WebKeyPress::Extended, Scan::End},
    {"PageUp", WebKeyPress::Extended, Scan::PageUp},    {"PageDown", WebKeyPress::Extended, Scan::PageDown},
    {"Delete", WebKeyPress::Extended, Scan::Delete},
};

bool Is(const char* key, const char* name) { return std::strcmp(key, name) == 0; }

// A key whose name is one character (one UTF-8 sequence) is a typed character.
bool OneCharacter(const char* key) {
    const auto lead = static_cast<unsigned char>(key[0]);
    if (lead == 0) return false;
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return std::strlen(key) == length;
}

}  // namespace

WebKeyPress ClassifyWebKey(const char* key, bool ctrl, bool alt, bool meta) {
    if (Is(key, "F11") || (Is(key, "Enter") && alt)) return {WebKeyPress::FullScreen, 0};
    if (Is(key, "F12")) return {WebKeyPress::Screenshot, 0};
    for (const Named& named : NamedKeys) {
        if (!Is(key, named.key)) continue;
        if (named.code == Scan::End && ctrl) return {WebKeyPress::Extended, Scan::CtrlEnd};
        return {named.kind, named.code};
    }
    // The browser's shortcuts stay the browser's; Ctrl with Alt is AltGr,
    // which types characters on many layouts.
    if ((ctrl && !alt) || meta || !OneCharacter(key)) return {WebKeyPress::Browser, 0};
    return {WebKeyPress::Text, 0};
}

bool PushWebKey(const char* key, const WebKeyPress& press) {
    switch (press.kind) {
        case WebKeyPress::Character: TheKeyboard().PushChar(static_cast<char>(press.code)); return true;
        case WebKeyPress::Extended: TheKeyboard().PushScan(press.code); return true;
        case WebKeyPress::Text: PushTypedCharacters(key); return true;
        default: return false;
    }
}
