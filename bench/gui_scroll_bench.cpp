// Full refreshes while the user scrolls: the thermal view's palette toolbar
// (seven buttons in a 160 px panel over the live picture) dragged up and down,
// and the settings' date editor with its five fading rollers turned by a drag.
// Each iteration is one pointer reading, one timer pass and one full redraw of
// the 320×240 screen, as the device does every 30 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "gui_backend.h"

namespace {

// Measures scrolling by building a screen once and then feeding it a held pointer that moves a
// pixel per iteration. Both benchmarks start the GUI backend, build their widgets, hand the drag
// path to run_drag and shut the backend down at the end; run_drag calls frame() for each step. The
// descriptor here points into the struct's own pixel vector, so a picture must outlive the screen
// that shows it, and a copy would still point at the pixels of the first one.
struct picture {
    std::vector<uint32_t> px = std::vector<uint32_t>(320 * 240);
    lv_img_dsc_t dsc = {};
    picture()
    {
        // The multiplication scatters the colours so that neighbouring pixels differ, and the OR
        // forces alpha to 255. Pixel 1 becomes 0xFF9E3779.
        for (size_t i = 0; i < px.size(); i++) px[i] = 0xFF000000u | (uint32_t)(i * 2654435761u >> 8);
        dsc.header.cf = LV_IMG_CF_TRUE_COLOR_ALPHA;
        dsc.header.w = 320;
        dsc.header.h = 240;
        dsc.data_size = 320 * 240 * 4;
        dsc.data = reinterpret_cast<const uint8_t *>(px.data());
    }
};

lv_obj_t *screen()
{
    lv_obj_t *scr = lv_obj_create(nullptr);
    // With the screen itself fixed and unpadded, a drag moves only the widget under test, and
    // child positions are plain screen coordinates.
    lv_obj_clear_flag(scr, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_style_pad_all(scr, 0, 0);
    lv_disp_load_scr(scr);
    return scr;
}

// One pointer reading at (x, y), then a 30 ms timer pass: input, animations, redraw.
void frame(lv_coord_t x, lv_coord_t y)
{
    gui_backend_press(x, y);
    // Advancing by a whole refresh period makes the display's refresh timer due on every call;
    // with a smaller step some iterations would draw nothing.
    gui_backend_tick_advance(LV_DISP_DEF_REFR_PERIOD);
    lv_timer_handler();
}

// Drags up and down over `span` pixels from (x, y0), one pixel a frame.
void run_drag(benchmark::State &state, lv_coord_t x, lv_coord_t y0, lv_coord_t span)
{
    // Taken before the loop so that earlier flushes stay out of the rate.
    uint32_t flushes = gui_backend_flush_count();
    int64_t i = 0;
    for (auto _ : state) {
        // A triangle wave without a release. With span 100, steps 0, 100, 150 and 200 lie 0, 100,
        // 50 and 0 pixels above y0.
        lv_coord_t phase = (lv_coord_t)(i++ % (2 * span));
        frame(x, y0 - (phase < span ? phase : 2 * span - phase));
    }
    state.counters["refreshes/s"] = benchmark::Counter((double)(gui_backend_flush_count() - flushes),
                                                       benchmark::Counter::kIsRate);
}

void BM_GuiPaletteToolbarScroll(benchmark::State &state)
{
    gui_backend_init();
    picture pic;
    lv_obj_t *scr = screen();
    lv_obj_t *bg = lv_img_create(scr);
    lv_img_set_src(bg, &pic.dsc);
    lv_obj_center(bg);
    lv_obj_t *bar = lv_obj_create(scr);
    lv_obj_set_size(bar, 42, 160);
    lv_obj_set_pos(bar, 2, 33);
    lv_obj_set_style_bg_color(bar, lv_color_black(), 0);
    // Half transparent, so the picture below has to be blended on each redraw.
    lv_obj_set_style_bg_opa(bar, 127, 0);
    lv_obj_set_style_border_width(bar, 0, 0);
    lv_obj_set_style_radius(bar, 4, 0);
    lv_obj_set_scrollbar_mode(bar, LV_SCROLLBAR_MODE_OFF);
    lv_obj_set_scroll_dir(bar, LV_DIR_VER);
    // Without the elastic flag the list stops at its ends instead of being pulled past them.
    lv_obj_clear_flag(bar, LV_OBJ_FLAG_SCROLL_ELASTIC);
    for (int i = 0; i < 7; i++) {
        lv_obj_t *b = lv_btn_create(bar);
        lv_obj_set_size(b, 36, 36);
        // Tops are 38 px apart, so the last button spans 220 to 256, well past the 160 px panel,
        // which gives the drag something to scroll.
        lv_obj_align(b, LV_ALIGN_TOP_MID, 0, -8 + 38 * i);
        lv_obj_set_style_bg_opa(b, i == 2 ? 255 : 0, 0);
        lv_obj_set_style_bg_color(b, lv_color_hex(0x0096FF), 0);
        lv_obj_set_style_shadow_width(b, 0, 0);
        lv_obj_t *l = lv_label_create(b);
        lv_label_set_text_fmt(l, "%d", i + 1);
        lv_obj_center(l);
    }
    gui_backend_press(22, 180);
    run_drag(state, 22, 180, 100);
    gui_backend_deinit();
}
BENCHMARK(BM_GuiPaletteToolbarScroll)->Unit(benchmark::kMicrosecond);

// One set serves all five rollers because each adds its masks when its drawing begins and removes
// them when it ends, before the next roller starts. The parameters have to outlive the callback,
// as LVGL keeps pointers to them while the masks are active.
int16_t fade_ids[2] = {LV_MASK_ID_INV, LV_MASK_ID_INV};
lv_draw_mask_fade_param_t fades[2];

// The date editor's fade: transparent at the edges, opaque around the middle row.
void fade_cb(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    if (lv_event_get_code(e) == LV_EVENT_DRAW_MAIN_BEGIN) {
        lv_area_t c;
        lv_obj_get_coords(obj, &c);
        // Leaves a 23-row band clear. At a height of 130, mid is y1 + 53, so the upper fade ends
        // on row 53 and the lower one starts on row 75.
        lv_coord_t mid = c.y1 + (lv_obj_get_height(obj) - 23) / 2;
        lv_area_t top = {c.x1, c.y1, c.x2, mid}, bottom = {c.x1, mid + 22, c.x2, c.y2};
        lv_draw_mask_fade_init(&fades[0], &top, LV_OPA_TRANSP, top.y1, LV_OPA_COVER, top.y2);
        lv_draw_mask_fade_init(&fades[1], &bottom, LV_OPA_COVER, bottom.y1, LV_OPA_TRANSP, bottom.y2);
        fade_ids[0] = lv_draw_mask_add(&fades[0], nullptr);
        fade_ids[1] = lv_draw_mask_add(&fades[1], nullptr);
    } else if (lv_event_get_code(e) == LV_EVENT_DRAW_POST_END) {
        // Masks left in the list would also fade whatever is drawn after this roller.
        lv_draw_mask_remove_id(fade_ids[0]);
        lv_draw_mask_remove_id(fade_ids[1]);
    }
}

void BM_GuiDateRollerDrag(benchmark::State &state)
{
    gui_backend_init();
    lv_obj_t *scr = screen();
    lv_obj_set_style_bg_color(scr, lv_color_hex(0x505050), 0);
    lv_obj_t *box = lv_obj_create(scr);
    lv_obj_set_size(box, 224, 164);
    lv_obj_set_pos(box, 60, 40);
    lv_obj_set_style_bg_color(box, lv_color_hex(0x2F2F2F), 0);
    lv_obj_clear_flag(box, LV_OBJ_FLAG_SCROLLABLE);
    static const char *options[] = {"2025\n2026\n2027\n2028\n2029\n2030\n2031", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12",
                                    "1\n2\n3\n4\n5\n6\n7\n8\n9\n10", "00\n01\n02\n03\n04\n05", "00\n10\n20\n30\n40\n50"};
    lv_obj_t *minute = nullptr;
    for (int i = 0; i < 5; i++) {
        lv_obj_t *r = lv_roller_create(box);
        // The first roller stops at its ends; the others repeat their options and can be turned on
        // past the last one.
        lv_roller_set_options(r, options[i], i == 0 ? LV_ROLLER_MODE_NORMAL : LV_ROLLER_MODE_INFINITE);
        lv_obj_set_style_border_width(r, 0, 0);
        lv_obj_set_style_bg_color(r, lv_color_hex(0x2F2F2F), 0);
        lv_obj_set_style_text_color(r, lv_color_white(), 0);
        lv_obj_set_style_text_line_space(r, 7, 0);
        lv_obj_set_style_bg_opa(r, LV_OPA_TRANSP, LV_PART_SELECTED);
        lv_obj_set_size(r, i == 0 ? 60 : 40, 130);
        lv_obj_align(r, i == 0 ? LV_ALIGN_LEFT_MID : LV_ALIGN_CENTER, i == 0 ? -10 : -30 + 40 * (i - 1), -20);
        lv_obj_add_event_cb(r, fade_cb, LV_EVENT_ALL, nullptr);
        // After the loop this is the last roller, the one that gets dragged.
        minute = r;
    }
    // Positions are computed lazily, so the coordinates read below would be stale without this.
    lv_obj_update_layout(scr);
    lv_area_t a;
    lv_obj_get_coords(minute, &a);
    // Starts 40 px below the roller's centre and, with a span of 80, turns 40 px above it, so the
    // pointer stays inside the 130 px height.
    gui_backend_press((a.x1 + a.x2) / 2, (a.y1 + a.y2) / 2 + 40);
    run_drag(state, (a.x1 + a.x2) / 2, (a.y1 + a.y2) / 2 + 40, 80);
    gui_backend_deinit();
}
BENCHMARK(BM_GuiDateRollerDrag)->Unit(benchmark::kMicrosecond);

} // namespace
