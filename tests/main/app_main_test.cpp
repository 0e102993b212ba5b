// The device process on the simulated board: start-up, the main loop, signals,
// and the key, capture and power-off paths through the real threads. Every run
// owns its process (the worker threads are never joined and app_main runs
// once), so each case runs in a child process and reports through its exit
// status; what went wrong is on the child's standard error.
#include "app_main.h"

#include <fcntl.h>
#include <linux/input.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>


#include "SimHardware.h"
#include "SimScene.h"
#include "board_clock.h"
#include "board_command.h"
#include "home_page.h"
#include "input.h"
#include "ir_cv_120_90.h"
#include "jpeg.h"
#include "lvgl.h"
#include "sim_board.h"
#include "support/fixed_clock.h"
#include "support/jpeg_decode.h"
#include "support/text_file.h"
#include "system_config.h"
#include "ui.h"
#include "thermal/support/local_time.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Script times count from the first loop pass that finds the thermal view up
// and showing a picture of the frame thread: keys are read from then on.
constexpr double kViewUpS = 0.3;

// Commands are recorded, never run; the SD-card check answers as told.
class Runner : public CommandRunner {
public:
    int run(const char *command) override
    {
        return std::strcmp(command, "mount | grep -q '/mnt/SDCARD'") == 0 ? (card ? 0 : 256) : 0;
    }
    int run_argv(const char *const[]) override { return 0; }
    bool card = true;
};

struct Step {
    double at_s;  // seconds after the thermal view came up
    std::function<void()> act;
    // When set, the step waits past its time until this holds (a loaded
    // machine runs the firmware's timers late), up to kReadyLimitS; the steps
    // after it keep their distance from the moment it ran.
    std::function<bool()> ready = nullptr;
};

constexpr double kReadyLimitS = 60.0;

// One run of the device: the board, a script of steps taken in the loop, and
// the failures noted on the way.
struct DeviceRun {
    std::string root;
    Runner runner;
    FixedClock clock;
    int key_fd[2] = {-1, -1};  // writers of event0 and event1
    std::vector<Step> steps;
    size_t next = 0;
    bool started = false;
    Clock::time_point start;
    std::vector<std::string> failures;

    void fail(const std::string &what) { failures.push_back(what); }
    std::string host(const std::string &device_path) const { return root + device_path; }
};

DeviceRun *run_now;

void mkfifo_held(DeviceRun &r, int device)
{
    const std::string p = r.host("/dev/input/event" + std::to_string(device));
    if (mkfifo(p.c_str(), 0600) != 0)
        r.fail("mkfifo " + p);
    // Read-write: the readers' blocking open returns at once, and the FIFO
    // never reports an end of file.
    r.key_fd[device] = open(p.c_str(), O_RDWR);
}

// The board of the device under a fresh root, the settings of a device whose
// language was chosen (English; black-body reading: emissivity 1 at the scene's
// distance), the clock at 2026-03-07 09:05:03 UTC and standing still.
void lay_out_board(DeviceRun &r)
{
    char tmpl[] = "/tmp/app-main.XXXXXX";
    if (!mkdtemp(tmpl) || sim_board_init(tmpl) != 0) {
        std::perror("board");
        _exit(90);
    }
    r.root = tmpl;
    fs::create_directories(r.host("/dev/input"));
    fs::create_directories(r.host("/mnt/SDCARD"));
    mkfifo_held(r, 0);
    mkfifo_held(r, 1);
    // The framebuffer: a regular file of one 320x240 screen of 32-bit pixels.
    const std::string fb = r.host("/dev/fb0");
    if (std::FILE *f = std::fopen(fb.c_str(), "wb"))
        std::fclose(f);
    fs::resize_file(fb, 320 * 240 * 4);

    auto *hw = new SimHardware;  // used by the frame thread until the process ends
    hw->withDetector([](SimDetector &d) {
        d.frames().setScene(SimScene::room().render());
        d.sensors().setTemps({25.0, 25.0, 25.0});
    });
    if (!hw->layoutRoot()) {
        std::fputs("package files\n", stderr);
        _exit(91);
    }
    hw->install();

    setenv("TZ", "UTC", 1);
    tzset();
    r.clock.now = {static_cast<time_t>(localUs(2026, 3, 7, 9, 5, 3, 0) / 1000000), 0};
    board_set_clock(&r.clock);
    board_set_command_runner(&r.runner);
    board_command_log_clear();

    SystemConfig c;
    set_default_config(&c);
    c.system.first_set_language = false;
    c.system.language = LANGUAGE_ENGLISH;
    c.measurement.emissivity = 100;
    c.measurement.distance = static_cast<int>(SimHardware::SCENE_DISTANCE_M * 100);
    if (save_config((r.root + CONFIG_FILE).c_str(), &c) != 0)
        _exit(92);
}

