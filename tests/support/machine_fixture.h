// SPDX-License-Identifier: GPL-2.0-or-later
// A fresh machine and a fresh game state for every test, and read-back
// helpers for what the screen shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "core/game_state.h"
#include "flow/game_actions.h"
#include "support/test_backend.h"
#include "platform/machine.h"
#include "platform/pc/pc_machine.h"

// The machine of the running test; test_main.cpp builds a new one before
// every test and drops it after.
inline std::unique_ptr<Machine>& TestMachine() {
    static std::unique_ptr<Machine> machine;
    return machine;
}

// A new machine as at power-on, with a headless backend made from the
// options. The old machine goes first: only one may exist.
inline Machine& NewMachine(const Options& options = Options{}) {
    TestMachine().reset();
    TestMachine() = std::make_unique<Machine>();
    TestMachine()->Install(CreateTestHeadlessBackend(options));
    return *TestMachine();
}

// A new machine and a fresh game state.
inline void FreshMachine(const Options& options = Options{}) {
    NewMachine(options);
    gs = GameState{};
    InstallGameActions();
}

// Puts a test's own backend into the machine in use, in place of the one
// there; returns it for the test to steer and read.
template <typename TestBackend>
TestBackend& UseBackend(std::unique_ptr<TestBackend> backend) {
    TestBackend& used = *backend;
    TheMachine().Install(std::move(backend));
    return used;
}

// A test whose code ends the program (EndProgram, the end of a script) would
// otherwise leave with status 0 and look passed. While the guard is up, any
// exit turns into a failure; death tests that expect an exit lower it first.
inline bool& ExitGuardUp() {
    static bool up = false;
    return up;
}

inline void RaiseExitGuard() {
    static const bool registered = [] {
        std::atexit([] {
            if (ExitGuardUp()) {
                std::fputs("The program was ended inside a test that does not expect it\n", stderr);
                std::fflush(stderr);
                std::_Exit(1);
            }
        });
        return true;
    }();
    (void)registered;
    ExitGuardUp() = true;
}

inline void AllowExit() { ExitGuardUp() = false; }

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshMachine();
        RaiseExitGuard();
    }
    void TearDown() override { AllowExit(); }
};

struct Pixel {
    int x = 0, y = 0;
    bool operator==(const Pixel&) const = default;
    auto operator<=>(const Pixel&) const = default;
};

// Every pixel of the screen with this colour, in row order.
inline std::vector<Pixel> PixelsOfColour(int colour) {
    std::vector<Pixel> found;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (GetPixel(x, y) == colour) found.push_back({x, y});
    return found;
}

// Pixels of this colour inside the rectangle (corners included).
inline int CountColour(int colour, int x1, int y1, int x2, int y2) {
    int count = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (GetPixel(x, y) == colour) ++count;
    return count;
}

inline std::vector<std::uint8_t> ScreenCopy() {
    return std::vector<std::uint8_t>(ScreenPixels(), ScreenPixels() + ScreenWidth * ScreenHeight);
}
