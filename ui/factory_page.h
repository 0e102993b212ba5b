#pragma once
// The factory page (page FACTORY_PAGE), reached through the hidden sequence on
// the settings page: a service menu in Chinese with the meter calibration
// screen, the update of the calibration packages from the SD card and the
// bad-point calibration page. Its screens are left only by switching the
// device off.
#include "calibadpoint_page.h"
#include "lvgl.h"

typedef enum {
    MENU_METER_CALIBRATION,
    MENU_ADD_TEMP_PACKAGE,
    MENU_FUSION_CALIBRATION,
    MENU_CALIBADPOINT,
    MENU_FIRMWARE_INFO,
    MENU_COUNT,
} FactoryMenuEntry;

typedef struct {
    lv_obj_t *main_page;  // the factory screen: created at the first entry, kept
    lv_obj_t *btn_return;  // hidden
    lv_obj_t *btn[MENU_COUNT];
    lv_obj_t *label_cal;  // not used
    lv_obj_t *label_pas;  // not used
} factoryInterfaceControls;

enum { K1_KEY = 0, K2_KEY = 1 };

typedef struct {
    lv_obj_t *main_page;   // on the factory screen, null while not shown
    lv_obj_t *label_name;  // gear
    lv_obj_t *label_num;   // reading
    lv_obj_t *label_unit;
    lv_obj_t *btn_return;  // hidden
    lv_obj_t *btn[2];      // K1, K2
    lv_obj_t *btn_as[2];   // temperature + and -, hidden
} metercalibInterfaceControls;

extern factoryInterfaceControls factory;
extern metercalibInterfaceControls meter_calib;
extern lv_timer_t *calib_timer;
extern uint8_t count_str;
extern lv_obj_t *g_info_label;
extern lv_timer_t *g_info_timer;
extern uint8_t shutdown_flag;

// The notices of the package update.
#define PACKAGE_UPDATE_OK "更新成功"
#define PACKAGE_UPDATE_NO_CARD "更新失败,未插入SD卡"
#define PACKAGE_UPDATE_MISSING "更新失败，请添加数据包"

// The page table's entry: builds the menu and loads the factory screen.
void Show_factory_page(void);
void Show_factory_mode_win(void);
void Show_factory_main_page(void);
void factory_btn_event_cb(lv_event_t *e);

void Show_meter_calib(void);
void memter_calib_btn_event_cb(lv_event_t *e);
void calib_temp_add_sub_event_cb(lv_event_t *e);
void calib_timer_cb(lv_timer_t *timer);

// Puts the package pair of the SD card's root in force: 0 when a "*_Low.raw"
// and a "*_High.raw" file were found and both installed, 1 otherwise (nothing
// in /mnt changed then).
int move_PackageData(void);
void show_package_data_info(const char *text);
void delete_timer_cb(lv_timer_t *timer);
