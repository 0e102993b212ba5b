// The key reader: the five hardware keys act on the current page. Also the
// capture, the hidden factory entry, the power-key hold and the calibrating
// popup after the multimeter page.
#include <cstdio>

#include "home_page.h"
#include "input.h"
#include "interface_flags.h"
#include "ir_cv_120_90.h"
#include "jpeg.h"
#include "language.h"
#include "photo_album.h"
#include "system_config.h"
#include "ui.h"
#include "ui_pages.h"

uint8_t multimeter_exit_cooling = 0;
lv_timer_t *poweroff_timer = nullptr;
lv_timer_t *calibrating_popup_timer = nullptr;

namespace {

constexpr uint32_t kPowerHoldMs = 2000;
constexpr uint32_t kCalibratingPollMs = 300;
constexpr int kFactoryEmissivity = 88;
constexpr int kFactoryPresses = 6;

bool factory_sequence_complete(void)
{
    return config_get()->measurement.emissivity == kFactoryEmissivity && Factory_cont == kFactoryPresses;
}

void poweroff_timer_cb(lv_timer_t *timer)
{
    if (factory_sequence_complete()) {
        std::puts("Factory mode");
        // The settings page has already stopped the frame thread.
        if (interface_flags.current_page_flag != FACTORY_PAGE)
            ui_switch_page(FACTORY_PAGE);
    } else {
        Show_Poweroff_win();
    }
    // A timer with one repeat deletes itself after this call.
    *static_cast<lv_timer_t **>(timer->user_data) = nullptr;
}

void calibrating_popup_timer_cb(lv_timer_t *timer)
{
    if (shutter_closing_flag)
        return;
    multimeter_exit_cooling = 0;
    // The label's pointer is cleared when the label goes with its page, so a
    // freed (or reused) object is never deleted here.
    if (timer->user_data)
        lv_obj_del(static_cast<lv_obj_t *>(timer->user_data));
    lv_timer_del(timer);
    calibrating_popup_timer = nullptr;
}

// Writes the picture of the thermal view: 1 when it was written.
int capture_picture(void)
{
    // Before the first frame reached the view the screen is the empty page,
    // and its snapshot would be saved with temperatures in its trailer.
    if (!ui_picture_shown()) {
        std::fprintf(stderr, "capture: no picture on the screen yet\n");
        return 0;
    }
    // The overlays and the trailer from one readout, so that the trailer
    // describes the picture it is appended to.
    const s_temp_info reading = home_page_refresh();
    char name[256];
    if (generate_unique_filename(name, sizeof name) != 0)
        return 0;
    // The notice of a capture a moment ago is still up over the centre for
    // its 1.5 s: the picture shows the thermal view, so the notice is left
    // out of the snapshot and put back for the rest of its time.
    lv_obj_t *notice = home.label_save_widget;
    const bool notice_up = ui_shown(notice);
    if (notice_up)
        lv_obj_add_flag(notice, LV_OBJ_FLAG_HIDDEN);
    lv_img_dsc_t *shot = lv_snapshot_take(lv_scr_act(), LV_IMG_CF_TRUE_COLOR);
    if (notice_up)
        lv_obj_clear_flag(notice, LV_OBJ_FLAG_HIDDEN);
    // Out of graphics memory there is no picture to write.
    if (!shot) {
        std::fprintf(stderr, "capture: no snapshot of the screen\n");
        return 0;
    }
    const int saved = save_jpeg_reading(name, shot->data, 320, 240, 90, &reading) == 0;
    lv_snapshot_free(shot);
    return saved;
}

void capture(void)
{
    std::puts("press camera key in HOME_PAGE");
    int saved = 0;
    if (is_sdcard_mounted()) {
        std::puts("Mounted");
        saved = capture_picture();
    } else {
        std::puts("Not mounted");
    }
    show_capture_result(saved);
}

void factory_count(void)
{
    std::puts("press camera key in SET_PAGE");
    if (config_get()->measurement.emissivity != kFactoryEmissivity)
        return;
    if (++Factory_cont > kFactoryPresses) {
        Factory_cont = 0;
        std::puts("Factory mode exit");
        return;
    }
    std::printf("Factory_cont = %d\n", Factory_cont);
}

void multimeter_key(unsigned page)
{
    std::puts("press multimeter key");
    if (page == HOME_PAGE) {
        if (multimeter_exit_cooling) {
            Show_calibrating_wait_shutter_popup();
            return;
        }
        ui_update_time();
        if (ui_switch_page(MULTIMETER_PAGE))
            set_shutter_open(1);
    } else if (page == MULTIMETER_PAGE) {
        if (shut_open() == ITA_INACTIVE_CALL)
            std::puts("shut_open no nuc");
        multimeter_exit_cooling = 1;
        ui_switch_page(HOME_PAGE);
        Show_calibrating_wait_shutter_popup();
    }
}

// Leaving the thermal view for a page that stops the frame thread: the frame
// timer goes with the view before the thread stops, so the interface never
// waits on it.
void leave_home_for(unsigned page)
{
    if (ui_switch_page(page))
        set_shutter_open(1);
}

void power_key(int state)
{
    if (state == 1) {
        std::puts("press power key");
        if (!poweroff_timer) {
            poweroff_timer = lv_timer_create(poweroff_timer_cb, kPowerHoldMs, &poweroff_timer);
            lv_timer_set_repeat_count(poweroff_timer, 1);
        }
    } else {
        std::puts("release power key");
        if (poweroff_timer) {
            lv_timer_del(poweroff_timer);
            poweroff_timer = nullptr;
        }
    }
}

}  // namespace

