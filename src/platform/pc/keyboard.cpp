// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pc/keyboard.h"

// Queues keys as strings, one character or a zero and a scan code, oldest out first; Push asks the
// tap before checking for room, so the tap hears even of a key the full buffer drops.
bool Keyboard::Push(std::string key) {
    if (tap_ != nullptr && !tap_->Key(key)) return false;
    if (static_cast<int>(keys_.size()) >= Capacity) return false;
    keys_.push_back(std::move(key));
    return true;
}

bool Keyboard::PushChar(char c) { return Push(std::string(1, c)); }

bool Keyboard::PushScan(int scanCode) {
    std::string key(1, '\0');
    key += static_cast<char>(scanCode);
    return Push(std::move(key));
}

std::string Keyboard::Take() {
    if (keys_.empty()) return "";
    std::string key = keys_.front();
    keys_.pop_front();
    return key;
}
