// Start of the user interface: the boot screen, the fonts, the settings copied
// into the interface, the page switch, the clock and battery symbols and the
// frame timer that puts each thermal picture on the screen.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "battery.h"
#include "date_time.h"
#include "home_page.h"
#include "input.h"
#include "interface_flags.h"
#include "ir_cv_120_90.h"
#include "language.h"
#include "set_page.h"
#include "settings_values.h"
#include "system_config.h"
#include "ui.h"
#include "ui_img.h"
#include "ui_pages.h"

uint8_t key_lock = 0;
int Factory_cont = 0;
lv_timer_t *ui_FRAMETimer = nullptr;
uint8_t boot_complete = 0;

#define FONT_RECORD(px) {UI_FONT_FILE, nullptr, 0, nullptr, px, FT_FONT_STYLE_NORMAL}
lv_ft_info_t font_info_8 = FONT_RECORD(8);
lv_ft_info_t font_info_10 = FONT_RECORD(10);
lv_ft_info_t font_info_12 = FONT_RECORD(12);
lv_ft_info_t font_info_14 = FONT_RECORD(14);
lv_ft_info_t font_info_16 = FONT_RECORD(16);
lv_ft_info_t font_info_17 = FONT_RECORD(17);
lv_ft_info_t font_info_18 = FONT_RECORD(18);
lv_ft_info_t font_info_20 = FONT_RECORD(20);
lv_ft_info_t font_info_24 = FONT_RECORD(23);
lv_ft_info_t font_info_26 = FONT_RECORD(26);
lv_ft_info_t font_info_28 = FONT_RECORD(28);
lv_ft_info_t font_info_34 = FONT_RECORD(34);
lv_ft_info_t font_info_36 = FONT_RECORD(36);
lv_ft_info_t font_info_56 = FONT_RECORD(56);
lv_ft_info_t font_info_66 = FONT_RECORD(66);
#undef FONT_RECORD

