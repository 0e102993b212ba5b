// The bad-point calibration page: the live picture at scale 2, the marker, the
// arrows, the three actions and the range choice.
#include "calibadpoint_page.h"

#include <cstdio>
#include <cstring>

#include "factory_page.h"
#include "ir_cv_120_90.h"
#include "system_config.h"
#include "ui.h"
#include "ui_img.h"
#include "ui_pages.h"

// Lets the user choose one pixel of a live picture and hands its detector position to the library.
// Show_calibadpoint builds the widgets and starts a timer whose callback fetches frames and
// displays them. Touches and arrows both write the chosen x and y in this shared struct, then
// redraw the marker and the coordinate labels; the action buttons read x and y from it. The
// factory screen must exist before the page is built, and the forget functions clear the pointers
// kept here without deleting any widget.
calibadpointfaceControls alibadpoinpage;
lv_img_dsc_t *img_dsc_cali = nullptr;
lv_timer_t *ui_badponitTimer = nullptr;

namespace {

constexpr lv_coord_t kMarkHalf = 12;  // the 24x24 marker centred on the chosen pixel
// As on the thermal view: a stalled frame thread leaves the page (and the power
// key) alive instead of holding the main loop; the picture then stays.
constexpr int kFrameWaitMs = 200;

// Two display buffers filled in turn, so the one on screen is never written.
uint8_t frame_buffer[2][IR_CALI_IMG_BYTES];
// Buffer the next frame goes into. It changes only after a successful wait, so a timeout fills the
// same buffer again.
int buf_idx = 0;

// The position in this table is the button's user data, so the order must match the cases of
// btn_event_cb.
const char *const kArrowSymbols[4] = {LV_SYMBOL_RIGHT, LV_SYMBOL_LEFT, LV_SYMBOL_UP, LV_SYMBOL_DOWN};
// The position is passed on to the library as the action number, 0 to 2.
const char *const kActionTexts[3] = {"标定", "添加", "完成"};

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void place_marker(void)
{
    // The position is relative to the picture, the marker's parent. The centre pixel (120, 90)
    // puts the marker at (108, 78); near the left or top edge the position goes negative, down to
    // -12.
    if (alibadpoinpage.point)
        lv_obj_set_pos(alibadpoinpage.point, alibadpoinpage.x - kMarkHalf, alibadpoinpage.y - kMarkHalf);
}

lv_obj_t *grey_button(lv_obj_t *parent, lv_coord_t w, lv_coord_t h, lv_coord_t x, lv_coord_t y)
{
    lv_obj_t *b = lv_btn_create(parent);
    lv_obj_set_size(b, w, h);
    lv_obj_set_pos(b, x, y);
    lv_obj_set_style_bg_color(b, lv_color_hex(0xD9D9D9), 0);
    return b;
}

lv_obj_t *button_label(lv_obj_t *btn, const lv_font_t *font, const char *text)
{
    lv_obj_t *l = lv_label_create(btn);
    lv_label_set_text(l, text);
    lv_obj_set_style_text_font(l, font, 0);
    lv_obj_center(l);
    return l;
}

// Runs with period 0, so on each pass of the LVGL timer handler, and can hold that pass for up to
// kFrameWaitMs.
void camera_work_timer(lv_timer_t *)
{
    uint8_t *dst = frame_buffer[buf_idx];
    if (wait_ir_img_data(dst, IR_CALI_IMG_BYTES, kFrameWaitMs, true) != 0)
        return;
    // dst still names the buffer just filled, which goes on screen below; the next call writes the
    // other one.
    buf_idx ^= 1;
    // The timer outlives the widgets: after calibadpoint_forget_widgets the picture pointer is
    // null and frames are fetched but not shown.
    if (!img_dsc_cali || !alibadpoinpage.calibadpoint_page)
        return;
    ui_show_picture(alibadpoinpage.calibadpoint_page, img_dsc_cali, dst, CALI_PIC_W, CALI_PIC_H);
}

}  // namespace

