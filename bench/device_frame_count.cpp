// Runs the library's per-frame work on a steady stream of simulated frames so
// that an instruction counter can take it alone, leaving out the module model
// that renders the frames: ./scripts/callgrind-frame collects only inside
// device_frame_work() on the host, ./scripts/arm-count-frame counts from an
// entry of frame_count_on() to one of frame_count_off() on the ARM build.
//
// Usage: device_frame_count [frames] [plain|neon]   (default 250 frames, ten
// seconds, with the plain stages). "neon" switches the image processor to the
// NEON stage set first, as the acceleration type 1 does.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ITAHandle.h"
#include "ITAWrapper.h"
#include "ImageProcessor.h"
#include "SimLibraryRoad.h"

extern "C" __attribute__((noinline)) int device_frame_work(SimLibraryRoad *road)
{
    return road->work();
}

// The counting markers. Their bodies differ so that no identical-code folding
// gives both one address.
static volatile int g_frames_counted;

extern "C" __attribute__((noinline, noipa)) void frame_count_on()
{
    asm volatile("" ::: "memory");
}

extern "C" __attribute__((noinline, noipa)) void frame_count_off()
{
    g_frames_counted = g_frames_counted + 1;
}

int main(int argc, char **argv)
{
    const long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 250;
    const char *stages = argc > 2 ? argv[2] : "plain";
    const bool neon = std::strcmp(stages, "neon") == 0;
    if (frames <= 0 || argc > 3 || (!neon && std::strcmp(stages, "plain") != 0)) {
        std::fprintf(stderr, "usage: %s [frames > 0] [plain|neon]\n", argv[0]);
        return 2;
    }
    SimLibraryRoad road;
    if (neon && (!road.ready() ||
                 InstanceUse(road.handle()).get()->processor()->setAccelerate(ITA_ACCELERATE_NEON) != ITA_OK)) {
        std::fprintf(stderr, "the NEON stages could not be set up\n");
        return 1;
    }
    road.detector().sensors().setProgramme(SimLibraryRoad::housingWarmUp());
    if (!road.ready() || !road.settle()) {
        std::fprintf(stderr, "the simulated road did not come up\n");
        return 1;
    }
    // A second of frames first: the time filter and the tables settle.
    for (int i = 0; i < 25; ++i)
        road.frame();
    long good = 0;
    for (long i = 0; i < frames; ++i) {
        road.render();
        frame_count_on();
        good += device_frame_work(&road) == ITA_OK;
        frame_count_off();
    }
    std::printf("frames %ld good %ld\n", frames, good);
    return good == frames ? 0 : 1;
}
