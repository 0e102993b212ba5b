// The full-screen picture's details: the measurement trailer in the units of
// the settings, a value the thermal view showed as out of range shown so
// again, and a picture without a proper trailer.
#include <cmath>
#include <limits>

#include "gallery_fixture.h"

namespace {

TEST_F(Gallery, DetailsInTheUnitsOfTheSettings)
{
    struct {
        TemperatureUnit unit;
        DistanceUnit distance;
        const char *dist, *centre, *max, *min;
    } const cases[] = {
        {TEMP_CELSIUS, DISTANCE_METER, "1.5m", "36.5℃", "80.0℃", "22.0℃"},
        {TEMP_FAHRENHEIT, DISTANCE_FEET, "59.1In", "97.7℉", "176.0℉", "71.6℉"},
    };
    add_pictures(1);
    open_gallery();
    tap(img[0]);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dist);
        config_get()->temperature.unit = c.unit;
        config_get()->system.distance_unit = c.distance;
        tap(tools.label_details);
        ASSERT_NE(tools.img_message, nullptr);
        for (const char *text : {"2026/12/13", "9:5", "0.95", c.dist, c.centre, c.max, c.min, "320*240px"})
            EXPECT_NE(gui_backend_find_label(tools.img_message, text), nullptr) << text;
        EXPECT_NE(gui_backend_find_label(tools.img_message, "Center Temp:"), nullptr);
        if (c.unit == TEMP_FAHRENHEIT)
            save_screen("gallery_details_en.png");
        tap(tools.btn_return_message);
        EXPECT_EQ(tools.img_message, nullptr);
        EXPECT_NE(bg_img, nullptr);  // the picture is shown again
    }
}

TEST_F(Gallery, DetailsOfAPictureWithoutAProperTrailerShowNoMeasurement)
{
    const std::string device = add_picture(0);
    // The two bytes before the trailer are no longer the end-of-image marker.
    {
        std::fstream f(root_ + device, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-(JPG_TRAILER_SIZE + JPG_EOI_SIZE), std::ios::end);
        f.write("\x12\x34", 2);
    }
    open_gallery(LANGUAGE_CHINESE);
    tap(img[0]);
    testing::internal::CaptureStderr();
    tap(tools.label_details);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(tools.img_message, nullptr);
    EXPECT_EQ(gui_backend_find_text(tools.img_message, "36.5"), nullptr);
    EXPECT_EQ(gui_backend_find_text(tools.img_message, "0.00"), nullptr);
    EXPECT_NE(gui_backend_find_label(tools.img_message, "--"), nullptr);
    EXPECT_NE(gui_backend_find_label(tools.img_message, "320*240px"), nullptr);
}

// The resolution row gives each picture's own size as its decoder reads it:
// a picture from elsewhere on the card may have any. One whose size cannot be
// read (its picture data damaged, its trailer whole) claims none, and still
// shows its measurement.
TEST_F(Gallery, DetailsGiveThePicturesOwnSize)
{
    struct {
        int w, h;
        const char *text;
    } const cases[] = {
        {0, 0, "--"},  // no picture to be read; the oldest
        {320, 240, "320*240px"},  // the device's own
        {2047, 1152, "2047*1152px"},
        {40, 30, "40*30px"},
    };
    const int n = static_cast<int>(sizeof cases / sizeof cases[0]);
    for (int k = 0; k < n; ++k) {
        const int w = cases[k].w ? cases[k].w : 320, h = cases[k].h ? cases[k].h : 240;
        const std::string device = add_pixels(name(k), std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 90), w, h);
        if (cases[k].w == 0) {
            // Everything before the end-of-image marker overwritten.
            const auto bytes = std::filesystem::file_size(root_ + device);
            std::fstream f(root_ + device, std::ios::in | std::ios::out | std::ios::binary);
            f.write(std::string(bytes - JPG_TRAILER_SIZE - JPG_EOI_SIZE, '\x5A').data(),
                    static_cast<std::streamsize>(bytes - JPG_TRAILER_SIZE - JPG_EOI_SIZE));
        }
    }
    for (SYSTEMLANGUAGE lang : {LANGUAGE_ENGLISH, LANGUAGE_CHINESE}) {
        SCOPED_TRACE(lang);
        restart_gui();
        open_gallery(lang);
        // Newest first, swiping on to older ones: the damaged picture comes
        // last, as neither its thumbnail nor its full-screen picture takes
        // room to tap or swipe.
        tap(img[0]);
        for (int k = n - 1; k >= 0; --k) {
            SCOPED_TRACE(cases[k].text);
            ASSERT_EQ(shown_picture(), source(k));
            testing::internal::CaptureStderr();
            tap(tools.label_details);
            testing::internal::GetCapturedStderr();
            ASSERT_NE(tools.img_message, nullptr);
            EXPECT_NE(gui_backend_find_label(tools.img_message, cases[k].text), nullptr);
            if (cases[k].w != 320) {
                EXPECT_EQ(gui_backend_find_label(tools.img_message, "320*240px"), nullptr);
            }
            EXPECT_NE(gui_backend_find_label(tools.img_message, "36.5℃"), nullptr);
            if (cases[k].w == 2047)
                save_screen(lang == LANGUAGE_ENGLISH ? "gallery_details_big_en.png" : "gallery_details_big_cn.png");
            if (cases[k].w == 320)
                save_screen(lang == LANGUAGE_ENGLISH ? "gallery_details_device_en.png"
                                                     : "gallery_details_device_cn.png");
            tap(tools.btn_return_message);
            if (k > 0)
                swipe(300, 60);
        }
    }
}

