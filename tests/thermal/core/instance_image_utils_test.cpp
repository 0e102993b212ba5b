// The instance's image utilities through the exported interface: the scalers,
// the grey-image conversion against the instance's picture geometry, the
// colour image of a caller's palette, custom palettes, compression curve,
// isotherms, the pot cover and the exchange text.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "EncryptText.h"
#include "instance_fixture.h"

namespace {

using InstanceImageUtils = InstanceFixture;

TEST_F(InstanceImageUtils, ScalersAnswerThroughTheInterface)
{
    // Both inputs are flat at 100, so a correct interpolation has to give 100 back. The output
    // buffers also hold the sizes asked for in the refused rows: 204 x 183 is 37,332 of 43,200
    // values, and 4 x 4 enlarged 9 times is 1,296 of 4,096 bytes.
    std::vector<short> y16(120 * 90, 100), big(240 * 180);
    std::vector<unsigned char> y8(8 * 8, 100), out(64 * 64);
    // The calls run while the table is being initialised, in row order, so each result is already
    // fixed when the loop compares it. The row above factor 20 asks for 204 / 10 = 20.4 across and
    // 183 / 9 = 20.3 down.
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
    // Row 100, column 100 of the 240-wide result; the next check reads row 4, column 4 of the
    // 16-wide one. Both points lie away from the border.
    EXPECT_EQ(big[100 * 240 + 100], 100);
    EXPECT_EQ(out[4 * 16 + 4], 100);
}

TEST_F(InstanceImageUtils, ConvertY8NeedsThePictureOfTheInstance)
{
    // Built at scale 1 in RGB: 120 x 90, 32,400 bytes.
    std::vector<unsigned char> y8(120 * 90, 200);
    std::unique_ptr<unsigned char[]> dst(new unsigned char[120 * 90 * 3]);
    // The mode is kept as an int so that a row can hold 2 and cast it at the call. The turned size
    // also needs 90 x 120 x 3 = 32,400 bytes, so the length cannot give it away: width and height
    // have to be compared one by one.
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
    // Converted once more because the last accepted row of the table was the limited range one,
    // which may leave other levels in dst. In full range, grey 200 has to arrive unchanged.
    ASSERT_EQ(ITA_ConvertY8(handle, y8.data(), 120, 90, dst.get(), 120, 90, 32400, ITA_Y8_FULL_RANGE), ITA_OK);
    EXPECT_EQ(dst[0], 200);
}

TEST_F(InstanceImageUtils, PotCoverReachesTheImageProcessor)
{
    // The value read back starts at 0, so a 1 can only come from the getter.
    int on = 1, value = 0;
    EXPECT_EQ(ITA_PotCoverRestrain(handle, ITA_POTCOVER_SET_SWITCH, &on), ITA_OK);
    EXPECT_EQ(ITA_PotCoverRestrain(handle, ITA_POTCOVER_GET_SWITCH, &value), ITA_OK);
    EXPECT_EQ(value, 1);
    std::vector<short> model(120 * 90, 3);
    // Both models have 10,800 elements and differ only in width and height, so the refusal of the
    // second shows that the dimensions are compared and not just their product.
    ITA_POT_COVER_MODEL m{120, 90, model.data()}, wrong{90, 120, model.data()};
    EXPECT_EQ(ITA_PotCoverRestrain(handle, ITA_POTCOVER_SET_MODEL, &m), ITA_OK);
    EXPECT_EQ(ITA_PotCoverRestrain(handle, ITA_POTCOVER_GET_MODEL, &wrong), ITA_ERROR);
}

TEST_F(InstanceImageUtils, ColourImageTakesOnlyAWholePaletteAndAnExactOutput)
{
    std::vector<unsigned char> y8 = {0, 1, 255, 1, 0, 255};  // 3 x 2
    // 256 entries of 4 bytes. The first byte rises with the index, the second falls and the third
    // is constant, so a wrong index or a swapped channel shows up in the output.
    std::vector<unsigned char> palette(1024);
    for (int i = 0; i < 256; ++i) {
        palette[4 * i] = static_cast<unsigned char>(i);
        palette[4 * i + 1] = static_cast<unsigned char>(255 - i);
        palette[4 * i + 2] = 7;
        palette[4 * i + 3] = 99;  // the fourth byte is not part of the colour
    }
    // 3 x 2 pixels at 3 bytes each are 18 bytes; the 0xEE filling shows whether a refused call
    // wrote anything.
    std::vector<unsigned char> out(18, 0xEE);
    // Every row spoils the arguments of the good call at the end. Zero width comes with an output
    // length of 0, which matches 0 x 2 x 3, so the width itself has to be refused and not a length
    // mismatch.
    const struct {
        const char *what;
        unsigned char *y8, *palette, *out;
        int w, h, paletteLen, outLen;
        ITA_RESULT expected;
    } cases[] = {
        {"null image", nullptr, palette.data(), out.data(), 3, 2, 1024, 18, ITA_NULL_PTR_ERR},
        {"null palette", y8.data(), nullptr, out.data(), 3, 2, 1024, 18, ITA_NULL_PTR_ERR},
        {"null output", y8.data(), palette.data(), nullptr, 3, 2, 1024, 18, ITA_NULL_PTR_ERR},
        {"palette of 768 bytes", y8.data(), palette.data(), out.data(), 3, 2, 768, 18, ITA_ILLEGAL_PAPAM_ERR},
        {"palette of 1025 bytes", y8.data(), palette.data(), out.data(), 3, 2, 1025, 18, ITA_ILLEGAL_PAPAM_ERR},
        {"output one byte short", y8.data(), palette.data(), out.data(), 3, 2, 1024, 17, ITA_ILLEGAL_PAPAM_ERR},
        {"output one byte long", y8.data(), palette.data(), out.data(), 3, 2, 1024, 19, ITA_ILLEGAL_PAPAM_ERR},
        {"zero width", y8.data(), palette.data(), out.data(), 0, 2, 1024, 0, ITA_ILLEGAL_PAPAM_ERR},
        {"negative height", y8.data(), palette.data(), out.data(), 3, -2, 1024, 18, ITA_ILLEGAL_PAPAM_ERR},
        // 65536 x 65536 x 3 wraps to 0 in 32 bits.
        {"size beyond int", y8.data(), palette.data(), out.data(), 65536, 65536, 1024, 0, ITA_ILLEGAL_PAPAM_ERR},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ITA_GetColorImage(handle, c.y8, c.w, c.h, c.palette, c.paletteLen, c.out, c.outLen), c.expected)
            << c.what;
    }
    EXPECT_EQ(out, std::vector<unsigned char>(18, 0xEE)) << "refused calls write nothing";
    ASSERT_EQ(ITA_GetColorImage(handle, y8.data(), 3, 2, palette.data(), 1024, out.data(), 18), ITA_OK);
    // Grey 1 becomes 1, 254, 7 and grey 255 becomes 255, 0, 7. The second row follows the first
    // without padding, and the 99 of the palette appears nowhere.
    const std::vector<unsigned char> expected = {0, 255, 7, 1, 254, 7, 255, 0, 7, 1, 254, 7, 0, 255, 7, 255, 0, 7};
    EXPECT_EQ(out, expected);
}

