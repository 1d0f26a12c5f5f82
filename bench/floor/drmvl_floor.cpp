// SPDX-License-Identifier: GPL-2.0-or-later
// The floor the window's costs are measured against: a bare SDL2 program
// that does the least any window must for the same moment, drawing into the
// window's own surface as the game's window does.
//   drmvl_floor pointer|redraw|idle [--fullscreen] [--size WxH]
// pointer: on each motion, fills where a 16-pixel pointer was and is (at the
//          window's scale) and presents those two rectangles.
// redraw:  after a motion, fills the whole window and presents it, no
//          faster than the display refreshes (60 a second when it says no rate).
// idle:    waits for events.
// The window is titled "drmvl floor"; it takes the pointer on focus.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

enum class Mode { Pointer, Redraw, Idle };

struct Floor {
    SDL_Window* window = nullptr;
    Mode mode = Mode::Idle;
    int x = 0, y = 0;  // the pointer, in window pixels
    Uint32 shade = 0;
    double refreshInterval = 1.0 / 60;
    double lastPresent = -1;
    bool pending = false;

    static double Now() {
        return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    }

    void Motion(int dx, int dy) {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface == nullptr) return;
        if (mode == Mode::Pointer) {
            // The pointer's size at the scale the game would pick for this window.
            const int side = 16 * std::max(1, std::min(surface->w / 640, surface->h / 480)) + 2;
            const SDL_Rect was{x, y, side, side};
            x = std::clamp(x + dx, 0, surface->w - side);
            y = std::clamp(y + dy, 0, surface->h - side);
            const SDL_Rect is{x, y, side, side};
            SDL_FillRect(surface, &was, SDL_MapRGB(surface->format, 0, 0, 170));
            SDL_FillRect(surface, &is, SDL_MapRGB(surface->format, 255, 255, 255));
            const SDL_Rect rects[2] = {was, is};
            SDL_UpdateWindowSurfaceRects(window, rects, 2);
        } else if (mode == Mode::Redraw) {
            pending = true;
            PresentIfDue();
        }
    }

    // Paced as the game's window is: from the start of one present to the
    // start of the next, so a present that takes long does not slow the rate.
    void PresentIfDue() {
        const double now = Now();
        if (!pending || now < lastPresent + refreshInterval) return;
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface == nullptr) return;
        shade = (shade + 1) & 63;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, Uint8(shade * 4), 0, 170));
        SDL_UpdateWindowSurface(window);
        lastPresent = now;
        pending = false;
    }

    // Milliseconds until a pending present is due (at least 1), or -1: wait for an event.
    int WaitMilliseconds() const {
        if (!pending) return -1;
        return std::max(1, static_cast<int>(std::ceil(1000 * (lastPresent + refreshInterval - Now()))));
    }
};

}  // namespace

int main(int argc, char** argv) {
    Floor floor;
    bool fullscreen = false;
    int width = 1280, height = 960;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "pointer") floor.mode = Mode::Pointer;
        else if (arg == "redraw") floor.mode = Mode::Redraw;
        else if (arg == "idle") floor.mode = Mode::Idle;
        else if (arg == "--fullscreen") fullscreen = true;
        else if (arg == "--size" && i + 1 < argc && std::sscanf(argv[++i], "%dx%d", &width, &height) == 2) continue;
        else {
            std::fprintf(stderr, "usage: drmvl_floor pointer|redraw|idle [--fullscreen] [--size WxH]\n");
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    // The window system's own surface, as the game's window uses.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Rect bounds{0, 0, width, height};
    if (fullscreen) SDL_GetDisplayBounds(0, &bounds);
    floor.window = SDL_CreateWindow("drmvl floor", bounds.x, bounds.y, bounds.w, bounds.h,
                                    fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (floor.window == nullptr) return 1;
    SDL_DisplayMode display;
    if (SDL_GetCurrentDisplayMode(0, &display) == 0 && display.refresh_rate > 0)
        floor.refreshInterval = 1.0 / display.refresh_rate;
    if (SDL_Surface* surface = SDL_GetWindowSurface(floor.window)) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 170));
        SDL_UpdateWindowSurface(floor.window);
    }
    for (;;) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, floor.WaitMilliseconds()) == 0) {
            floor.PresentIfDue();
            continue;
        }
        do {
            switch (event.type) {
                case SDL_QUIT: SDL_Quit(); return 0;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) SDL_SetRelativeMouseMode(SDL_TRUE);
                    break;
                case SDL_MOUSEMOTION: floor.Motion(event.motion.xrel, event.motion.yrel); break;
                default: break;
            }
        } while (SDL_PollEvent(&event) != 0);
        floor.PresentIfDue();
    }
}
