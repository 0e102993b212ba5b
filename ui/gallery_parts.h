#pragma once
// What the parts of the gallery share: the page with its top bar and delete
// dialog (gallery_page.cpp), the list of the card's pictures
// (gallery_list.cpp), the pages of thumbnails (gallery_grid.cpp), the
// full-screen picture with its details (gallery_viewer.cpp) and the following
// of the card (gallery_card.cpp). Not for other pages.
#include <string>

#include "gallery_details.h"
#include "gallery_page.h"
#include "jpeg.h"
#include "lvgl.h"

#define GALLERY_PLACES 6

typedef struct {
    lv_obj_t *main_page;  // the page's screen: created at the first visit, kept
    lv_obj_t *gallery_page;  // not used
    lv_obj_t *btn_left;      // pager
    lv_obj_t *btn_right;
    lv_obj_t *btn_yes;  // delete dialog
    lv_obj_t *btn_no;
    lv_obj_t *label_pic_num;  // "page/pages"
    lv_obj_t *img_list;       // the thumbnail panel, null while the card notice is up
} GalleryPage;

extern GalleryPage gallery;

typedef struct {
    lv_obj_t *status_win;  // top bar
    lv_obj_t *label_edit;  // Edit / Cancel of the grid
    lv_obj_t *btn_return_preview;  // back to the thermal view
    lv_obj_t *btn_return_boost;    // back from the full-screen picture
    lv_obj_t *btn_return_message;  // closes the details
    lv_obj_t *label_delet;
    lv_obj_t *label_details;
    lv_obj_t *img_message;  // the details window, null while closed
} GalleryTools;

extern GalleryTools tools;
// The values of the details last shown, in the units of the settings.
extern IMG_Message img_mes;

// The list of the card and the position in it (gallery_list.cpp).
extern char **all_pic_path;
extern int picture_num;            // names in the list
extern int picture_all_index;      // pages, at least 1
extern int picture_current_index;  // current page, from 1
extern int picture_index;          // pictures on the current page, 0..6
extern int preview_index;          // place of the full-screen picture on its page

// Per place on a page (gallery_grid.cpp).
extern lv_obj_t *img[GALLERY_PLACES];
extern lv_obj_t *label_num[GALLERY_PLACES];
extern lv_obj_t *white_border[GALLERY_PLACES];
extern lv_obj_t *select_img[GALLERY_PLACES];
extern lv_obj_t *not_selected_img[GALLERY_PLACES];
extern int celect_flag[GALLERY_PLACES];

extern uint8_t delete_mode_flag;  // 0 grid, 1 full screen: what the delete dialog deletes
extern uint8_t edit_cancal_flag;  // 1 while selection mode is on
extern lv_obj_t *del_mask_bg;     // the delete dialog, null while closed
extern lv_obj_t *bg_img;          // the full-screen picture, null in the grid
extern uint8_t last_sd_status;    // the card, as the last poll found it
extern lv_obj_t *no_sdcard_win;
extern lv_timer_t *check_sd_timer;

// The page (gallery_page.cpp).
void Show_galler_main_win(void);
void Show_gallery_toolbar(lv_obj_t *parent, int type);
void Show_del_win(lv_obj_t *parent);
void gallery_page_event_cb(lv_event_t *e);
void del_img_event_cb(lv_event_t *e);
// A panel of the page's dark grey (#212121), no border, neither scrollbar nor
// scrolling.
lv_obj_t *gallery_dark_panel(lv_obj_t *parent, lv_coord_t w, lv_coord_t h, lv_coord_t x, lv_coord_t y,
                             lv_coord_t radius);
// The return button of a bar, at its left edge; its release goes to
// gallery_page_event_cb.
lv_obj_t *gallery_return_button(lv_obj_t *parent);
// Every widget of the page's screen deleted and every pointer to them dropped;
// the screen stays.
void gallery_empty_screen(void);
void gallery_close_delete_dialog(void);

// The list (gallery_list.cpp).
// Pages in a list of `count` pictures: never fewer than 1.
int gallery_page_count(int count);
// Pictures on page `page` (from 1) of the list.
int gallery_pictures_on_page(int page);
// Lists the card again, newest first: the old list is released, the current
// page kept where it still exists and picture_index set for it.
void gallery_load_list(void);
void gallery_free_list(void);
// The name at place `i` of the current page, or null when the list has none
// there.
const char *gallery_name_at(int i);
// The image source of a picture name ("A:" drive).
std::string gallery_picture_source(const char *name);
// The device path of a picture name, for reading its trailer.
std::string gallery_picture_path(const char *name);
// The file of a picture name, for deleting it.
std::string gallery_picture_file(const char *name);
// Shows page `page` (from 1) of the list in the grid, without selections.
void gallery_switch_page(int page);

// The grid (gallery_grid.cpp).
void Show_img_list(lv_obj_t *parent);
void reflash_all_pic(void);
void init_border_style(void);
void reset_border_style(void);
void switch_border_style(int index);
void remove_select_border_style(void);
void switch_pic_event_cb(lv_event_t *e);
void img_list_event_cb(lv_event_t *e);
// The widgets of one page of thumbnails forgotten, after img_list was emptied.
void gallery_forget_places(void);
void gallery_clear_selections(void);
int gallery_selected_count(void);
void gallery_write_counter(void);
void gallery_set_selection_mode(bool on);
// Deletes the selected pictures of the page and fills it again; selection mode
// stays on.
void gallery_delete_selected(void);

// The full-screen picture (gallery_viewer.cpp).
int handleImageSwipe(lv_dir_t dir);
void boost_bg_clicked_cb(lv_event_t *e);
void Show_img_message(lv_obj_t *parent, JPG_IMAGE_DATA data);
// The details' values of a trailer in the units of the settings, into img_mes.
void message_unit_convert(JPG_IMAGE_DATA data);
void gallery_open_full_screen(int place);
// Back from the full-screen picture to the grid of its page.
void gallery_return_to_grid(void);
// Deletes the picture shown full screen, then the grid at page 1.
void gallery_delete_shown(void);

// The card (gallery_card.cpp).
void Show_notinserted_sdcard(lv_obj_t *parent);
void check_sd_card_event_cb(lv_timer_t *timer);
// The thumbnail panel or the card notice, whichever the card calls for, and
// the poll that follows it from then on.
void gallery_follow_card(lv_obj_t *screen);
