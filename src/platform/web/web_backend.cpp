// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/devices.h"
#include "platform/pc/framebuffer.h"
#include "platform/host_pointer.h"
#include "platform/machine.h"
#include "platform/pc/palette.h"
#include "platform/pc/screen_revisions.h"
#include "platform/pc/text_screen.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_presenter.h"

extern "C" {
// glue.js
void drmvl_js_wait(int milliseconds);  // yields until then or a host event
void drmvl_js_wake();
double drmvl_js_scale();
int drmvl_js_has_focus();
void drmvl_js_toggle_fullscreen();
void drmvl_js_save_screenshot();
void drmvl_js_audio_start(int volume);
void drmvl_js_tone(int divisor, double samples, int follows);
void drmvl_js_captured(int captured, int lockAvailable);
void drmvl_js_first_key_read();
void drmvl_js_exit(int status);  // the page says the game has ended; never returns
}

namespace {

constexpr double LongestSleep = 0.1;
// A loop that reads only the keyboard and the mouse cannot change without a
// host event, which ends any sleep; it is looked at again now and then.
constexpr double LongestIdleSleep = 0.5;
// A busy game loop hands the browser a turn at least this often.
constexpr double LongestRun = 1.0 / 60;
// A lock the browser ends without our asking, with no Escape seen around it,
// was ended by the Escape key the browser kept for itself.
constexpr double EscapeWindow = 0.3;
// Refused pointer locks in a row after which the game goes on without one.
constexpr int RefusalsBeforeUnlocked = 3;
// How late a browser timer may fire.
constexpr double TimerOvershoot = 0.006;

// The picture (the screen canvas, or its scaled copy) and the pointer above it.
constexpr const char* Canvas = "#frame";

class WebBackend;
WebBackend* self = nullptr;

class WebBackend : public Backend {
public:
    explicit WebBackend(const Options& options) : options_(options) {
        self = this;
        start_ = emscripten_get_now();
        ReadStartMoment();
    }

    // ---- Backend ------------------------------------------------------------------

