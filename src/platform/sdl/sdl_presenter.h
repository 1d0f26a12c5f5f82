// SPDX-License-Identifier: GPL-2.0-or-later
// The window and what it shows: the 640 x 480 frame (or the 80 x 25 text
// screen) with the pointer over it, scaled in software into the window's
// own surface. Only the rectangles that changed are
// converted and pushed, so no graphics driver is needed at all.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/options.h"
#include "platform/sdl/screen_composer.h"
#include "platform/sdl/window_layout.h"

class SdlPresenter {
public:
    ~SdlPresenter();
    // Needs the video subsystem. False when no window can be made.
    // `windowWidth` x `windowHeight` when both are positive, else the scale's size.
    bool Open(int scale, bool fullscreen, int windowWidth = 0, int windowHeight = 0,
              Scaling scaling = Scaling::Fit);
    void Close();

    // Something on the screen changed; presented at the next due moment.
    void MarkDirty() { dirty_ = true; }
    // The window's surface is gone or shown again: paint and push it all.
    void MarkSurfaceLost() { surfaceLost_ = true; }
    void MarkExposed() { exposed_ = true; }
    // Whether the screen, palette or pointer moved on since the last present.
    bool Dirty() const;
    // Presents when dirty and a display refresh has passed since the last
    // present; returns whether it presented.
    bool PresentIfDue(double now);
    // Presents at once whatever changed.
    void Present();
    // Seconds until a pending frame may be presented; a large value when none is pending.
    double SecondsUntilDue(double now) const;

    void ToggleFullscreen();
    bool Fullscreen() const { return fullscreen_; }
    // The window's size while not fullscreen, in window coordinates.
    void WindowedSize(int& width, int& height) const;
    // Window coordinates per screen pixel: host pointer motion divided by
    // this is screen pixels.
    double PointsPerScreenPixel() const;
    void SetTitle(const std::string& title);

    // F12: drmvl-0001.png, drmvl-0002.png, ... in `folder` ("" the current
    // directory), never overwriting. Returns the path, "" on failure.
    static std::string SaveScreenshot(const std::string& folder);

private:
    bool Surface();  // the window surface and layout, fresh when the size changed

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // owned by the window
    SDL_Surface* shadow_ = nullptr;   // 32-bit stand-in when the window's pixels are not
    WindowLayout layout_;
    PictureScaler scaler_;
    Scaling scaling_ = Scaling::Fit;
    ScreenComposer composer_;
    std::vector<SDL_Rect> pushed_;
    bool dirty_ = true;
    bool surfaceLost_ = true;
    bool exposed_ = false;
    bool fullscreen_ = false;
    int windowedWidth_ = 0, windowedHeight_ = 0;  // before fullscreen
    double refreshInterval_ = 1.0 / 60;
    double lastPresent_ = -1;
    std::uint64_t frameRevision_ = ~0ull, paletteRevision_ = ~0ull, pointerRevision_ = ~0ull;
    std::uint64_t textRevision_ = ~0ull;
    bool textMode_ = false;
    std::string title_;
};