void send_key(int code, int value)
{
    struct input_event ev[2];
    std::memset(ev, 0, sizeof ev);
    ev[0].type = EV_KEY;
    ev[0].code = static_cast<unsigned short>(code);
    ev[0].value = value;
    ev[1].type = EV_SYN;
    if (write(run_now->key_fd[0], ev, sizeof ev) != static_cast<ssize_t>(sizeof ev))
        run_now->fail("key write");
}

void on_loop(void *ctx)
{
    DeviceRun &r = *static_cast<DeviceRun *>(ctx);
    const Clock::time_point now = Clock::now();
    if (!r.started) {
        // The view shows a picture of the frame thread: a capture has
        // something to save, whatever the load of the machine.
        if (!ui_FRAMETimer || !home.main_bg || !lv_img_get_src(home.main_bg))
            return;
        r.started = true;
        r.start = now;
    }
    const double t = std::chrono::duration<double>(now - r.start).count();
    while (r.next < r.steps.size() && r.steps[r.next].at_s <= t) {
        Step &s = r.steps[r.next];
        if (s.ready && !s.ready()) {
            if (t - s.at_s < kReadyLimitS)
                return;
            r.fail("step at " + std::to_string(s.at_s) + " s never ready");
        } else if (s.ready) {
            r.start = now - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s.at_s));
        }
        ++r.next;
        s.act();
        if (s.ready)
            return;
    }
}

// Runs the device through `steps` (the last one should stop it), then `check`;
// ends the process: the status of app_main (0 or 255) when nothing failed, 1
// when something did.
[[noreturn]] void run_device(std::vector<Step> steps, std::function<void(DeviceRun &, int)> check,
                             std::function<void(DeviceRun &)> before = nullptr)
{
    auto *r = new DeviceRun;
    run_now = r;
    lay_out_board(*r);
    r->steps = std::move(steps);
    if (before)
        before(*r);
    app_main_set_loop_hook(on_loop, r);
    const int status = app_main();
    check(*r, status);
    for (const std::string &f : r->failures)
        std::fprintf(stderr, "FAILED: %s\n", f.c_str());
    std::fflush(nullptr);
    // The frame thread reads the board's files on every frame: it stops at its
    // next pass, and only then can the root go.
    set_shutter_open(1);
    usleep(300000);
    fs::remove_all(r->root);
    _exit(r->failures.empty() ? (status & 0xff) : 1);
}

Step signal_at(double at_s, int signo)
{
    return {at_s, [signo] { kill(getpid(), signo); }};
}

std::vector<std::string> commands() { return board_command_log(); }

std::string joined(const std::vector<std::string> &v)
{
    std::string s;
    for (const std::string &c : v)
        s += "[" + c + "]";
    return s;
}

// The first label under `obj` whose text is `text`.
lv_obj_t *find_label(lv_obj_t *obj, const char *text)
{
    if (!obj)
        return nullptr;
    if (lv_obj_check_type(obj, &lv_label_class) && std::strcmp(lv_label_get_text(obj), text) == 0)
        return obj;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); ++i)
        if (lv_obj_t *f = find_label(lv_obj_get_child(obj, static_cast<int32_t>(i)), text))
            return f;
    return nullptr;
}

