// The image processor's periphery stages on the frame road: rotation and flip
// of the 16-bit frame and of a caller's grey image, grey post-processing after
// compression, and the pot cover through its operations.
#include <algorithm>
#include <memory>
#include <vector>

#include "InfraredCore.h"
#include "InfraredGray.h"
#include "InfraredTransform.h"
#include "picture_processor_fixture.h"

namespace {

// A raw frame with a different value at every pixel (16-bit result = raw with
// the fixture's unit gain and zero background once the filters are off).
std::unique_ptr<short[]> gradient(int n, int w) {
    std::unique_ptr<short[]> f(new short[n]);
    // Along a row the value rises by 5 or 10 from pixel to pixel, and down a column by 3 at width
    // 120, so an exchanged axis or a wrong direction changes the result. The values stay near 1000
    // to 2100, well inside a short.
    for (int i = 0; i < n; ++i) f[i] = (short)(1000 + 7 * (i % w) + 3 * (i / w) + (i * 13) % 5);
    return f;
}

// A turn of the picture and the frame size it leaves.
struct Turn {
    const char *what;
    ITARotateType rotate;
    ITAFlipType flip;
    // The size after the rotation, so a quarter turn lists 90 x 120. The flip works on this size,
    // not on the source's.
    int w, h;
};

// A 120 x 90 image as the chain turns it: the rotation first, then the flip on
// the turned size.
template <typename T>
std::vector<T> turned(const std::vector<T> &plain, const Turn &turn) {
    // The current image is kept in a; each step writes into b and swaps, so a step that is not
    // requested leaves the image as it is.
    std::vector<T> a = plain, b(plain.size());
    InfraredTransform t;
    if (turn.rotate) {
        // Zero means no rotation in the processor's enum, while the transform counts its turns
        // from 0, hence the minus 1. The flip below is shifted in the same way.
        t.Rotation(b.data(), a.data(), 120, 90, turn.rotate - 1, nullptr);
        a.swap(b);
    }
    if (turn.flip) {
        t.Flip(b.data(), a.data(), turn.w, turn.h, turn.flip - 1);
        a.swap(b);
    }
    return a;
}

// Switches off the filters and the enlargement so that, with unit gain and zero background, the
// 16-bit result equals the raw frame. A test can then put down any difference to the stage it
// turned on.
class PicturePeriphery : public PictureProcessor {
protected:
    void SetUp() override {
        PictureProcessor::SetUp();
        ISP_PARAM p = ip->getISPParam();
        p.isTimeFilter = p.isSpatialFilter = p.isRemoveVertical = false;
        ASSERT_EQ(ip->setISPParam(p), ITA_OK);
        // At scale 1 the zoom leaves the frame descriptor at the 16-bit size.
        ASSERT_EQ(ip->setScale(1.0f), ITA_OK);
        // The base fixture sized the picture for scale 2.7. After the change to scale 1 the layout
        // is asked again, the buffer shrinks to 43,200 bytes and its address is stored anew.
        ASSERT_EQ(ip->getImageInfo(ITA_ROTATE_NONE, ITA_RGBA8888, &res.info), ITA_OK);
        picture.assign(res.info.imgDataLen, 0);
        res.imgDst = picture.data();
    }
    // Returns a copy, so a result can be kept while the next frame overwrites y16. The check is an
    // EXPECT because a fatal googletest assertion can only be used in a function returning void.
    std::vector<short> frameY16(const short *raw) {
        EXPECT_EQ(ip->process(const_cast<short *>(raw), kN * 2, &res), ITA_OK);
        return y16;
    }
    int descriptorWidth() { return ip->core()->getContent()->pst_src_img->width; }
    int descriptorHeight() { return ip->core()->getContent()->pst_src_img->height; }
};

TEST_F(PicturePeriphery, RotationsAndFlipsOfTheFrameAsATable) {
    std::unique_ptr<short[]> raw = gradient(kN, kW);
    const std::vector<short> plain = frameY16(raw.get());
    // Confirms that an unturned frame passes through unchanged; otherwise the turned frames would
    // be compared with a wrong reference.
    ASSERT_TRUE(std::equal(plain.begin(), plain.end(), raw.get()));
    const Turn cases[] = {
        {"clockwise", ITA_ROTATE_90, ITA_FLIP_NONE, 90, 120},
        {"half turn", ITA_ROTATE_180, ITA_FLIP_NONE, 120, 90},
        {"counter-clockwise", ITA_ROTATE_270, ITA_FLIP_NONE, 90, 120},
        {"left-right", ITA_ROTATE_NONE, ITA_FLIP_HORIZONTAL, 120, 90},
        {"top-bottom", ITA_ROTATE_NONE, ITA_FLIP_VERTICAL, 120, 90},
        {"both", ITA_ROTATE_NONE, ITA_FLIP_HOR_VER, 120, 90},
        {"clockwise, then mirrored", ITA_ROTATE_90, ITA_FLIP_HORIZONTAL, 90, 120},
    };
    for (const auto &c : cases) {
        // Setting the value already in force is answered with ITA_INACTIVE_CALL. That is what a
        // row without a rotation or flip expects, and why both are put back to none after each
        // case.
        ASSERT_EQ(ip->setRotate(c.rotate), c.rotate ? ITA_OK : ITA_INACTIVE_CALL) << c.what;
        ASSERT_EQ(ip->setFlip(c.flip), c.flip ? ITA_OK : ITA_INACTIVE_CALL) << c.what;
        EXPECT_EQ(frameY16(raw.get()), turned(plain, c)) << c.what;
        EXPECT_EQ(descriptorWidth(), c.w) << c.what;
        EXPECT_EQ(descriptorHeight(), c.h) << c.what;
        ip->setRotate(ITA_ROTATE_NONE);
        ip->setFlip(ITA_FLIP_NONE);
    }
}

TEST_F(PicturePeriphery, QuarterTurnHoldsUntilTheNextFrame) {
    std::unique_ptr<short[]> raw = gradient(kN, kW);
    ASSERT_EQ(ip->setRotate(ITA_ROTATE_90), ITA_OK);
    frameY16(raw.get());
    // Row 0 of the result is source column 0 read bottom-up.
    for (int c = 0; c < kH; ++c) ASSERT_EQ(y16[c], raw[(kH - 1 - c) * kW]) << c;
    EXPECT_EQ(descriptorWidth(), 90);
    EXPECT_EQ(descriptorHeight(), 120);
    // The same frame is sent again with the rotation still set. If the 90 x 120 descriptor of the
    // previous frame were taken as the input size, the width would come out as 120.
    frameY16(raw.get());
    EXPECT_EQ(descriptorWidth(), 90) << "turned afresh, not twice";
    ASSERT_EQ(ip->setRotate(ITA_ROTATE_NONE), ITA_OK);
    const std::vector<short> plain = frameY16(raw.get());
    EXPECT_EQ(descriptorWidth(), 120);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), raw.get()));
}