    bool OpenDisplay() override {
        if (open_) return true;
        open_ = true;
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &OnKeyDown);
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, &OnMouseMove);
        emscripten_set_mousedown_callback(Canvas, this, true, &OnMouseDown);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, &OnMouseUp);
        emscripten_set_pointerlockchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, &OnLockChange);
        emscripten_set_pointerlockerror_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, &OnLockError);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &OnBlur);
        drmvl_js_captured(0, 1);
        presenter_.Present();
        return true;
    }

    bool MouseDriverInstalled() override { return true; }

    double Now() override { return (emscripten_get_now() - start_) / 1000.0; }
    double StartSecondsSinceMidnight() override { return startSeconds_; }
    std::string StartDate() override { return startDate_; }

    void Poll(PollKind kind) override {
        if (kind == PollKind::Clock) clockRead_ = true;
        if (kind == PollKind::Keyboard && !keyRead_ && InGraphicsMode()) {
            keyRead_ = true;
            drmvl_js_first_key_read();
        }
        bool changed = TakeEvents();
        changed |= ScreenMovedOn();
        CheckLostLock();
        presenter_.PresentIfDue(Now());
        // As in the window: only the second quiet poll in a row sleeps, so a
        // busy loop keeps its pace and a waiting one costs nothing.
        if (!changed && previousPollQuiet_) {
            SleepUntilSomethingIsDue();
            TakeEvents();
            presenter_.PresentIfDue(Now());
        } else if (Now() - lastYield_ > LongestRun) {
            Sleep(0);
        }
        previousPollQuiet_ = !changed;
        if (kind == PollKind::Mouse) {
            TouchClickBeforeRead();
            pointer_.Deliver(true);
            TouchClickAfterRead();
        } else {
            pointer_.Deliver(false);
        }
        NoteScreenSeen();
        TakeScript();
    }

    void WaitUntil(double t) override {
        for (double now = Now(); now < t; now = Now()) {
            presenter_.PresentIfDue(now);
            Sleep(std::min(t - now, presenter_.SecondsUntilDue(now)));
        }
        pointer_.Deliver(false);
    }

    void FrameChanged() override {}

    void HoldTextScreen() override {
        presenter_.Present();
        while (TheKeyboard().Empty()) Sleep(LongestSleep);
    }

    [[noreturn]] void Exit(int status) override {
        if (listener_ != nullptr) listener_->Ending(status);
        std::fflush(stdout);
        std::fflush(stderr);
        presenter_.Present();
        emscripten_exit_pointerlock();
        // The program stays where it ended, asleep for good: the page is
        // still there to read, and nothing runs any more.
        drmvl_js_exit(status);
        std::abort();
    }

    // ---- The page's calls ---------------------------------------------------------

    // Lines for the script, from the page: taken at the next poll, appended
    // to the page's script while that runs, else run as a new one.
    void AddScript(const std::string& text) {
        pendingScript_ += text;
        if (pendingScript_.empty() || pendingScript_.back() != '\n') pendingScript_ += '\n';
        Wake();
    }

    bool ScriptRunning() { return !pendingScript_.empty() || (listener_ != nullptr && listener_->ScriptRunning()); }

    std::string StateLine() { return listener_ != nullptr ? listener_->StateLine() : ""; }

    // ---- Touch and the page's keys -------------------------------------------------

    // A key by its browser name, from the page's text input or its buttons.
    void PageKey(const char* key) {
        StartAudio();
        if (PushWebKey(key, ClassifyWebKey(key, false, false, false))) Event();
    }

    // Moves the pointer to a screen pixel by motion through the driver, so
    // that its range holds it: the mickeys that make those pixels at the
    // sensitivity the game set. A step that falls short by a leftover
    // fraction of the driver's is made up at once.
    void TouchPoint(int x, int y) {
        StartAudio();
        MouseDriver& mouse = TheMouse();
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int dx = x - mouse.X(), dy = y - mouse.Y();
            if (dx == 0 && dy == 0) break;
            mouse.MoveByMickeys(dx * mouse.HorizontalSensitivity() / 8.0, dy * mouse.VerticalSensitivity() / 8.0);
        }
        Event();
    }

    // A click of a touch: the game first reads the pointer where the touch
    // put it, then the press on the next read, then the release, so that a
    // move and a press never come in one reading.
    void TouchClick(int bit) {
        StartAudio();
        touchClick_ = bit;
        touchClickStage_ = ClickMoveUnread;
        Event();
    }

    // The left button held while a touch drags (a slider), or let go.
    void TouchHold(bool down) {
        if (down)
            pointer_.ButtonDown(1);
        else
            pointer_.ButtonUp(1);
        Event();
    }

    void AudioReady(int sampleRate) {
        // The page's timers overshoot by a few milliseconds: a tone called
        // that late still continues the row, which the worklet plays on
        // without a gap (it starts each row a little behind, see its lead).
        TheSpeaker().SetJoinTolerance(TimerOvershoot);
        TheSpeaker().SetSink([](const ToneCommand& command) {
            drmvl_js_tone(command.divisor, static_cast<double>(command.samples), command.follows ? 1 : 0);
        }, sampleRate);
    }

