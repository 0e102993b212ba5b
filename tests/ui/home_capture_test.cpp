// Captures on the thermal view: the picture saved is the one the view shows,
// its trailer carries the readout the view's overlays show, and a capture
// while the view shows no picture yet is refused with the failed-capture
// notice.
#include <cmath>
#include <cstdlib>
#include <cstdio>

#include "jpeg.h"
#include "photo_album.h"
#include "support/jpeg_decode.h"
#include "support/text_file.h"
#include "ui_fixture.h"

namespace {

// A uniform matrix at `base` with one colder cell, as the newest in the ring.
void put_matrix(float base, float coldest)
{
    FrameBuffer *slot = Camera_Get_Free_Buffer();
    for (int i = 0; i < RING_MATRIX_FLOATS; ++i)
        slot->tempdata[i] = base;
    slot->tempdata[45 * 120 + 30] = coldest;
    Camera_Commit_Buffer(slot);
}

using HomeCapture = UiTest;

// The view refreshes its overlays once a second; a capture between two
// refreshes, with a newer matrix in the ring, saves the values it shows.
TEST_F(HomeCapture, TrailerHoldsTheValuesThePictureShows)
{
    config_get()->system.language = LANGUAGE_ENGLISH;
    put_matrix(25.0f, 20.0f);
    boot();
    gui_backend_run(1000);
    ASSERT_STREQ(lv_label_get_text(top_toolbar.left_F), "20.0℃");
    put_matrix(25.0f, 21.4f);
    press(KEY_CODE_CAPTURE);
    ASSERT_NE(find("Image Saved"), nullptr);
    const std::vector<std::string> files = pictures();
    ASSERT_EQ(files.size(), 1u);
    const JPG_IMAGE_DATA t = read_jpeg_date((std::string(PHOTO_DIR) + files[0]).c_str());
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.1f℃", t.min_temp);
    EXPECT_STREQ(lv_label_get_text(top_toolbar.left_F), shown);
    EXPECT_STREQ(lv_label_get_text(home.label_min_temp), shown);
    EXPECT_FLOAT_EQ(t.min_temp, 21.4f);
    EXPECT_FLOAT_EQ(t.max_temp, 25.0f);
}

class HomeCaptureWithoutFrames : public UiTest {
protected:
    bool pump_pictures() const override { return false; }
};

// Before the first frame reached the view its screen is the empty page: such a
// capture is refused, and the first capture after a picture came saves it.
TEST_F(HomeCaptureWithoutFrames, CaptureWaitsForAShownPicture)
{
    config_get()->system.language = LANGUAGE_ENGLISH;
    put_matrix(25.0f, 20.0f);
    boot();
    ASSERT_EQ(lv_scr_act(), home.main_page);
    press(KEY_CODE_CAPTURE);
    EXPECT_TRUE(pictures().empty());
    EXPECT_NE(find("No SD card"), nullptr);
    EXPECT_EQ(find("Image Saved"), nullptr);

    publish(200, 30, 40);
    press(KEY_CODE_CAPTURE);
    ASSERT_NE(find("Image Saved"), nullptr);
    const std::vector<std::string> files = pictures();
    ASSERT_EQ(files.size(), 1u);
    const Decoded d = decode(read_text(root_ + "/mnt/SDCARD/" + files[0]));
    ASSERT_EQ(d.width, 320);
    // A part of the screen no overlay covers shows the picture.
    EXPECT_NEAR(d.at(200, 180, 0), 200, 8);
    EXPECT_NEAR(d.at(200, 180, 1), 30, 8);
    EXPECT_NEAR(d.at(200, 180, 2), 40, 8);
}

// A second capture while the first one's notice is still up: the notice is
// not part of the picture, whose middle is the thermal view as in the first.
TEST_F(HomeCaptureWithoutFrames, NoticeOfTheLastCaptureIsNotInTheNextPicture)
{
    config_get()->system.language = LANGUAGE_ENGLISH;
    put_matrix(25.0f, 20.0f);
    boot();
    publish(200, 30, 40);
    press(KEY_CODE_CAPTURE);
    lv_obj_t *notice = find("Image Saved");
    ASSERT_NE(notice, nullptr);
    press(KEY_CODE_CAPTURE);
    ASSERT_TRUE(visible(find("Image Saved")));
    const std::vector<std::string> files = pictures();
    ASSERT_EQ(files.size(), 2u);
    const Decoded first = decode(read_text(root_ + "/mnt/SDCARD/" + files[0]));
    const Decoded second = decode(read_text(root_ + "/mnt/SDCARD/" + files[1]));
    ASSERT_EQ(first.width, 320);
    ASSERT_EQ(second.width, 320);
    // The notice's place, 106 x 28 in the middle of the screen, and around it.
    int differing = 0;
    for (int yy = 100; yy < 140; ++yy)
        for (int xx = 100; xx < 220; ++xx)
            for (int c = 0; c < 3; ++c)
                differing += std::abs(first.at(xx, yy, c) - second.at(xx, yy, c)) > 2;
    EXPECT_EQ(differing, 0);
}

}  // namespace