namespace {

constexpr uint32_t kBootStepMs = 100;
constexpr uint8_t kBootSteps = 20;
constexpr uint32_t kClockPeriodMs = 55000;
constexpr uint32_t kKeyPeriodMs = 10;
constexpr uint32_t kLowPowerPeriodMs = 500;
// The frame thread publishes a picture every 40 ms. The wait is bounded so
// that a stalled frame thread leaves the interface (and the power key) alive
// instead of holding the main loop forever; a missed picture only keeps the
// previous one on the screen.
constexpr int kFrameWaitMs = 200;

lv_ft_info_t *const font_records[] = {
    &font_info_8,  &font_info_10, &font_info_12, &font_info_14, &font_info_16,
    &font_info_17, &font_info_18, &font_info_20, &font_info_24, &font_info_26,
    &font_info_28, &font_info_34, &font_info_36, &font_info_56, &font_info_66,
};

lv_obj_t *boot_screen = nullptr;
lv_obj_t *boot_img = nullptr;
lv_obj_t *boot_bar = nullptr;
lv_timer_t *boot_timer = nullptr;
uint8_t boot_count = 0;
lv_timer_t *clock_timer = nullptr;
lv_timer_t *key_timer = nullptr;
lv_timer_t *low_power_timer = nullptr;

// The picture descriptor and the two display buffers the frame timer fills in
// turn, so the buffer on screen is never the one being written.
lv_img_dsc_t *img_dsc = nullptr;
uint8_t frame_buffer[2][IR_IMG_BYTES];
int buf_idx = 0;
// Pictures of the frame thread put on the thermal view since the start: the
// number of the newest, which is the one its image holds.
uint64_t pictures_taken = 0;

int battery_status = 0;

void load_font(void)
{
    for (lv_ft_info_t *rec : font_records) {
        rec->name = UI_FONT_FILE;
        rec->mem = nullptr;
        rec->mem_size = 0;
        rec->style = FT_FONT_STYLE_NORMAL;
        if (!lv_ft_font_init(rec)) {
            // Without the outline face every page would be built with a null
            // font; the built-in font nearest in size keeps the texts readable.
            std::fprintf(stderr, "font %s at %u px not loaded: built-in font used\n", UI_FONT_FILE,
                         static_cast<unsigned>(rec->weight));
            rec->font = const_cast<lv_font_t *>(rec->weight >= 17 ? &lv_font_montserrat_20 : &lv_font_montserrat_14);
        }
    }
}

void update_time_callback(lv_timer_t *) { ui_update_time(); }

void camera_work_timer(lv_timer_t *)
{
    uint8_t *dst = frame_buffer[buf_idx];
    bool resumed = false;
    if (wait_ir_img_data(dst, IR_IMG_BYTES, kFrameWaitMs, true, &resumed) != 0)
        return;
    buf_idx ^= 1;
    if (home.main_bg) {
        // The page's first picture may be one left waiting when the view was
        // left; the first of the frame thread since it was restarted shows
        // the scene in front of the lens now. Each is drawn with its overlays,
        // the marks of the extremes among them: the frame thread hands each
        // matrix to the ring before its picture, so the newest matrix now is
        // this picture's (or a frame newer).
        const bool first = lv_img_get_src(home.main_bg) == nullptr;
        ui_show_picture(home.main_bg, img_dsc, dst, IR_SCREEN_W, IR_SCREEN_H);
        ++pictures_taken;
        if (first || resumed)
            home_page_refresh();
    }
}

void boot_animation_callback(lv_timer_t *)
{
    if (boot_count < kBootSteps) {
        boot_count++;
        lv_bar_set_value(boot_bar, 5 * boot_count, LV_ANIM_ON);
        return;
    }
    boot_complete = 1;
    lv_timer_del(boot_timer);
    boot_timer = nullptr;
    interface_flags.language_flag = static_cast<uint8_t>(get_language());
    lv_freetype_init(64, 1, 0);
    load_font();
    updata_config_ui();
    setup_timer();
    pages[HOME_PAGE].show_func();
    // Keys pressed during the boot screen are not acted on now that the
    // reader starts: a press latched 2 s ago would fire out of the blue.
    key_scan_set_ok();
    key_timer = lv_timer_create(key_read, kKeyPeriodMs, nullptr);
    lv_obj_del(boot_screen);
    boot_screen = boot_img = boot_bar = nullptr;
    // The low-battery check starts only now: a warning built on the boot
    // screen would be deleted with it while its countdown timer kept using it.
    low_power_timer = lv_timer_create(judge_low_power, kLowPowerPeriodMs, nullptr);
}

}  // namespace

