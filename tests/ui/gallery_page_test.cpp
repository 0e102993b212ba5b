// The gallery over pictures written by the capture code on the simulated SD
// card: pages and the counter, the selection mode and its delete, the
// full-screen picture with swipes and its delete, and the card taken out and
// put back in every mode of the page.
#include <algorithm>

#include "gallery_fixture.h"

namespace {

TEST_F(Gallery, PagesAndCounter)
{
    struct {
        int pictures;
        const char *first;
        int on_first;
        const char *last;  // after pressing right until the counter stays
        int on_last;
    } const cases[] = {
        {0, "1/1", 0, "1/1", 0},  {1, "1/1", 1, "1/1", 1},  {6, "1/1", 6, "1/1", 6},
        {7, "1/2", 6, "2/2", 1},  {12, "1/2", 6, "2/2", 6}, {13, "1/3", 6, "3/3", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pictures << " pictures");
        std::filesystem::remove_all(root_ + "/mnt/SDCARD");
        std::filesystem::create_directories(root_ + "/mnt/SDCARD");
        add_pictures(c.pictures);
        restart_gui();
        open_gallery();
        EXPECT_EQ(counter(), c.first);
        EXPECT_EQ(thumbnails(), c.on_first);
        tap(gallery.btn_left);  // page 1 stays
        EXPECT_EQ(counter(), c.first);
        for (int i = 0; i < 3; ++i)
            tap(gallery.btn_right);
        EXPECT_EQ(counter(), c.last);
        EXPECT_EQ(thumbnails(), c.on_last);
        if (c.pictures > 0) {
            // Newest first: the last page ends with the oldest picture.
            EXPECT_STREQ(lv_label_get_text(label_num[c.on_last - 1]), name(0).c_str());
        }
    }
}

TEST_F(Gallery, DeletingTheOnlyPictureOfTheLastPageGoesBackToPageOne)
{
    add_pictures(7);
    open_gallery();
    save_screen("gallery_grid_en.png");
    tap(gallery.btn_right);
    ASSERT_EQ(counter(), "2/2");
    ASSERT_EQ(thumbnails(), 1);
    tap(tools.label_edit);
    EXPECT_STREQ(lv_label_get_text(tools.label_edit), "Cancel");
    EXPECT_FALSE(visible(gallery.btn_right));
    EXPECT_FALSE(visible(tools.label_delet));
    tap(white_border[0]);
    EXPECT_TRUE(visible(select_img[0]));
    EXPECT_TRUE(visible(tools.label_delet));
    tap(tools.label_delet);
    ASSERT_NE(del_mask_bg, nullptr);
    EXPECT_NE(find("Delete 1 Image?"), nullptr);
    save_screen("gallery_delete_dialog_en.png");
    tap(gallery.btn_yes);
    EXPECT_EQ(del_mask_bg, nullptr);
    EXPECT_FALSE(std::filesystem::exists(root_ + PHOTO_DIR + name(0)));
    EXPECT_EQ(pictures().size(), 6u);
    EXPECT_EQ(counter(), "1/1");
    EXPECT_EQ(thumbnails(), 6);
    // Selection mode stays on over the new page, nothing selected.
    EXPECT_EQ(edit_cancal_flag, 1);
    EXPECT_FALSE(visible(tools.label_delet));
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(visible(white_border[i]));
        EXPECT_FALSE(visible(select_img[i]));
        EXPECT_EQ(celect_flag[i], 0);
    }
    tap(tools.label_edit);
    EXPECT_STREQ(lv_label_get_text(tools.label_edit), "Edit");
    EXPECT_TRUE(visible(gallery.btn_right));
    EXPECT_FALSE(visible(white_border[0]));
}

TEST_F(Gallery, SelectionTogglesAndCancelKeepsTheFiles)
{
    add_pictures(5);
    open_gallery(LANGUAGE_CHINESE);
    tap(tools.label_edit);
    EXPECT_EQ(edit_cancal_flag, 1);
    // Only places that hold a picture take part.
    EXPECT_TRUE(visible(white_border[4]));
    EXPECT_FALSE(visible(white_border[5]));
    tap(white_border[1]);
    tap(white_border[3]);
    tap(white_border[2]);
    tap(white_border[2]);  // a second tap takes the tick away
    EXPECT_EQ(celect_flag[1] + celect_flag[2] + celect_flag[3], 2);
    EXPECT_FALSE(visible(select_img[2]));
    EXPECT_TRUE(visible(not_selected_img[2]));
    tap(tools.label_delet);
    EXPECT_NE(find("确认删除2张图片？"), nullptr);
    save_screen("gallery_delete_dialog_cn.png");
    tap(gallery.btn_no);
    EXPECT_EQ(del_mask_bg, nullptr);
    EXPECT_EQ(pictures().size(), 5u);
    tap(white_border[1]);
    tap(white_border[3]);
    EXPECT_FALSE(visible(tools.label_delet));  // nothing selected any more
    // Thumbnails under the frames do not open while selecting.
    tap(tools.label_edit);
    tap(img[0]);
    EXPECT_NE(bg_img, nullptr);
}

