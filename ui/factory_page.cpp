// The factory menu, the meter calibration screen and the package update from
// the SD card.
#include "factory_page.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "board_command.h"
#include "board_path.h"
#include "dvom_7502.h"
#include "ir_cv_120_90.h"
#include "multimeter.h"
#include "photo_album.h"
#include "system_config.h"
#include "ui.h"
#include "ui_img.h"
#include "ui_pages.h"
#include "usb_storage.h"

factoryInterfaceControls factory;
metercalibInterfaceControls meter_calib;
lv_timer_t *calib_timer = nullptr;
uint8_t count_str = 0;
lv_obj_t *g_info_label = nullptr;
lv_timer_t *g_info_timer = nullptr;
uint8_t shutdown_flag = 0;

namespace {

constexpr uint32_t kCalibPeriodMs = 200;
constexpr uint32_t kNoticeMs = 3000;
constexpr useconds_t kCalibrationEntryWaitUs = 100000;
constexpr const char *kCardDir = "/mnt/SDCARD";
// The package update took the card back from the computer; it is shared again
// when the update's notice ends.
bool card_taken_back = false;

struct MenuItem {
    const char *text;
    lv_coord_t x, y;
};
// In FactoryMenuEntry order.
const MenuItem kMenu[MENU_COUNT] = {
    {"万用表校准", 39, 47}, {"更新温度包", 177, 47}, {"融合校准", 39, 100},
    {"坏点校准", 39, 153},   {"固件信息", 177, 153},
};

// The screens of the factory page are built on one screen; emptying it drops
// every widget pointer into it.
void clean_factory_screen(void)
{
    lv_obj_clean(factory.main_page);
    lv_obj_t *screen = factory.main_page;
    factory = factoryInterfaceControls{};
    factory.main_page = screen;
    meter_calib = metercalibInterfaceControls{};
    g_info_label = nullptr;
    calibadpoint_forget_widgets();
}

lv_obj_t *hidden_return_button(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_event_cb_t cb)
{
    lv_obj_t *btn = ui_return_button(parent, 5, cb);
    lv_obj_set_pos(btn, x, y);
    lv_obj_add_flag(btn, LV_OBJ_FLAG_HIDDEN);
    return btn;
}

lv_obj_t *black_label(lv_obj_t *parent, const lv_font_t *font, const char *text)
{
    lv_obj_t *l = lv_label_create(parent);
    lv_label_set_text(l, text);
    lv_obj_set_style_text_font(l, font, 0);
    lv_obj_set_style_text_color(l, lv_color_black(), 0);
    return l;
}

void white_screen(lv_obj_t *obj)
{
    lv_obj_set_style_bg_color(obj, lv_color_white(), 0);
    lv_obj_set_size(obj, 320, 240);
    lv_obj_center(obj);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
}

void enter_meter_calibration(void)
{
    // The meter chip enters calibration only from the resistance function.
    Dvom_gears_set(eGears_Res);
    usleep(kCalibrationEntryWaitUs);
    Dvom_gears_set(eGears_CAL);
    std::puts("multimeter calibration");
    clean_factory_screen();
    Show_meter_calib();
}

void enter_bad_points(void)
{
    std::puts("bad point calibration");
    clean_factory_screen();
    // The bad points are stored into the package of the range in the settings.
    set_temp_range(0);
    Show_calibadpoint();
    // The frame thread runs again (the settings page stopped it) with a NUC.
    if (shut_open() == ITA_INACTIVE_CALL)
        std::puts("shut_open no nuc");
}

void update_packages(void)
{
    std::puts("move temp package data");
    // The menu shares the card over USB so that a computer can put the
    // package files on it. Reading (and, after a good update, deleting) them
    // while the computer still has the card would make two writers of one
    // file system: the export ends first and the card is mounted here again.
    if (usb_storage_exported()) {
        std::puts("USB sharing ends for the update");
        usb_storage_off();
        card_taken_back = true;
    }
    if (is_sdcard_mounted() == 0) {
        std::puts("sdcard not mounted");
        show_package_data_info(PACKAGE_UPDATE_NO_CARD);
        return;
    }
    std::puts("sdcard mounted");
    if (move_PackageData() == 0) {
        std::puts("move package data success");
        show_package_data_info(PACKAGE_UPDATE_OK);
    } else {
        std::puts("move package data failed");
        show_package_data_info(PACKAGE_UPDATE_MISSING);
    }
}

// The card's package files, consumed once the update succeeded: every regular
// "*.raw" file of the card's root, removed by name without a shell.
void remove_card_packages(void)
{
    const std::string dir = board_path(kCardDir);
    DIR *d = opendir(dir.c_str());
    if (!d)
        return;
    while (struct dirent *e = readdir(d)) {
        if (e->d_name[0] == '.' || !ends_with(e->d_name, ".raw"))
            continue;
        const std::string path = dir + "/" + e->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(path.c_str()) != 0)
            std::perror(path.c_str());
    }
    closedir(d);
    sync();
}

}  // namespace

