// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL2 window backend: events into the keyboard buffer and the mouse
// driver, frames presented when something changed, and sleeping instead of
// spinning while the game polls with nothing to do.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/devices.h"
#include "platform/pc/framebuffer.h"
#include "platform/pc/palette.h"
#include "platform/pc/screen_revisions.h"
#include "platform/pc/screenshot_folder.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_event_wait.h"
#include "platform/sdl/sdl_host_mouse.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_presenter.h"
#include "platform/sdl/window_settings.h"
#include "platform/pc/text_screen.h"
#include "platform/utf8_path.h"

namespace {

// The longest single sleep, so a lost wake-up costs little.
constexpr double LongestSleep = 0.1;
// A loop that reads only the keyboard and the mouse waits for host events;
// it still looks round now and then.
constexpr double LongestInputSleep = 0.5;
constexpr double ClockReadLately = 1;
// How long the title bar tells of a saved screenshot.
constexpr double SavedMessageSeconds = 3;

class SdlBackend : public Backend {
public:
    explicit SdlBackend(const Options& options) : options_(options) {
        startCounter_ = SDL_GetPerformanceCounter();
        counterRate_ = static_cast<double>(SDL_GetPerformanceFrequency());
        ReadStartMoment();
    }

    // --no-vga still opens the window, so the message that there is no VGA can be read.
    bool OpenDisplay() override {
        // Every new game tests the adapter again: the window made the first time is the answer.
        if (open_) return !options_.noVga;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        if (!OnARealDisplay()) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        LoadSettings();
        int width = 0, height = 0;
        const int scale = ChooseSize(width, height);
        const Scaling scaling = settings_.scaling == "integer" ? Scaling::Integer : Scaling::Fit;
        if (!presenter_.Open(scale, settings_.fullscreen, width, height, scaling)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        open_ = true;
        presenter_.Present();  // a picture first: opening the sound device takes a while
        mouse_.SetSpeed(settings_.mouseSpeedX, settings_.mouseSpeedY);
        Options sound = options_;
        sound.volume = settings_.volume;  // the kept volume unless the command line gave one
        audio_.Open(sound);
        SDL_StartTextInput();
        if (SDL_GetKeyboardFocus() != nullptr) mouse_.Capture();
        return !options_.noVga;
    }

    bool MouseDriverInstalled() override { return !options_.noMouse; }

    double Now() override {
        return static_cast<double>(SDL_GetPerformanceCounter() - startCounter_) / counterRate_;
    }
    double StartSecondsSinceMidnight() override { return startSeconds_; }
    std::string StartDate() override { return startDate_; }

    void Poll(PollKind kind) override {
        if (!open_) return;
        if (kind == PollKind::Clock) lastClockRead_ = Now();
        // One look at the host's events a pass over the devices: a pass starts
        // at a read of the keyboard, or at a device read again (a loop that
        // waits on the mouse alone), and the rest of it sees that look's events.
        const unsigned device = 1u << static_cast<unsigned>(kind);
        bool changed = false;
        if (kind == PollKind::Keyboard || (readSinceLook_ & device) != 0 || readSinceLook_ == 0) {
            changed = PumpEvents();
            readSinceLook_ = 0;
        }
        readSinceLook_ |= device;
        changed |= ScreenMovedOn();
        UpdateTitle();
        PresentIfDue();
        // Sleep only on the second quiet poll in a row: a loop that is busy
        // (the computer's turn reads the keyboard and the mouse between its
        // shots) keeps its pace, a loop that only waits for input sleeps.
        if (!changed && previousPollQuiet_) {
            // What the wake-up took in counts as a change: the next read
            // must not sleep again before the game has seen it.
            changed = SleepUntilSomethingIsDue();
            changed |= PumpEvents();
            readSinceLook_ = device;
            PresentIfDue();
        }
        previousPollQuiet_ = !changed;
        audio_.PauseWhenQuiet();
        mouse_.Deliver(kind == PollKind::Mouse);
        NoteScreenSeen();
    }

    void WaitUntil(double t) override {
        if (!open_) {
            SleepFor(t - Now());
            return;
        }
        readSinceLook_ = 0;  // the next read looks afresh
        for (double now = Now(); now < t; now = Now()) {
            PumpEvents();
            UpdateTitle();
            PresentIfDue();
            const double remaining = t - Now();
            SleepFor(std::min(remaining, presenter_.SecondsUntilDue(Now())));
        }
        mouse_.Deliver(false);
    }

    void FrameChanged() override { presenter_.MarkDirty(); }

    void HoldTextScreen() override {
        if (!open_) return;
        presenter_.Present();
        SDL_Event event;
        while (SDL_WaitEvent(&event) != 0) {
            if (event.type == SDL_QUIT) return;
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) return;
            if (event.type == SDL_KEYDOWN) {
                if (HotKeyOf(event.key.keysym) == HotKey::None) return;
                HandleKey(event.key.keysym);  // the window's own keys still work
            }
            presenter_.Present();
        }
    }