TEST_F(Gallery, SwipesMoveBetweenPicturesAcrossPages)
{
    add_pictures(7);  // page 1: 6..1, page 2: 0
    open_gallery();
    tap(img[4]);
    ASSERT_NE(bg_img, nullptr);
    EXPECT_EQ(shown_picture(), source(2));
    EXPECT_EQ(delete_mode_flag, 1);
    struct {
        lv_coord_t from, to;
        int picture;
    } const steps[] = {
        {260, 60, 1},   // left: next, older
        {260, 60, 0},   // over to page 2
        {260, 60, 0},   // the last picture stays
        {60, 260, 1},   // right: back to the last place of page 1
        {60, 260, 2},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(testing::Message() << s.from << "->" << s.to);
        swipe(s.from, s.to);
        EXPECT_EQ(shown_picture(), source(s.picture));
        EXPECT_TRUE(visible(tools.status_win));  // a swipe does not toggle the bar
    }
    // A tap hides the bar and the next one shows it.
    tap(bg_img);
    EXPECT_FALSE(visible(tools.status_win));
    tap(bg_img);
    EXPECT_TRUE(visible(tools.status_win));
    // Back to the grid of the page of the shown picture.
    swipe(260, 60);
    swipe(260, 60);
    tap(tools.btn_return_boost);
    EXPECT_EQ(bg_img, nullptr);
    EXPECT_EQ(counter(), "2/2");
    EXPECT_EQ(thumbnails(), 1);
    EXPECT_EQ(delete_mode_flag, 0);
}

TEST_F(Gallery, SwipeRightOnTheNewestPictureStays)
{
    add_pictures(3);
    open_gallery();
    tap(img[0]);
    swipe(60, 260);
    EXPECT_EQ(shown_picture(), source(2));
    EXPECT_EQ(preview_index, 0);
    EXPECT_EQ(picture_current_index, 1);
}

TEST_F(Gallery, DeletingTheShownPictureGoesBackToPageOne)
{
    add_pictures(8);
    open_gallery();
    tap(gallery.btn_right);
    tap(img[1]);  // picture 0, the oldest
    ASSERT_EQ(shown_picture(), source(0));
    save_screen("gallery_full_screen_en.png");
    tap(tools.label_delet);
    EXPECT_NE(find("Delete Image?"), nullptr);
    tap(gallery.btn_yes);
    EXPECT_EQ(bg_img, nullptr);
    EXPECT_FALSE(std::filesystem::exists(root_ + PHOTO_DIR + name(0)));
    EXPECT_EQ(counter(), "1/2");
    EXPECT_EQ(thumbnails(), 6);
    EXPECT_EQ(delete_mode_flag, 0);
}

