// Headless display, fake tick and scripted pointer.
#include "gui_backend.h"

#include <cstring>
#include <ctime>
#include <deque>
#include <vector>

namespace {

struct reading {
    lv_point_t p;
    bool pressed;
};

// LVGL keeps pointers to the draw buffer and both drivers after registration, so they live here
// with static lifetime rather than on the stack of gui_backend_init.
struct backend {
    lv_disp_draw_buf_t draw_buf;
    lv_disp_drv_t disp_drv;
    lv_indev_drv_t indev_drv;
    lv_disp_t *disp;
    lv_indev_t *indev;
    std::vector<lv_color_t> buf1, frame;
    uint32_t flushes;
    std::deque<reading> script;
    reading last;
} be;

bool fake_tick = true;
uint32_t fake_ms;

// `colors` is packed to the width of the area, while the frame has full screen rows, so each row
// is copied separately. On a 320-wide screen, an area starting at x 10, y 2 begins at frame index
// 650.
void flush_cb(lv_disp_drv_t *drv, const lv_area_t *area, lv_color_t *colors)
{
    lv_coord_t w = drv->hor_res;
    lv_coord_t aw = lv_area_get_width(area);
    for (lv_coord_t y = area->y1; y <= area->y2; y++)
        memcpy(&be.frame[(size_t)y * w + area->x1], colors + (size_t)(y - area->y1) * aw, (size_t)aw * sizeof(lv_color_t));
    be.flushes++;
    // LVGL waits for this before it draws into the buffer again; the pixels are already copied by
    // now.
    lv_disp_flush_ready(drv);
}

void read_cb(lv_indev_drv_t *drv, lv_indev_data_t *data)
{
    (void)drv;
    // One reading is used per read. When the script runs dry the last one is repeated, so a press
    // stays held until a release is queued.
    if (!be.script.empty()) {
        be.last = be.script.front();
        be.script.pop_front();
    }
    data->point = be.last.p;
    data->state = be.last.pressed ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
}

lv_obj_t *find(lv_obj_t *root, const char *text, bool exact)
{
    if (!root) return nullptr;
    // The root itself is tested before its children, and the children of a label that does not
    // match are searched as well.
    if (lv_obj_check_type(root, &lv_label_class)) {
        const char *t = lv_label_get_text(root);
        if (t && (exact ? strcmp(t, text) == 0 : strstr(t, text) != nullptr)) return root;
    }
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(root); i++) {
        lv_obj_t *f = find(lv_obj_get_child(root, (int32_t)i), text, exact);
        if (f) return f;
    }
    return nullptr;
}

} // namespace

// The library's tick while the backend runs (see gui_backend_use_fake_tick).
extern "C" uint32_t custom_tick_get(void)
{
    // Fake time stands still unless the caller moves it, so timers and animations run the same way
    // on each run.
    if (fake_tick) return fake_ms;
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint32_t)((uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u);
}

void gui_backend_init(lv_coord_t w, lv_coord_t h)
{
    // Reset before lv_init, so that the timers created below start from tick 0.
    fake_tick = true;
    fake_ms = 0;
    lv_init();
    // Sized before registration because LVGL is given the raw data pointer; resizing buf1 later
    // could leave it dangling.
    be.buf1.assign((size_t)w * h, lv_color_black());
    be.frame.assign((size_t)w * h, lv_color_black());
    be.flushes = 0;
    be.script.clear();
    be.last = reading{{0, 0}, false};
    lv_disp_draw_buf_init(&be.draw_buf, be.buf1.data(), nullptr, (uint32_t)(w * h));
    lv_disp_drv_init(&be.disp_drv);
    be.disp_drv.hor_res = w;
    be.disp_drv.ver_res = h;
    be.disp_drv.flush_cb = flush_cb;
    be.disp_drv.draw_buf = &be.draw_buf;
    // Full refresh redraws the whole screen each time and needs a screen-sized draw buffer, as
    // allocated above.
    be.disp_drv.full_refresh = 1;
    be.disp = lv_disp_drv_register(&be.disp_drv);
    lv_indev_drv_init(&be.indev_drv);
    be.indev_drv.type = LV_INDEV_TYPE_POINTER;
    be.indev_drv.read_cb = read_cb;
    be.indev = lv_indev_drv_register(&be.indev_drv);
}

void gui_backend_deinit(void)
{
    lv_deinit();
    // Cleared so that gui_backend_save_png returns -1 instead of using a display that is gone.
    be.disp = nullptr;
    be.indev = nullptr;
    be.script.clear();
}

void gui_backend_use_fake_tick(bool on) { fake_tick = on; }
void gui_backend_tick_set(uint32_t ms) { fake_ms = ms; }
void gui_backend_tick_advance(uint32_t ms) { fake_ms += ms; }
uint32_t gui_backend_tick(void) { return fake_ms; }

void gui_backend_run(uint32_t ms, uint32_t step_ms)
{
    // A step of 0 would never end the loop.
    if (step_ms == 0) step_ms = 1;
    lv_timer_handler();
    // Whole steps only: 12 ms in steps of 5 advances the tick by 15. The call before the loop
    // handles what is already due at the current tick.
    for (uint32_t t = 0; t < ms; t += step_ms) {
        fake_ms += step_ms;
        lv_timer_handler();
    }
}

void gui_backend_refresh(void) { lv_refr_now(be.disp); }
const lv_color_t *gui_backend_frame(void) { return be.frame.data(); }

lv_color_t gui_backend_pixel(lv_coord_t x, lv_coord_t y)
{
    lv_coord_t w = be.disp_drv.hor_res, h = be.disp_drv.ver_res;
    if (x < 0 || y < 0 || x >= w || y >= h) return lv_color_black();
    return be.frame[(size_t)y * w + x];
}

uint32_t gui_backend_flush_count(void) { return be.flushes; }
lv_disp_t *gui_backend_disp(void) { return be.disp; }
lv_indev_t *gui_backend_indev(void) { return be.indev; }

void gui_backend_pointer(lv_coord_t x, lv_coord_t y, bool pressed) { be.script.push_back(reading{{x, y}, pressed}); }
void gui_backend_press(lv_coord_t x, lv_coord_t y) { gui_backend_pointer(x, y, true); }
// Released where the last queued (or, with none queued, the last read) reading was.
void gui_backend_release(void)
{
    lv_point_t p = be.script.empty() ? be.last.p : be.script.back().p;
    gui_backend_pointer(p.x, p.y, false);
}

void gui_backend_tap(lv_coord_t x, lv_coord_t y)
{
    gui_backend_pointer(x, y, true);
    gui_backend_pointer(x, y, false);
    // Time for the press and the release to be read in separate periods. Readings queued earlier
    // are taken first and use up some of it.
    gui_backend_run(LV_INDEV_DEF_READ_PERIOD * 3);
}

void gui_backend_click_obj(lv_obj_t *obj)
{
    // Without this, an object just created or moved could still report its old coordinates and the
    // tap would miss it.
    lv_obj_update_layout(obj);
    lv_area_t a;
    lv_obj_get_coords(obj, &a);
    gui_backend_tap((a.x1 + a.x2) / 2, (a.y1 + a.y2) / 2);
}

lv_obj_t *gui_backend_find_label(lv_obj_t *root, const char *text) { return find(root, text, true); }
lv_obj_t *gui_backend_find_text(lv_obj_t *root, const char *part) { return find(root, part, false); }
