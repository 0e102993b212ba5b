/*
 * Parses the simulator's command line into SimRunOptions and builds the help text. sim_run_parse
 * walks the arguments once, each option storing its value straight into *o, and then checks the
 * combinations that exclude or need each other, so the order of options does not matter. Two
 * strict number readers back the numeric options. A failure returns false with one sentence in
 * *error, and *o may then hold the options read so far.
 */
#include "SimRunOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Reads a decimal whole number from 1 up. strtol alone would take a leading sign and stop quietly
// at the first other character, so the sign is refused beforehand and the end pointer must reach
// the end of the text: "12x" and "+5" fail. *out is untouched on failure.
bool whole_number(const std::string &text, long *out)
{
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    errno = 0;
    char *end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // errno catches a number too large for long, which strtol would otherwise return as LONG_MAX.
    if (errno != 0 || *end != '\0' || v < 1)
        return false;
    *out = v;
    return true;
}

bool positive_number(const std::string &text, double *out)
{
    if (text.empty())
        return false;
    errno = 0;
    char *end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod also reads words such as "inf" and "nan", which isfinite refuses; "1e999" overflows
    // and fails through errno.
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v <= 0.0)
        return false;
    *out = v;
    return true;
}

// The help text of --zoom names this limit too; change both together.
constexpr long kMaxZoom = 8;

}  // namespace

// The defaults, limits and option names in this text are written out by hand, so a change to the
// parser needs the same change here. window_keys is the caller's description of the window's keys,
// placed between the options and the output format; an empty string leaves that section out.
std::string sim_run_usage(const std::string &window_keys)
{
    std::string text =
        "Usage: run-sim [options]\n"
        "Runs the device's firmware on the simulated board: the detector looking at a scene, the meter chip on a\n"
        "serial line, battery and charger, the five buttons and the touch screen, the display and an SD card.\n"
        "Shows the screen in a window when a display is available, else runs headless. Prints one JSON object\n"
        "per second on standard output; progress and the firmware's own lines go to standard error.\n"
        "\n"
        "  --window           show the screen in a window (fails without a display)\n"
        "  --headless         no window\n"
        "  --zoom N           each screen pixel as N x N window pixels (default 2, at most 8)\n"
        "  --scene FILE       scene as JSON (default: a 22 C room, a 36.5 C face over the centre, an 80 C cup):\n"
        "                     {\"background_c\": 22, \"objects\": [\n"
        "                       {\"shape\": \"disc\", \"x\": 52, \"y\": 42, \"radius\": 18, \"temp_c\": 36.5},\n"
        "                       {\"shape\": \"rect\", \"x\": 88, \"y\": 38, \"width\": 18, \"height\": 30,\n"
        "                        \"temp_c\": 80}]}\n"
        "                     positions and sizes in detector pixels (120 x 90), temperatures -30..500 C\n"
        "  --seconds N        end the firmware (as SIGTERM does) after N seconds (default 10; with a window:\n"
        "                     when the window is closed)\n"
        "  --frames N         end it once the library accepted N frames instead\n"
        "  --keys FILE        timed input, one action per line (seconds from the start):\n"
        "                       2.5 key power hold 2.0     a button (multimeter, settings, gallery, capture,\n"
        "                                                  power or 1-5), pressed 0.1 s or held\n"
        "                       3.0 tap 160 120            a touch at a screen point (hold S also works)\n"
        "                       3.2 swipe 300 120 40 120   a slide (over S, default 0.3 s)\n"
        "                       4.0 battery 3              the battery's charge in percent\n"
        "                       4.5 charger on             on, off or full\n"
        "                       5.0 meter next             the meter's next reading\n"
        "                       6.0 screenshot FILE.png    the screen as PNG\n"
        "                     '#' starts a comment. The boot screen (about the first 3.5 s) takes no keys or\n"
        "                     touches, and a step timed after the end of the run does not run: standard error\n"
        "                     names each such line. Relative file names are taken from the current folder.\n"
        "  --screenshot FILE  the screen as PNG when the firmware has ended\n"
        "  --screenshot-every N  every N-th picture shown, as PNG into --out\n"
        "  --out DIR          folder for those PNG files (made when missing)\n"
        "  --sdcard DIR       the SD card's folder (made when missing; default a new temporary folder, kept)\n"
        "  --no-sdcard        no SD card in the device\n"
        "  --language en|zh   a device whose language was chosen on an earlier start (default: the first\n"
        "                     start, with the language dialog)\n"
        "  --unthrottled      no 25 fps pacing: the detector delivers as fast as frames are taken\n"
        "  --help             this text\n";
    if (!window_keys.empty())
        text += "\nIn the window:\n" + window_keys;
    text += "\n"
            "Each line: {\"t_s\", \"fps\", \"centre_c\", \"max_c\", \"min_c\", \"range\", \"shown_fps\", \"loop_idle_pct\",\n"
            "            \"frame_us\": {\"isp\", \"point\", \"matrix\", \"handover\"}}: fps counts the frames the library\n"
            "accepted, shown_fps the thermal view's pictures the display showed, each once (never more than the\n"
            "frames accepted: the boot screen, other pages and redraws count none); loop_idle_pct is the share\n"
            "of the time the firmware's main loop did not run (sleeping or waiting for a picture). The three\n"
            "temperatures and the range are one frame's: the centre point measured with the newest matrix seen,\n"
            "that matrix's extremes and the range it was measured in; temperatures null before the first\n"
            "measurement. frame_us are means per measured frame in microseconds.\n"
            "Exit status 2 on a bad option, scene or key script; 1 when the board, the window or the final\n"
            "screenshot cannot be made; otherwise the firmware's (0 after SIGTERM).\n";
    return text;
}

