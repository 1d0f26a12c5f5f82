// SPDX-License-Identifier: GPL-2.0-or-later
// The page's keys: each browser key name (with its modifiers) becomes the
// ReadKey codes the window gives, or stays the page's or the browser's.
#include <gtest/gtest.h>

#include <string>

#include "platform/pc/devices.h"
#include "platform/web/web_keys.h"
#include "support/machine_fixture.h"

namespace {

// One key press with its modifiers, the kind it must be classified as, and the codes left in the
// keyboard queue once it has been pushed.
struct Case {
    const char* key;
    bool ctrl, alt, meta;
    WebKeyPress::Kind kind;
    std::string read;  // what ReadKey returns afterwards
};

// An extended key is read as a zero character followed by its scan code, so 72 gives two
// characters. The zero is built with a length because a string made from a plain literal would
// stop at it and come out empty.
std::string Extended(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

TEST(WebKeys, NamesBecomeTheWindowsCodes) {
    // Modifiers can change the outcome for the same key: End gives 79 alone and 117 with Ctrl, and
    // Enter goes full screen with Alt. Ctrl or Meta with a letter is left to the browser, but Ctrl
    // and Alt together still type the character.
    const Case cases[] = {
        {"Enter", false, false, false, WebKeyPress::Character, "\r"},
        {"Escape", false, false, false, WebKeyPress::Character, "\x1b"},
        {"Backspace", false, false, false, WebKeyPress::Character, "\b"},
        {"Tab", false, false, false, WebKeyPress::Character, "\t"},
        {"ArrowUp", false, false, false, WebKeyPress::Extended, Extended(72)},
        {"ArrowRight", false, false, false, WebKeyPress::Extended, Extended(77)},
        {"Home", false, false, false, WebKeyPress::Extended, Extended(71)},
        {"End", false, false, false, WebKeyPress::Extended, Extended(79)},
        {"End", true, false, false, WebKeyPress::Extended, Extended(117)},
        {"PageDown", false, false, false, WebKeyPress::Extended, Extended(81)},
        {"Delete", false, false, false, WebKeyPress::Extended, Extended(83)},
        {"a", false, false, false, WebKeyPress::Text, "a"},
        {"S", false, false, false, WebKeyPress::Text, "S"},
        {" ", false, false, false, WebKeyPress::Text, " "},
        {"\xC3\xA9", false, false, false, WebKeyPress::Text, "\x82"},  // é, code page 437
        {"\xE2\x82\xAC", false, false, false, WebKeyPress::Text, ""},   // € has no place there
        {"F11", false, false, false, WebKeyPress::FullScreen, ""},
        {"Enter", false, true, false, WebKeyPress::FullScreen, ""},
        {"F12", false, false, false, WebKeyPress::Screenshot, ""},
        {"@", true, true, false, WebKeyPress::Text, "@"},  // AltGr
        {"r", true, false, false, WebKeyPress::Browser, ""},
        {"c", false, false, true, WebKeyPress::Browser, ""},
        {"F5", false, false, false, WebKeyPress::Browser, ""},
        {"Shift", false, false, false, WebKeyPress::Browser, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.ctrl ? " +ctrl" : "") + (c.alt ? " +alt" : "") + (c.meta ? " +meta" : ""));
        // Starts from an empty queue, so what is taken below can only come from this press.
        TheKeyboard().Clear();
        const WebKeyPress press = ClassifyWebKey(c.key, c.ctrl, c.alt, c.meta);
        EXPECT_EQ(press.kind, c.kind);
        const bool forTheGame = c.kind == WebKeyPress::Character || c.kind == WebKeyPress::Extended ||
                                c.kind == WebKeyPress::Text;
        // The result says whether the key was the game's, not whether a code was queued. The euro
        // sign is Text and so gives true, although nothing can be read afterwards.
        EXPECT_EQ(PushWebKey(c.key, press), forTheGame);
        EXPECT_EQ(TheKeyboard().Take(), c.read);
        // Take must have removed the whole press, both characters of an extended key included.
        EXPECT_TRUE(TheKeyboard().Empty());
    }
}

}  // namespace