TEST_F(PicturePeriphery, ConvertY8TurnsAndMirrorsTheCallersImage) {
    // This processor gets no gain, background or dimming type, since only the caller's grey image
    // is converted.
    ImageProcessor one(ITA_X16, kW, kH, 1.0f, ITA_RGB888);
    std::vector<unsigned char> grey(kN);
    // The largest value is 119 * 2 + 6 = 244, so nothing wraps in the byte.
    for (int i = 0; i < kN; ++i) grey[i] = (unsigned char)((i % kW) * 2 + (i / kW) % 7);
    const Turn cases[] = {
        {"counter-clockwise", ITA_ROTATE_270, ITA_FLIP_NONE, 90, 120},
        {"counter-clockwise, then upside down", ITA_ROTATE_270, ITA_FLIP_VERTICAL, 90, 120},
        {"half turn", ITA_ROTATE_180, ITA_FLIP_NONE, 120, 90},
    };
    for (const auto &c : cases) {
        // The result is not checked: the second case sets the same rotation again, which is
        // answered as inactive.
        one.setRotate(c.rotate);
        one.setFlip(c.flip);
        std::unique_ptr<unsigned char[]> dst(new unsigned char[kN * 3]);
        ASSERT_EQ(one.convertY8(grey.data(), kW, kH, dst.get(), c.w, c.h, kN * 3, ITA_Y8_FULL_RANGE), ITA_OK);
        const std::vector<unsigned char> want = turned(grey, c);
        // The output has three bytes per pixel, so pixel i starts at 3 * i. Only the first byte of
        // each triple is compared.
        for (int i = 0; i < kN; ++i) ASSERT_EQ(dst[3 * i], want[i]) << c.what << " pixel " << i;
        one.setFlip(ITA_FLIP_NONE);
    }
}