lv_obj_t *find_on_screen(const char *text)
{
    lv_obj_t *f = find_label(lv_scr_act(), text);
    return f ? f : find_label(lv_layer_top(), text);
}

class AppMain : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(AppMain, SignalEndsTheLoopWithOneClockWrite)
{
    for (int signo : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signo));
        EXPECT_EXIT(run_device({signal_at(kViewUpS, signo)},
                               [](DeviceRun &r, int status) {
                                   if (status != 0)
                                       r.fail("app_main returned " + std::to_string(status));
                                   // The stop writes the clock once, as the last command,
                                   // and powers nothing off.
                                   const std::vector<std::string> c = commands();
                                   if (std::count(c.begin(), c.end(), "hwclock -w") != 1 || c.back() != "hwclock -w" ||
                                       std::count(c.begin(), c.end(), "poweroff") != 0)
                                       r.fail("commands " + joined(c));
                               }),
                    ::testing::ExitedWithCode(0), "");
    }
}

void *no_memory(size_t)
{
    errno = ENOMEM;
    return nullptr;
}

TEST_F(AppMain, FailedPictureBufferEndsTheStartBeforeTheFrameThreadAndTheInterface)
{
    EXPECT_EXIT(run_device({},
                           [](DeviceRun &r, int status) {
                               if (status != -1)
                                   r.fail("app_main returned " + std::to_string(status));
                               // The boot screen would be there if the interface had started.
                               if (lv_obj_get_child_cnt(lv_scr_act()) != 0)
                                   r.fail("the interface started");
                               usleep(300000);
                               if (!commands().empty())
                                   r.fail("commands " + joined(commands()));
                           },
                           [](DeviceRun &) { app_main_set_picture_allocator(no_memory); }),
                ::testing::ExitedWithCode(255), "Failed to allocate shared image buffer: Cannot allocate memory");
}

std::vector<Step> capture_twice()
{
    return {
        {kViewUpS, [] { send_key(KEY_CODE_CAPTURE, 1); }},
        {kViewUpS + 0.1, [] { send_key(KEY_CODE_CAPTURE, 0); }},
        {kViewUpS + 0.6, [] { send_key(KEY_CODE_CAPTURE, 1); }},
        {kViewUpS + 0.7, [] { send_key(KEY_CODE_CAPTURE, 0); }},
        signal_at(kViewUpS + 1.2, SIGTERM),
    };
}

TEST_F(AppMain, CaptureKeyWritesTimeNamedPicturesWithTheMeasurement)
{
    EXPECT_EXIT(
        run_device(capture_twice(),
                   [](DeviceRun &r, int) {
                       std::vector<std::string> sd;
                       for (const auto &e : fs::directory_iterator(r.host("/mnt/SDCARD")))
                           sd.push_back(e.path().filename().string());
                       std::sort(sd.begin(), sd.end());
                       if (sd != std::vector<std::string>{"260307090503.jpg", "260307090503_1.jpg"})
                           r.fail("pictures " + joined(sd));
                       for (const std::string &name : sd) {
                           const std::string bytes = read_text(r.host("/mnt/SDCARD/" + name));
                           const Decoded d = decode(bytes);
                           if (d.width != 320 || d.height != 240 || d.components != 3)
                               r.fail(name + " is not a 320x240 colour JPEG");
                           JPG_IMAGE_DATA t;
                           if (bytes.size() < 42 ||
                               jpeg_trailer_parse(reinterpret_cast<const uint8_t *>(bytes.data()) + bytes.size() - 42,
                                                  42, &t) != 0) {
                               r.fail(name + " has no trailer after its end-of-image marker");
                               continue;
                           }
                           // The room scene: a 36.5 C disc at the centre, 80 C the
                           // hottest object, 22 C the background.
                           const struct {
                               const char *what;
                               double got, want, tolerance;
                           } fields[] = {
                               {"year", double(t.save_time.year), 2026, 0},
                               {"month", double(t.save_time.month), 3, 0},
                               {"day", double(t.save_time.day), 7, 0},
                               {"hour", double(t.save_time.hour), 9, 0},
                               {"minute", double(t.save_time.minute), 5, 0},
                               {"emissivity", double(t.emissivity), 100, 0},
                               {"distance", double(t.distance), 50, 0},
                               {"centre", t.center_temp, 36.5, 2.0},
                               {"maximum", t.max_temp, 80.0, 4.0},
                               {"minimum", t.min_temp, 22.0, 3.0},
                           };
                           for (const auto &f : fields)
                               if (std::abs(f.got - f.want) > f.tolerance)
                                   r.fail(name + " " + f.what + " " + std::to_string(f.got));
                       }
                   }),
        ::testing::ExitedWithCode(0), "");
}

