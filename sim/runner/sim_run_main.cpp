// The simulator program: the device's firmware (its whole `main`) on the
// simulated board. The detector looks at a scene of known temperatures, the
// meter chip talks over a pseudo-terminal, the battery and charger are files of
// the board, the buttons and the touch screen are input devices fed by the
// window or a key script, the display is a framebuffer file shown in a window
// or read headless, and the SD card is a folder. One JSON object per second on
// standard output; progress and the firmware's own lines on standard error.
//
// The firmware runs on the process's main thread as on the device; everything
// of the simulator that must happen on that thread (window, pictures, script,
// report) runs in the firmware's loop hook, after each pass of the graphics
// library's timers, so it never sees a picture half drawn.
#include "SimControls.h"
#include "SimHardware.h"
#include "SimKeyScript.h"
#include "SimMeter.h"
#include "SimRunOptions.h"
#include "SimRunReport.h"
#include "SimScene.h"
#include "app_main.h"
#include "board_path.h"
#include "ir_cv_120_90.h"
#include "multimeter.h"
#include "sim_board.h"
#include "sim_input.h"
#include "sim_screen.h"
#include "system_config.h"
#include "ui_pages.h"
#ifdef SIM_HAVE_WINDOW
#include "sim_window.h"
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kPacedPeriodUs = 40000;
constexpr double kBootUptimeS = 100.0;
constexpr auto kUptimeStep = std::chrono::milliseconds(100);
constexpr auto kLastLineMin = std::chrono::milliseconds(100);
// How long the firmware may take to end once asked to.
constexpr auto kEndGrace = std::chrono::seconds(10);
const char kCardMountTest[] = "mount | grep -q '/mnt/SDCARD'";

[[noreturn]] void usage_error(const std::string &message)
{
    std::fprintf(stderr, "run-sim: %s (see --help)\n", message.c_str());
    std::exit(2);
}

[[noreturn]] void start_error(const std::string &message)
{
    std::fprintf(stderr, "run-sim: %s\n", message.c_str());
    std::exit(1);
}

std::string read_file(const std::string &path, const char *what)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        usage_error(std::string("cannot read ") + what + " \"" + path + "\": " + std::strerror(errno));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

SimScene load_scene(const SimRunOptions &o)
{
    SimScene scene = SimScene::room();
    if (o.sceneFile.empty())
        return scene;
    std::string error;
    if (!scene.parse(read_file(o.sceneFile, "scene file"), &error))
        usage_error(o.sceneFile + ": " + error);
    return scene;
}

std::vector<SimAction> load_script(const SimRunOptions &o)
{
    std::vector<SimAction> steps;
    if (o.keysFile.empty())
        return steps;
    std::string error;
    if (!sim_key_script_parse(read_file(o.keysFile, "key script"), o.keysFile, &steps, &error))
        usage_error(error);
    return steps;
}

