// The simulator with its window, on a virtual X server: it opens the window,
// the firmware boots into the thermal view (the hot half of the scene shows
// brighter than the rest), SIGTERM ends it with status 0 and the screenshot at
// the end is written.
#include "sim_png.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

extern char **environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string slurp(const fs::path &p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Mean of red + green + blue over a screen rectangle.
double brightness(const SimPngImage &img, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1)
{
    double sum = 0;
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x) {
            const uint8_t *p = img.at(x, y);
            sum += p[0] + p[1] + p[2];
        }
    return sum / ((x1 - x0) * (y1 - y0));
}

TEST(RunSimWindow, ShowsTheThermalViewAndEndsOnSigterm)
{
    const char *out_root = getenv("TEST_OUTPUT_DIR");
    const fs::path work = fs::path(out_root ? out_root : "/tmp") / "run_sim_window";
    fs::remove_all(work);
    fs::create_directories(work);
    // The room's left half at 60 C, the rest at 20 C.
    std::ofstream(work / "scene.json")
        << R"({"background_c": 20, "objects": [{"shape": "rect", "x": 0, "y": 0, "width": 60, "height": 90, "temp_c": 60}]})";
    const std::string pidfile = (work / "pid").string();
    const std::string shot = (work / "end.png").string();
    const std::string command = "echo $$ > '" + pidfile + "'; exec '" SIM_RUN_PATH "' --window --zoom 2 --scene '" +
                                (work / "scene.json").string() + "' --language en --screenshot '" + shot + "' --sdcard '" +
                                (work / "card").string() + "' >'" + (work / "report").string() + "' 2>'" +
                                (work / "progress").string() + "'";
    const char *argv[] = {"xvfb-run", "-a", "-s", "-screen 0 800x600x24", "sh", "-c", command.c_str(), nullptr};
    pid_t xvfb;
    ASSERT_EQ(posix_spawnp(&xvfb, "xvfb-run", nullptr, nullptr, const_cast<char **>(argv), environ), 0);

    // Running in the window, and long enough for the boot screen to give way
    // to the thermal view (reports of at least 8 s of the firmware's time: the
    // boot takes about 2 s of a main loop that a loaded machine slows down).
    const Clock::time_point give_up = Clock::now() + std::chrono::seconds(90);
    std::string progress;
    while (Clock::now() < give_up) {
        progress = slurp(work / "progress");
        if (progress.find("run-sim: 8.") != std::string::npos || waitpid(xvfb, nullptr, WNOHANG) == xvfb)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_NE(progress.find("run-sim: window 640x480 (x11)"), std::string::npos) << progress;
    ASSERT_NE(progress.find("run-sim: 8."), std::string::npos) << "not running after 90 s:\n" << progress;
    const pid_t sim = static_cast<pid_t>(std::stol(slurp(pidfile)));
    ASSERT_EQ(kill(sim, SIGTERM), 0);
    int status = -1;
    ASSERT_EQ(waitpid(xvfb, &status, 0), xvfb);
    progress = slurp(work / "progress");
    ASSERT_TRUE(WIFEXITED(status)) << progress;
    EXPECT_EQ(WEXITSTATUS(status), 0) << progress;

    SimPngImage img;
    ASSERT_EQ(sim_png_read(shot.c_str(), &img), 0) << progress;
    ASSERT_EQ(img.w, 320u);
    ASSERT_EQ(img.h, 240u);
    // Well inside each half of the picture (detector columns 0..59 are screen
    // columns 0..159), away from the edges where the overlays sit.
    const double hot = brightness(img, 30, 80, 130, 160);
    const double cold = brightness(img, 190, 80, 290, 160);
    EXPECT_GT(hot, cold + 150) << "hot " << hot << ", cold " << cold;
    EXPECT_FALSE(slurp(work / "report").empty());
}

}  // namespace
