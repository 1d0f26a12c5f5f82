/*
 * Queues keys as short strings, oldest first; a full queue refuses the new key and keeps those
 * waiting.
 */
#include "platform/pc/keyboard.h"

bool Keyboard::PushChar(char c) {
    if (static_cast<int>(keys_.size()) >= Capacity) return false;
    keys_.push_back(std::string(1, c));
    return true;
}

bool Keyboard::PushScan(int scanCode) {
    if (static_cast<int>(keys_.size()) >= Capacity) return false;
    // Built by count, since a "\0" literal would give an empty string.
    std::string key(1, '\0');
    key += static_cast<char>(scanCode);
    keys_.push_back(key);
    return true;
}

std::string Keyboard::Take() {
    if (keys_.empty()) return "";
    std::string key = keys_.front();
    keys_.pop_front();
    return key;
}