// A capture stores what the thermal view shows: a value the view reads as out
// of range, which the readout's float still holds as the range's saturated or
// clipped value, reaches the details as out of range too. Every picture is
// captured from a readout of its own matrix, then viewed through the gallery.
TEST_F(Gallery, ValuesShownOutOfRangeStayOutOfRangeInTheDetails)
{
    constexpr float kOver = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char *name;
        TemperatureRange setting;
        int measured;  // the range the matrix was measured in; 0 for no matrix
        TemperatureUnit unit;
        float centre, max, min;                      // the matrix, degrees C
        float stored_centre, stored_max, stored_min;  // the trailer; kOver for "not a number"
        const char *centre_text, *max_text, *min_text;  // the view's readout and the details
    } const cases[] = {
        // First, while the ring is empty.
        {"no matrix in the ring", TEMP_RANGE_NEG20_150, 0, TEMP_CELSIUS, 0, 0, 0, 0.0f, 0.0f, 0.0f, "", "", ""},
        {"automatic, a 300 C disc before the switch to the high range", TEMP_RANGE_ATUO, ITA_INDUSTRY_LOW,
         TEMP_CELSIUS, 204.1f, 204.1f, 25.0f, kOver, kOver, 25.0f, "OVER", "OVER", "25.0℃"},
        {"high range, the room below it", TEMP_RANGE_100_400, ITA_INDUSTRY_HIGH, TEMP_CELSIUS, 300.0f, 300.0f,
         20.9f, 300.0f, 300.0f, kOver, "300.0℃", "300.0℃", "OVER"},
        {"low range at its limits", TEMP_RANGE_NEG20_150, ITA_INDUSTRY_LOW, TEMP_FAHRENHEIT, 36.5f, 150.0f, -20.0f,
         36.5f, 150.0f, -20.0f, "97.7℉", "302.0℉", "-4.0℉"},
        {"low range, just above it", TEMP_RANGE_NEG20_150, ITA_INDUSTRY_LOW, TEMP_FAHRENHEIT, 25.0f, 150.1f, 25.0f,
         25.0f, kOver, 25.0f, "77.0℉", "OVER", "77.0℉"},
    };
    const int n = static_cast<int>(sizeof cases / sizeof cases[0]);
    const int kAutomatic = 1;
    for (int k = 0; k < n; ++k) {
        const Case &c = cases[k];
        SCOPED_TRACE(c.name);
        config_get()->temperature.temp_range = c.setting;
        config_get()->temperature.unit = c.unit;
        if (c.measured) {
            FrameBuffer *slot = Camera_Get_Free_Buffer();
            for (int i = 0; i < RING_MATRIX_FLOATS; ++i)
                slot->tempdata[i] = c.min;
            slot->tempdata[45 * 120 + 60] = c.max;
            slot->range = c.measured;
            Camera_Commit_Buffer(slot);
        }
        ir_center_temp = c.centre;
        testing::internal::CaptureStdout();
        const s_temp_info shown = GetTemperature(false, false, Point{0, 0}, Point{0, 0}, Point{0, 0});
        const std::string file = std::string(PHOTO_DIR) + name(k);
        const int rc = save_jpeg_reading(file.c_str(), drawing(k).data(), 320, 240, 90, &shown);
        const JPG_IMAGE_DATA stored = read_jpeg_date(file.c_str());
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(rc, 0);
        EXPECT_STREQ(shown.center_temp_value, c.centre_text);
        EXPECT_STREQ(shown.max_temp_value, c.max_text);
        EXPECT_STREQ(shown.min_temp_value, c.min_text);
        const float got[] = {stored.center_temp, stored.max_temp, stored.min_temp};
        const float want[] = {c.stored_centre, c.stored_max, c.stored_min};
        for (int f = 0; f < 3; ++f) {
            if (std::isnan(want[f]))
                EXPECT_TRUE(std::isnan(got[f])) << "field " << f << ": " << got[f];
            else
                EXPECT_FLOAT_EQ(got[f], want[f]) << "field " << f;
        }
    }
    config_get()->temperature.temp_range = TEMP_RANGE_NEG20_150;
    config_get()->temperature.unit = TEMP_CELSIUS;
    ir_center_temp = 0.0f;

    open_gallery();
    for (int k = 0; k < n; ++k) {
        const Case &c = cases[k];
        SCOPED_TRACE(c.name);
        config_get()->temperature.unit = c.unit;
        tap(img[n - 1 - k]);  // newest first
        ASSERT_EQ(shown_picture(), source(k));
        tap(tools.label_details);
        ASSERT_NE(tools.img_message, nullptr);
        // No readout at all was stored as zeros, as before.
        for (const char *text : {c.centre_text, c.max_text, c.min_text})
            EXPECT_NE(gui_backend_find_label(tools.img_message, *text ? text : "0.0℃"), nullptr) << text;
        EXPECT_EQ(gui_backend_find_text(tools.img_message, "nan"), nullptr);
        if (k == kAutomatic)
            save_screen("gallery_details_over_en.png");
        tap(tools.btn_return_message);
        tap(tools.btn_return_boost);
    }

    // The same picture in the other language.
    restart_gui();
    config_get()->temperature.unit = TEMP_CELSIUS;
    open_gallery(LANGUAGE_CHINESE);
    tap(img[n - 1 - kAutomatic]);
    tap(tools.label_details);
    ASSERT_NE(tools.img_message, nullptr);
    EXPECT_NE(gui_backend_find_label(tools.img_message, "OVER"), nullptr);
    save_screen("gallery_details_over_cn.png");
}

}  // namespace
