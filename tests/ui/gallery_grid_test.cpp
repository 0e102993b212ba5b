// The pages of thumbnails with pictures from elsewhere on the card: pictures
// of any size and names of any length stay in their places on the screen.
#include "gallery_fixture.h"

namespace {

class GalleryGrid : public Gallery {
protected:
    // A picture of one colour that nothing else on the grid shows.
    static std::vector<uint8_t> magenta(int w, int h)
    {
        std::vector<uint8_t> bgra(static_cast<size_t>(w) * h * 4, 255);
        for (size_t i = 1; i < bgra.size(); i += 4)
            bgra[i] = 0;
        return bgra;
    }
    static bool is_magenta(lv_color_t c) { return c.ch.red > 200 && c.ch.green < 60 && c.ch.blue > 200; }
    static bool is_text(lv_color_t c) { return c.ch.red > 150 && c.ch.green > 150 && c.ch.blue > 150; }
    static lv_area_t coords(lv_obj_t *obj)
    {
        lv_obj_update_layout(obj);
        lv_area_t a;
        lv_obj_get_coords(obj, &a);
        return a;
    }
    static bool inside(const lv_area_t &a, const lv_area_t &box)
    {
        return a.x1 >= box.x1 && a.y1 >= box.y1 && a.x2 <= box.x2 && a.y2 <= box.y2;
    }
    // Where place `i` lies on the screen: its share of the panel, from its own
    // position to the next place's, as the thumbnail of one of the device's
    // pictures takes it.
    static lv_area_t cell(int i)
    {
        static const lv_point_t pos[GALLERY_PLACES] = {{-11, -11}, {94, -11}, {199, -11},
                                                        {-11, 76},  {94, 76},  {199, 76}};
        lv_area_t content;
        lv_obj_get_content_coords(gallery.img_list, &content);
        const lv_coord_t x = content.x1 + pos[i].x, y = content.y1 + pos[i].y;
        return {x, y, x + 104, y + 86};
    }
};

// A picture of any size gets a thumbnail inside its place, scaled to fill it
// and centred; the device's own pictures keep theirs exactly.
TEST_F(GalleryGrid, ThumbnailOfAnyPictureStaysInItsPlace)
{
    struct {
        const char *name;
        int w, h;
    } const cases[] = {
        {"the device's own size", 320, 240},
        {"2047 pixels wide", 2047, 1152},
        {"2047 pixels square", 2047, 2047},
        {"2047 pixels tall", 480, 2047},
        {"smaller than the place", 40, 30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(root_ + "/mnt/SDCARD");
        std::filesystem::create_directories(root_ + "/mnt/SDCARD");
        // The picture at place 1, between two of the device's, one below it.
        for (int k : {0, 1, 2, 3, 5})
            add_picture(k);
        add_pixels(name(4), magenta(c.w, c.h), c.w, c.h);
        restart_gui();
        open_gallery();
        ASSERT_EQ(thumbnails(), 6);
        const lv_area_t place = cell(1);
        const lv_area_t t = coords(img[1]);
        EXPECT_TRUE(inside(t, place)) << t.x1 << "," << t.y1 << " " << t.x2 << "," << t.y2;
        if (c.w == 320) {
            EXPECT_EQ(t.x1, place.x1);
            EXPECT_EQ(t.y1, place.y1);
            EXPECT_EQ(lv_area_get_width(&t), 102);
            EXPECT_EQ(lv_area_get_height(&t), 78);
        }
        // What is drawn: the picture's colour only inside its own thumbnail,
        // filling the place's width or height, centred.
        gui_backend_refresh();
        lv_area_t lit = {LV_COORD_MAX, LV_COORD_MAX, LV_COORD_MIN, LV_COORD_MIN};
        for (lv_coord_t y = 0; y < 240; ++y)
            for (lv_coord_t x = 0; x < 320; ++x) {
                if (!is_magenta(gui_backend_pixel(x, y)))
                    continue;
                lit = {std::min(lit.x1, x), std::min(lit.y1, y), std::max(lit.x2, x), std::max(lit.y2, y)};
            }
        ASSERT_LE(lit.x1, lit.x2) << "nothing drawn";
        EXPECT_TRUE(inside(lit, t)) << lit.x1 << "," << lit.y1 << " " << lit.x2 << "," << lit.y2;
        EXPECT_TRUE(lv_area_get_width(&lit) >= 94 || lv_area_get_height(&lit) >= 70)
            << lv_area_get_width(&lit) << "x" << lv_area_get_height(&lit);
        EXPECT_NEAR((lit.x1 + lit.x2) / 2, place.x1 + 51, 2);
        EXPECT_NEAR((lit.y1 + lit.y2) / 2, place.y1 + 39, 2);
        if (c.w == 2047 && c.h == 1152)
            save_screen("gallery_grid_big_picture_en.png");
    }
}

// A name of any length from a computer is cut at its label's end and does not
// run into the next one; the device's own names are shown whole. The newest
// picture, with a long name, is also a large one.
TEST_F(GalleryGrid, LongNamesStayInTheirLabels)
{
    const std::string long_latin = std::string(120, 'N') + ".jpg";
    std::string long_chinese;
    for (int i = 0; i < 15; ++i)  // 180 bytes: the partial name of a capture must fit too
        long_chinese += "热像图片";
    long_chinese += ".jpg";
    // Newest first: the long names on the first row, the device's below.
    const std::string files[] = {"260307090503.jpg", "260307090503_1.jpg", "260307090504.jpg",
                                 "x" + long_chinese, "y" + long_latin};
    for (size_t k = 0; k < 5; ++k)
        add_file(files[k], static_cast<int>(k));
    add_pixels("z" + long_latin, magenta(2047, 1152), 2047, 1152);
    for (SYSTEMLANGUAGE lang : {LANGUAGE_CHINESE, LANGUAGE_ENGLISH}) {
        SCOPED_TRACE(lang);
        restart_gui();
        open_gallery(lang);
        ASSERT_EQ(thumbnails(), 6);
        save_screen(lang == LANGUAGE_CHINESE ? "gallery_grid_long_names_cn.png" : "gallery_grid_long_names_en.png");
        const lv_coord_t line = coords(label_num[3]).y2 - coords(label_num[3]).y1;
        gui_backend_refresh();
        for (int i = 0; i < GALLERY_PLACES; ++i) {
            SCOPED_TRACE(lv_label_get_text(label_num[i]));
            const lv_area_t l = coords(label_num[i]);
            EXPECT_EQ(l.y2 - l.y1, line);  // one line
            if (i % 3 == 2)
                continue;
            const lv_area_t next = coords(label_num[i + 1]);
            EXPECT_LT(l.x2, next.x1);
            // Nothing of the text in the gap before the next name.
            for (lv_coord_t x = l.x2 + 1; x < next.x1; ++x)
                for (lv_coord_t y = l.y1; y <= l.y2; ++y)
                    EXPECT_FALSE(is_text(gui_backend_pixel(x, y))) << x << "," << y;
        }
        // The label keeps the whole name.
        EXPECT_EQ(lv_label_get_text(label_num[0]), "z" + long_latin);
        for (int i : {3, 4, 5}) {
            const char *text = lv_label_get_text(label_num[i]);
            lv_point_t size;
            lv_txt_get_size(&size, text, font_info_10.font, 0, 0, LV_COORD_MAX, 0);
            EXPECT_LE(size.x, lv_obj_get_width(label_num[i])) << text;
        }
    }
}

}  // namespace
