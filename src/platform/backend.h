// What the machine needs of its host: the SDL2 window, the headless machine,
// the browser page and the tests' own hosts implement it, and the automation
// layer wraps one of them.
#pragma once

#include <cstdint>
#include <string>

enum class PollKind { Keyboard, Mouse, Clock };

// Told of what the host does besides input.
class BackendListener {
public:
    virtual ~BackendListener() = default;
    // The window's own screenshot key saved the screen in this file.
    virtual void HostScreenshotSaved(const std::string& file) = 0;
    // A script still drives the game: its waits run out on the clock, which
    // the backend cannot see coming.
    virtual bool ScriptRunning() const { return false; }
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

    [[noreturn]] virtual void Exit(int status) = 0;

    void SetListener(BackendListener* listener) { listener_ = listener; }

protected:
    BackendListener* listener_ = nullptr;
};

// The backend of the machine in use (TheMachine().Host()).
Backend& TheBackend();
