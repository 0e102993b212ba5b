// Runs the library's per-frame work on a steady stream of simulated frames so
// that callgrind can count it: ./scripts/callgrind-frame collects only inside
// device_frame_work(), so the module model that renders the frames is left out.
//
// Usage: device_frame_count [frames]   (default 250, ten seconds of frames)
#include <cstdio>
#include <cstdlib>

#include "SimLibraryRoad.h"

extern "C" __attribute__((noinline)) int device_frame_work(SimLibraryRoad *road)
{
    return road->work();
}

int main(int argc, char **argv)
{
    const long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 250;
    if (frames <= 0) {
        std::fprintf(stderr, "usage: %s [frames > 0]\n", argv[0]);
        return 2;
    }
    SimLibraryRoad road;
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
        good += device_frame_work(&road) == ITA_OK;
    }
    std::printf("frames %ld good %ld\n", frames, good);
    return good == frames ? 0 : 1;
}
