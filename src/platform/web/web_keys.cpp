#include "platform/web/web_keys.h"

#include <cstring>

#include "platform/pc/devices.h"
#include "platform/pc/keyboard.h"
#include "platform/typed_text.h"

namespace {

bool Is(const EmscriptenKeyboardEvent& event, const char* key) { return std::strcmp(event.key, key) == 0; }

// The browser names the keypad's keys after what they do (ArrowUp with Num
// Lock off, "8" with it on), so the key name covers both.
int ExtendedScan(const EmscriptenKeyboardEvent& event) {
    struct Named {
        const char* key;
        int scan;
    };
    static constexpr Named keys[] = {
        {"ArrowUp", Scan::Up},       {"ArrowDown", Scan::Down},     {"ArrowLeft", Scan::Left},
        {"ArrowRight", Scan::Right}, {"Home", Scan::Home},          {"End", Scan::End},
        {"PageUp", Scan::PageUp},    {"PageDown", Scan::PageDown},  {"Delete", Scan::Delete},
    };
    for (const Named& named : keys) {
        if (!Is(event, named.key)) continue;
        if (named.scan == Scan::End && event.ctrlKey) return Scan::CtrlEnd;
        return named.scan;
    }
    return 0;
}

char ControlCharacter(const EmscriptenKeyboardEvent& event) {
    if (Is(event, "Enter")) return 13;
    if (Is(event, "Escape")) return 27;
    if (Is(event, "Backspace")) return 8;
    if (Is(event, "Tab")) return 9;
    return 0;
}

// A key whose name is one character is a typed character.
bool OneCharacter(const char* key) {
    const auto lead = static_cast<unsigned char>(key[0]);
    if (lead == 0) return false;
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return std::strlen(key) == length;
}

}  // namespace

WebHotKey WebHotKeyOf(const EmscriptenKeyboardEvent& event) {
    if (Is(event, "F11")) return WebHotKey::ToggleFullscreen;
    if (Is(event, "Enter") && event.altKey) return WebHotKey::ToggleFullscreen;
    if (Is(event, "F12")) return WebHotKey::Screenshot;
    return WebHotKey::None;
}

bool PushWebKey(const EmscriptenKeyboardEvent& event) {
    if (const char c = ControlCharacter(event); c != 0) {
        TheKeyboard().PushChar(c);
        return true;
    }
    if (const int scan = ExtendedScan(event); scan != 0) {
        TheKeyboard().PushScan(scan);
        return true;
    }
    // Shortcuts of the browser (Ctrl+R, Ctrl+W, ...) stay the browser's.
    if (event.ctrlKey || event.metaKey || !OneCharacter(event.key)) return false;
    PushTypedCharacters(event.key);
    return true;
}