private:
    // ---- Host events (called between the game's turns) -----------------------------

    static EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* data) {
        return static_cast<WebBackend*>(data)->KeyDown(*event);
    }
    static EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* event, void* data) {
        static_cast<WebBackend*>(data)->MouseMove(*event);
        return false;
    }
    static EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* event, void* data) {
        static_cast<WebBackend*>(data)->MouseButton(*event, true);
        return true;
    }
    static EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent* event, void* data) {
        static_cast<WebBackend*>(data)->MouseButton(*event, false);
        return false;
    }
    static EM_BOOL OnLockChange(int, const EmscriptenPointerlockChangeEvent* event, void* data) {
        static_cast<WebBackend*>(data)->LockChanged(event->isActive);
        return false;
    }
    static EM_BOOL OnLockError(int, const void*, void* data) {
        static_cast<WebBackend*>(data)->LockRefused();
        return false;
    }
    static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* data) {
        static_cast<WebBackend*>(data)->Blurred();
        return false;
    }

    bool KeyDown(const EmscriptenKeyboardEvent& event) {
        StartAudio();
        const WebKeyPress press = ClassifyWebKey(event.key, event.ctrlKey, event.altKey, event.metaKey);
        switch (press.kind) {
            case WebKeyPress::FullScreen: drmvl_js_toggle_fullscreen(); return true;
            case WebKeyPress::Screenshot: drmvl_js_save_screenshot(); return true;
            default: break;
        }
        const bool escape = press.kind == WebKeyPress::Character && press.code == 27;
        if (escape && Now() - escapeMadeAt_ < EscapeWindow) return true;  // already given
        if (escape) escapeSeenAt_ = Now();
        if (!PushWebKey(event.key, press)) return false;
        Event();
        return true;
    }

    void MouseMove(const EmscriptenMouseEvent& event) {
        if (!pointer_.Captured()) return;
        pointer_.Motion(static_cast<double>(event.movementX), static_cast<double>(event.movementY), drmvl_js_scale());
        Event();
    }

    static int BitOf(unsigned short button) {
        switch (button) {
            case 0: return 1;
            case 1: return 4;
            case 2: return 2;
            default: return 0;
        }
    }

    void MouseButton(const EmscriptenMouseEvent& event, bool down) {
        const int bit = BitOf(event.button);
        // The release of the click that asked for the lock, which may come
        // before or after the lock does.
        if (!down && (swallowButtons_ & bit) != 0) {
            swallowButtons_ &= ~bit;
            return;
        }
        if (down) StartAudio();
        if (!pointer_.Captured()) {
            // The click that takes the pointer is the page's, not the game's.
            if (down) {
                emscripten_request_pointerlock(Canvas, true);
                swallowButtons_ |= bit;
            }
            return;
        }
        if (down)
            pointer_.ButtonDown(bit);
        else
            pointer_.ButtonUp(bit);
        Event();
    }

    void LockChanged(bool active) {
        if (active) {
            lockRefusals_ = 0;
            pointer_.Capture();
        } else if (pointer_.Captured()) {
            pointer_.Release();
            pointer_.ReleaseAllButtons();
            lockLostAt_ = Now();
        }
        drmvl_js_captured(pointer_.Captured(), 1);
        Event();
    }

    void LockRefused() {
        // A browser refuses a lock asked for too soon after one ended; asked
        // for again and again, there is none to be had here (an embedding
        // that forbids it): the game then takes the pointer's motion over
        // the page as it comes, without a lock.
        swallowButtons_ = 0;
        if (++lockRefusals_ < RefusalsBeforeUnlocked) {
            drmvl_js_captured(0, 1);
            return;
        }
        pointer_.Capture();
        drmvl_js_captured(0, 0);
        Event();
    }

    void Blurred() {
        pointer_.ReleaseAllButtons();
        blurredAt_ = Now();
        Event();
    }

    // The browser ends a lock on Escape and keeps the key; the game still
    // gets it as its menu key. A lock lost to a change of window is not one.
    void CheckLostLock() {
        if (lockLostAt_ < 0) return;
        const double now = Now();
        if (now - lockLostAt_ < 0.05) return;
        const bool escapeSeen = now - escapeSeenAt_ < EscapeWindow + (now - lockLostAt_);
        const bool leftPage = now - blurredAt_ < EscapeWindow + (now - lockLostAt_) || !drmvl_js_has_focus();
        if (!escapeSeen && !leftPage) {
            TheKeyboard().PushChar(27);
            escapeMadeAt_ = now;
        }
        lockLostAt_ = -1;
    }

    void TouchClickBeforeRead() {
        if (touchClickStage_ == ClickPressDue) pointer_.ButtonDown(touchClick_);
    }
    void TouchClickAfterRead() {
        if (touchClickStage_ == ClickMoveUnread) {
            touchClickStage_ = ClickPressDue;
        } else if (touchClickStage_ == ClickPressDue) {
            pointer_.ButtonUp(touchClick_);  // read once as held; the next read sees it up
            touchClickStage_ = ClickNone;
            Event();
        }
    }

    void StartAudio() {
        if (audioStarted_) return;
        audioStarted_ = true;
        drmvl_js_audio_start(options_.volume);
    }

    void Event() {
        ++events_;
        Wake();
    }
    void Wake() { drmvl_js_wake(); }

    // Whether host events came since the last look.
    bool TakeEvents() {
        const bool any = events_ != seenEvents_;
        seenEvents_ = events_;
        return any;
    }

    // The address's script still running, the page's lines wait for it.
    void TakeScript() {
        if (pendingScript_.empty() || listener_ == nullptr) return;
        if (listener_->AddScript(pendingScript_)) pendingScript_.clear();
    }

    // Whether the game drew, recoloured or moved the pointer since the last poll.
    bool ScreenMovedOn() const { return !(ScreenRevisions::Now() == seen_); }
    void NoteScreenSeen() { seen_ = ScreenRevisions::Now(); }

    void SleepUntilSomethingIsDue() {
        const double now = Now();
        const double nextTick = NextClockTick(startSeconds_, now);
        // Waiting on the clock: until its next tick; else until an event.
        const double longest = clockRead_ || ScriptRunning() ? std::min(nextTick - now, LongestSleep) : LongestIdleSleep;
        double until = std::min(longest, presenter_.SecondsUntilDue(now));
        // A lost lock is looked at again soon.
        if (lockLostAt_ >= 0) until = std::min(until, 0.06);
        if (!TakeEventsPeek()) Sleep(until);
    }
    bool TakeEventsPeek() const { return events_ != seenEvents_; }

    // Hands the browser its turn: timers, events, painting. Zero seconds
    // yields once and comes straight back.
    void Sleep(double seconds) {
        // Rounded up: a timer that ends before its moment only costs a second sleep.
        const int milliseconds = seconds > 0 ? static_cast<int>(std::ceil(seconds * 1000)) : 0;
        drmvl_js_wait(milliseconds);
        lastYield_ = Now();
        clockRead_ = false;
    }

    void ReadStartMoment() {
        const HostMoment start = HostTimeOfDay();
        startSeconds_ = start.secondsSinceMidnight;
        startDate_ = start.date;
    }

    class PagePointer : public HostPointer {
    public:
        void Capture() { SetCaptured(true); }
        void Release() { SetCaptured(false); }
    };

    Options options_;
    double start_ = 0;
    double startSeconds_ = 0;
    std::string startDate_;
    bool open_ = false;
    bool keyRead_ = false;
    bool clockRead_ = false;  // since the last sleep
    WebPresenter presenter_;
    PagePointer pointer_;
    int lockRefusals_ = 0;  // in a row
    bool audioStarted_ = false;
    int swallowButtons_ = 0;
    enum { ClickNone, ClickMoveUnread, ClickPressDue } touchClickStage_ = ClickNone;
    int touchClick_ = 0;
    bool previousPollQuiet_ = false;
    double lastYield_ = 0;
    double lockLostAt_ = -1, escapeSeenAt_ = -10, escapeMadeAt_ = -10, blurredAt_ = -10;
    std::uint64_t events_ = 0, seenEvents_ = 0;
    std::string pendingScript_;                 // lines from the page not yet taken
    ScreenRevisions seen_;
};

}  // namespace