TEST_F(PicturePeriphery, GreyStepsRunInOrderAfterCompression) {
    std::unique_ptr<short[]> raw = gradient(kN, kW);
    std::vector<unsigned char> plain(kN), finished(kN);
    // Taken while the grey steps are off, this image is the input from which the expected result
    // is worked out below.
    ASSERT_EQ(ip->copyY8(raw.get(), kN * 2, &res, plain.data(), kN), ITA_OK);

    ISP_PARAM p = ip->getISPParam();
    p.isGammaCorrection = p.isSharpening = p.isY8AdjustBC = true;
    p.gmcType = 1;
    p.gmcGamma = 1.5f;
    p.laplaceWeight = 0.75f;
    ASSERT_EQ(ip->setISPParam(p), ITA_OK);
    // Contrast and brightness of this step are set through the core; the ISP_PARAM above only
    // switches the step on.
    ASSERT_EQ(ip->core()->put_y8adjustbc_contrast(200), ITA_OK);
    ASSERT_EQ(ip->core()->put_y8adjustbc_bright(100), ITA_OK);
    ASSERT_EQ(ip->copyY8(raw.get(), kN * 2, &res, finished.data(), kN), ITA_OK);

    InfraredGray g;
    stIrPara para = CInfraredCore::InitialPara();
    // Shape, exponent, weight, contrast and brightness here must repeat the values given to the
    // processor, or the two results differ for a reason unrelated to the order.
    para.gmc_gammatype = 1;
    unsigned char table[256];
    g.ImgGetGammaTable(table, 1.5f, &para);
    std::vector<unsigned char> a(kN), b(kN), want(kN);
    // Gamma, then sharpening, then brightness and contrast. Each step rounds and clips to bytes,
    // so another order would generally give other pixels.
    g.ImgGammaCorrect(a.data(), plain.data(), kN, table);
    g.LaplaceSharpen(b.data(), a.data(), kW, kH, 0.75f);
    g.Y8AdjustBC(want.data(), b.data(), kW, kH, 200, 100);
    EXPECT_EQ(finished, want);
    // Guards against an empty pass, in which the steps change nothing on either side.
    EXPECT_NE(finished, plain);
}