double thread_cpu_s()
{
    struct timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

struct Sim;
void loop_hook(void *ctx);

#ifdef SIM_HAVE_WINDOW
class WindowInput : public SimWindowInput {
public:
    explicit WindowInput(Sim *s) : s_(s) {}
    void button(const SimButton &b, bool down) override { sim_input_button(b, down); }
    void touch(int x, int y, bool down) override { sim_input_touch(x, y, down); }
    void battery_next() override;
    void charger_next() override;
    void meter_next() override;
    void close() override;

private:
    Sim *s_;
};
#endif

struct Sim {
    SimRunOptions o;
    FILE *report = nullptr;
    std::string root;
    std::string sdcard;
    SimControls *controls = nullptr;
    SimScreen screen;
#ifdef SIM_HAVE_WINDOW
    SimWindow window;
    WindowInput windowInput{this};
#endif
    bool windowed = false;
    std::vector<SimAction> script;
    size_t nextStep = 0;
    std::set<int> bootLines;  // script lines warned about: steps during the boot screen
    std::set<int> lateLines;  // steps after the end
    double scriptLagS = 0.0;  // how far the script runs behind its times
    SimRunReport *reporter = nullptr;
    Clock::time_point start;
    Clock::time_point nextReport;
    Clock::time_point lastUptime;
    long shots = 0;
    // The run's second when the display first showed a picture of the thermal
    // view (-1: not yet).
    double firstPictureS = -1.0;
    // The main loop's time: wall seconds since its first pass and the seconds
    // its thread ran outside this hook.
    bool looping = false;
    Clock::time_point firstPass;
    double cpuAfterHook = 0.0;
    double loopBusyS = 0.0;

    std::atomic<bool> poweroff{false};
    std::atomic<bool> endAsked{false};
    std::mutex lock;
    std::condition_variable changed;
    bool finished = false;

    double elapsed(Clock::time_point t) const { return std::chrono::duration<double>(t - start).count(); }
    double loopWallS(Clock::time_point t) const
    {
        return looping ? std::chrono::duration<double>(t - firstPass).count() : 0.0;
    }

    void showState()
    {
#ifdef SIM_HAVE_WINDOW
        if (windowed)
            window.set_title("run-sim: " + controls->state() + "   " + SimWindow::title_keys());
#endif
        std::fprintf(stderr, "run-sim: %s\n", controls->state().c_str());
    }

    // Ends the firmware as SIGTERM does, once. Until the firmware has put its
    // handler in place the signal would end the process at once, so its loop
    // condition is cleared instead.
    void askEnd(const char *why)
    {
        if (endAsked.exchange(true))
            return;
        std::fprintf(stderr, "run-sim: %s: ending the firmware\n", why);
        struct sigaction now;
        if (sigaction(SIGTERM, nullptr, &now) == 0 && now.sa_handler != SIG_DFL)
            kill(getpid(), SIGTERM);
        else
            running = 0;
        // Under the lock: the watchdog must not miss the change between its
        // test and its wait.
        { std::lock_guard<std::mutex> guard(lock); }
        changed.notify_all();
    }

    bool screenshot(const std::string &path)
    {
        if (screen.save_png(path) != 0) {
            std::fprintf(stderr, "run-sim: cannot write the screenshot %s: %s\n", path.c_str(), std::strerror(errno));
            return false;
        }
        std::fprintf(stderr, "run-sim: screenshot %s\n", path.c_str());
        return true;
    }

    // One line on standard error for a script line whose step had no effect,
    // however many steps the line makes (a swipe makes many).
    void warnStep(const SimAction &a, const char *why, std::set<int> *warned)
    {
        if (!warned->insert(a.line).second)
            return;
        std::fprintf(stderr, "run-sim: %s:%d: the step at %.2f s %s\n", o.keysFile.c_str(), a.line, a.t, why);
    }

    void perform(const SimAction &a)
    {
        // The boot screen reads neither the keys nor the touch screen, and
        // keys latched meanwhile are dropped when it ends.
        if ((a.kind == SimActionKind::Button || a.kind == SimActionKind::Touch) && !boot_complete)
            warnStep(a, "came during the boot screen, which takes no keys or touches", &bootLines);
        switch (a.kind) {
        case SimActionKind::Button:
            sim_input_button(*a.button, a.down);
            break;
        case SimActionKind::Touch:
            sim_input_touch(a.x, a.y, a.down);
            break;
        case SimActionKind::Battery:
            controls->setBattery(a.percent);
            showState();
            break;
        case SimActionKind::Charger:
            controls->setCharger(a.text.c_str());
            showState();
            break;
        case SimActionKind::MeterNext:
            controls->meterNext();
            showState();
            break;
        case SimActionKind::Screenshot:
            screenshot(a.text);
            break;
        }
    }

    // A new picture of the thermal view on the screen: the first is named on
    // standard error, every N-th saved when asked for.
    void pictureShown(Clock::time_point now)
    {
        const uint64_t shown = reporter->shown();
        if (firstPictureS < 0) {
            firstPictureS = elapsed(now);
            std::fprintf(stderr,
                         "run-sim: the thermal view's first picture shown at %.1f s, %ld frames accepted by then\n",
                         firstPictureS, reporter->goodFrames());
        }
        if (o.screenshotEvery > 0 && shown % static_cast<uint64_t>(o.screenshotEvery) == 0) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame_%06llu.png", static_cast<unsigned long long>(shown));
            if (screen.save_png(o.outDir + name) != 0 && shots++ == 0)
                std::fprintf(stderr, "run-sim: cannot write PNG files into %s\n", o.outDir.c_str());
        }
    }

    void pass()
    {
        const double cpu = thread_cpu_s();
        const Clock::time_point now = Clock::now();
        if (!looping) {
            looping = true;
            firstPass = now;
        } else {
            loopBusyS += cpu - cpuAfterHook;
        }
        if (now - lastUptime >= kUptimeStep) {
            SimHardware::setUptime(kBootUptimeS + elapsed(now));
            lastUptime = now;
        }
        // A step performed late moves the rest of the script with it, so each
        // press and touch lasts as long as the script says in the firmware's
        // time too: a press and its release sent in one pass of a loop that was
        // held up would never be seen pressed.
        while (nextStep < script.size() && script[nextStep].t + scriptLagS <= elapsed(now)) {
            scriptLagS = std::max(scriptLagS, elapsed(now) - script[nextStep].t);
            perform(script[nextStep++]);
        }
#ifdef SIM_HAVE_WINDOW
        if (windowed)
            window.poll(windowInput);
#endif
        if (screen.take_new_frame()) {
#ifdef SIM_HAVE_WINDOW
            if (windowed)
                window.present(screen.pixels());
#endif
            // The frame timer and the display's redraw run in the same pass
            // of the timers, the redraw last: this redraw drew the picture
            // the view holds now.
            if (reporter->flushed(ui_picture_number()))
                pictureShown(now);
        }
        if (now >= nextReport) {
            reporter->line(elapsed(now), loopBusyS, loopWallS(now));
            nextReport += std::chrono::seconds(1);
        }
        if (o.frames > 0 && reporter->goodFrames() >= o.frames)
            askEnd((std::to_string(o.frames) + " frames accepted").c_str());
        if (poweroff)
            askEnd("the device powered off");
        cpuAfterHook = thread_cpu_s();
    }
};

