// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/sdl_bench.h"

#include <SDL.h>

#include <chrono>

#include "platform/pc/devices.h"
#include "platform/machine.h"
#include "platform/pc/options.h"
#include "platform/pc/pc_machine.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_presenter.h"
#include "platform/sdl/window_layout.h"

namespace {

template <typename Change>
double MicrosecondsPerPresent(SdlPresenter& presenter, int frames, Change change) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        change(i);
        presenter.Present();
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / frames;
}

}  // namespace

PresentCosts MeasurePresentCosts(int frames, int width, int height, Scaling scaling) {
    PresentCosts costs;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return costs;
    {
        Options options;
        // The machine whose frame is presented; its own window stays closed.
        Machine machine;
        machine.Install(CreateSdlBackend(options));
        SdlPresenter presenter;
        if (presenter.Open(2, false, width, height, scaling)) {
            SetGraphicsMode();
            // Stripes of the sixteen entries, eight rows each, and entry 0 in a
            // column of every band, so that it alone is all over every row.
            for (int y = 0; y < ScreenHeight; y += 8) FillBox(0, y, ScreenWidth - 1, y + 7, (y / 8) % 16);
            for (int x = 0; x < ScreenWidth; x += BandColumns) FillBox(x, 0, x, ScreenHeight - 1, 0);
            TheMouse().Show();
            presenter.Present();
            // Entry 0 repaints the whole picture (as the colour editor's
            // background nearly does); each other entry the rows of its stripes.
            costs.recolourMicroseconds = MicrosecondsPerPresent(presenter, frames, [](int i) {
                SetPaletteEntry(0, (i * 4097) & 0x3F3F3F);
            });
            costs.oneEntryMicroseconds = MicrosecondsPerPresent(presenter, frames, [](int i) {
                SetPaletteEntry(1 + i % 15, (i * 4097) & 0x3F3F3F);
            });
            costs.pointerMicroseconds = MicrosecondsPerPresent(presenter, frames, [](int i) {
                TheMouse().SetPosition(100 + i % 400, 100 + (i * 7) % 300);
            });
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return costs;
}