void Show_factory_page(void)
{
    std::puts("Show_factory_page in");
    Show_factory_mode_win();
    lv_disp_load_scr(factory.main_page);
}

void Show_factory_mode_win(void) { Show_factory_main_page(); }

void Show_factory_main_page(void)
{
    // Unmounted before it is exported: a file system mounted here and written
    // by a computer at once is corrupted. While an update holds the card it
    // stays here until the update's notice ends.
    if (!card_taken_back && usb_storage_on() != 0)
        std::puts("USB sharing not started: the SD card is busy");
    if (!factory.main_page)
        factory.main_page = lv_obj_create(nullptr);
    white_screen(factory.main_page);
    lv_obj_set_scrollbar_mode(factory.main_page, LV_SCROLLBAR_MODE_OFF);
    factory.btn_return = hidden_return_button(factory.main_page, 12, 12, factory_btn_event_cb);
    for (int i = 0; i < MENU_COUNT; ++i) {
        lv_obj_t *l = lv_label_create(factory.main_page);
        factory.btn[i] = l;
        lv_label_set_text(l, kMenu[i].text);
        lv_obj_set_size(l, 105, 40);
        lv_obj_set_pos(l, kMenu[i].x, kMenu[i].y);
        lv_obj_set_style_border_width(l, 0, 0);
        lv_obj_set_style_text_font(l, font_info_12.font, 0);
        lv_obj_set_style_text_align(l, LV_TEXT_ALIGN_CENTER, 0);
        lv_obj_set_style_pad_top(l, 13, 0);
        lv_obj_set_style_bg_color(l, lv_color_hex(0x00C8FF), 0);
        lv_obj_set_style_bg_opa(l, LV_OPA_COVER, 0);
        lv_obj_add_flag(l, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_add_event_cb(l, factory_btn_event_cb, LV_EVENT_PRESSED, nullptr);
    }
}

void factory_btn_event_cb(lv_event_t *e)
{
    lv_obj_t *target = lv_event_get_target(e);
    if (!target)
        return;
    // The entries that replace the menu with another screen do so on the press:
    // the finger is still down on that screen, and on the bad-point page its
    // release would choose the pixel under it instead of the picture's centre.
    if (target == factory.btn[MENU_METER_CALIBRATION]) {
        enter_meter_calibration();
        ui_wait_release(e);
    } else if (target == factory.btn[MENU_ADD_TEMP_PACKAGE]) {
        update_packages();
    } else if (target == factory.btn[MENU_CALIBADPOINT]) {
        enter_bad_points();
        ui_wait_release(e);
    } else if (target == factory.btn_return) {
        if (shut_open() == ITA_INACTIVE_CALL)
            std::puts("shut_open no nuc");
        Switch_new_page(HOME_PAGE);
    }
    // Fusion calibration and the firmware information do nothing.
}

void Show_meter_calib(void)
{
    if (!meter_calib.main_page)
        meter_calib.main_page = lv_obj_create(factory.main_page);
    lv_obj_t *page = meter_calib.main_page;
    white_screen(page);
    lv_obj_set_style_radius(page, 0, 0);
    meter_calib.btn_return = hidden_return_button(page, -3, -3, memter_calib_btn_event_cb);
    meter_calib.label_name = black_label(page, font_info_20.font, "自检中");
    lv_obj_align(meter_calib.label_name, LV_ALIGN_TOP_MID, 0, 33);
    meter_calib.label_num = black_label(page, font_info_56.font, " ");
    lv_obj_align(meter_calib.label_num, LV_ALIGN_CENTER, -10, 0);
    meter_calib.label_unit = black_label(page, font_info_20.font, " ");
    lv_obj_align(meter_calib.label_unit, LV_ALIGN_CENTER, 80, 0);
    const char *k_text[2] = {"k1", "k2"};
    const lv_coord_t k_x[2] = {43, 155};
    for (int i = 0; i < 2; ++i) {
        lv_obj_t *k = ui_white_label(page, font_info_14.font, k_text[i]);
        meter_calib.btn[i] = k;
        lv_obj_set_size(k, 100, 24);
        lv_obj_set_pos(k, k_x[i], 168);
        lv_obj_set_style_bg_color(k, lv_color_hex(0x3B3B3B), 0);
        lv_obj_set_style_bg_opa(k, LV_OPA_COVER, 0);
        lv_obj_set_style_pad_top(k, 7, 0);
        lv_obj_add_flag(k, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_add_event_cb(k, memter_calib_btn_event_cb, LV_EVENT_PRESSED, nullptr);
    }
    const lv_img_dsc_t *icons[2] = {&add_icon, &sub_icon};
    const lv_coord_t as_x[2] = {-5, 261};
    for (int i = 0; i < 2; ++i) {
        lv_obj_t *b = lv_btn_create(page);
        meter_calib.btn_as[i] = b;
        lv_obj_set_size(b, 30, 26);
        lv_obj_set_pos(b, as_x[i], 92);
        lv_obj_set_style_bg_color(b, lv_color_hex(0x474747), 0);
        lv_obj_t *icon = lv_img_create(b);
        lv_img_set_src(icon, icons[i]);
        lv_obj_center(icon);
        lv_obj_add_event_cb(b, calib_temp_add_sub_event_cb, LV_EVENT_RELEASED, nullptr);
        lv_obj_add_flag(b, LV_OBJ_FLAG_HIDDEN);
    }
    if (!calib_timer)
        calib_timer = lv_timer_create(calib_timer_cb, kCalibPeriodMs, nullptr);
}

void calib_timer_cb(lv_timer_t *)
{
    if (!meter_calib.main_page)
        return;
    _dvom_obj d;
    dvom_snapshot(&d);
    if (d.numerical_state != DVOM_STATE_NUMBER)
        lv_label_set_text(meter_calib.label_num,
                          d.numerical_state < DVOM_STATES_COUNT ? numerical_state_str[d.numerical_state] : " ");
    else
        lv_label_set_text_fmt(meter_calib.label_num, "%.*f", d.current.decimal_point, d.current.value);
    lv_label_set_text(meter_calib.label_unit, d.current.unit_ < DVOM_UNITS_COUNT ? unit_str[d.current.unit_] : " ");
    lv_label_set_text(meter_calib.label_name, d.gears_ < DVOM_GEARS_COUNT ? gears_str[d.gears_] : " ");
}

void memter_calib_btn_event_cb(lv_event_t *e)
{
    lv_obj_t *target = lv_event_get_target(e);
    _dvom_obj d;
    if (target == meter_calib.btn[K1_KEY]) {
        Dvom_calibration_K1();
        std::puts("send K1");
        dvom_snapshot(&d);
        print_dvom_obj(&d);
        const bool temp_buttons = count_str == 3;
        for (lv_obj_t *b : meter_calib.btn_as)
            ui_show(b, temp_buttons);
    } else if (target == meter_calib.btn[K2_KEY]) {
        Dvom_calibration_K2();
        std::puts("send K2");
        dvom_snapshot(&d);
        print_dvom_obj(&d);
    } else if (target == meter_calib.btn_return) {
        count_str = 0;
        if (calib_timer)
            lv_timer_del(calib_timer);
        calib_timer = nullptr;
        lv_obj_del(meter_calib.main_page);
        meter_calib = metercalibInterfaceControls{};
        Show_factory_main_page();
    }
}

void calib_temp_add_sub_event_cb(lv_event_t *e)
{
    lv_obj_t *target = lv_event_get_target(e);
    if (target == meter_calib.btn_as[0]) {
        std::puts("multimeter temp cali add ");
        Dvom_calibration_temp_plus();
    } else if (target == meter_calib.btn_as[1]) {
        std::puts("multimeter temp cali sub ");
        Dvom_calibration_temp_minus();
    }
}

int move_PackageData(void)
{
    DIR *dir = opendir(board_path(kCardDir).c_str());
    if (!dir) {
        std::puts("opendir error");
        return 1;
    }
    // With several files of one kind the last in directory order is taken.
    std::string low, high;
    while (struct dirent *entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        char path[1024];
        const int n = std::snprintf(path, sizeof path, "%s/%s", kCardDir, entry->d_name);
        if (n < 0 || static_cast<size_t>(n) >= sizeof path)
            continue;
        struct stat st;
        if (lstat(board_path(path).c_str(), &st) != 0) {
            std::puts("lstat error");
            continue;
        }
        if (!S_ISREG(st.st_mode))
            continue;
        if (ends_with(entry->d_name, "_Low.raw"))
            low = path;
        else if (ends_with(entry->d_name, "_High.raw"))
            high = path;
        else
            continue;
        std::printf("--%s \n", path);
    }
    closedir(dir);
    if (low.empty() || high.empty()) {
        if (!low.empty())
            std::printf("错误:缺少HIGH(%s)后缀文件\n", "_High.raw");
        else if (!high.empty())
            std::printf("错误:缺少LOW(%s)后缀文件\n", "_Low.raw");
        else
            std::printf("错误:未找到任何LOW(%s)或HIGH(%s)后缀文件\n", "_Low.raw", "_High.raw");
        // A lone file is not copied: the device's pair stays whole.
        return 1;
    }
    // File I/O, not "cp" through a shell: the names come from the card.
    if (install_package_pair(low.c_str(), high.c_str()) != 0)
        return 1;
    std::puts("检测到LOW和HIGH后缀文件,操作成功");
    return 0;
}

void show_package_data_info(const char *text)
{
    std::puts(text);
    if (g_info_timer) {
        std::puts("已经存在定时器");
        return;
    }
    lv_obj_t *label = ui_white_label(lv_scr_act(), font_info_14.font, text);
    g_info_label = label;
    lv_obj_move_foreground(label);
    lv_obj_center(label);
    lv_obj_set_size(label, 220, 28);
    lv_obj_set_style_border_width(label, 0, 0);
    lv_obj_set_style_shadow_width(label, 0, 0);
    lv_obj_set_style_pad_top(label, 7, 0);
    lv_obj_set_style_bg_color(label, lv_color_hex(0x3B3B3B), 0);
    lv_obj_set_style_bg_opa(label, 127, 0);
    lv_obj_set_style_radius(label, 3, 0);
    shutdown_flag = std::strcmp(text, PACKAGE_UPDATE_OK) == 0 ? 1 : 0;
    g_info_timer = lv_timer_create(delete_timer_cb, kNoticeMs, label);
    // The notice may go with its screen before the timer ends (the bad-point
    // page empties the factory screen): the timer then finds no label.
    ui_clear_on_delete(label, &g_info_timer->user_data);
    ui_clear_on_delete(label, reinterpret_cast<void **>(&g_info_label));
}

void delete_timer_cb(lv_timer_t *timer)
{
    if (timer->user_data)
        lv_obj_del(static_cast<lv_obj_t *>(timer->user_data));
    if (shutdown_flag)
        remove_card_packages();
    lv_timer_del(timer);
    g_info_timer = nullptr;
    g_info_label = nullptr;
    // The update is over: the computer gets the card back, as the menu gave it.
    if (card_taken_back) {
        card_taken_back = false;
        usb_storage_on();
    }
}

void factory_page_forget(void)
{
    factory = factoryInterfaceControls{};
    meter_calib = metercalibInterfaceControls{};
    calib_timer = g_info_timer = nullptr;
    g_info_label = nullptr;
    count_str = shutdown_flag = 0;
    card_taken_back = false;
    calibadpoint_forget();
}