std::unique_ptr<Backend> CreateWebBackend(const Options& options) { return std::make_unique<WebBackend>(options); }

// ---- Exports for the page's JavaScript -------------------------------------------

extern "C" {

// The same line as the script's state command; the clock as the game would
// read it now (whole ticks since midnight).
EMSCRIPTEN_KEEPALIVE const char* drmvl_state() {
    static std::string text;
    text = self ? self->StateLine() : "";
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void drmvl_script(const char* text) {
    if (self) self->AddScript(text);
}

EMSCRIPTEN_KEEPALIVE int drmvl_script_running() { return self && self->ScriptRunning() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void drmvl_key(const char* key) {
    if (self) self->PageKey(key);
}

EMSCRIPTEN_KEEPALIVE void drmvl_touch_point(int x, int y) {
    if (self) self->TouchPoint(x, y);
}

EMSCRIPTEN_KEEPALIVE void drmvl_touch_click(int button) {
    if (self) self->TouchClick(button);
}

EMSCRIPTEN_KEEPALIVE void drmvl_touch_hold(int down) {
    if (self) self->TouchHold(down != 0);
}

EMSCRIPTEN_KEEPALIVE void drmvl_audio_ready(int sampleRate) {
    if (self) self->AudioReady(sampleRate);
}

}  // extern "C"
