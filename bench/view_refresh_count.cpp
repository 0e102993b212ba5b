// The thermal view's work for each picture the frame thread publishes, with a
// live picture, between two markers for an instruction counter: one pass of the
// graphics library's timers, in which the frame timer fetches the picture (red
// and blue exchanged under the hand-off lock) and the display redraws the whole
// view with its overlays and flushes it. The frame thread's own pass (capture,
// the library's cycle, the hand-over) runs outside the markers, one good frame
// before each counted pass, 40 ms of interface time apart as on the device.
// ./scripts/arm-count-view counts it on the device's instruction set.
//
// Usage: view_refresh_count [pictures] [plain|overlays]   (default 250
// pictures, ten seconds, and the view as it first comes up: no region box, spot
// mark or meter bar). "overlays" shows everything the view can show at once:
// the region box with its handles and marks, the spot mark, the meter bar and
// both alarm windows.
// Exit status 0 when every counted pass put a new picture on the screen.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SimHardware.h"
#include "SimScene.h"
#include "board_clock.h"
#include "gui_backend.h"
#include "home_page.h"
#include "interface_flags.h"
#include "ir_cv_120_90.h"
#include "ir_cv_frame.h"
#include "ringfifo.h"
#include "sim_board.h"
#include "system_config.h"
#include "ui.h"

// The counting markers. Their bodies differ so that no identical-code folding
// gives both one address.
static volatile int g_passes_counted;

extern "C" __attribute__((noinline, noipa)) void view_count_on()
{
    asm volatile("" ::: "memory");
}

extern "C" __attribute__((noinline, noipa)) void view_count_off()
{
    g_passes_counted = g_passes_counted + 1;
}

// One counted pass of the timers; callgrind collects inside it on the host.
extern "C" __attribute__((noinline, noipa)) void view_refresh_pass()
{
    view_count_on();
    lv_timer_handler();
    view_count_off();
}

namespace {

constexpr uint32_t kFrameMs = 40;        // the detector's 25 frames a second
// The boot screen's 21 steps of 100 ms take 120 ms each at a pass every 40 ms;
// then the thermal view.
constexpr uint32_t kBootMs = 3000;
constexpr int kPassesPerFrameMax = 100;  // frame-thread passes allowed for one good frame

// The view shows the date and time, whose glyphs cost a count that changes with
// the minute of the run: the clock stands still at one moment (2024-06-01
// 12:00 UTC), so that every run counts the same.
class StillClock : public SystemClock {
public:
    int get(struct timespec *ts) override
    {
        *ts = {1717243200, 0};
        return 0;
    }
    int set(const struct timespec *) override { return 0; }
};

// One frame-thread pass after another until one publishes a picture.
bool publish(IrFrameThread *thread)
{
    for (int i = 0; i < kPassesPerFrameMax; ++i) {
        ir_frame_pass(thread);
        IrFrameStats s;
        ir_frame_stats_take(&s);
        if (s.good_frames > 0)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    const long pictures = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 250;
    const char *view = argc > 2 ? argv[2] : "plain";
    const bool overlays = std::strcmp(view, "overlays") == 0;
    if (pictures <= 0 || argc > 3 || (!overlays && std::strcmp(view, "plain") != 0)) {
        std::fprintf(stderr, "usage: %s [pictures > 0] [plain|overlays]\n", argv[0]);
        return 2;
    }
    // The firmware's progress lines would mix with the counter's report.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0)
        dup2(null, STDOUT_FILENO);

    char root[] = "/tmp/view-count.XXXXXX";
    if (!mkdtemp(root) || sim_board_init(root) != 0 || sim_board_install_ui_font() != 0) {
        std::fprintf(stderr, "the simulated board did not come up\n");
        return 1;
    }
    static StillClock still;
    board_set_clock(&still);
    setenv("TZ", "UTC0", 1);
    tzset();
    SimHardware hw;
    hw.withDetector([](SimDetector &d) {
        d.frames().setScene(SimScene::room().render());
        d.sensors().setTemps({25.0, 25.0, 25.0});
    });
    hw.capture().setPeriodUs(0);
    if (!hw.layoutRoot() || Manager_Init() != 0) {
        std::fprintf(stderr, "the simulated devices did not come up\n");
        return 1;
    }
    hw.install();
    config_init();
    config_get()->system.language = LANGUAGE_ENGLISH;
    config_get()->system.first_set_language = false;
    config_get()->temperature.temp_range = TEMP_RANGE_NEG20_150;
    config_get()->measurement.emissivity = 100;  // the scene is made of black bodies
    config_get()->measurement.distance = 50;
    if (overlays) {
        // The room is 22 C, the cup 80 C: both alarms go off.
        config_get()->temperature.alarms = {true, 60, true, 30};
        interface_flags.show_select_box_flag = 1;
        interface_flags.show_corner_circles_flag = 1;
        interface_flags.select_box_pos_x = 110;
        interface_flags.select_box_pos_y = 80;
        interface_flags.select_box_width = 100;
        interface_flags.select_box_height = 80;
        interface_flags.show_drag_mark_flag = 1;
        interface_flags.drag_mark_pos_x = 40;
        interface_flags.drag_mark_pos_y = 170;
        interface_flags.multimeter_flag = 1;
    }
    ir_sdk_init();
    static unsigned char picture[IR_IMG_BYTES];
    ir_img_data = picture;
    IrFrameThread thread;
    ir_frame_begin(&thread);
    if (instance == 0) {
        std::fprintf(stderr, "the library did not come up\n");
        return 1;
    }

    gui_backend_init();
    ui_init();
    for (uint32_t t = 0; t < kBootMs; t += kFrameMs) {
        if (!publish(&thread)) {
            std::fprintf(stderr, "the frame thread gave no picture\n");
            return 1;
        }
        gui_backend_tick_advance(kFrameMs);
        lv_timer_handler();
    }
    if (lv_scr_act() != home.main_page || !ui_FRAMETimer) {
        std::fprintf(stderr, "the thermal view is not shown\n");
        return 1;
    }

    long shown = 0;
    for (long i = 0; i < pictures; ++i) {
        if (!publish(&thread)) {
            std::fprintf(stderr, "the frame thread gave no picture\n");
            return 1;
        }
        gui_backend_tick_advance(kFrameMs);
        const uint32_t flushes = gui_backend_flush_count();
        view_refresh_pass();
        shown += gui_backend_flush_count() != flushes;
    }
    std::fprintf(stderr, "pictures %ld shown %ld\n", pictures, shown);
    return shown == pictures ? 0 : 1;
}
