// Benchmarks of the platform layer: the cost of presenting one frame.
// scripts/bench.sh adds the start-up time and the idle CPU of the window.
// "drmvl_bench speaker": the speaker's synthesis and audio device instead.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sdl/sdl_audio_bench.h"
#include "platform/sdl/sdl_bench.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "speaker") == 0) return RunSpeakerBench() ? 0 : 1;
    const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    const double microseconds = MeasurePresentMicroseconds(frames > 0 ? frames : 600);
    if (microseconds < 0) {
        std::fprintf(stderr, "drmvl_bench: no window could be opened\n");
        return 1;
    }
    std::printf("present_frame_us %.1f\n", microseconds);
    return 0;
}
