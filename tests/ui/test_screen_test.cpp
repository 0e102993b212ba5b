// The bring-up screen on the headless display with pictures handed over as
// the frame thread does: the picture appears after the start delay with red
// and blue in the display's order, and the button steps through the palettes.
#include "test_screen.h"
#include "ui_fixture.h"

namespace {

using TestScreen = UiTest;

TEST_F(TestScreen, ShowsThePictureAfterTheStartDelay)
{
    fill_picture(10, 20, 30);
    frame_test();
    gui_backend_run(TEST_SCREEN_START_MS - 100);
    ASSERT_NE(img_dsc_test, nullptr);
    EXPECT_EQ(img_dsc_test->data, nullptr);  // nothing shown before the start

    testing::internal::CaptureStdout();
    gui_backend_run(200);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(img_dsc_test->data, corrected_ir_img_data_test);
    EXPECT_EQ(img_dsc_test->header.w, 320u);
    EXPECT_EQ(img_dsc_test->header.h, 240u);
    EXPECT_EQ(img_dsc_test->header.cf, LV_IMG_CF_TRUE_COLOR_ALPHA);
    EXPECT_NE(out.find("ir_img_data[0] = 10, ir_img_data[1] = 20, ir_img_data[2] = 30, ir_img_data[3] = 255"),
              std::string::npos);
    EXPECT_NE(out.find("corrected_ir_img_data[0] = 30, corrected_ir_img_data[1] = 20, "
                       "corrected_ir_img_data[2] = 10, corrected_ir_img_data[3] = 255"),
              std::string::npos);
    gui_backend_refresh();
    const lv_color_t px = gui_backend_pixel(100, 150);
    EXPECT_EQ(lv_color_to32(px), lv_color_to32(lv_color_make(10, 20, 30)));
    save_screen("test_screen.png");
}

TEST_F(TestScreen, ButtonStepsThroughSixPalettes)
{
    frame_test();
    lv_obj_t *label = gui_backend_find_label(lv_scr_act(), "test");
    ASSERT_NE(label, nullptr);
    const int expected[] = {1, 2, 3, 4, 5, 0, 1};  // White Hot (6) is never set
    for (int next : expected) {
        gui_backend_click_obj(lv_obj_get_parent(label));
        EXPECT_EQ(test_int, next);
    }
}

}  // namespace
