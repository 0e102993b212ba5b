// The page table: what each page id builds, how it is torn down and where its
// clock label lives. A page joins the interface by filling its row in the
// three tables below; until then switching to it is refused.
#include "ui_pages.h"

#include <cstdio>

#include "factory_page.h"
#include "gallery_page.h"
#include "home_page.h"
#include "multimeter_page.h"
#include "set_page.h"
#include "ui.h"

namespace {

// Thermal view: its page, then the frame timer that feeds it pictures.
void Show_home_page(void)
{
    Show_home_main_win();
    lv_disp_load_scr(home.main_page);
    ui_frame_timer_start();
}

}  // namespace

PageInfo pages[PAGE_COUNT] = {
    {&home, Show_home_page},  // HOME_PAGE
    {&multimeter, Show_multimeter_page},  // MULTIMETER_PAGE
    {&set, Show_set_page},    // SET_PAGE
    {gallery_page_obj(), Show_gallery_page},  // GALLERY_PAGE
    {&factory, Show_factory_page},  // FACTORY_PAGE
};

// Run by del_current_page after the page's screen was cleaned. The factory
// page is never torn down.
void (*const page_deinit[PAGE_COUNT])(void) = {
    ui_home_teardown,  // frame timer, then Home_page_deinit
    Multimeter_Page_deinit,
    set_page_deinit,   // SET_PAGE
    Gallery_page_deinit,
    nullptr,           // the factory page stays
};

// Clock labels that ui_update_time rewrites; a page's tear-down clears its
// pointer, so only live pages are written.
const ClockLabel clock_labels[] = {
    {&home.label_time, CLOCK_DATE_TIME},
    {&set.label_time, CLOCK_DATE_TIME},
    {&multimeter.label_time, CLOCK_DATE},
};
const unsigned clock_label_count = sizeof clock_labels / sizeof clock_labels[0];