// Names of any length from a computer: the picture chosen is the one that
// goes, from the grid or full screen, and nothing else on the card; its
// thumbnail and its details come from its own file. Two names where one starts
// with the whole other one, as a copy made by a computer does.
TEST_F(Gallery, DeletesExactlyTheChosenPictureWhateverTheNames)
{
    const std::string a42(42, 'A');
    const std::string b200(200, 'B');
    struct Case {
        const char *name;
        std::vector<std::string> files;  // newest first, as the page lists them
        int place;
        bool full_screen;
    } const cases[] = {
        {"copy listed first, from the grid", {a42 + ".jpg_copy.jpg", a42 + ".jpg"}, 0, false},
        {"copy listed first, full screen", {a42 + ".jpg_copy.jpg", a42 + ".jpg"}, 0, true},
        {"the original, from the grid", {a42 + ".jpg_copy.jpg", a42 + ".jpg"}, 1, false},
        {"the original, full screen", {a42 + ".jpg_copy.jpg", a42 + ".jpg"}, 1, true},
        {"200 characters beside a shorter prefix", {b200 + ".jpg", b200.substr(0, 60) + ".jpg", "1.jpg"}, 0, false},
        {"200 characters, full screen", {b200 + ".jpg", b200.substr(0, 60) + ".jpg", "1.jpg"}, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(root_ + "/mnt/SDCARD");
        std::filesystem::create_directories(root_ + "/mnt/SDCARD");
        for (size_t i = 0; i < c.files.size(); ++i) {
            JPG_IMAGE_DATA t = sample_trailer();
            t.distance = 100 + 50 * static_cast<int>(i);  // tells the files' details apart
            add_file(c.files[i], static_cast<int>(i), t);
        }
        restart_gui();
        open_gallery();
        const std::string chosen = c.files[static_cast<size_t>(c.place)];
        ASSERT_NE(img[c.place], nullptr);
        EXPECT_EQ(static_cast<const char *>(lv_img_get_src(img[c.place])), std::string("A:") + PHOTO_DIR + chosen);
        EXPECT_STREQ(lv_label_get_text(label_num[c.place]), chosen.c_str());
        if (c.full_screen) {
            tap(img[c.place]);
            ASSERT_NE(bg_img, nullptr);
            EXPECT_EQ(shown_picture(), std::string("A:") + PHOTO_DIR + chosen);
            tap(tools.label_details);
            char distance[16];
            std::snprintf(distance, sizeof distance, "%.1fm", (100 + 50 * c.place) / 100.0);
            EXPECT_NE(gui_backend_find_label(tools.img_message, distance), nullptr) << distance;
            tap(tools.btn_return_message);
        } else {
            tap(tools.label_edit);
            tap(white_border[c.place]);
        }
        tap(tools.label_delet);
        tap(gallery.btn_yes);
        std::vector<std::string> left = c.files;
        left.erase(left.begin() + c.place);
        std::sort(left.begin(), left.end());
        std::vector<std::string> on_card = pictures();
        std::sort(on_card.begin(), on_card.end());
        EXPECT_EQ(on_card, left);
    }
}

// The card taken out in each mode of the page leaves the grid's top bar over
// the notice, with nothing of the pictures reachable; put back, one panel of
// thumbnails returns.
TEST_F(Gallery, CardRemovedInEveryMode)
{
    struct Mode {
        const char *name;
        void (*enter)(Gallery &);
    } const modes[] = {
        {"grid", [](Gallery &) {}},
        {"selecting", [](Gallery &) { tap(tools.label_edit); tap(white_border[0]); }},
        {"delete dialog",
         [](Gallery &) {
             tap(tools.label_edit);
             tap(white_border[0]);
             tap(tools.label_delet);
         }},
        {"full screen", [](Gallery &) { tap(img[2]); }},
        {"full-screen details",
         [](Gallery &) {
             tap(img[2]);
             tap(tools.label_details);
         }},
        {"full-screen delete dialog",
         [](Gallery &) {
             tap(img[2]);
             tap(tools.label_delet);
         }},
    };
    add_pictures(7);
    for (const Mode &m : modes) {
        SCOPED_TRACE(m.name);
        restart_gui();
        open_gallery();
        const uint32_t children = lv_obj_get_child_cnt(gallery.main_page);
        m.enter(*this);
        take_card_out();
        EXPECT_NE(no_sdcard_win, nullptr);
        EXPECT_TRUE(visible(find("No SD card")));
        EXPECT_EQ(bg_img, nullptr);
        EXPECT_EQ(del_mask_bg, nullptr);
        EXPECT_EQ(tools.img_message, nullptr);
        EXPECT_EQ(gallery.img_list, nullptr);
        EXPECT_EQ(edit_cancal_flag, 0);
        EXPECT_EQ(delete_mode_flag, 0);
        EXPECT_NE(tools.btn_return_preview, nullptr);
        EXPECT_FALSE(visible(tools.label_edit));
        EXPECT_FALSE(visible(tools.label_delet));
        if (std::string(m.name) == "full screen")
            save_screen("gallery_no_card_en.png");
        put_card_in();
        EXPECT_EQ(no_sdcard_win, nullptr);
        EXPECT_EQ(thumbnails(), 6);
        EXPECT_TRUE(visible(tools.label_edit));
        EXPECT_TRUE(visible(gallery.btn_right));
        EXPECT_EQ(lv_obj_get_child_cnt(gallery.main_page), children);
        EXPECT_EQ(pictures().size(), 7u);  // nothing deleted on the way
        // The page works as before.
        tap(img[0]);
        EXPECT_EQ(shown_picture(), source(6));
    }
}

TEST_F(Gallery, CardPutBackTwiceKeepsOnePanel)
{
    add_pictures(2);
    open_gallery();
    const uint32_t children = lv_obj_get_child_cnt(gallery.main_page);
    for (int i = 0; i < 2; ++i) {
        take_card_out();
        put_card_in();
    }
    EXPECT_EQ(lv_obj_get_child_cnt(gallery.main_page), children);
    EXPECT_EQ(thumbnails(), 2);
}

TEST_F(Gallery, StartsWithoutCardAndReturnsToTheThermalView)
{
    add_pictures(2);
    runner.card = false;
    open_gallery(LANGUAGE_CHINESE);
    EXPECT_NE(find("请插入SD卡"), nullptr);
    EXPECT_FALSE(visible(tools.label_edit));
    put_card_in();
    EXPECT_EQ(thumbnails(), 2);
    save_screen("gallery_grid_cn.png");
    tap(img[0]);
    tap(tools.label_details);
    save_screen("gallery_details_cn.png");
    tap(tools.btn_return_message);
    tap(tools.btn_return_boost);
    EXPECT_EQ(shutter_open.load(), 1);
    tap(tools.btn_return_preview);
    EXPECT_EQ(interface_flags.current_page_flag, HOME_PAGE);
    EXPECT_EQ(lv_scr_act(), home.main_page);
    EXPECT_EQ(shutter_open.load(), 0);
    EXPECT_EQ(check_sd_timer, nullptr);
    EXPECT_EQ(all_pic_path, nullptr);
    // A second visit builds the page again.
    press(KEY_CODE_GALLERY);
    ASSERT_EQ(lv_scr_act(), gallery.main_page);
    EXPECT_EQ(thumbnails(), 2);
    EXPECT_EQ(counter(), "1/1");
}

}  // namespace