bool sim_run_parse(int argc, const char *const *argv, SimRunOptions *o, std::string *error)
{
    // Remembered apart from *o for the check against --out after the loop.
    bool every_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool has_value = false;
        const size_t eq = arg.find('=');
        // "--name=value" is split at the first '=', so "--out=a=b" gives the value "a=b".
        // has_value is true for "--out=" too, which tells an empty value from none.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            has_value = true;
        }
        // Makes `value` ready: the part after '=' if there was one, else the next argument, which
        // is consumed by moving i on so that the loop does not read it as an option. Both live
        // outside the lambda and are captured by reference.
        auto take = [&](const char *what) {
            if (has_value)
                return true;
            if (i + 1 >= argc) {
                *error = arg + " needs " + what;
                return false;
            }
            value = argv[++i];
            return true;
        };
        // An empty text is refused because the checks after the loop take an empty outDir or
        // sdcardDir as "not given".
        auto text = [&](const char *what, std::string *to) {
            if (!take(what))
                return false;
            if (value.empty()) {
                *error = arg + " needs " + what;
                return false;
            }
            *to = value;
            return true;
        };
        // Numbers start at 1, so the `frames > 0` check after the loop holds whenever --frames was
        // given.
        auto whole = [&](long *to) {
            if (!take("a whole number"))
                return false;
            if (!whole_number(value, to)) {
                *error = arg + " takes a whole number from 1, not \"" + value + "\"";
                return false;
            }
            return true;
        };
        // Options without a value must be listed here as well as in the chain below; otherwise
        // "--window=1" would pass with its value dropped.
        const bool flag = arg == "--help" || arg == "-h" || arg == "--unthrottled" || arg == "--window" ||
                          arg == "--headless" || arg == "--no-sdcard";
        if (flag && has_value) {
            *error = arg + " takes no value";
            return false;
        }
        if (arg == "--help" || arg == "-h") {
            o->help = true;
        } else if (arg == "--unthrottled") {
            o->unthrottled = true;
        } else if (arg == "--window" || arg == "--headless") {
            const SimDisplayMode m = arg == "--window" ? SimDisplayMode::Window : SimDisplayMode::Headless;
            // Auto means that neither was given yet. Repeating the same option is allowed; only
            // the other one is an error.
            if (o->mode != SimDisplayMode::Auto && o->mode != m) {
                *error = "--window and --headless exclude each other";
                return false;
            }
            o->mode = m;
        } else if (arg == "--no-sdcard") {
            o->noSdcard = true;
        } else if (arg == "--scene") {
            if (!text("a file", &o->sceneFile))
                return false;
        } else if (arg == "--keys") {
            if (!text("a file", &o->keysFile))
                return false;
        } else if (arg == "--screenshot") {
            if (!text("a file", &o->screenshot))
                return false;
        } else if (arg == "--out") {
            if (!text("a folder", &o->outDir))
                return false;
        } else if (arg == "--sdcard") {
            if (!text("a folder", &o->sdcardDir))
                return false;
        } else if (arg == "--language") {
            if (!take("en or zh"))
                return false;
            if (value != "en" && value != "zh") {
                *error = "--language takes en or zh, not \"" + value + "\"";
                return false;
            }
            o->language = value;
        } else if (arg == "--seconds") {
            if (!take("a number"))
                return false;
            if (!positive_number(value, &o->seconds)) {
                *error = "--seconds takes a positive number, not \"" + value + "\"";
                return false;
            }
            // The number alone cannot tell a given value from the default, so this flag does;
            // --frames clashes with --seconds only when it was given.
            o->secondsGiven = true;
        } else if (arg == "--frames") {
            if (!whole(&o->frames))
                return false;
        } else if (arg == "--screenshot-every") {
            if (!whole(&o->screenshotEvery))
                return false;
            every_given = true;
        } else if (arg == "--zoom") {
            // Stores the number before the upper limit is checked; a value above 8 still ends in
            // failure.
            if (!whole(&o->zoom))
                return false;
            if (o->zoom > kMaxZoom) {
                *error = "--zoom takes 1 to " + std::to_string(kMaxZoom) + ", not " + value;
                return false;
            }
        } else {
            *error = "unknown option \"" + std::string(argv[i]) + "\"";
            // The message quotes argv[i] as typed, with any "=value"; take() has not moved i on
            // this path. Plain words without dashes end here too.
            return false;
        }
    }
    if (o->secondsGiven && o->frames > 0) {
        *error = "--seconds and --frames exclude each other";
        return false;
    }
    // True when exactly one of the two was given, since each needs the other: "--out DIR" by
    // itself compares false with true and asks for --screenshot-every.
    if (every_given != !o->outDir.empty()) {
        *error = every_given ? "--screenshot-every needs --out" : "--out needs --screenshot-every";
        return false;
    }
    if (o->noSdcard && !o->sdcardDir.empty()) {
        *error = "--sdcard and --no-sdcard exclude each other";
        return false;
    }
    return true;
}