void key_read(lv_timer_t *)
{
    const KeyEvent ev0 = key_scan_event_0();
    const KeyEvent ev1 = key_scan();
    const unsigned page = interface_flags.current_page_flag;
    KeyEvent key;
    // Only the latch taken is acknowledged: a key that arrived on the other
    // device at the same time stays latched and is read on the next tick.
    if (ev0.ready) {
        key = ev0;
        key_scan_set_ok_event_0();
    } else if (ev1.ready) {
        key = ev1;
        key_scan_set_ok_event();
    } else {
        if (page != SET_PAGE)
            Factory_cont = 0;
        return;
    }
    if (key_lock && key.code != KEY_CODE_POWER)
        return;

    switch (key.code) {
    case KEY_CODE_MULTIMETER: multimeter_key(page); break;
    case KEY_CODE_SETTINGS:
        std::puts("press set key");
        if (page == HOME_PAGE)
            leave_home_for(SET_PAGE);
        break;
    case KEY_CODE_GALLERY:
        if (page == HOME_PAGE)
            leave_home_for(GALLERY_PAGE);
        break;
    case KEY_CODE_CAPTURE:
        if (page == HOME_PAGE)
            capture();
        else if (page == SET_PAGE)
            factory_count();
        break;
    case KEY_CODE_POWER: power_key(key.state); break;
    default: break;
    }
}

void Show_calibrating_wait_shutter_popup(void)
{
    if (calibrating_popup_timer || !home.main_page)
        return;
    lv_obj_t *label = lv_label_create(home.main_page);
    lv_label_set_text(label, get_label_text(TEXT_ID_CALI));
    lv_obj_set_size(label, 90, 28);
    lv_obj_center(label);
    lv_obj_set_style_border_width(label, 0, 0);
    lv_obj_set_style_shadow_width(label, 0, 0);
    lv_obj_set_style_pad_top(label, 7, 0);
    lv_obj_set_style_bg_color(label, lv_color_hex(0x3B3B3B), 0);
    lv_obj_set_style_bg_opa(label, 127, 0);
    lv_obj_set_style_text_color(label, lv_color_white(), 0);
    lv_obj_set_style_text_align(label, LV_TEXT_ALIGN_CENTER, 0);
    lv_obj_set_style_text_font(label, font_info_14.font, 0);
    lv_obj_set_style_radius(label, 3, 0);
    lv_obj_move_foreground(label);
    calibrating_popup_timer = lv_timer_create(calibrating_popup_timer_cb, kCalibratingPollMs, label);
    ui_clear_on_delete(label, &calibrating_popup_timer->user_data);
}

void ui_keys_forget(void)
{
    multimeter_exit_cooling = 0;
    poweroff_timer = nullptr;
    calibrating_popup_timer = nullptr;
}
