// The bring-up screen: the frame thread's pictures on one image, a button
// that steps through the palettes.
#include "test_screen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ir_cv_120_90.h"
#include "system_config.h"
#include "ui_pages.h"

lv_img_dsc_t *img_dsc_test = nullptr;
uint8_t *corrected_ir_img_data_test = nullptr;
int test_int = 0;

namespace {

// As the thermal view's frame timer: a stalled frame thread leaves the screen
// (and the main loop) alive, the last picture stays up.
constexpr int kFrameWaitMs = 200;
constexpr int kLastColorMode = 5;

lv_timer_t *work_timer = nullptr;
// The picture's widget, cleared when it is deleted: the timers that show the
// pictures then leave it alone.
lv_obj_t *test_img = nullptr;

void no_frame(lv_obj_t *obj)
{
    lv_obj_set_style_radius(obj, 0, 0);
    lv_obj_set_style_pad_all(obj, 0, 0);
}

}  // namespace

void frame_test(void)
{
    if (!corrected_ir_img_data_test)
        corrected_ir_img_data_test = static_cast<uint8_t *>(std::malloc(IR_IMG_BYTES));
    lv_obj_t *scr = lv_scr_act();
    lv_obj_set_style_pad_all(scr, 0, 0);

    lv_obj_t *cont = lv_obj_create(scr);
    no_frame(cont);
    lv_obj_set_style_border_width(cont, 0, 0);
    lv_obj_set_size(cont, lv_disp_get_hor_res(nullptr), lv_disp_get_ver_res(nullptr));
    lv_obj_set_y(cont, 0);
    // The descriptor's real size: a fixed byte count of the device's 32-bit
    // layout would be too small on a 64-bit host.
    if (!img_dsc_test)
        img_dsc_test = static_cast<lv_img_dsc_t *>(lv_mem_alloc(sizeof(lv_img_dsc_t)));
    if (img_dsc_test)
        std::memset(img_dsc_test, 0, sizeof(lv_img_dsc_t));
    lv_obj_t *img = lv_img_create(cont);
    no_frame(img);
    lv_obj_center(img);
    test_img = img;
    ui_clear_on_delete(img, reinterpret_cast<void **>(&test_img));

    lv_timer_t *start = lv_timer_create(camera_startup_timer_test, TEST_SCREEN_START_MS, img);
    lv_timer_set_repeat_count(start, 1);

    lv_obj_t *btn = lv_btn_create(scr);
    lv_obj_set_size(btn, 90, 60);
    lv_obj_set_pos(btn, 230, 0);
    lv_obj_t *label = lv_label_create(btn);
    lv_label_set_text(label, "test");
    lv_obj_center(label);
    lv_obj_add_event_cb(btn, btn_event_handler, LV_EVENT_PRESSED, nullptr);
}

void camera_startup_timer_test(lv_timer_t *timer)
{
    if (!test_img || test_img != timer->user_data || work_timer)
        return;
    work_timer = lv_timer_create(camera_work_timer_test, 0, test_img);
}

void camera_work_timer_test(lv_timer_t *)
{
    lv_obj_t *img = test_img;
    uint8_t *dst = corrected_ir_img_data_test;
    if (!img || !dst || !img_dsc_test)
        return;
    if (wait_ir_img_data(dst, IR_IMG_BYTES, kFrameWaitMs, true) != 0)
        return;
    // The copy exchanged bytes 0 and 2: the picture's own first bytes are
    // those of the copy in that order.
    std::printf("ir_img_data[0] = %d, ir_img_data[1] = %d, ir_img_data[2] = %d, ir_img_data[3] = %d\n", dst[2],
                dst[1], dst[0], dst[3]);
    std::printf("corrected_ir_img_data[0] = %d, corrected_ir_img_data[1] = %d, corrected_ir_img_data[2] = %d, "
                "corrected_ir_img_data[3] = %d\n",
                dst[0], dst[1], dst[2], dst[3]);
    ui_show_picture(img, img_dsc_test, dst, IR_SCREEN_W, IR_SCREEN_H);
}

void btn_event_handler(lv_event_t *)
{
    set_pseudo_color(static_cast<ColorMode>(test_int));
    std::puts("Button Pressed!");
    test_int = test_int >= kLastColorMode ? 0 : test_int + 1;
}

void test_screen_forget(void)
{
    std::free(corrected_ir_img_data_test);
    corrected_ir_img_data_test = nullptr;
    img_dsc_test = nullptr;
    test_int = 0;
    work_timer = nullptr;
    test_img = nullptr;
}
