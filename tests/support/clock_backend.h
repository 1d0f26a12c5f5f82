// SPDX-License-Identifier: GPL-2.0-or-later
// A backend whose clock only moves when the code under test waits or polls,
// as the headless machine's does; its waits can be made to end late, as a
// window's sleeps do. A test may hook what happens as time passes.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/backend.h"

class ClockBackend : public Backend {
public:
    bool OpenDisplay() override { return true; }
    bool MouseDriverInstalled() override { return true; }
    double Now() override { return now; }
    double StartSecondsSinceMidnight() override { return 0; }
    std::string StartDate() override { return "01-01-1990"; }
    void Poll(PollKind) override { Pass(now + pollStep); }
    void WaitUntil(double t) override {
        ++waits;
        if (t > now) Pass(t + overshoot);
    }
    void FrameChanged() override {}
    void HoldTextScreen() override {}
    [[noreturn]] void Exit(int status) override { std::exit(status); }

    // Moves the clock to t.
    virtual void Pass(double t) { now = t; }

    double now = 100.0;
    double overshoot = 0;
    double pollStep = 0;
    int waits = 0;
};