TEST_F(PicturePeriphery, PotCoverOperations) {
    std::vector<short> model(kN, 5), other(kN);
    // The first model has width and height exchanged. Its pixel count is right, so the refusal
    // shows that the two sides are compared separately.
    ITA_POT_COVER_MODEL wrong{kH, kW, model.data()}, right{kW, kH, model.data()}, back{kW, kH, other.data()};
    ITA_POT_COVER_MODEL none{kW, kH, nullptr};
    int v = 0, two = 2, three = 3, one = 1, zero = 0;
    // The calls run while the table is being built, from top to bottom, and each row depends on
    // those before it: "removal on again" is refused only because the row above switched it on.
    // Reordering rows changes the results.
    const struct {
        const char *what;
        int result, expected;
    } cases[] = {
        {"model of another size", ip->potCoverRestrain(ITA_POTCOVER_SET_MODEL, &wrong), ITA_ERROR},
        {"no model", ip->potCoverRestrain(ITA_POTCOVER_SET_MODEL, &none), ITA_NULL_PTR_ERR},
        {"model", ip->potCoverRestrain(ITA_POTCOVER_SET_MODEL, &right), ITA_OK},
        {"model read back", ip->potCoverRestrain(ITA_POTCOVER_GET_MODEL, &back), ITA_OK},
        {"capture 2", ip->potCoverRestrain(ITA_POTCOVER_SET_CAPTURE, &two), ITA_ARG_OUT_OF_RANGE},
        {"type 3", ip->potCoverRestrain(ITA_POTCOVER_SET_ALGOTYPE, &three), ITA_ARG_OUT_OF_RANGE},
        {"type 0 again", ip->potCoverRestrain(ITA_POTCOVER_SET_ALGOTYPE, &zero), ITA_ILLEGAL_PAPAM_ERR},
        {"type 2", ip->potCoverRestrain(ITA_POTCOVER_SET_ALGOTYPE, &two), ITA_OK},
        {"removal on", ip->potCoverRestrain(ITA_POTCOVER_SET_SWITCH, &one), ITA_OK},
        {"removal on again", ip->potCoverRestrain(ITA_POTCOVER_SET_SWITCH, &one), ITA_ILLEGAL_PAPAM_ERR},
        {"operation 8", ip->potCoverRestrain((ITAPotCoverType)8, &v), ITA_ARG_OUT_OF_RANGE},
    };
    for (const auto &c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
    EXPECT_EQ(other, model);
    EXPECT_TRUE(ip->getPotCoverSwitch());
    ASSERT_EQ(ip->potCoverRestrain(ITA_POTCOVER_GET_ALGOTYPE, &v), ITA_OK);
    EXPECT_EQ(v, 2);
    // Capture switches the removal off and is one-shot.
    ASSERT_EQ(ip->potCoverRestrain(ITA_POTCOVER_SET_CAPTURE, &one), ITA_OK);
    ASSERT_EQ(ip->potCoverRestrain(ITA_POTCOVER_GET_SWITCH, &v), ITA_OK);
    EXPECT_EQ(v, 0);
    ASSERT_EQ(run(3000), ITA_OK);
    ASSERT_EQ(ip->potCoverRestrain(ITA_POTCOVER_GET_CAPTURE, &v), ITA_OK);
    EXPECT_EQ(v, 0);
    // The vector other still holds the fives read earlier, so zeros show that the capture replaced
    // the stored model.
    ASSERT_EQ(ip->potCoverRestrain(ITA_POTCOVER_GET_MODEL, &back), ITA_OK);
    EXPECT_EQ(other, std::vector<short>(kN, 0)) << "a flat frame captures a zero model";
}

TEST_F(PicturePeriphery, CapturedVignettingIsRemovedFromLaterFrames) {
    auto vignetted = [](int level) {
        std::unique_ptr<short[]> f(new short[kN]);
        for (int i = 0; i < kN; ++i) {
            const int dx = i % kW - 60, dy = i / kW - 45;
            // The level falls with the square of the distance from pixel (60, 45). The corner at
            // (0, 0) loses (3600 + 2025) / 8 = 703 counts, which leaves 2297 of 3000.
            f[i] = (short)(level - (dx * dx + dy * dy) / 8);
        }
        return f;
    };
    int one = 1;
    ASSERT_EQ(ip->potCoverRestrain(ITA_POTCOVER_SET_CAPTURE, &one), ITA_OK);
    std::unique_ptr<short[]> first = vignetted(3000), later = vignetted(3400);
    frameY16(first.get());
    // The capture leaves the removal off, so it is switched on here, between the captured frame
    // and the frame to be corrected.
    ASSERT_EQ(ip->potCoverRestrain(ITA_POTCOVER_SET_SWITCH, &one), ITA_OK);
    const std::vector<short> out = frameY16(later.get());
    short lo = 32767, hi = -32768;
    // The two outermost rows and columns on each side are left out of the measurement.
    for (int y = 2; y < kH - 2; ++y)
        for (int x = 2; x < kW - 2; ++x) {
            lo = std::min(lo, out[y * kW + x]);
            hi = std::max(hi, out[y * kW + x]);
        }
    // Uncorrected, the pixel at (2, 2) would lie 651 counts below the centre, so a spread of at
    // most 2 shows that the falloff is gone.
    EXPECT_LE(hi - lo, 2);
    // The falloff is zero at this centre pixel, so it should keep the later frame's 3400 and not
    // take on the 3000 of the captured frame.
    EXPECT_NEAR(out[45 * kW + 60], 3400, 2) << "the level of the later frame stays";
}

}  // namespace
