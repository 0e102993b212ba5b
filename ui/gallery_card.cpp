// The gallery follows the SD card: without it a notice stands in place of the
// thumbnails, and a poll once a second puts the thumbnails back when the card
// comes and takes every picture away, in whatever mode the page is, when it
// goes.
#include "gallery_parts.h"
#include "language.h"
#include "photo_album.h"
#include "ui.h"
#include "ui_pages.h"

uint8_t last_sd_status = 0;
lv_obj_t *no_sdcard_win = nullptr;
lv_timer_t *check_sd_timer = nullptr;

namespace {

constexpr uint32_t kCardPollMs = 1000;

void card_removed(void)
{
    gallery_close_delete_dialog();
    if (bg_img) {
        // Back to the grid, which finds no card and shows the notice.
        gallery_return_to_grid();
        return;
    }
    if (edit_cancal_flag)
        gallery_set_selection_mode(false);
    if (tools.status_win)
        lv_obj_del(tools.status_win);
    tools = GalleryTools{};
    gallery_clear_selections();
    edit_cancal_flag = 0;
    Show_gallery_toolbar(gallery.main_page, 0);
    // The thumbnails of a card that is gone are not left under the notice,
    // where a tap could still reach them.
    if (gallery.img_list)
        lv_obj_del(gallery.img_list);
    gallery.img_list = nullptr;
    gallery_forget_places();
    gallery_free_list();
    picture_index = 0;
    ui_show(gallery.btn_left, false);
    ui_show(gallery.btn_right, false);
    Show_notinserted_sdcard(gallery.main_page);
}

}  // namespace

void gallery_follow_card(lv_obj_t *screen)
{
    last_sd_status = static_cast<uint8_t>(is_sdcard_mounted());
    if (last_sd_status)
        Show_img_list(screen);
    else
        Show_notinserted_sdcard(screen);
    if (!check_sd_timer)
        check_sd_timer = lv_timer_create(check_sd_card_event_cb, kCardPollMs, nullptr);
}

void Show_notinserted_sdcard(lv_obj_t *parent)
{
    if (no_sdcard_win)
        lv_obj_del(no_sdcard_win);
    no_sdcard_win = gallery_dark_panel(parent, 312, 203, 4, 36, 2);
    lv_obj_t *text = ui_white_label(no_sdcard_win, font_info_14.font, get_label_text(TEXT_ID_NO_SDCARD));
    lv_obj_align(text, LV_ALIGN_CENTER, 0, -10);
    ui_show(tools.label_edit, false);
}

void check_sd_card_event_cb(lv_timer_t *)
{
    const uint8_t now = static_cast<uint8_t>(is_sdcard_mounted());
    if (now == last_sd_status)
        return;
    last_sd_status = now;
    if (!gallery.main_page)
        return;
    if (now) {
        if (no_sdcard_win)
            lv_obj_del(no_sdcard_win);
        no_sdcard_win = nullptr;
        ui_show(gallery.btn_left, true);
        ui_show(gallery.btn_right, true);
        Show_img_list(gallery.main_page);
    } else {
        card_removed();
    }
}
