// SPDX-License-Identifier: GPL-2.0-or-later
// Benchmarks of the platform layer: the cost of presenting a frame in the
// window at scale 2 and on a 4K screen. scripts/bench.sh adds the start-up
// time and the window's running costs under a virtual X server.
// "drmvl_bench speaker": the speaker's synthesis and audio device instead.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sdl/sdl_audio_bench.h"
#include "platform/sdl/sdl_bench.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "speaker") == 0) return RunSpeakerBench() ? 0 : 1;
    const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    struct Window {
        const char* name;
        int width, height;
        Scaling scaling;
    };
    // Scale 2 and the 4K screen whole (the picture fit to its height).
    for (const Window& w : {Window{"", 1280, 960, Scaling::Fit}, Window{"_4k", 3840, 2160, Scaling::Fit},
                            Window{"_4k_integer", 3840, 2160, Scaling::Integer}}) {
        const PresentCosts costs = MeasurePresentCosts(frames > 0 ? frames : 600, w.width, w.height, w.scaling);
        if (costs.recolourMicroseconds < 0) {
            std::fprintf(stderr, "drmvl_bench: no window could be opened\n");
            return 1;
        }
        std::printf("present_recolour%s_us %.1f\n", w.name, costs.recolourMicroseconds);
        std::printf("present_recolour_one_entry%s_us %.1f\n", w.name, costs.oneEntryMicroseconds);
        std::printf("present_pointer_move%s_us %.1f\n", w.name, costs.pointerMicroseconds);
    }
    return 0;
}