    // Shown in the title bar until the program ends.
    void Notice(const std::string& text) override {
        notice_ = text;
        titleStale_ = true;
    }

    [[noreturn]] void Exit(int status) override {
        if (listener_ != nullptr) listener_->Ending(status);
        std::fflush(stdout);
        SaveSettings();
        audio_.Close();
        mouse_.Release();
        presenter_.Close();
        SDL_Quit();
        std::exit(status);
    }

private:
    // With no display server SDL falls back to its invisible drivers; a
    // window nobody can see is no display, unless the user asked for one.
    static bool OnARealDisplay() {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver == nullptr) return false;
        const std::string name = driver;
        if (name != "offscreen" && name != "dummy") return true;
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        return asked != nullptr && name == asked;
    }

    // The settings kept from the last run, with the command line's over them.
    void LoadSettings() {
        settingsPath_ = WindowSettingsPath();
        kept_ = LoadWindowSettings(settingsPath_);
        settings_ = WithOptions(kept_, options_);
    }

    void SaveSettings() {
        if (!settingsChanged_) return;
        settingsChanged_ = false;
        std::string why;
        if (!SaveWindowSettings(settingsPath_, kept_, why)) std::fprintf(stderr, "drmvl: %s\n", why.c_str());
    }

    // The scale, and the window's size when a kept one fits the desktop. A
    // scale too large for the desktop comes down to the largest that fits.
    int ChooseSize(int& width, int& height) const {
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
        const int scale = WindowScale(settings_.scale, usable.w, usable.h);
        if (settings_.scale > scale)
            std::fprintf(stderr, "drmvl: scale %d does not fit the desktop (%d x %d); using scale %d\n",
                         settings_.scale, usable.w, usable.h, scale);
        width = height = 0;
        if (settings_.windowWidth > 0 && WindowFits(settings_.windowWidth, settings_.windowHeight, usable.w, usable.h)) {
            width = settings_.windowWidth;
            height = settings_.windowHeight;
        }
        return scale;
    }

    // The player resized the window or switched fullscreen: kept for the next run.
    void NoteWindowResized(int width, int height) {
        if (presenter_.Fullscreen() || width <= 0 || height <= 0) return;
        kept_.windowWidth = width;
        kept_.windowHeight = height;
        kept_.scale = std::max(1, std::min(width / ScreenWidth, height / ScreenHeight));
        settingsChanged_ = true;
    }

    void ToggleFullscreen() {
        presenter_.ToggleFullscreen();
        kept_.fullscreen = presenter_.Fullscreen();
        settingsChanged_ = true;
    }