TEST_F(InstanceImageUtils, PaletteCurveAndIsothermsReachTheImageProcessor)
{
    std::vector<unsigned char> colours(1024, 50);
    // Index 26 is the first one after the built-in palettes, which run from 0 to 25. The steps
    // below depend on their order: 26 is refused, operation 0 makes it selectable, and operation 2
    // takes it away again while it is the selected one.
    ITA_PALETTE_INFO info{26, colours.data(), 1024};
    int palette = 26;
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_PALETTE, &palette), ITA_ARG_OUT_OF_RANGE) << "26 built-in palettes";
    ASSERT_EQ(ITA_CustomPalette(handle, static_cast<ITAPaletteOPType>(0), &info), ITA_OK);
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_PALETTE, &palette), ITA_OK);
    EXPECT_EQ(ITA_CustomPalette(handle, static_cast<ITAPaletteOPType>(3), &info), ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(ITA_CustomPalette(handle, static_cast<ITAPaletteOPType>(2), &info), ITA_OK);
    // A built-in palette can still be selected after the removal, so the refusal of 26 that
    // follows concerns that index alone.
    int whiteHeat = ITA_WHITE_HEAT;
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_PALETTE, &whiteHeat), ITA_OK);
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_PALETTE, &palette), ITA_ARG_OUT_OF_RANGE);

    EXPECT_EQ(ITA_DimmingType(handle, ITA_DRT_MANUAL, nullptr), ITA_ILLEGAL_PAPAM_ERR);
    // Asking for the type already in use is answered with its own code, so this line has to come
    // before the change to another type.
    EXPECT_EQ(ITA_DimmingType(handle, ITA_DRT_LINEAR, nullptr), ITA_INACTIVE_CALL) << "the instance starts linear";
    EXPECT_EQ(ITA_DimmingType(handle, ITA_DRT_PLATHE, nullptr), ITA_OK);
    ITA_EQUAL_LINE_PARAM bounds{3000, 1000, 0xFF0000, 0x0000FF};
    EXPECT_EQ(ITA_EqualLine(handle, static_cast<ITAEqualLineType>(5), bounds), ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(ITA_EqualLine(handle, ITA_EQUAL_HIGHLOW, bounds), ITA_OK);
    // Reads the dimming type and the isotherm type back from the instance, which shows that the
    // accepted calls above changed its state.
    ITA_PARAM_INFO report{};
    ASSERT_EQ(ITA_GetParamInfo(handle, &report), ITA_OK);
    EXPECT_EQ(report.drtType, ITA_DRT_PLATHE);
    EXPECT_EQ(report.equalLineType, ITA_EQUAL_HIGHLOW);

    // A single byte stands behind a stated length of 1024, so this call must not read the data it
    // is given. It checks only the pointer and the length, and index 26 stays refused afterwards.
    unsigned char data = 1;
    EXPECT_EQ(instance()->addCustomPalette(26, &data, 1024), ITA_OK);
    EXPECT_EQ(instance()->addCustomPalette(26, &data, 0), ITA_ILLEGAL_PAPAM_ERR);
    EXPECT_EQ(instance()->addCustomPalette(26, nullptr, 1024), ITA_ILLEGAL_PAPAM_ERR);
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_PALETTE, &palette), ITA_ARG_OUT_OF_RANGE) << "stores nothing";
}

TEST_F(InstanceImageUtils, ExchangeTextIsReEncodedForTheSecondKeys)
{
    const std::string plain = "scale=2;mode=sr;0123456789abcdef";  // two whole blocks
    const std::string text = EncryptionAES(plain);
    // Room for exactly the input's length: the result is never longer.
    std::vector<char> out(text.size(), '#');
    ASSERT_EQ(ITA_GetSRInitParam(handle, const_cast<char *>(text.c_str()), out.data()), ITA_OK);
    // The string is built from the whole vector, since no terminator is stored in it. Equality
    // therefore also needs the result to fill the buffer exactly: a shorter one would leave some
    // of the # filling at the end.
    EXPECT_EQ(std::string(out.begin(), out.end()), EncryptionAESEx(plain));

    EXPECT_EQ(ITA_GetSRInitParam(handle, nullptr, out.data()), ITA_NULL_PTR_ERR);
    EXPECT_EQ(ITA_GetSRInitParam(handle, const_cast<char *>(text.c_str()), nullptr), ITA_NULL_PTR_ERR);
}

}  // namespace