void loop_hook(void *ctx) { static_cast<Sim *>(ctx)->pass(); }

#ifdef SIM_HAVE_WINDOW
void WindowInput::battery_next()
{
    s_->controls->batteryNext();
    s_->showState();
}
void WindowInput::charger_next()
{
    s_->controls->chargerNext();
    s_->showState();
}
void WindowInput::meter_next()
{
    s_->controls->meterNext();
    s_->showState();
}
void WindowInput::close() { s_->askEnd("the window was closed"); }
#endif

void on_command(const char *command, void *ctx)
{
    Sim *s = static_cast<Sim *>(ctx);
    // The device goes down: the system would end the firmware next.
    if (std::strcmp(command, "poweroff") == 0)
        s->poweroff = true;
    // The card shared over USB is unmounted here until the sharing ends: the
    // firmware's mount test sees no card meanwhile, as on the device.
    else if (std::strcmp(command, "umount /mnt/SDCARD") == 0)
        sim_board_set_command_status(kCardMountTest, 1);
    else if (std::strcmp(command, "mount /mnt/SDCARD") == 0 && !s->o.noSdcard)
        sim_board_set_command_status(kCardMountTest, 0);
}

// Ends the firmware when its time is up, and the process when the firmware
// does not end within the grace time after it was asked to.
void watchdog(Sim *s, bool timed)
{
    std::unique_lock<std::mutex> guard(s->lock);
    const Clock::time_point deadline =
        s->start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s->o.seconds));
    auto asked = [&] { return s->finished || s->endAsked; };
    if (timed)
        s->changed.wait_until(guard, deadline, asked);
    else
        s->changed.wait(guard, asked);
    if (s->finished)
        return;
    if (!s->endAsked) {
        guard.unlock();
        char why[64];
        std::snprintf(why, sizeof why, "%g s passed", s->o.seconds);
        s->askEnd(why);
        guard.lock();
    }
    if (!s->changed.wait_for(guard, kEndGrace, [&] { return s->finished; })) {
        std::fprintf(stderr, "run-sim: the firmware did not end within %lld s of SIGTERM\n",
                     static_cast<long long>(kEndGrace.count()));
        std::fflush(stderr);
        _exit(1);
    }
}

std::string make_temp_dir(const char *pattern)
{
    std::string tmpl = (fs::temp_directory_path() / pattern).string();
    if (!mkdtemp(tmpl.data()))
        start_error("cannot make a temporary folder: " + std::string(std::strerror(errno)));
    return tmpl;
}

