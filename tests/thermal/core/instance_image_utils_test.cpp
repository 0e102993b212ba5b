// The instance's image utilities through the exported interface: the scalers,
// the grey-image conversion against the instance's picture geometry, and the
// pot cover.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "instance_fixture.h"

namespace {

using InstanceImageUtils = InstanceFixture;

TEST_F(InstanceImageUtils, ScalersAnswerThroughTheInterface)
{
    std::vector<short> y16(120 * 90, 100), big(240 * 180);
    std::vector<unsigned char> y8(8 * 8, 100), out(64 * 64);
    const struct {
        const char *what;
        ITA_RESULT result, expected;
    } cases[] = {
        {"zoom doubled", ITA_ZoomY16(handle, y16.data(), 120, 90, big.data(), 240, 180), ITA_OK},
        {"zoom width 122", ITA_ZoomY16(handle, y16.data(), 120, 90, big.data(), 122, 91), ITA_ILLEGAL_PAPAM_ERR},
        {"zoom factor above 20", ITA_ZoomY16(handle, y16.data(), 10, 9, big.data(), 204, 183), ITA_ARG_OUT_OF_RANGE},
        {"bicubic doubled", ITA_SrBicubic(handle, out.data(), y8.data(), 8, 8, 2, ITA_DATA_Y8), ITA_OK},
        {"bicubic factor 0", ITA_SrBicubic(handle, out.data(), y8.data(), 8, 8, 0, ITA_DATA_Y8), ITA_ARG_OUT_OF_RANGE},
        {"bicubic factor 9", ITA_SrBicubic(handle, out.data(), y8.data(), 4, 4, 9, ITA_DATA_Y8), ITA_ARG_OUT_OF_RANGE},
        {"bicubic 3 columns", ITA_SrBicubic(handle, out.data(), y8.data(), 3, 8, 2, ITA_DATA_Y8),
         ITA_ILLEGAL_PAPAM_ERR},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.what;
    }
    EXPECT_EQ(big[100 * 240 + 100], 100);
    EXPECT_EQ(out[4 * 16 + 4], 100);
}

TEST_F(InstanceImageUtils, ConvertY8NeedsThePictureOfTheInstance)
{
    // Built at scale 1 in RGB: 120 x 90, 32,400 bytes.
    std::vector<unsigned char> y8(120 * 90, 200);
    std::unique_ptr<unsigned char[]> dst(new unsigned char[120 * 90 * 3]);
    const struct {
        const char *what;
        int dstW, dstH, dstLen, mode;
        ITA_RESULT expected;
    } cases[] = {
        {"the picture", 120, 90, 32400, ITA_Y8_FULL_RANGE, ITA_OK},
        {"TV range", 120, 90, 32400, ITA_Y8_LIMITED_RANGE, ITA_OK},
        {"turned size", 90, 120, 32400, ITA_Y8_FULL_RANGE, ITA_ARG_OUT_OF_RANGE},
        {"short length", 120, 90, 32399, ITA_Y8_FULL_RANGE, ITA_ARG_OUT_OF_RANGE},
        {"mode 2", 120, 90, 32400, 2, ITA_ARG_OUT_OF_RANGE},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ITA_ConvertY8(handle, y8.data(), 120, 90, dst.get(), c.dstW, c.dstH, c.dstLen, (ITAY8DataMode)c.mode),
                  c.expected)
            << c.what;
    }
    ASSERT_EQ(ITA_ConvertY8(handle, y8.data(), 120, 90, dst.get(), 120, 90, 32400, ITA_Y8_FULL_RANGE), ITA_OK);
    EXPECT_EQ(dst[0], 200);
}

TEST_F(InstanceImageUtils, PotCoverReachesTheImageProcessor)
{
    int on = 1, value = 0;
    EXPECT_EQ(ITA_PotCoverRestrain(handle, ITA_POTCOVER_SET_SWITCH, &on), ITA_OK);
    EXPECT_EQ(ITA_PotCoverRestrain(handle, ITA_POTCOVER_GET_SWITCH, &value), ITA_OK);
    EXPECT_EQ(value, 1);
    std::vector<short> model(120 * 90, 3);
    ITA_POT_COVER_MODEL m{120, 90, model.data()}, wrong{90, 120, model.data()};
    EXPECT_EQ(ITA_PotCoverRestrain(handle, ITA_POTCOVER_SET_MODEL, &m), ITA_OK);
    EXPECT_EQ(ITA_PotCoverRestrain(handle, ITA_POTCOVER_GET_MODEL, &wrong), ITA_ERROR);
}

}  // namespace