    // The title bar tells of a screenshot just saved, and how to take the
    // pointer back while it is released.
    // Busy loops poll often: the text is made only when what it says changes.
    void UpdateTitle() {
        const TitleSays says = savedUntil_ > 0 && Now() < savedUntil_ ? TitleSays::Saved
                               : !mouse_.Captured()                  ? TitleSays::Released
                                                                     : TitleSays::Name;
        if (says == titleSays_ && !titleStale_) return;
        titleSays_ = says;
        titleStale_ = false;
        std::string title = "DRUMVALLOR";
        if (says == TitleSays::Saved) title += " - saved " + savedName_;
        if (says == TitleSays::Released) title += " - click to capture the mouse";
        if (!notice_.empty()) title += " - " + notice_;
        presenter_.SetTitle(title);
        connectionQuiet_ = false;
    }

    void ReadStartMoment() {
        const HostMoment start = HostTimeOfDay();
        startSeconds_ = start.secondsSinceMidnight;
        startDate_ = start.date;
    }

    // Handles every waiting event; returns whether there were any. One read
    // of the host's queue, then what it holds: each SDL_PollEvent would
    // read the window system's connection again.
    bool PumpEvents() {
        SDL_PumpEvents();
        bool any = false;
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            if (event.type == SDL_POLLSENTINEL) continue;  // left by a wait through SDL's queue
            any = true;
            Handle(event);
        }
        // What the handlers did may have been sent, and a send reads the
        // connection too.
        connectionQuiet_ = !any;
        return any;
    }

    void PresentIfDue() {
        if (presenter_.PresentIfDue(Now())) connectionQuiet_ = false;
    }

    void Handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT: Exit(0); break;
            case SDL_WINDOWEVENT:
                wait_.Attach(SDL_GetWindowFromID(event.window.windowID));
                HandleWindow(event.window);
                break;
            case SDL_KEYDOWN: HandleKey(event.key.keysym); break;
            case SDL_TEXTINPUT: PushTypedText(event.text.text); break;
            case SDL_MOUSEMOTION:
                mouse_.Motion(event.motion.xrel, event.motion.yrel, presenter_.PointsPerScreenPixel());
                break;
            case SDL_MOUSEBUTTONDOWN: HandleButton(event.button, true); break;
            case SDL_MOUSEBUTTONUP: HandleButton(event.button, false); break;
            default: break;
        }
    }

    void HandleWindow(const SDL_WindowEvent& window) {
        switch (window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if (!releasedByUser_) mouse_.Capture();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                mouse_.Release();
                mouse_.ReleaseAllButtons();
                break;
            case SDL_WINDOWEVENT_CLOSE: Exit(0); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: presenter_.MarkSurfaceLost(); break;
            case SDL_WINDOWEVENT_RESIZED: NoteWindowResized(window.data1, window.data2); break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESTORED: presenter_.MarkExposed(); break;
            default: break;
        }
    }

    void HandleKey(const SDL_Keysym& key) {
        switch (HotKeyOf(key)) {
            case HotKey::ToggleFullscreen: ToggleFullscreen(); return;
            case HotKey::Screenshot: {
                const std::string name = SdlPresenter::SaveScreenshot(ScreenshotFolder(settings_.screenshots));
                if (name.empty()) {
                    std::fprintf(stderr, "drmvl: the screenshot could not be saved\n");
                    return;
                }
                std::error_code error;
                const std::filesystem::path path = std::filesystem::absolute(name, error);
                std::printf("%s\n", (error ? name : Utf8FromPath(path)).c_str());
                std::fflush(stdout);
                savedName_ = std::filesystem::path(name).filename().string();
                savedUntil_ = Now() + SavedMessageSeconds;
                titleStale_ = true;  // a second screenshot names itself
                if (listener_ != nullptr) listener_->HostScreenshotSaved(name);
                return;
            }
            case HotKey::ReleaseMouse:
                releasedByUser_ = true;
                mouse_.Release();
                mouse_.ReleaseAllButtons();
                return;
            case HotKey::None: break;
        }
        PushKeyDown(key);
    }

    void HandleButton(const SDL_MouseButtonEvent& button, bool down) {
        const int bit = HostMouse::BitOf(button.button);
        if (!mouse_.Captured()) {
            // The click that takes the pointer back is the window's, not the game's.
            if (down) {
                releasedByUser_ = false;
                mouse_.Capture();
                swallowButtons_ |= bit;
            }
            return;
        }
        if (down) {
            mouse_.ButtonDown(bit);
        } else if ((swallowButtons_ & bit) != 0) {
            swallowButtons_ &= ~bit;
        } else {
            mouse_.ButtonUp(bit);
        }
    }
    // Whether the game drew, recoloured or moved the pointer since the last poll.
    bool ScreenMovedOn() const { return !(ScreenRevisions::Now() == seen_); }
    void NoteScreenSeen() { seen_ = ScreenRevisions::Now(); }

    // Nothing happened: sleep until an event, the next clock tick the game
    // may be waiting for, or the moment a pending frame may be shown.
    // Returns whether it took in host events itself.
    bool SleepUntilSomethingIsDue() {
        const double now = Now();
        const double nextTick = NextClockTick(startSeconds_, now);
        // Only a loop that looks at the clock (it did so lately: a pass may
        // read the input first) needs its next tick, and so does a window
        // while a script drives it; once the script has ended the player's
        // window sleeps as any other.
        const bool scripted = listener_ != nullptr && listener_->ScriptRunning();
        const bool timed = now - lastClockRead_ < ClockReadLately || scripted;
        double until = timed ? std::min(nextTick - now, LongestSleep) : LongestInputSleep;
        if (now < savedUntil_) until = std::min(until, savedUntil_ - now);  // the title's message runs out
        return SleepFor(std::min(until, presenter_.SecondsUntilDue(now)));
    }

    // Sleeps, waking early for a host event. Whole milliseconds wait for the
    // host; the rest is a short plain sleep, so short tones keep time and a
    // frame or tick is not looked for just before it is due. Returns whether
    // it took in events itself: it looks first when something sent to the
    // window system since the last look may have read some.
    bool SleepFor(double seconds) {
        if (seconds <= 0) return false;
        const double until = Now() + seconds;
        const int milliseconds = static_cast<int>(seconds * 1000);
        if (milliseconds >= 1 && open_) {
            if (wait_.Attached() && !connectionQuiet_ && PumpEvents()) return true;
            if (wait_.Wait(milliseconds)) return false;  // the caller looks at what came
        }
        const double rest = until - Now();
        if (rest > 0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
        return false;
    }

    Options options_;
    Uint64 startCounter_ = 0;
    double counterRate_ = 1;
    double startSeconds_ = 0;
    std::string startDate_;
    bool open_ = false;
    SdlPresenter presenter_;
    SdlAudio audio_;
    HostMouse mouse_;
    HostEventWait wait_;
    // The last look at the host's events found none, and nothing was sent to
    // the window system since: a wait on its connection needs no look first.
    bool connectionQuiet_ = false;
    bool releasedByUser_ = false;
    bool previousPollQuiet_ = false;
    unsigned readSinceLook_ = 0;  // the devices read since the host's events were last taken in
    double lastClockRead_ = -1e9;
    std::string settingsPath_;
    WindowSettings kept_;      // as the file holds them, with the player's changes in the window
    WindowSettings settings_;  // this run's: kept ones under the command line's
    bool settingsChanged_ = false;
    std::string savedName_;  // the last screenshot, told in the title until savedUntil_
    double savedUntil_ = 0;
    enum class TitleSays { Name, Saved, Released };
    TitleSays titleSays_ = TitleSays::Name;
    bool titleStale_ = true;
    std::string notice_;  // from the layer above, for the rest of the run
    int swallowButtons_ = 0;
    ScreenRevisions seen_;
};

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend(const Options& options) { return std::make_unique<SdlBackend>(options); }