// The SD card: a folder linked as /mnt/SDCARD, which the mount test finds; or
// none, and the mount test fails.
void insert_sdcard(Sim &s)
{
    if (s.o.noSdcard) {
        sim_board_set_command_status(kCardMountTest, 1);
        return;
    }
    s.sdcard = s.o.sdcardDir.empty() ? make_temp_dir("run-sim-sdcard.XXXXXX") : s.o.sdcardDir;
    std::error_code ec;
    fs::create_directories(s.sdcard, ec);
    if (!fs::is_directory(s.sdcard))
        usage_error("cannot make the SD card folder \"" + s.sdcard + "\"");
    s.sdcard = fs::absolute(s.sdcard).string();
    fs::create_symlink(s.sdcard, s.root + "/mnt/SDCARD", ec);
    if (ec)
        start_error("cannot put the SD card in place: " + ec.message());
}

// The simulated board with the scene in front of the detector, the meter
// chip on its line, the input devices, the display and the SD card.
void lay_out_board(Sim &s, const SimScene &scene)
{
    s.root = make_temp_dir("run-sim.XXXXXX");
    if (sim_board_init(s.root.c_str()) != 0)
        start_error("cannot lay out the simulated board in " + s.root);
    if (sim_board_install_ui_font() != 0)
        std::fprintf(stderr, "run-sim: no Chinese outline font on this host: the screen uses the built-in Latin fonts\n");
    // Never deleted: the firmware's threads use them until the process ends.
    auto *hw = new SimHardware;
    hw->withDetector([&](SimDetector &d) {
        d.frames().setScene(scene.render());
        d.frames().setFixedPattern(40.0, 7);
        d.frames().setNoise(1.5, 11);
        d.sensors().setTemps({25.0, 25.0, 25.0});
    });
    hw->capture().setPeriodUs(s.o.unthrottled ? 0 : kPacedPeriodUs);
    if (!hw->layoutRoot(kBootUptimeS))
        start_error("cannot write the package files under " + s.root);
    hw->install();

    auto *meter = new SimMeter;
    if (!meter->ok() || meter->place_at(board_path(MULTIMETER_UART_PATH)) != 0 || meter->start() != 0)
        start_error("cannot set up the simulated meter's serial line");
    // The chip talks only while the firmware powers it.
    meter->set_power_probe([] { return sim_board_gpio_int(gpio_pd7_multimeter, "value") == 1; });
    s.controls = new SimControls(meter);

    if (!s.o.language.empty()) {
        // The settings file of a device that has been started before: the
        // firmware's own defaults with the language chosen.
        config_init();
        config_get()->system.first_set_language = false;
        config_get()->system.language = s.o.language == "en" ? LANGUAGE_ENGLISH : LANGUAGE_CHINESE;
        config_update();
    }
    sim_input_install();
    std::string error;
    if (!s.screen.create(board_path("/dev/fb0"), &error))
        start_error(error);
    insert_sdcard(s);
    sim_board_set_command_observer(on_command, &s);
}

void open_window(Sim &s)
{
    const bool display = (getenv("DISPLAY") && *getenv("DISPLAY")) ||
                         (getenv("WAYLAND_DISPLAY") && *getenv("WAYLAND_DISPLAY"));
    if (s.o.mode == SimDisplayMode::Headless || (s.o.mode == SimDisplayMode::Auto && !display))
        return;
#ifdef SIM_HAVE_WINDOW
    std::string error;
    if (s.window.open(SimScreen::W, SimScreen::H, static_cast<int>(s.o.zoom), "run-sim", &error)) {
        s.windowed = true;
        std::fprintf(stderr, "run-sim: window %ux%u (%s)\n", SimScreen::W * static_cast<unsigned>(s.o.zoom),
                     SimScreen::H * static_cast<unsigned>(s.o.zoom), s.window.driver().c_str());
        return;
    }
    if (s.o.mode == SimDisplayMode::Window)
        start_error(error);
    std::fprintf(stderr, "run-sim: %s; running headless\n", error.c_str());
#else
    if (s.o.mode == SimDisplayMode::Window)
        usage_error("this build has no window");
#endif
}

