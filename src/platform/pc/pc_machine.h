// SPDX-License-Identifier: GPL-2.0-or-later
// The Machine: one emulated PC. It owns every device the game reaches through
// machine.h and the backend that connects it to a host (a window, or the
// headless test machine). main() builds one; a test builds a new one for
// each test. The façade works on the machine built last and still alive.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/pc/files.h"
#include "platform/pc/framebuffer.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse_driver.h"
#include "platform/pc/palette.h"
#include "platform/pc/random.h"
#include "platform/pc/speaker.h"
#include "platform/pc/text_screen.h"

class Backend;

class Machine {
public:
    // Devices as at power-on, no backend yet. Only one machine may exist at a
    // time: a second one stops the program.
    Machine();
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Puts the backend in and returns the one it replaces (none the first
    // time). Backends are made after the machine, so they may attach to its
    // devices (the speaker's sink, say) as they are built.
    std::unique_ptr<Backend> Install(std::unique_ptr<Backend> backend);
    // The backend; stops the program when none was installed.
    Backend& Host();

    // What the devices report to and ask of the machine, passed on to the host.
    double Now();
    void WaitUntil(double t);
    void ScreenChanged();  // the screen, the palette or the pointer

    FrameBuffer frame;
    PaletteRegisters palette;
    TextScreen::Screen text;
    bool graphicsMode = false;  // a PC starts in text mode
    Keyboard keyboard;
    MouseDriver mouse;
    std::uint64_t mouseReads = 0;  // reads of the mouse state (driver function 3)
    Speaker speaker;
    RandomGenerator random;
    FilesState files;

private:
    // Last, so that it goes first: a backend may still reach the devices
    // while it closes.
    std::unique_ptr<Backend> backend_;
};

// The machine in use. Stops the program with a message when none was built:
// nothing stands in for a machine that was never wired up.
Machine& TheMachine();
