// The image processor facade: the device's frame road, its return codes and the
// length checks of every buffer a caller hands in.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "ColorLayout.h"
#include "InfraredCore.h"
#include "picture_processor_fixture.h"

namespace {

// Walks the buffer four bytes at a time and asks for full alpha as well as the three colours. An
// empty buffer passes, so the caller must know that its picture has a size.
bool all_pixels(const std::vector<unsigned char> &p, unsigned char r, unsigned char g, unsigned char b) {
    for (size_t i = 0; i + 3 < p.size(); i += 4)
        if (p[i] != r || p[i + 1] != g || p[i + 2] != b || p[i + 3] != 255) return false;
    return true;
}

TEST_F(PictureProcessor, DevicePictureGeometry) {
    EXPECT_EQ(res.info.imgW, 324);
    EXPECT_EQ(res.info.imgH, 243);
    EXPECT_EQ(res.info.imgDataLen, kPictureBytes);
    EXPECT_EQ(res.info.y16Len, kN);
    ITA_IMG_INFO info{};
    ASSERT_EQ(ip->getImageInfo(ITA_ROTATE_90, ITA_RGBA8888, &info), ITA_OK);
    EXPECT_EQ((std::vector<int>{info.w, info.h, info.imgW, info.imgH}), (std::vector<int>{90, 120, 243, 324}));
    // The picture has 324 * 243 = 78732 pixels: three bytes each make 236196 and two make 157464.
    // The 4:2:0 formats add two lots of chroma at half size rounded up, 162 x 122, so that the odd
    // 243rd row still has its colour: 78732 + 39528 = 118260.
    const struct {
        ITAPixelFormat format;
        int bytes;
    } sizes[] = {{ITA_RGB888, 236196}, {ITA_BGR888, 236196}, {ITA_RGB565, 157464}, {ITA_YUV422_UYVY, 157464},
                 {ITA_YVU422_Plane, 157464}, {ITA_YUV420_YUYV, 78732 + 2 * 162 * 122},
                 {ITA_YVU420_Plane, 78732 + 2 * 162 * 122}};
    for (const auto &s : sizes) {
        ASSERT_EQ(ip->getImageInfo(ITA_ROTATE_NONE, s.format, &info), ITA_OK);
        EXPECT_EQ(info.imgDataLen, s.bytes) << s.format;
    }
    ImageProcessor small(ITA_X16, kW, kH, 0.5f, ITA_RGB888);  // the core zooms at least 1
    ASSERT_EQ(small.getImageInfo(ITA_ROTATE_NONE, ITA_RGB888, &info), ITA_OK);
    EXPECT_EQ((std::vector<int>{info.imgW, info.imgH, info.imgDataLen}), (std::vector<int>{kW, kH, kN * 3}));
    info.imgDataLen = 1234;
    EXPECT_EQ(ip->getImageInfo(ITA_ROTATE_NONE, (ITAPixelFormat)12, &info), ITA_UNSUPPORT_OPERATION);
    EXPECT_EQ(info.imgDataLen, 1234);
}

// With one raw value everywhere there is no range to spread over the grey scale, so the picture
// shows the brightness setting alone, 70 in each colour byte.
TEST_F(PictureProcessor, UniformFrameGivesTheBrightnessGreyEverywhere) {
    ASSERT_EQ(run(3000), ITA_OK);
    EXPECT_TRUE(all_pixels(picture, 70, 70, 70));
}

TEST_F(PictureProcessor, MarkedBadPixelChangesNothing) {
    std::vector<unsigned short> k(kN, 8192);
    // The top bit of a K entry marks the pixel as bad while the bits below keep their 8192. The
    // table must be set before the frame is processed.
    k[45 * kW + 60] |= 0x8000;
    ASSERT_EQ(ip->setCurrentK(k.data(), kN * 2), ITA_OK);
    std::unique_ptr<short[]> f = raw(3000);
    f[45 * kW + 60] = 20000;  // the marked pixel reads wild
    ASSERT_EQ(ip->process(f.get(), kN * 2, &res), ITA_OK);
    // A surviving 20000 would show as a spot and could also shift the grey of the other pixels, so
    // the whole picture is compared.
    EXPECT_TRUE(all_pixels(picture, 70, 70, 70));
}

TEST_F(PictureProcessor, CopyY8GivesTheUnzoomedGreyImage) {
    std::unique_ptr<unsigned char[]> y8(new unsigned char[kN]);
    std::unique_ptr<short[]> f = raw(3000);
    // The grey image has one byte per sensor pixel, so kN bytes are enough although res describes
    // the picture at 324 x 243.
    ASSERT_EQ(ip->copyY8(f.get(), kN * 2, &res, y8.get(), kN), ITA_OK);
    EXPECT_TRUE(std::all_of(y8.get(), y8.get() + kN, [](unsigned char v) { return v == 70; }));
}

TEST_F(PictureProcessor, ShortCallerBuffersAreRefused) {
    std::unique_ptr<short[]> f = raw(3000);
    std::vector<unsigned short> k(kN, 8192);
    std::vector<unsigned char> y8(kN), palette(1024), dst(kPictureBytes);
    // The calls run while the table is filled. Most buffers are short by the least amount: one
    // sample for process, one byte for copyY8. updateB gets the number of samples where bytes are
    // due. 1023 fails because a palette is 256 entries of 4 bytes. The last case has room enough,
    // but 320 x 240 is not 120 x 90 at scale 2.7.
    const struct {
        const char *what;
        int result;
    } cases[] = {
        {"process", ip->process(f.get(), kN * 2 - 2, &res)},
        {"copyY8", ip->copyY8(f.get(), kN * 2, &res, y8.data(), kN - 1)},
        {"setCurrentK", ip->setCurrentK(k.data(), kN * 2 - 1)},
        {"updateB", ip->updateB(f.get(), kN, 0)},
        {"getColorImage palette", ip->getColorImage(y8.data(), kW, kH, palette.data(), 1023, dst.data(), kN * 3)},
        {"getColorImage dst", ip->getColorImage(y8.data(), kW, kH, palette.data(), 1024, dst.data(), kN * 3 - 1)},
        {"convertY8", ip->convertY8(y8.data(), kW, kH, dst.data(), 324, 243, kPictureBytes - 1, ITA_Y8_FULL_RANGE)},
        {"convertY8 size", ip->convertY8(y8.data(), kW, kH, dst.data(), 320, 240, kPictureBytes, ITA_Y8_FULL_RANGE)},
    };
    for (const auto &c : cases) EXPECT_EQ(c.result, ITA_ILLEGAL_PAPAM_ERR) << c.what;
}

TEST_F(PictureProcessor, ConvertY8ColoursACallersGreyImageAtTheOutputScale) {
    std::vector<unsigned char> y8(kN, 200);
    std::unique_ptr<unsigned char[]> dst(new unsigned char[kPictureBytes]);
    ASSERT_EQ(ip->convertY8(y8.data(), kW, kH, dst.get(), 324, 243, kPictureBytes, ITA_Y8_FULL_RANGE), ITA_OK);
    EXPECT_TRUE(all_pixels(std::vector<unsigned char>(dst.get(), dst.get() + kPictureBytes), 200, 200, 200));
    // TV range: 235 is white.
    std::fill(y8.begin(), y8.end(), 235);
    // Limited range stretches 16..235 to 0..255, so 235 gives (235 - 16) * 255 / 219 = 255.
    ASSERT_EQ(ip->convertY8(y8.data(), kW, kH, dst.get(), 324, 243, kPictureBytes, ITA_Y8_LIMITED_RANGE), ITA_OK);
    EXPECT_EQ(dst[0], 255);
}

// The zoom resizes the image records it is given: a conversion works on records
// of its own, so a frame running on another thread keeps the sizes its buffers
// were made for.
TEST_F(PictureProcessor, ConvertY8LeavesTheCoresImageRecordsAsTheyWere) {
    const stIrContent *content = ip->core()->getContent();
    // The records are copied by value before the call, because content points at the core's live
    // ones and would show the new sizes on both sides of the comparison.
    const stIrImage src = *content->pst_src_img, dst = *content->pst_dst_img;
    std::vector<unsigned char> y8(kN, 77), out(kPictureBytes);
    ASSERT_EQ(ip->convertY8(y8.data(), kW, kH, out.data(), 324, 243, kPictureBytes, ITA_Y8_FULL_RANGE), ITA_OK);
    for (const auto &[before, after] : {std::pair{src, *content->pst_src_img}, {dst, *content->pst_dst_img}}) {
        EXPECT_EQ(after.width, before.width);
        EXPECT_EQ(after.height, before.height);
        EXPECT_EQ(after.size, before.size);
        EXPECT_EQ(after.pixel_bytes, before.pixel_bytes);
    }
}

TEST_F(PictureProcessor, GetColorImageTakesThreeBytesPerEntry) {
    std::vector<unsigned char> y8 = {0, 1}, palette(1024, 0), dst(6);
    // Entries take four bytes in the palette but three in the output: grey 1 starts at byte 4 and
    // gives 14, 15, 16, while the fourth bytes, 13 and 17, are dropped.
    for (int i = 0; i < 8; ++i) palette[i] = (unsigned char)(10 + i);
    ASSERT_EQ(ip->getColorImage(y8.data(), 2, 1, palette.data(), 1024, dst.data(), 6), ITA_OK);
    EXPECT_EQ(dst, (std::vector<unsigned char>{10, 11, 12, 14, 15, 16}));
}

TEST_F(PictureProcessor, DisplayControlReturnCodes) {
    ITA_DRT_PARAM manual{200, 100, 50.0f};
    // Every comparison with NaN is false, so a check that only asks whether the ratio is too low
    // or too high would let it through.
    ITA_DRT_PARAM notANumber{200, 100, std::nanf("")};
    ITA_DRT_PARAM infinite{200, 100, std::numeric_limits<float>::infinity()};
    ITAAlgorCostTime cost{};
    int potCoverOn = 1, potCoverBad = 2;
    // The entries are evaluated from top to bottom on one processor, so their order matters: the
    // second snapshot is asked for with no frame processed since the first, and the manual entries
    // leave the manual type in force for the checks below. Repeating a type gives different codes:
    // linear is refused as already set, while manual, which takes values, is accepted again. The
    // highest palette accepted is 25 and the highest contrast 511.
    const struct {
        const char *what;
        int result, expect;
    } cases[] = {
        {"palette 25", ip->setPaletteIndex((ITAPaletteType)25), ITA_OK},
        {"palette 26", ip->setPaletteIndex((ITAPaletteType)26), ITA_ARG_OUT_OF_RANGE},
        {"palette -1", ip->setPaletteIndex((ITAPaletteType)-1), ITA_ARG_OUT_OF_RANGE},
        {"contrast 511", ip->setContrast(511), ITA_OK},
        {"contrast -1", ip->setContrast(-1), ITA_ARG_OUT_OF_RANGE},
        {"contrast 512", ip->setContrast(512), ITA_ARG_OUT_OF_RANGE},
        {"brightness 256", ip->setBrightness(256), ITA_ARG_OUT_OF_RANGE},
        {"linear again", ip->setDimmingType(ITA_DRT_LINEAR, nullptr), ITA_INACTIVE_CALL},
        {"dimming 4", ip->setDimmingType((ITADRTType)4, nullptr), ITA_ARG_OUT_OF_RANGE},
        {"manual without values", ip->setDimmingType(ITA_DRT_MANUAL, nullptr), ITA_ILLEGAL_PAPAM_ERR},
        {"manual", ip->setDimmingType(ITA_DRT_MANUAL, &manual), ITA_OK},
        {"manual again", ip->setDimmingType(ITA_DRT_MANUAL, &manual), ITA_OK},
        {"manual ratio NaN", ip->setDimmingType(ITA_DRT_MANUAL, &notANumber), ITA_ARG_OUT_OF_RANGE},
        {"manual ratio infinite", ip->setDimmingType(ITA_DRT_MANUAL, &infinite), ITA_ARG_OUT_OF_RANGE},
        {"equal line 5", ip->setEqualLineType((ITAEqualLineType)5, ITA_EQUAL_LINE_PARAM{}), ITA_ARG_OUT_OF_RANGE},
        {"flip 4", ip->setFlip((ITAFlipType)4), ITA_ARG_OUT_OF_RANGE},
        {"rotate 4", ip->setRotate((ITARotateType)4), ITA_ARG_OUT_OF_RANGE},
        {"scale below 1", ip->setScale(0.5f), ITA_ILLEGAL_PAPAM_ERR},
        {"snapshot", ip->control(ITA_SNAPSHOT, nullptr), ITA_OK},
        {"snapshot again", ip->control(ITA_SNAPSHOT, nullptr), ITA_INACTIVE_CALL},
        {"stop without recording", ip->control(ITA_STOP_RECORD, nullptr), ITA_INACTIVE_CALL},
        {"cost time never on", ip->getCurrentAlgorCostTime(&cost), ITA_NULL_PTR_ERR},
        {"rotate", ip->setRotate(ITA_ROTATE_90), ITA_OK},
        {"rotate again", ip->setRotate(ITA_ROTATE_90), ITA_OK},
        {"flip", ip->setFlip(ITA_FLIP_HORIZONTAL), ITA_OK},
        {"pot cover on", ip->potCoverRestrain(ITA_POTCOVER_SET_SWITCH, &potCoverOn), ITA_OK},
        {"pot cover 2", ip->potCoverRestrain(ITA_POTCOVER_SET_SWITCH, &potCoverBad), ITA_ARG_OUT_OF_RANGE},
    };
    for (const auto &c : cases) EXPECT_EQ(c.result, c.expect) << c.what;
    // Refused calls must leave the settings alone: the NaN and infinite ratios came after the
    // accepted manual call, and 0.5 was turned down as a scale.
    EXPECT_EQ(ip->getDimmingType(), ITA_DRT_MANUAL);
    float ratio = 0.0f;
    ASSERT_EQ(ip->core()->get_manultone_ratio(&ratio), ITA_OK);
    EXPECT_FLOAT_EQ(ratio, 50.0f) << "a refused ratio leaves the one in force";
    EXPECT_TRUE(ip->getPotCoverSwitch());
    EXPECT_FLOAT_EQ(ip->getScale(), 2.7f);
}

TEST_F(PictureProcessor, AccelerateTypeIsStoredOnlyWhenTheCoreAcceptsIt) {
    EXPECT_EQ(ip->setAccelerate((ITAAccelerateType)5), ITA_ERROR);
    // NONE is what the processor holds at the start, so setting it counts as a repeat. Had the
    // refused 5 been stored, it would not be one.
    EXPECT_EQ(ip->setAccelerate(ITA_ACCELERATE_NONE), ITA_INACTIVE_CALL);  // nothing was stored
    EXPECT_EQ(ip->setAccelerate((ITAAccelerateType)3), ITA_OK);
    EXPECT_EQ(ip->setAccelerate((ITAAccelerateType)4), ITA_INACTIVE_CALL);  // set once only
    ASSERT_EQ(run(3000), ITA_OK);
    EXPECT_EQ(picture[0], 70);
    // The zoom stage has a setting of its own with the same rules: the refused 7 leaves it free
    // for 1, and 1 then closes it to 2.
    EXPECT_EQ(ip->setAlgorAccelerate(ITA_ALGOR_ZOOMY16, (ITAAccelerateType)7), ITA_ERROR);
    EXPECT_EQ(ip->setAlgorAccelerate(ITA_ALGOR_ZOOMY16, (ITAAccelerateType)1), ITA_OK);
    EXPECT_EQ(ip->setAlgorAccelerate(ITA_ALGOR_ZOOMY16, (ITAAccelerateType)2), ITA_INACTIVE_CALL);
    EXPECT_EQ(ip->setAlgorAccelerate((ITAlgorType)2, (ITAAccelerateType)1), ITA_INACTIVE_CALL);
}

TEST_F(PictureProcessor, BackgroundCheckAgainstTheThreshold) {
    ip->setRepeatCorrection(1);
    int threshold = 400;
    ip->setThreshold(&threshold);
    const struct {
        short deviation;
        int status, expect;
    } cases[] = {{401, 2, ITA_INVALID_BACKGROUND}, {400, 2, ITA_OK}, {401, 1, ITA_OK}};
    for (const auto &c : cases) {
        std::vector<short> b(kN);
        // Alternating signs make the 10800 values cancel out, so the average is 0 and the
        // deviation alone decides. The limit itself passes: with status 2, 401 is over the
        // threshold of 400 and refused, while 400 is accepted. With status 1, 401 goes through.
        for (int i = 0; i < kN; ++i) b[i] = (short)(i % 2 ? c.deviation : -c.deviation);
        EXPECT_EQ(ip->updateB(b.data(), kN * 2, c.status), c.expect) << c.deviation << " status " << c.status;
        EXPECT_EQ(ip->getAvgB(), 0);
    }
}

TEST_F(PictureProcessor, ColourCopyFollowsTheCompressionSwitch) {
    ISP_PARAM p = ip->getISPParam();
    EXPECT_TRUE(p.isDrt);
    EXPECT_EQ(p.contrast, 255);
    EXPECT_EQ(p.restrainRange, p.linearRestrainRangethr);
    p.isDrt = false;
    ASSERT_EQ(ip->setISPParam(p), ITA_OK);
    // With the compression off the frame is still processed with success, but no colours reach the
    // picture. The 9s written first show that: a single changed byte fails the check.
    std::fill(picture.begin(), picture.end(), 9);
    ASSERT_EQ(run(3000), ITA_OK);
    EXPECT_TRUE(std::all_of(picture.begin(), picture.end(), [](unsigned char v) { return v == 9; }));
}

// Both fields hold one setting, 64 at the start. The copy that differs from the setting in force
// wins: 80 in one moves both to 80, then 90 in the other moves both to 90.
TEST_F(PictureProcessor, SetISPParamTakesTheRestrainCopyThatChanged) {
    ISP_PARAM p = ip->getISPParam();
    p.linearRestrainRangethr = 80;
    ip->setISPParam(p);
    EXPECT_EQ(ip->getISPParam().restrainRange, 80);
    p = ip->getISPParam();
    p.restrainRange = 90;
    ip->setISPParam(p);
    EXPECT_EQ(ip->getISPParam().linearRestrainRangethr, 90);
}

TEST_F(PictureProcessor, ParamInfoReportsTheImageSettings) {
    ITA_PARAM_INFO info{};
    EXPECT_EQ(ip->getParamInfo(nullptr), ITA_NULL_PTR_ERR);
    EXPECT_EQ(ip->getParamInfo(&info), ITA_OK);
    EXPECT_EQ(info.contrast, 255);
    EXPECT_EQ(info.brightness, 70);
    EXPECT_TRUE(info.isTimeFilter);
    EXPECT_TRUE(info.isSpatialFilter);
    EXPECT_TRUE(info.isRemoveVertical);
    EXPECT_EQ(info.zoomType, 2);
    EXPECT_EQ(info.linearRestrainRangethr, 64);
}

TEST_F(PictureProcessor, EveryFormatFillsAnExactSizedPicture) {
    // Pictures are heap blocks of exactly imgDataLen bytes: the sanitizer sees
    // any write past them (4:2:0 at 243 rows has a partial last block row).
    for (int format = ITA_RGB888; format <= ITA_YVU420_Plane; ++format) {
        ASSERT_EQ(ip->setPixelFormat((ITAPixelFormat)format), ITA_OK);
        ITA_ISP_RES r{};
        ASSERT_EQ(ip->getImageInfo(ITA_ROTATE_NONE, (ITAPixelFormat)format, &r.info), ITA_OK);
        std::unique_ptr<unsigned char[]> pic(new unsigned char[r.info.imgDataLen]);
        std::fill(pic.get(), pic.get() + r.info.imgDataLen, 0xA5);
        r.imgDst = pic.get();
        r.y16Data = y16.data();
        std::unique_ptr<short[]> f = raw(3000);
        ASSERT_EQ(ip->process(f.get(), kN * 2, &r), ITA_OK) << format;
        // A uniform grey picture has no byte 0xA5 in any format: every byte was written.
        EXPECT_EQ(std::count(pic.get(), pic.get() + r.info.imgDataLen, 0xA5), 0) << format;
    }
}

TEST_F(PictureProcessor, IsothermPaintsTheHotAreaInItsColour) {
    // The limit is 5000 and the colour is green: the background of 3000 stays below the limit and
    // the block of 9000 lies above it.
    ITA_EQUAL_LINE_PARAM param{5000, 0, 0x00FF00, 0};
    ASSERT_EQ(ip->setEqualLineType(ITA_EQUAL_HIGH, param), ITA_OK);
    EXPECT_EQ(ip->getEqualLineType(), ITA_EQUAL_HIGH);
    std::unique_ptr<short[]> f = raw(3000);
    for (int y = 40; y < 50; ++y)
        for (int x = 100; x < 120; ++x) f[y * kW + x] = 9000;
    ASSERT_EQ(ip->process(f.get(), kN * 2, &res), ITA_OK);
    // Row 45 * 27 / 10 = 121 and column 323 lie in the enlarged block: its source rows 40 to 49
    // cover output rows 108 to about 132, and it reaches source column 119, the last one.
    const unsigned char *hot = &picture[(45 * 27 / 10 * 324 + 323) * 4];
    EXPECT_EQ((std::vector<int>{hot[0], hot[1], hot[2]}), (std::vector<int>{0, 255, 0}));
    const unsigned char *cold = &picture[(10 * 324 + 10) * 4];
    EXPECT_EQ(cold[0], cold[1]);  // palette grey
    ASSERT_EQ(ip->setEqualLineType(ITA_EQUAL_NONE, param), ITA_OK);
    ASSERT_EQ(ip->process(f.get(), kN * 2, &res), ITA_OK);
    // hot still points into the same picture, which the second frame has redrawn without the
    // colour.
    EXPECT_EQ(hot[0], hot[1]);
}

TEST_F(PictureProcessor, StageTimingReportsTheWholeChain) {
    ASSERT_EQ(ip->setAlgorCostSwitch(true), ITA_OK);
    EXPECT_EQ(ip->setAlgorCostSwitch(true), ITA_INACTIVE_CALL);
    ASSERT_EQ(run(3000), ITA_OK);
    ITAAlgorCostTime cost{};
    ASSERT_EQ(ip->getCurrentAlgorCostTime(&cost), ITA_OK);
    EXPECT_GT(cost.total, 0.0f);
    EXPECT_GE(cost.total, cost.drt + cost.zoom + cost.psdclr);
}

TEST_F(PictureProcessor, EveryCompressionWithAndWithoutDetailEnhancementDrawsTheGradient) {
    ITA_DRT_PARAM manual{0, 0, 100.0f};
    for (bool detail : {false, true}) {
        ISP_PARAM p = ip->getISPParam();
        p.isDetailEnhance = detail;
        ip->setISPParam(p);
        for (ITADRTType type : {ITA_DRT_PLATHE, ITA_DRT_MIX, ITA_DRT_MANUAL, ITA_DRT_LINEAR}) {
            ip->setDimmingType(type, &manual);
            std::unique_ptr<short[]> f = raw(0);
            for (int i = 0; i < kN; ++i) f[i] = (short)(2000 + 20 * (i % kW));
            ASSERT_EQ(ip->process(f.get(), kN * 2, &res), ITA_OK);
            // Output columns 5 and 318 lie near source columns 1.9 and 117.8, where the raw values
            // are about 2037 and 4356. More than 40 grey levels must lie between them, whatever
            // the curve.
            const int left = picture[(121 * 324 + 5) * 4], right = picture[(121 * 324 + 318) * 4];
            EXPECT_LT(left + 40, right) << "type " << type << " detail " << detail;
        }
    }
}

}  // namespace

