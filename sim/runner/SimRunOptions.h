#pragma once
// Command line of the simulator program.
#include <string>

enum class SimDisplayMode { Auto, Window, Headless };

struct SimRunOptions {
    std::string sceneFile;  // empty: the default room
    double seconds = 10.0;
    bool secondsGiven = false;  // a window without --seconds or --frames runs until it is closed
    long frames = 0;            // > 0: stop after this many good frames instead
    bool unthrottled = false;
    SimDisplayMode mode = SimDisplayMode::Auto;
    long zoom = 2;
    std::string keysFile;    // timed input script
    std::string screenshot;  // the screen at the end, as PNG
    long screenshotEvery = 0;  // > 0: every n-th picture shown as PNG into outDir
    std::string outDir;
    std::string sdcardDir;  // empty: a new temporary folder
    bool noSdcard = false;
    std::string language;  // "en" or "zh": chosen on an earlier start; empty: a first start
    bool help = false;
};

// False with a one-line reason in *error for anything it does not take.
bool sim_run_parse(int argc, const char *const *argv, SimRunOptions *options, std::string *error);
// `window_keys`: the window's key lines (SimWindow::key_help), empty without a window.
std::string sim_run_usage(const std::string &window_keys);