// A capture cut short left its partial picture on the card: the start removes
// it and nothing else.
TEST_F(AppMain, StartRemovesThePartOfACaptureCutShort)
{
    EXPECT_EXIT(run_device({signal_at(0, SIGTERM)},
                           [](DeviceRun &r, int) {
                               if (fs::exists(r.host("/mnt/SDCARD/.260307090459.jpg.part")))
                                   r.fail("the partial picture is still there");
                               if (!fs::exists(r.host("/mnt/SDCARD/260307090458.jpg")))
                                   r.fail("a picture went with it");
                           },
                           [](DeviceRun &r) {
                               write_text(r.host("/mnt/SDCARD/.260307090459.jpg.part"), "cut short");
                               write_text(r.host("/mnt/SDCARD/260307090458.jpg"), "picture");
                           }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(AppMain, CaptureWithoutCardWritesNothing)
{
    std::vector<Step> steps = capture_twice();
    steps.insert(steps.begin() + 2, Step{kViewUpS + 0.3, [] {
                                             if (!find_on_screen("No SD card"))
                                                 run_now->fail("no notice");
                                         }});
    EXPECT_EXIT(run_device(steps,
                           [](DeviceRun &r, int) {
                               if (!fs::is_empty(r.host("/mnt/SDCARD")))
                                   r.fail("a picture was written");
                           },
                           [](DeviceRun &r) { r.runner.card = false; }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(AppMain, PowerKeyHeldOpensTheDialogWhoseConfirmPowersOff)
{
    EXPECT_EXIT(
        run_device(
            {
                {kViewUpS, [] { send_key(KEY_CODE_POWER, 1); }},
                {kViewUpS + 1.6,
                 [] {
                     // The key went down at kViewUpS or later; a late pass of
                     // the loop may find the dialog rightly up.
                     const double held =
                         std::chrono::duration<double>(Clock::now() - run_now->start).count() - kViewUpS;
                     if (held < 2.0 && find_on_screen("Confirm Shutdown?"))
                         run_now->fail("dialog before 2 s");
                 }},
                {kViewUpS + 2.5,
                 [] {
                     lv_obj_t *confirm = find_on_screen("Confirm");
                     if (!find_on_screen("Confirm Shutdown?") || !confirm) {
                         run_now->fail("no dialog after 2 s held");
                         return;
                     }
                     board_command_log_clear();
                     lv_event_send(lv_obj_get_parent(confirm), LV_EVENT_RELEASED, nullptr);
                     if (commands() != std::vector<std::string>{"hwclock -w", "poweroff"})
                         run_now->fail("confirm ran " + joined(commands()));
                 },
                 // The key is still held: the dialog comes once the firmware
                 // has counted its 2 s, however late it read the key.
                 [] { return find_on_screen("Confirm Shutdown?") != nullptr; }},
                {kViewUpS + 2.6, [] { send_key(KEY_CODE_POWER, 0); }},
                // "poweroff" ends the firmware with SIGTERM: its stop leaves the
                // clock the sequence saved as it is.
                signal_at(kViewUpS + 2.8, SIGTERM),
            },
            [](DeviceRun &r, int) {
                const std::vector<std::string> c = commands();
                if (std::count(c.begin(), c.end(), "hwclock -w") != 1)
                    r.fail("commands after the confirm " + joined(c));
            }),
        ::testing::ExitedWithCode(0), "");
}

} // namespace