// The descriptor, page object and timer are reused if present, but the children are created on
// each call. The factory screen must therefore be emptied first, as enter_bad_points does.
void Show_calibadpoint(void)
{
    SetImageScale(2);
    // The descriptor's real size: on a 64-bit host it is larger than the
    // device's 12 bytes.
    if (!img_dsc_cali)
        img_dsc_cali = static_cast<lv_img_dsc_t *>(lv_mem_alloc(sizeof(lv_img_dsc_t)));
    // A descriptor kept from an earlier visit still describes its last frame. If the allocation
    // failed, the page works without a picture.
    if (img_dsc_cali)
        std::memset(img_dsc_cali, 0, sizeof(lv_img_dsc_t));
    alibadpoinpage.x = CALI_PIC_W / 2;
    alibadpoinpage.y = CALI_PIC_H / 2;

    if (!alibadpoinpage.main_page)
        alibadpoinpage.main_page = lv_obj_create(factory.main_page);
    lv_obj_t *page = alibadpoinpage.main_page;
    lv_obj_set_style_bg_color(page, lv_color_white(), 0);
    lv_obj_set_size(page, 320, 240);
    lv_obj_center(page);
    lv_obj_set_style_radius(page, 0, 0);
    lv_obj_clear_flag(page, LV_OBJ_FLAG_SCROLLABLE);
    // Padding and border would shift the children. With both at zero the picture's left edge lies
    // at 320 - 240 = 80.
    lv_obj_set_style_pad_all(page, 0, 0);
    lv_obj_set_style_outline_width(page, 0, 0);
    lv_obj_set_style_border_width(page, 0, 0);

    lv_obj_t *pic = lv_img_create(page);
    alibadpoinpage.calibadpoint_page = pic;
    lv_obj_align(pic, LV_ALIGN_TOP_RIGHT, 0, 0);
    lv_obj_set_size(pic, CALI_PIC_W, CALI_PIC_H);
    // LVGL images take no touches by default. Handling both press and click moves the marker at
    // once and again on release, where the finger ended. The marker image stays unclickable, so
    // touches on it reach the picture.
    lv_obj_add_flag(pic, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(pic, calibadpoint_page_event_cb, LV_EVENT_PRESSED, nullptr);
    lv_obj_add_event_cb(pic, calibadpoint_page_event_cb, LV_EVENT_CLICKED, nullptr);
    alibadpoinpage.point = lv_img_create(pic);
    lv_img_set_src(alibadpoinpage.point, &mark_icon);
    place_marker();

    for (int i = 0; i < 4; ++i) {
        alibadpoinpage.btn[i] = grey_button(page, 40, 40, static_cast<lv_coord_t>(40 + 70 * i), 190);
        button_label(alibadpoinpage.btn[i], &lv_font_montserrat_20, kArrowSymbols[i]);
        lv_obj_add_event_cb(alibadpoinpage.btn[i], btn_event_cb, LV_EVENT_CLICKED,
                            reinterpret_cast<void *>(static_cast<intptr_t>(i)));
    }
    alibadpoinpage.label_x = lv_label_create(page);
    alibadpoinpage.label_y = lv_label_create(page);
    lv_obj_set_pos(alibadpoinpage.label_x, 15, 10);
    lv_obj_set_pos(alibadpoinpage.label_y, 15, 30);
    lv_obj_set_style_text_font(alibadpoinpage.label_x, font_info_18.font, 0);
    lv_obj_set_style_text_font(alibadpoinpage.label_y, font_info_18.font, 0);
    // Needs both labels to exist already, since null ones are skipped.
    upadate_x_y_label(alibadpoinpage.x, alibadpoinpage.y);
    for (int i = 0; i < 3; ++i) {
        alibadpoinpage.btn_fun[i] = grey_button(page, 50, 25, 15, static_cast<lv_coord_t>(55 + 30 * i));
        button_label(alibadpoinpage.btn_fun[i], font_info_12.font, kActionTexts[i]);
        lv_obj_add_event_cb(alibadpoinpage.btn_fun[i], cali_btn_event_cb, LV_EVENT_CLICKED,
                            reinterpret_cast<void *>(static_cast<intptr_t>(i)));
    }
    lv_obj_t *dd = lv_dropdown_create(page);
    alibadpoinpage.dropdown = dd;
    lv_obj_set_pos(dd, 15, 145);
    lv_obj_set_width(dd, 60);
    lv_obj_set_style_text_font(dd, font_info_12.font, 0);
    // The line order gives the index that dropdown_event_handler turns into a range.
    lv_dropdown_set_options(dd, "低温\n高温");
    // The open list is a separate object on the screen and does not inherit the drop-down's font.
    if (lv_obj_t *list = lv_dropdown_get_list(dd))
        lv_obj_set_style_text_font(list, font_info_12.font, 0);
    // Agrees with the range enter_bad_points sets just before building the page.
    lv_dropdown_set_selected(dd, 0);
    lv_obj_add_event_cb(dd, dropdown_event_handler, LV_EVENT_ALL, nullptr);

    if (!ui_badponitTimer)
        ui_badponitTimer = lv_timer_create(camera_work_timer, 0, nullptr);
}

void upadate_x_y_label(int x, int y)
{
    if (alibadpoinpage.label_x)
        lv_label_set_text_fmt(alibadpoinpage.label_x, "x : %d", x);
    if (alibadpoinpage.label_y)
        lv_label_set_text_fmt(alibadpoinpage.label_y, "y : %d", y);
}

void calibadpoint_page_event_cb(lv_event_t *e)
{
    lv_obj_t *pic = lv_event_get_target(e);
    lv_indev_t *indev = lv_indev_get_act();
    if (!pic || !indev)
        return;
    lv_point_t p;
    lv_indev_get_point(indev, &p);
    lv_area_t a;
    lv_obj_get_coords(pic, &a);
    // The touch point is in screen coordinates and can lie outside the picture once the finger
    // slides: screen x 60 gives 60 - 80 = -20, limited to 0. The width counts both edges, hence
    // the - 1.
    alibadpoinpage.x = clamp(p.x - a.x1, 0, lv_area_get_width(&a) - 1);
    alibadpoinpage.y = clamp(p.y - a.y1, 0, lv_area_get_height(&a) - 1);
    upadate_x_y_label(alibadpoinpage.x, alibadpoinpage.y);
    place_marker();
    std::printf("global: %d, %d relative: %d, %d\n", static_cast<int>(p.x), static_cast<int>(p.y), alibadpoinpage.x,
                alibadpoinpage.y);
}

void btn_event_cb(lv_event_t *e)
{
    // An arrow moves one picture pixel, which is half a detector pixel: x 120 and 121 both give
    // detector column 60, and 122 gives 61.
    switch (reinterpret_cast<intptr_t>(lv_event_get_user_data(e))) {
    case 0: ++alibadpoinpage.x; break;
    case 1: --alibadpoinpage.x; break;
    case 2: --alibadpoinpage.y; break;
    case 3: ++alibadpoinpage.y; break;
    default: return;
    }
    alibadpoinpage.x = clamp(alibadpoinpage.x, 0, CALI_PIC_W - 1);
    alibadpoinpage.y = clamp(alibadpoinpage.y, 0, CALI_PIC_H - 1);
    place_marker();
    upadate_x_y_label(alibadpoinpage.x, alibadpoinpage.y);
    std::printf("调整后坐标: x=%d, y=%d\n", alibadpoinpage.x, alibadpoinpage.y);
}

void cali_btn_event_cb(lv_event_t *e)
{
    const int action = static_cast<int>(reinterpret_cast<intptr_t>(lv_event_get_user_data(e)));
    if (action < 0 || action > 2)
        return;
    // Each detector pixel covers 2x2 picture pixels.
    cali_CorrectBadPoints(alibadpoinpage.x / 2, alibadpoinpage.y / 2, action);
}

void dropdown_event_handler(lv_event_t *e)
{
    // The handler is registered for all events, so drawing, presses and the rest are dropped here.
    if (lv_event_get_code(e) != LV_EVENT_VALUE_CHANGED)
        return;
    lv_obj_t *dd = lv_event_get_target(e);
    char buf[32];
    lv_dropdown_get_selected_str(dd, buf, sizeof buf);
    std::printf("Option: %s\n", buf);
    // The index decides the range; the text read above is only printed.
    const int index = lv_dropdown_get_selected(dd);
    if (index == 0) {
        std::printf("用户选择了: 低温 (索引 %d)\n", index);
        set_temp_range(0);
    } else if (index == 1) {
        std::printf("用户选择了: 高温 (索引 %d)\n", index);
        set_temp_range(1);
    } else {
        std::printf("未知选项: %d\n", index);
    }
}

// Called once the widgets are deleted. The timer and descriptor stay in use for the next visit.
void calibadpoint_forget_widgets(void)
{
    const int x = alibadpoinpage.x, y = alibadpoinpage.y;
    alibadpoinpage = calibadpointfaceControls{};
    alibadpoinpage.x = x;
    alibadpoinpage.y = y;
}

// Frees neither the timer nor the descriptor; with their pointers null, the next Show_calibadpoint
// creates new ones.
void calibadpoint_forget(void)
{
    alibadpoinpage = calibadpointfaceControls{};
    img_dsc_cali = nullptr;
    ui_badponitTimer = nullptr;
    buf_idx = 0;
}