void ui_init(void)
{
    // The descriptor's real size: on a 64-bit host it is larger than on the
    // device, and a fixed byte count would let the frame timer write past it.
    img_dsc = static_cast<lv_img_dsc_t *>(lv_mem_alloc(sizeof(lv_img_dsc_t)));
    if (img_dsc)
        std::memset(img_dsc, 0, sizeof(lv_img_dsc_t));

    boot_count = 0;
    boot_complete = 0;
    boot_screen = lv_obj_create(nullptr);
    lv_obj_set_size(boot_screen, 320, 240);
    lv_obj_set_style_pad_all(boot_screen, 0, 0);
    lv_obj_set_scrollbar_mode(boot_screen, LV_SCROLLBAR_MODE_OFF);
    lv_obj_clear_flag(boot_screen, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_style_bg_color(boot_screen, lv_color_black(), 0);
    boot_img = lv_img_create(boot_screen);
    lv_img_set_src(boot_img, &boot_logo);
    lv_obj_set_style_pad_all(boot_img, 0, 0);
    lv_obj_center(boot_img);
    boot_bar = lv_bar_create(boot_screen);
    lv_obj_set_size(boot_bar, 182, 6);
    lv_obj_align(boot_bar, LV_ALIGN_BOTTOM_MID, 0, -30);
    lv_bar_set_range(boot_bar, 0, 100);
    lv_bar_set_value(boot_bar, 0, LV_ANIM_OFF);
    lv_disp_load_scr(boot_screen);
    boot_timer = lv_timer_create(boot_animation_callback, kBootStepMs, nullptr);
}

void font_init(void)
{
    interface_flags.language_flag = static_cast<uint8_t>(get_language());
    lv_freetype_init(64, 1, 0);
    load_font();
}

void setup_timer(void) { clock_timer = lv_timer_create(update_time_callback, kClockPeriodMs, nullptr); }

void ui_show_picture(lv_obj_t *img, lv_img_dsc_t *dsc, const uint8_t *pixels, lv_coord_t w, lv_coord_t h)
{
    dsc->header.cf = LV_IMG_CF_TRUE_COLOR_ALPHA;
    dsc->header.w = static_cast<uint32_t>(w);
    dsc->header.h = static_cast<uint32_t>(h);
    dsc->data_size = static_cast<uint32_t>(w * h * 4);
    dsc->data = pixels;
    lv_img_set_src(img, dsc);
    // The display's own 30 ms period would leave a picture that came sooner
    // after the last redraw for a later pass, and the next pass of the frame
    // timer waits for the next picture: that picture would never be seen.
    // The display's timer runs after the frame timers in the same pass (older
    // timers run later).
    lv_disp_t *disp = lv_obj_get_disp(img);
    if (disp && disp->refr_timer)
        lv_timer_ready(disp->refr_timer);
}

void stop_frame_time(void)
{
    if (ui_FRAMETimer) {
        lv_timer_del(ui_FRAMETimer);
        ui_FRAMETimer = nullptr;
    }
}

void ui_frame_timer_start(void)
{
    stop_frame_time();
    ui_FRAMETimer = lv_timer_create(camera_work_timer, 0, nullptr);
}

bool ui_picture_shown(void)
{
    if (!home.main_bg || !img_dsc)
        return false;
    // The picture widget has no source until the view's first frame: the
    // screen is the empty page then.
    if (!lv_img_get_src(home.main_bg))
        camera_work_timer(nullptr);
    return lv_img_get_src(home.main_bg) != nullptr;
}

uint64_t ui_picture_number(void)
{
    if (!home.main_page || lv_scr_act() != home.main_page || !home.main_bg || !lv_img_get_src(home.main_bg))
        return 0;
    return pictures_taken;
}

void ui_home_teardown(void)
{
    stop_frame_time();
    Home_page_deinit();
}

void updata_config_ui(void)
{
    const SystemConfig *c = config_get();
    interface_flags.left_pressed_btn_index = static_cast<uint8_t>(c->color_mode + 1);
    interface_flags.range_flag = static_cast<uint8_t>(c->temperature.temp_range);
    interface_flags.temp_unit_flag = static_cast<uint8_t>(c->temperature.unit);
    interface_flags.high_temp_mark_flag = c->temperature.max_temp_mark;
    interface_flags.low_temp_mark_flag = c->temperature.min_temp_mark;
    interface_flags.hight_temp_worn_flag = c->temperature.alarms.enable_high;
    interface_flags.low_temp_worn_flag = c->temperature.alarms.enable_low;
    interface_flags.auto_shutdown_flag = static_cast<uint8_t>(c->system.auto_shutdown);
    interface_flags.distance_unit_flag = static_cast<uint8_t>(c->system.distance_unit);
    const int e = c->measurement.emissivity;
    radiance_value = static_cast<uint8_t>(e < 1 ? 1 : e > 100 ? 100 : e);
    distance_value = static_cast<uint16_t>(c->measurement.distance);
    reflect_temp_value = static_cast<int16_t>(c->measurement.reflect_temp);
    high_worn_value = static_cast<int16_t>(c->temperature.alarms.high_temp);
    low_worn_value = static_cast<int16_t>(c->temperature.alarms.low_temp);
    brightness_value = static_cast<uint8_t>(c->system.screen_brightness);
}

bool ui_switch_page(unsigned page)
{
    if (page >= PAGE_COUNT || page == interface_flags.current_page_flag)
        return false;
    if (!pages[page].show_func) {
        std::fprintf(stderr, "Switch_new_page: page %u is not part of this build\n", page);
        return false;
    }
    ui_update_time();
    interface_flags.previous_page_flag = interface_flags.current_page_flag;
    pages[page].show_func();
    del_current_page();
    interface_flags.current_page_flag = static_cast<uint8_t>(page);
    return true;
}

void Switch_new_page(unsigned page) { ui_switch_page(page); }

void ui_wait_release(lv_event_t *e)
{
    // Only a press holds a finger on the glass; an event sent by hand has no device.
    lv_indev_wait_release(lv_event_get_indev(e));
}

void del_current_page(void)
{
    const unsigned page = interface_flags.current_page_flag;
    if (page >= FACTORY_PAGE || !pages[page].page_obj)
        return;
    lv_obj_t *main_page = *static_cast<lv_obj_t **>(pages[page].page_obj);
    if (!main_page)
        return;
    if (page == HOME_PAGE) {
        // The box and the spot keep their place for the next visit.
        lv_obj_update_layout(main_page);
        if (home.select_box) {
            interface_flags.select_box_width = lv_obj_get_width(home.select_box);
            interface_flags.select_box_height = lv_obj_get_height(home.select_box);
            interface_flags.select_box_pos_x = lv_obj_get_x(home.select_box);
            interface_flags.select_box_pos_y = lv_obj_get_y(home.select_box);
        }
        // Read before the clean: the widgets are gone once the screen's
        // children are removed, and the page's tear-down runs after that.
        interface_flags.show_select_box_flag = ui_shown(home.select_box);
        interface_flags.show_corner_circles_flag = ui_shown(home.corner_circles_btn[0]);
        if (home.label_mark) {
            interface_flags.drag_mark_pos_x = lv_obj_get_x(home.label_mark);
            interface_flags.drag_mark_pos_y = lv_obj_get_y(home.label_mark);
        }
    }
    lv_obj_clean(main_page);
    if (page_deinit[page])
        page_deinit[page]();
}

void ui_update_time(void)
{
    const DateTime t = get_time_date();
    for (unsigned i = 0; i < clock_label_count; ++i) {
        lv_obj_t *label = *clock_labels[i].label;
        if (!label)
            continue;
        if (clock_labels[i].format == CLOCK_DATE)
            lv_label_set_text_fmt(label, "%d/%02d/%02d", t.year, t.month, t.day);
        else
            lv_label_set_text_fmt(label, "%d/%02d/%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    }
}

void ui_update_battery_level(lv_obj_t *img)
{
    BatteryInfo info;
    get_battery_info(&info);
    if (info.status == FULL_CHARING) {
        lv_img_set_src(img, &battery_icon);
        return;
    }
    if (info.status == CHARGING) {
        lv_img_set_src(img, &battery_charge_icon);
        return;
    }
    if (info.status != battery_status) {
        usleep(3000);
        battery_status = info.status;
    }
    switch (info.capacity) {
    // The empty battery also at the lowest level: left unchanged, a device
    // started there showed no battery at all, and one dropping there kept
    // the last level it showed.
    case LOW_BATTERY:
    case LEVEL_5_BATTERY: lv_img_set_src(img, &battery_0_icon); break;
    case LEVEL_25_BATTERY: lv_img_set_src(img, &battery_25_icon); break;
    case LEVEL_50_BATTERY: lv_img_set_src(img, &battery_50_icon); break;
    case LEVEL_75_BATTERY: lv_img_set_src(img, &battery_75_icon); break;
    case LEVEL_100_BATTERY: lv_img_set_src(img, &battery_icon); break;
    default: break;  // charging or unknown: the image stays
    }
}

void ui_core_forget(void)
{
    key_lock = 0;
    Factory_cont = 0;
    ui_FRAMETimer = nullptr;
    boot_complete = 0;
    for (lv_ft_info_t *rec : font_records)
        rec->font = nullptr;
    boot_screen = boot_img = boot_bar = nullptr;
    boot_timer = clock_timer = key_timer = low_power_timer = nullptr;
    boot_count = 0;
    img_dsc = nullptr;
    buf_idx = 0;
    pictures_taken = 0;
    battery_status = 0;
    interface_flags = interface_flags_start;
}

void ui_forget_state(void)
{
    ui_core_forget();
    set_page_forget();
    ui_keys_forget();
    ui_power_forget();
    home_page_forget();
    gallery_page_forget();
    home_toolbar_forget();
    factory_page_forget();
    multimeter_page_forget();
    test_screen_forget();
}
