#pragma once
// The frame every page of the user interface lives in: the page table and the
// page switch, the fonts, the clock and battery symbols, the key reader, the
// thermal picture's frame timer, the boot screen, the low-battery countdown,
// the power-key hold with its power-off dialog and the power-off sequence.
//
// Everything here runs on the main thread inside lv_timer_handler, except
// shutdown_system, which the idle watcher also calls on its own thread.
#include <stdint.h>

#include "lvgl.h"

// Page identifiers: indexes of `pages`.
enum {
    HOME_PAGE = 0,        // thermal view
    MULTIMETER_PAGE = 1,
    SET_PAGE = 2,
    GALLERY_PAGE = 3,
    FACTORY_PAGE = 4,
};
#define PAGE_COUNT 5

// One page-table entry. `page_obj` points at the page's one global widget
// record, whose first member is `main_page` (the page's screen): read as a
// pointer to a widget pointer it yields the screen. `show_func` builds the page
// and loads its screen. Both are null for a page that is not part of this
// build; switching to it is refused.
typedef struct {
    void *page_obj;
    void (*show_func)(void);
} PageInfo;

extern PageInfo pages[PAGE_COUNT];

// 1 while a modal dialog owns the keys (first-start language dialog,
// low-battery countdown): only the power key acts.
extern uint8_t key_lock;
// Camera-key presses counted on the settings page towards the factory entry.
extern int Factory_cont;
// Seconds left in the low-battery countdown.
extern int8_t power_off_second;
// 1 from leaving the multimeter page until the shutter cycle that follows ended.
extern uint8_t multimeter_exit_cooling;
// Handle of the thermal view's frame timer; null while the view is not shown.
extern lv_timer_t *ui_FRAMETimer;

// The outline fonts: file, pixel size and, once loaded (at the end of the boot
// screen), `font`. A size whose face could not be loaded gets the built-in
// font nearest in size, so `font` is never null after loading.
#define UI_FONT_FILE "/mnt/app/Quillon/fonts/HarmonyOS_Sans_SC_Medium.ttf"
extern lv_ft_info_t font_info_8;
extern lv_ft_info_t font_info_10;
extern lv_ft_info_t font_info_12;
extern lv_ft_info_t font_info_14;
extern lv_ft_info_t font_info_16;
extern lv_ft_info_t font_info_17;
extern lv_ft_info_t font_info_18;
extern lv_ft_info_t font_info_20;
extern lv_ft_info_t font_info_24;  // 23 px
extern lv_ft_info_t font_info_26;
extern lv_ft_info_t font_info_28;
extern lv_ft_info_t font_info_34;
extern lv_ft_info_t font_info_36;
extern lv_ft_info_t font_info_56;
extern lv_ft_info_t font_info_66;

// Called by main once the graphics library, the display, the pointer and the
// frame thread run: the boot screen, then (2.1 s later) the thermal view.
void ui_init(void);
// Power-off sequence with 1 (backlight off, framebuffer cleared and closed,
// "hwclock -w", "poweroff"); with 0 only "hwclock -w". 0, or -1 when
// "poweroff" could not be run.
int shutdown_system(int enable);

// Switches to a page id: the new page is built and shown, then the current one
// is torn down. An id above 4, the current page, or a page not in this build
// change nothing (the last is logged).
void Switch_new_page(unsigned page);
// Tears down the current page (never the factory page).
void del_current_page(void);

// Rewrites the clock labels of the live pages.
void ui_update_time(void);
// Sets a battery image from the battery state.
void ui_update_battery_level(lv_obj_t *img);
// Settings into interface_flags and the settings page's working values.
void updata_config_ui(void);

// Present with no caller on the device: the language and the fonts, the 55 s
// clock timer, and the deletion of the frame timer.
void font_init(void);
void setup_timer(void);
void stop_frame_time(void);

// The power-off dialog ("Confirm Shutdown?") on the active screen.
void Show_Poweroff_win(void);
// The "Calibrating.." popup on the thermal view after leaving the multimeter
// page; gone once the shutter cycle has ended.
void Show_calibrating_wait_shutter_popup(void);
// The low-battery warning with its 10 s countdown, on the top layer.
void Show_low_power_warning(void);
