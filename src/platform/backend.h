// SPDX-License-Identifier: GPL-2.0-or-later
// What the machine needs of its host: the SDL2 window, the headless machine,
// the browser page and the tests' own hosts implement it, and the automation
// layer wraps one of them.
#pragma once

#include <cstdint>
#include <string>

enum class PollKind { Keyboard, Mouse, Clock };

// The layer above a backend (the scripts and recordings), as the backend
// sees it: told of what the host does besides input, and asked for what a
// page offers its own scripts.
class BackendListener {
public:
    virtual ~BackendListener() = default;
    // The window's own screenshot key saved the screen in this file.
    virtual void HostScreenshotSaved(const std::string& file) = 0;
    // A script still drives the game: its waits run out on the clock, which
    // the backend cannot see coming.
    virtual bool ScriptRunning() const { return false; }
    // Script lines from the host (the page): added to the script the host
    // started while that runs, else run as a new one. False when they must
    // wait, a script from elsewhere still running.
    virtual bool AddScript(const std::string& /*lines*/) { return false; }
    // The script's state line (JSON, no line break) as it would be written now.
    virtual std::string StateLine() { return ""; }
    // The program ends now with this status, by the game's doing or the host's.
    virtual void Ending(int /*status*/) {}
};

class Backend {
public:
    virtual ~Backend() = default;

    // Makes the display (window or off-screen buffer); false when none can be had.
    virtual bool OpenDisplay() = 0;
    // Whether a mouse driver is installed (the headless machine can be told not).
    virtual bool MouseDriverInstalled() = 0;

    // Seconds since the machine started: real in the window, virtual headless.
    virtual double Now() = 0;
    // Seconds since midnight at Now() == 0, and the calendar date then (MM-DD-YYYY).
    virtual double StartSecondsSinceMidnight() = 0;
    virtual std::string StartDate() = 0;

    // Called at every read of the keyboard, the mouse or the clock. Takes host
    // events or script lines into the keyboard buffer and the mouse driver,
    // lets a little virtual time pass headless, presents a frame when one is
    // due, and in the window sleeps until something can change instead of
    // spinning when nothing has.
    virtual void Poll(PollKind kind) = 0;
    // Lets time pass until Now() >= t, keeping the host responsive.
    virtual void WaitUntil(double t) = 0;
    // The game only polls, and nothing will come before t: a virtual clock
    // may go most of the way there at once, on the steps it would have taken.
    virtual void IdleUntil(double /*t*/) {}
    // The virtual time one poll lets pass; 0 for a real clock.
    virtual double PollStep() const { return 0; }

    // The screen, palette or pointer changed; present when convenient.
    virtual void FrameChanged() = 0;

    // The fatal text screen has been drawn: show it until a key or close
    // (window), then return; the caller exits.
    virtual void HoldTextScreen() = 0;

    // Tells the player something besides standard error, where the host has
    // a place for it (the window's title bar).
    virtual void Notice(const std::string& /*text*/) {}

    // Tells the listener (Ending), then ends the program.
    [[noreturn]] virtual void Exit(int status) = 0;

    void SetListener(BackendListener* listener) { listener_ = listener; }

protected:
    BackendListener* listener_ = nullptr;
};

// The backend of the machine in use (TheMachine().Host()).
Backend& TheBackend();
