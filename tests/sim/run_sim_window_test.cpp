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

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// The scene's hot half shows brighter than its cold half: the thermal view
// with a picture of the detector on it.
bool shows_the_scene(const SimPngImage &img)
{
    // Well inside each half of the picture (detector columns 0..59 are screen
    // columns 0..159), away from the edges where the overlays sit.
    return img.w == 320 && img.h == 240 &&
           brightness(img, 30, 80, 130, 160) > brightness(img, 190, 80, 290, 160) + 150;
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
                                (work / "card").string() + "' --screenshot-every 5 --out '" + (work / "shown").string() +
                                "' >'" + (work / "report").string() + "' 2>'" + (work / "progress").string() + "'";
    const char *argv[] = {"xvfb-run", "-a", "-s", "-screen 0 800x600x24", "sh", "-c", command.c_str(), nullptr};
    pid_t xvfb;
    ASSERT_EQ(posix_spawnp(&xvfb, "xvfb-run", nullptr, nullptr, const_cast<char **>(argv), environ), 0);

    // Running in the window until the display showed the scene: the boot
    // screen gives way to the thermal view and a picture of the detector
    // reaches it, however long a loaded machine takes for that (seconds of
    // the run's time are no measure of it). The give-up time only keeps a
    // broken run from hanging the suite.
    const Clock::time_point give_up = Clock::now() + std::chrono::seconds(300);
    std::string progress;
    bool scene_shown = false;
    bool ended = false;
    while (!scene_shown && !ended && Clock::now() < give_up) {
        ended = waitpid(xvfb, nullptr, WNOHANG) == xvfb;
        std::vector<fs::path> pictures;
        std::error_code none_yet;
        for (const auto &e : fs::directory_iterator(work / "shown", none_yet))
            pictures.push_back(e.path());
        std::sort(pictures.begin(), pictures.end());
        SimPngImage img;
        // The newest picture may still be being written: the one before it.
        scene_shown = pictures.size() >= 2 && sim_png_read(pictures[pictures.size() - 2].c_str(), &img) == 0 &&
                      shows_the_scene(img);
        if (!scene_shown)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    progress = slurp(work / "progress");
    ASSERT_FALSE(ended) << "the simulator ended on its own:\n" << progress;
    ASSERT_TRUE(scene_shown) << "no picture of the scene shown:\n" << progress;
    EXPECT_NE(progress.find("run-sim: window 640x480 (x11)"), std::string::npos) << progress;
    EXPECT_NE(progress.find("run-sim: the thermal view's first picture shown at"), std::string::npos) << progress;
    const pid_t sim = static_cast<pid_t>(std::stol(slurp(pidfile)));
    ASSERT_EQ(kill(sim, SIGTERM), 0);
    int status = -1;
    ASSERT_EQ(waitpid(xvfb, &status, 0), xvfb);
    progress = slurp(work / "progress");
    ASSERT_TRUE(WIFEXITED(status)) << progress;
    EXPECT_EQ(WEXITSTATUS(status), 0) << progress;

    // The screen as the firmware left it on SIGTERM: the scene still shows.
    SimPngImage img;
    ASSERT_EQ(sim_png_read(shot.c_str(), &img), 0) << progress;
    ASSERT_EQ(img.w, 320u);
    ASSERT_EQ(img.h, 240u);
    EXPECT_TRUE(shows_the_scene(img)) << "hot " << brightness(img, 30, 80, 130, 160) << ", cold "
                                      << brightness(img, 190, 80, 290, 160);
    EXPECT_FALSE(slurp(work / "report").empty());
}

}  // namespace
