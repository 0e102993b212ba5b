#pragma once
// What the parts of the gallery share: the page with its top bar and delete
// dialog (gallery_page.cpp), the pages of thumbnails (gallery_grid.cpp), the
// full-screen picture with its details (gallery_viewer.cpp) and the following
// of the card (gallery_card.cpp). Not for other pages.
#include <string>

#include "gallery_page.h"

// The name at place `i` of the current page, or null when the list has none
// there.
const char *gallery_name_at(int i);
// The image source of a picture name ("A:" drive).
std::string gallery_picture_source(const char *name);
// The file of a picture name, for deleting it.
std::string gallery_picture_file(const char *name);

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

// The list and the grid.
void gallery_free_list(void);
// The widgets of one page of thumbnails forgotten, after img_list was emptied.
void gallery_forget_places(void);
void gallery_clear_selections(void);
int gallery_selected_count(void);
void gallery_write_counter(void);
void gallery_set_selection_mode(bool on);
// Deletes the selected pictures of the page and fills it again; selection mode
// stays on.
void gallery_delete_selected(void);

// The full-screen picture.
void gallery_open_full_screen(int place);
// Back from the full-screen picture to the grid of its page.
void gallery_return_to_grid(void);
// Deletes the picture shown full screen, then the grid at page 1.
void gallery_delete_shown(void);

// The card: the thumbnail panel or the card notice, whichever the card calls
// for, and the poll that follows it from then on.
void gallery_follow_card(lv_obj_t *screen);
