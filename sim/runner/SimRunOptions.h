#pragma once
// Command line of the simulator program.
#include <string>

struct SimRunOptions {
    std::string sceneFile;  // empty: the default room
    double seconds = 10.0;
    long frames = 0;        // > 0: stop after this many good frames instead
    long pngEvery = 0;      // > 0: every n-th picture as PNG into outDir
    std::string outDir;
    bool unthrottled = false;
    bool help = false;
};

// False with a one-line reason in *error for anything it does not take.
bool sim_run_parse(int argc, const char *const *argv, SimRunOptions *options, std::string *error);
const char *sim_run_usage(void);
