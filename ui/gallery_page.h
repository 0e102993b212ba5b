#pragma once
// The gallery (page GALLERY_PAGE): the pictures of the SD card six to a page,
// newest first, with a pager, a selection mode that deletes several, a
// full-screen view with swipes to the neighbours, its delete and the details
// of the picture's measurement trailer. It follows the card: removing it puts a
// notice in place of the pictures, inserting it brings them back.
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

// The details' values in the units of the settings.
typedef struct {
    const char *unit_distance;
    const char *unit_temp;
    int distance;  // hundredths of the shown unit
    float center_temp;
    float max_temp;
    float min_temp;
} IMG_Message;

extern GalleryPage gallery;
extern GalleryTools tools;
extern IMG_Message img_mes;

// The list of the card and the position in it.
extern char **all_pic_path;
extern int picture_num;            // names in the list
extern int picture_all_index;      // pages, at least 1
extern int picture_current_index;  // current page, from 1
extern int picture_index;          // pictures on the current page, 0..6
extern int preview_index;          // place of the full-screen picture on its page

// Per place on a page.
extern lv_obj_t *img[GALLERY_PLACES];
extern lv_obj_t *label_num[GALLERY_PLACES];
extern lv_obj_t *white_border[GALLERY_PLACES];
extern lv_obj_t *select_img[GALLERY_PLACES];
extern lv_obj_t *not_selected_img[GALLERY_PLACES];
extern int celect_flag[GALLERY_PLACES];

extern uint8_t delete_mode_flag;  // 0 grid, 1 full screen: what the delete dialog deletes
extern uint8_t edit_cancal_flag;  // 1 while selection mode is on
extern uint8_t last_sd_status;
extern lv_obj_t *no_sdcard_win;
extern lv_obj_t *del_mask_bg;  // the delete dialog, null while closed
extern lv_obj_t *bg_img;       // the full-screen picture, null in the grid
extern lv_timer_t *check_sd_timer;

// The page table's entry: builds the page and loads its screen.
void Show_gallery_page(void);
void Show_galler_main_win(void);
void Gallery_page_deinit(void);

void Show_gallery_toolbar(lv_obj_t *parent, int type);
void Show_img_list(lv_obj_t *parent);
void Show_notinserted_sdcard(lv_obj_t *parent);
void reflash_all_pic(void);
void init_border_style(void);
void reset_border_style(void);
void switch_border_style(int index);
void remove_select_border_style(void);
void Show_del_win(lv_obj_t *parent);
void Show_img_message(lv_obj_t *parent, JPG_IMAGE_DATA data);
void message_unit_convert(JPG_IMAGE_DATA data);
// The details' values of a trailer in the units of the settings, one text a
// row: date, time, emissivity, distance, centre, maximum and minimum
// temperature, resolution. A temperature that is not a number reads as the
// thermal view's out-of-range text; a trailer without a month has no
// measurement ("--"). Fills img_mes as message_unit_convert does.
#define GALLERY_DETAIL_ROWS 8
#define GALLERY_DETAIL_TEXT 64
void gallery_details_texts(JPG_IMAGE_DATA data, char texts[GALLERY_DETAIL_ROWS][GALLERY_DETAIL_TEXT]);
int handleImageSwipe(lv_dir_t dir);

void switch_pic_event_cb(lv_event_t *e);
void img_list_event_cb(lv_event_t *e);
void gallery_page_event_cb(lv_event_t *e);
void del_img_event_cb(lv_event_t *e);
void boost_bg_clicked_cb(lv_event_t *e);
void check_sd_card_event_cb(lv_timer_t *timer);

// Pages in a list of `count` pictures: never fewer than 1.
int gallery_page_count(int count);
