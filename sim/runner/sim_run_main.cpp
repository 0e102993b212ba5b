// The simulator program: the device's thermal bring-up and frame thread on the
// simulated board, with a scene of known temperatures in front of the
// simulated detector. One JSON object per second on standard output; progress
// and the firmware's own lines on standard error.
#include "SimHardware.h"
#include "SimRunOptions.h"
#include "SimRunReport.h"
#include "SimScene.h"
#include "gui_backend.h"
#include "ir_cv_120_90.h"
#include "ir_cv_frame.h"
#include "ringfifo.h"
#include "sim_board.h"
#include "system_config.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kPacedPeriodUs = 40000;
constexpr double kBootUptimeS = 100.0;
constexpr int kPictureWaitMs = 100;
constexpr auto kLastLineMin = std::chrono::milliseconds(100);

[[noreturn]] void usage_error(const std::string &message)
{
    std::fprintf(stderr, "run-sim: %s (see --help)\n", message.c_str());
    std::exit(2);
}

SimScene load_scene(const SimRunOptions &o)
{
    SimScene scene = SimScene::room();
    if (o.sceneFile.empty())
        return scene;
    std::ifstream in(o.sceneFile, std::ios::binary);
    if (!in)
        usage_error("cannot read scene file \"" + o.sceneFile + "\": " + std::strerror(errno));
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!scene.parse(text.str(), &error))
        usage_error(o.sceneFile + ": " + error);
    return scene;
}

bool save_png(const std::string &dir, long index, unsigned char *bgra)
{
    lv_img_dsc_t dsc{};
    dsc.header.cf = LV_IMG_CF_TRUE_COLOR;
    dsc.header.w = IR_SCREEN_W;
    dsc.header.h = IR_SCREEN_H;
    dsc.data_size = IR_IMG_BYTES;
    dsc.data = bgra;
    char name[64];
    std::snprintf(name, sizeof name, "/frame_%06ld.png", index);
    return gui_backend_save_png_dsc(&dsc, (dir + name).c_str()) == 0;
}

// The simulated board with the scene in front of the detector, bring-up done
// and the frame thread running.
SimHardware *start_device(const SimRunOptions &o, const SimScene &scene, std::string *root)
{
    char tmpl[] = "/tmp/run-sim.XXXXXX";
    if (!mkdtemp(tmpl) || sim_board_init(tmpl) != 0) {
        std::fprintf(stderr, "run-sim: cannot lay out the simulated board: %s\n", std::strerror(errno));
        std::exit(1);
    }
    *root = tmpl;
    // Never deleted: the frame thread uses it until the process ends.
    auto *hw = new SimHardware;
    hw->withDetector([&](SimDetector &d) {
        d.frames().setScene(scene.render());
        d.frames().setFixedPattern(40.0, 7);
        d.frames().setNoise(1.5, 11);
        d.sensors().setTemps({25.0, 25.0, 25.0});
    });
    hw->capture().setPeriodUs(o.unthrottled ? 0 : kPacedPeriodUs);
    if (!hw->layoutRoot(kBootUptimeS)) {
        std::fprintf(stderr, "run-sim: cannot write the package files under %s\n", tmpl);
        std::exit(1);
    }
    hw->install();

    Manager_Init();
    config_init();
    // The scene is made of black bodies at 0.5 m: read at emissivity 1 and
    // that distance it shows its own temperatures.
    config_get()->measurement.emissivity = 100;
    config_get()->measurement.distance = static_cast<int>(SimHardware::SCENE_DISTANCE_M * 100);
    ir_sdk_init();
    if (instance == 0) {
        std::fprintf(stderr, "run-sim: the thermal library did not start\n");
        std::exit(1);
    }
    ir_img_data = static_cast<unsigned char *>(std::calloc(IR_IMG_BYTES, 1));
    pthread_t tid;
    if (!ir_img_data || pthread_create(&tid, nullptr, ir_sdk_get_frame, nullptr) != 0) {
        std::fprintf(stderr, "run-sim: cannot start the frame thread\n");
        std::exit(1);
    }
    pthread_detach(tid);
    return hw;
}

}  // namespace

int main(int argc, char **argv)
{
    SimRunOptions o;
    std::string error;
    if (!sim_run_parse(argc, argv, &o, &error))
        usage_error(error);
    if (o.help) {
        std::fputs(sim_run_usage(), stdout);
        return 0;
    }
    const SimScene scene = load_scene(o);
    if (!o.outDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.outDir, ec);
        if (ec || !std::filesystem::is_directory(o.outDir))
            usage_error("cannot make the output folder \"" + o.outDir + "\"");
    }

    // Standard output carries only the report; the firmware prints its
    // progress lines there, so they are sent to standard error instead.
    FILE *report = fdopen(dup(STDOUT_FILENO), "w");
    dup2(STDERR_FILENO, STDOUT_FILENO);
    setvbuf(stdout, nullptr, _IOLBF, 0);

    std::string root;
    start_device(o, scene, &root);
    std::fprintf(stderr, "run-sim: simulated board in %s; scene %.1f C with %zu objects, %.1f C at the centre; %s\n",
                 root.c_str(), scene.backgroundC, scene.objects.size(), scene.at(60, 45),
                 o.unthrottled ? "unthrottled" : "25 fps");

    SimRunReport reporter(report);
    std::vector<unsigned char> picture(IR_IMG_BYTES);
    long pictures = 0;
    const Clock::time_point start = Clock::now();
    Clock::time_point next_report = start + std::chrono::seconds(1);
    Clock::time_point last_uptime = start;
    for (;;) {
        const Clock::time_point now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - start).count();
        if (now - last_uptime >= std::chrono::milliseconds(100)) {
            SimHardware::setUptime(kBootUptimeS + elapsed);
            last_uptime = now;
        }
        if (wait_ir_img_data(picture.data(), picture.size(), kPictureWaitMs, true) == 0) {
            ++pictures;
            if (o.pngEvery > 0 && pictures % o.pngEvery == 0 && !save_png(o.outDir, pictures, picture.data()))
                std::fprintf(stderr, "run-sim: cannot write a PNG into %s\n", o.outDir.c_str());
        }
        const bool done = o.frames > 0 ? reporter.goodFrames() >= o.frames : elapsed >= o.seconds;
        const Clock::time_point after = Clock::now();
        // A last line for the part of a second since the previous one.
        if (after >= next_report || (done && after - (next_report - std::chrono::seconds(1)) > kLastLineMin)) {
            reporter.line(std::chrono::duration<double>(after - start).count());
            next_report += std::chrono::seconds(1);
        }
        if (done)
            break;
    }
    reporter.summary();

    // The frame thread stops at its next pass; then the root can go.
    set_shutter_open(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    std::fflush(report);
    std::fflush(stderr);
    _exit(0);
}
