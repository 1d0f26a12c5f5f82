/*
 * Times how long one present takes on average. It opens its own presenter window, fills the screen
 * with colour bands, then changes a palette entry and moves the pointer before each present, so
 * that the whole conversion is timed.
 */
#include "platform/sdl/sdl_bench.h"

#include <SDL.h>

#include <chrono>

#include "platform/pc/devices.h"
#include "platform/machine.h"
#include "platform/options.h"
#include "platform/pc/pc_machine.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_presenter.h"

double MeasurePresentMicroseconds(int frames) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
    double microseconds = -1;
    {
        Options options;
        options.scale = 1;
        // The machine whose frame is presented; its own window stays closed.
        Machine machine;
        machine.Install(CreateSdlBackend(options));
        SdlPresenter presenter;
        if (presenter.Open(options)) {
            SetGraphicsMode();
            for (int y = 0; y < ScreenHeight; y += 8) FillBox(0, y, ScreenWidth - 1, y + 7, (y / 8) % 16);
            TheMouse().Show();
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < frames; ++i) {
                SetPaletteEntry(i % 16, (i * 4097) & 0x3F3F3F);  // every frame a new palette
                TheMouse().SetPosition(i % ScreenWidth, i % ScreenHeight);
                // Called directly, not through PresentIfDue(), so the wait for a display refresh
                // is not timed.
                presenter.Present();
            }
            const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
            microseconds = spent.count() / frames;
        }
    }
    // The block above has ended, so the presenter has closed its window before the video subsystem
    // goes.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return microseconds;
}
