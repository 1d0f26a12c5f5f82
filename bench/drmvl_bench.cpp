// Benchmarks of the platform layer: the cost of presenting a frame in the
// window. scripts/bench.sh adds the start-up time and the window's running
// costs under a virtual X server.
#include <cstdio>
#include <cstdlib>

#include "platform/sdl/sdl_bench.h"

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    const PresentCosts costs = MeasurePresentCosts(frames > 0 ? frames : 600);
    if (costs.recolourMicroseconds < 0) {
        std::fprintf(stderr, "drmvl_bench: no window could be opened\n");
        return 1;
    }
    std::printf("present_recolour_us %.1f\n", costs.recolourMicroseconds);
    std::printf("present_pointer_move_us %.1f\n", costs.pointerMicroseconds);
    return 0;
}
