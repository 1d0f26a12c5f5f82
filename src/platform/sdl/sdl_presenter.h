// The window and what it shows: the 640 x 480 frame (or the 80 x 25 text
// screen) with the pointer composited over a copy, scaled by a whole factor
// and letterboxed in black.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/options.h"

class SdlPresenter {
public:
    ~SdlPresenter();
    // Needs the video subsystem. False when no window can be made.
    bool Open(const Options& options);
    void Close();

    // Something on the screen changed; presented at the next due moment.
    void MarkDirty() { dirty_ = true; }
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
    // Window coordinates per screen pixel: host pointer motion divided by
    // this is screen pixels.
    double PointsPerScreenPixel() const;
    Uint32 WindowId() const;

    // F12: drmvl-0001.png, drmvl-0002.png, ... in the current directory,
    // never overwriting. Returns the name, "" on failure.
    static std::string SaveScreenshot();

private:
    int ChooseScale(const Options& options) const;
    void Convert(bool textMode);
    int IntegerScale(int drawableWidth, int drawableHeight, int width, int height) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frameTexture_ = nullptr;  // 640 x 480
    SDL_Texture* textTexture_ = nullptr;   // 640 x 400
    std::vector<std::uint8_t> composed_;   // the frame with the pointer over it
    bool dirty_ = true;
    bool fullscreen_ = false;
    double refreshInterval_ = 1.0 / 60;
    double lastPresent_ = -1;
    std::uint64_t frameRevision_ = ~0ull, paletteRevision_ = ~0ull, pointerRevision_ = ~0ull;
    std::uint64_t textRevision_ = ~0ull;
    bool textMode_ = false;
};
