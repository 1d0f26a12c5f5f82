// SPDX-License-Identifier: GPL-2.0-or-later
// The BIOS type-ahead buffer: 15 keys, further keys dropped.
#pragma once

#include <deque>
#include <string>

#include "platform/pc/host_input.h"

class Keyboard {
public:
    static constexpr int Capacity = 15;
    // An ordinary key: one character. Returns false when the buffer is full.
    bool PushChar(char c);
    // An extended key: a zero character, then the scan code.
    bool PushScan(int scanCode);
    std::string Take();  // "" when empty
    bool Empty() const { return keys_.empty(); }
    const std::string& Front() const { return keys_.front(); }  // the key Take returns next; not empty
    void Clear() { keys_.clear(); }
    // Every pushed key passes the tap first; none when null.
    void SetTap(HostInputTap* tap) { tap_ = tap; }
    HostInputTap* Tap() const { return tap_; }

private:
    bool Push(std::string key);
    std::deque<std::string> keys_;
    HostInputTap* tap_ = nullptr;
};

// Scan codes of the extended keys the game reads.
namespace Scan {
constexpr int Up = 72, Down = 80, Left = 75, Right = 77, Home = 71, End = 79;
constexpr int PageUp = 73, PageDown = 81, Delete = 83, CtrlEnd = 117;
}
