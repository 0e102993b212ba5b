// Full-screen redraw of a busy screen: the live picture under 40 labels and 20
// buttons, flushed into memory. The device redraws the whole screen for every
// picture. The picture is true colour with alpha (opaque), as the thermal
// view's frame timer hands it over; the plain true-colour format beside it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "gui_backend.h"

namespace {

void build_screen(std::vector<uint32_t> &picture, lv_img_dsc_t *dsc, lv_img_cf_t cf)
{
    lv_obj_t *scr = lv_obj_create(nullptr);
    lv_obj_set_style_bg_color(scr, lv_color_black(), 0);
    lv_disp_load_scr(scr);
    for (size_t i = 0; i < picture.size(); i++) picture[i] = 0xFF000000u | (uint32_t)(i * 2654435761u >> 8);
    dsc->header.cf = cf;
    dsc->header.w = 320;
    dsc->header.h = 240;
    dsc->data_size = 320 * 240 * 4;
    dsc->data = reinterpret_cast<const uint8_t *>(picture.data());
    lv_obj_t *img = lv_img_create(scr);
    lv_img_set_src(img, dsc);
    lv_obj_center(img);
    for (int i = 0; i < 40; i++) {
        lv_obj_t *l = lv_label_create(scr);
        lv_obj_set_style_text_color(l, lv_color_white(), 0);
        lv_label_set_text_fmt(l, "%d.%d C", 20 + i, i % 10);
        lv_obj_set_pos(l, (i % 5) * 64, (i / 5) * 30);
    }
    for (int i = 0; i < 20; i++) {
        lv_obj_t *b = lv_btn_create(scr);
        lv_obj_set_size(b, 36, 36);
        lv_obj_set_pos(b, (i % 8) * 40, 160 + (i / 8) * 26);
        lv_obj_set_style_bg_opa(b, LV_OPA_50, 0);
        lv_obj_set_style_radius(b, 4, 0);
        lv_obj_t *l = lv_label_create(b);
        lv_label_set_text_fmt(l, "%d", i);
        lv_obj_center(l);
    }
}

void BM_GuiFullRefresh(benchmark::State &state)
{
    gui_backend_init();
    std::vector<uint32_t> picture(320 * 240);
    lv_img_dsc_t dsc = {};
    build_screen(picture, &dsc, static_cast<lv_img_cf_t>(state.range(0)));
    gui_backend_refresh(); // glyphs rendered and cached once
    for (auto _ : state) {
        lv_obj_invalidate(lv_scr_act());
        gui_backend_refresh();
    }
    state.counters["flushes"] = gui_backend_flush_count();
    if (const char *out = getenv("GUI_BENCH_PNG")) gui_backend_save_png(out);
    gui_backend_deinit();
}
BENCHMARK(BM_GuiFullRefresh)
    ->ArgName("cf")
    ->Arg(LV_IMG_CF_TRUE_COLOR_ALPHA)
    ->Arg(LV_IMG_CF_TRUE_COLOR)
    ->Unit(benchmark::kMicrosecond);

// The same when the picture changed: the frame timer re-points the descriptor.
void BM_GuiNewFrame(benchmark::State &state)
{
    gui_backend_init();
    std::vector<uint32_t> picture(320 * 240), other(320 * 240, 0xFF203040u);
    lv_img_dsc_t dsc = {};
    build_screen(picture, &dsc, static_cast<lv_img_cf_t>(state.range(0)));
    lv_obj_t *img = lv_obj_get_child(lv_scr_act(), 0);
    gui_backend_refresh();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        dsc.data = reinterpret_cast<const uint8_t *>(flip ? other.data() : picture.data());
        lv_img_set_src(img, &dsc);
        gui_backend_refresh();
    }
    gui_backend_deinit();
}
BENCHMARK(BM_GuiNewFrame)
    ->ArgName("cf")
    ->Arg(LV_IMG_CF_TRUE_COLOR_ALPHA)
    ->Arg(LV_IMG_CF_TRUE_COLOR)
    ->Unit(benchmark::kMicrosecond);

} // namespace