// The picture is coloured straight into a caller's buffer that it fills
// exactly, and copied into one that is shorter: both get the same bytes.
TEST_F(PictureProcessor, PictureInPlaceAndCopiedAreTheSame) {
    std::unique_ptr<short[]> f(new short[kN]);
    for (int i = 0; i < kN; ++i) f[i] = (short)(2000 + (i % kW) * 7 + (i / kW) * 3);
    ASSERT_EQ(ip->process(f.get(), kN * 2, &res), ITA_OK);

    // A second device is used because the time filter is on from the start: another frame through
    // the first device could mix with the one before.
    std::unique_ptr<ImageProcessor> other = makeDevice();
    ASSERT_NE(other, nullptr);
    ITA_ISP_RES shortRes = res;
    // This is one row of 1296 bytes less than the picture, 313632 in all, so the comparison below
    // covers the first 242 rows.
    shortRes.info.imgDataLen = kPictureBytes - 4 * 324;
    std::unique_ptr<unsigned char[]> shorter(new unsigned char[shortRes.info.imgDataLen]);
    shortRes.imgDst = shorter.get();
    std::vector<short> otherY16(y16.size());
    shortRes.y16Data = otherY16.data();
    ASSERT_EQ(other->process(f.get(), kN * 2, &shortRes), ITA_OK);

    EXPECT_TRUE(std::equal(shorter.get(), shorter.get() + shortRes.info.imgDataLen, picture.begin()));
    // A flat picture would pass the comparison even with rows or columns displaced, so the two
    // ends of the first row must differ.
    EXPECT_NE(picture[0], picture[4 * 323]) << "a picture with a gradient";
}
