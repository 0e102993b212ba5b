// Start-up order, main loop and signals of the device application.
#include "app_main.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "battery.h"
#include "beep.h"
#include "input.h"
#include "ir_cv_120_90.h"
#include "lv_drivers/display/fbdev.h"
#include "lv_drivers/indev/evdev.h"
#include "lvgl.h"
#include "multimeter.h"
#include "photo_album.h"
#include "ringfifo.h"
#include "system_config.h"
#include "ui.h"

// Written from a signal handler that may run on any thread: a lock-free atomic
// is async-signal-safe and free of data races where a plain int is neither.
static_assert(std::atomic<int>::is_always_lock_free, "running must be usable in a signal handler");
std::atomic<int> running{1};
const char *version_info = " AppVer: 1.2.6";

pthread_t ir_img_tid, input_tid1, input_tid2, auto_shutdown_tid;

namespace {

constexpr int kScreenW = 320;
constexpr int kScreenH = 240;
constexpr uint32_t kDrawBufferPixels = kScreenW * kScreenH;  // 76,800: one whole screen each
constexpr useconds_t kLoopSleepUs = 5000;

void (*loop_hook)(void *) = nullptr;
void *loop_hook_ctx = nullptr;
void *(*picture_alloc)(size_t) = nullptr;

// The graphics library keeps pointers to these for the life of the process.
lv_color_t draw_buf_1[kDrawBufferPixels];
lv_color_t draw_buf_2[kDrawBufferPixels];
lv_disp_draw_buf_t disp_buf;
lv_disp_drv_t disp_drv;
lv_indev_drv_t indev_drv;

// Nothing joins the workers: detached, their resources go when they end.
void start_thread(pthread_t *tid, void *(*body)(void *))
{
    if (pthread_create(tid, nullptr, body, nullptr) == 0)
        pthread_detach(*tid);
    else
        std::perror("pthread_create");
}

// The framebuffer display (full refresh from two whole-screen buffers) and the
// pointer device.
void hal_init(void)
{
    lv_init();
    fbdev_init();
    lv_disp_draw_buf_init(&disp_buf, draw_buf_1, draw_buf_2, kDrawBufferPixels);
    lv_disp_drv_init(&disp_drv);
    disp_drv.hor_res = kScreenW;
    disp_drv.ver_res = kScreenH;
    disp_drv.flush_cb = fbdev_flush;
    disp_drv.full_refresh = 1;
    disp_drv.draw_buf = &disp_buf;
    lv_disp_drv_register(&disp_drv);

    evdev_init();
    lv_indev_drv_init(&indev_drv);
    indev_drv.type = LV_INDEV_TYPE_POINTER;
    indev_drv.read_cb = evdev_read;
    lv_indev_drv_register(&indev_drv);
}

} // namespace

void sig_handler(int) { running.store(0); }

void app_main_set_loop_hook(void (*hook)(void *), void *ctx)
{
    loop_hook = hook;
    loop_hook_ctx = ctx;
}

void app_main_set_picture_allocator(void *(*alloc)(size_t)) { picture_alloc = alloc; }

int app_main(void)
{
    std::puts("MULTIMETER");
    std::puts("APP booting...");
    std::puts(version_info);
    Manager_Init();
    std::signal(SIGINT, sig_handler);
    std::signal(SIGTERM, sig_handler);
    multimeter_init();
    config_init();
    // A capture cut short (power lost, process killed) leaves its partial
    // picture on the card: it is no picture, and it goes before anything lists
    // the card.
    photo_remove_partials(PHOTO_DIR);
    input_init();
    start_thread(&input_tid1, input_read);
    start_thread(&input_tid2, input_read_event_0);
    start_thread(&auto_shutdown_tid, detect_auto_shutdown);
    ir_sdk_init();
    updata_config_to_dev();
    battery_init();
    beep_init();
    hal_init();

    ir_img_data = static_cast<unsigned char *>((picture_alloc ? picture_alloc : std::malloc)(IR_IMG_BYTES));
    if (!ir_img_data) {
        std::perror("Failed to allocate shared image buffer");
        return -1;
    }
    start_thread(&ir_img_tid, ir_sdk_get_frame);
    ui_init();

    while (running.load()) {
        lv_timer_handler();
        if (loop_hook)
            loop_hook(loop_hook_ctx);
        usleep(kLoopSleepUs);
    }
    shutdown_system(0);
    return 0;
}