std::string window_keys()
{
#ifdef SIM_HAVE_WINDOW
    return SimWindow::key_help();
#else
    return "";
#endif
}

}  // namespace

int main(int argc, char **argv)
{
    static Sim s;
    std::string error;
    if (!sim_run_parse(argc, argv, &s.o, &error))
        usage_error(error);
    if (s.o.help) {
        std::fputs(sim_run_usage(window_keys()).c_str(), stdout);
        return 0;
    }
    const SimScene scene = load_scene(s.o);
    s.script = load_script(s.o);
    if (!s.o.outDir.empty()) {
        std::error_code ec;
        fs::create_directories(s.o.outDir, ec);
        if (ec || !fs::is_directory(s.o.outDir))
            usage_error("cannot make the output folder \"" + s.o.outDir + "\"");
    }

    // Standard output carries only the report; the firmware prints its
    // progress lines there, so they are sent to standard error instead.
    s.report = fdopen(dup(STDOUT_FILENO), "w");
    dup2(STDERR_FILENO, STDOUT_FILENO);
    setvbuf(stdout, nullptr, _IOLBF, 0);

    lay_out_board(s, scene);
    open_window(s);
    std::fprintf(stderr,
                 "run-sim: simulated board in %s; scene %.1f C with %zu objects, %.1f C at the centre; %s; %s; %s\n",
                 s.root.c_str(), scene.backgroundC, scene.objects.size(), scene.at(60, 45),
                 s.o.unthrottled ? "unthrottled" : "25 fps", s.windowed ? "window" : "headless",
                 s.o.noSdcard ? "no SD card" : ("SD card " + s.sdcard).c_str());
    s.showState();

    SimRunReport reporter(s.report);
    s.reporter = &reporter;
    s.start = Clock::now();
    s.nextReport = s.start + std::chrono::seconds(1);
    s.lastUptime = s.start;
    const bool timed = !s.windowed || s.o.secondsGiven;
    std::thread guard(watchdog, &s, timed && s.o.frames == 0);
    guard.detach();

    app_main_set_loop_hook(loop_hook, &s);
    const int rc = app_main();
    app_main_set_loop_hook(nullptr, nullptr);
    {
        std::lock_guard<std::mutex> g(s.lock);
        s.finished = true;
    }
    s.changed.notify_all();

    // The screenshot asked for on the command line is the run's product: without
    // it the run failed. On a loaded machine a short run may end before the
    // first picture reached the thermal view, which is then still blank.
    if (!s.o.screenshot.empty() && s.firstPictureS < 0)
        std::fprintf(stderr, "run-sim: no picture of the detector reached the screen before the end: the screenshot "
                             "shows none (a longer --seconds gives it time)\n");
    const bool shot = s.o.screenshot.empty() || s.screenshot(s.o.screenshot);
    const Clock::time_point end = Clock::now();
    if (end - (s.nextReport - std::chrono::seconds(1)) > kLastLineMin)
        reporter.line(s.elapsed(end), s.loopBusyS, s.loopWallS(end));
    reporter.summary();
    if (s.scriptLagS > 0.05)
        std::fprintf(stderr, "run-sim: the key script ran up to %.2f s behind its times (the firmware's loop was held up)\n",
                     s.scriptLagS);
    // Steps timed after the end never ran; the end in the script's own time,
    // which ran behind the run's when the loop was held up.
    char late[96];
    std::snprintf(late, sizeof late, "did not run: the run ended at %.2f s%s", s.elapsed(end) - s.scriptLagS,
                  s.scriptLagS > 0.05 ? " of the script's time" : "");
    for (size_t i = s.nextStep; i < s.script.size(); ++i)
        s.warnStep(s.script[i], late, &s.lateLines);
    if (!s.sdcard.empty())
        std::fprintf(stderr, "run-sim: the SD card's pictures are in %s\n", s.sdcard.c_str());

    // The frame thread stops at its next pass; then the root can go.
    set_shutter_open(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::error_code ec;
    fs::remove_all(s.root, ec);
    std::fflush(s.report);
    std::fflush(stderr);
    std::fflush(stdout);
    _exit(rc == 0 && shot ? 0 : 1);
}
