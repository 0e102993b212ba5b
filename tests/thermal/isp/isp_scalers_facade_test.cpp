// The scalers behind the image processor: its size checks and return codes,
// the choice of pass, and random sizes on exact-sized heap buffers so that the
// sanitizer sees any access outside them.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "ERROR.h"
#include "ImageProcessor.h"
#include "SR_BICUBIC.h"
#include "ZoomY16.h"

namespace {

// Builds a fresh processor for 120 x 90 input. The accelerate setting belongs to the object, so
// tests that change it take a new one. The calls below still pass their own sizes, which often
// differ from 120 x 90.
std::unique_ptr<ImageProcessor> processor() { return std::make_unique<ImageProcessor>(ITA_X16, 120, 90, 1.0f, ITA_RGB888); }

// The rejected rows are built to break one rule at a time where they can. 120 to 242 columns is a
// factor of 2.0167, and 90 rows times that truncates to 181, so the height fits and only the width
// is at fault.
TEST(ScalerFacade, ZoomY16ReturnCodes)
{
    // One processor serves the whole table, so the successful rows at the end also show that
    // earlier rejected calls leave it usable.
    auto ip = processor();
    // The destination holds 2440 x 1830, the largest size in the table, even though that row is
    // expected to be refused: 2440 / 120 is about 20.33.
    std::vector<short> src(120 * 90, 7), dst(2440 * 1830);
    const struct {
        const char *what;
        short *src, *dst;
        int srcW, srcH, dstW, dstH;
        int expected;
    } cases[] = {
        {"null source", nullptr, dst.data(), 120, 90, 240, 180, ITA_NULL_PTR_ERR},
        {"null destination", src.data(), nullptr, 120, 90, 240, 180, ITA_NULL_PTR_ERR},
        {"source width 0", src.data(), dst.data(), 0, 90, 240, 180, ITA_ARG_OUT_OF_RANGE},
        {"negative source height", src.data(), dst.data(), 120, -1, 240, 180, ITA_ARG_OUT_OF_RANGE},
        {"destination width 0", src.data(), dst.data(), 120, 90, 0, 0, ITA_ARG_OUT_OF_RANGE},
        {"factor above 20", src.data(), dst.data(), 120, 90, 2440, 1830, ITA_ARG_OUT_OF_RANGE},
        {"width 242 not a multiple of 4", src.data(), dst.data(), 120, 90, 242, 181, ITA_ILLEGAL_PAPAM_ERR},
        {"width 122 not a multiple of 4", src.data(), dst.data(), 120, 90, 122, 91, ITA_ILLEGAL_PAPAM_ERR},
        {"height off the factor", src.data(), dst.data(), 120, 90, 240, 179, ITA_ILLEGAL_PAPAM_ERR},
        // 100 x 1 reduced to 4 columns has no row left: an empty destination.
        {"height truncated to 0", src.data(), dst.data(), 100, 1, 4, 0, ITA_ARG_OUT_OF_RANGE},
        // Doubled 4 x 2 has too few rows for the kernel's borders.
        {"too small for the bicubic borders", src.data(), dst.data(), 4, 2, 8, 4, ITA_ILLEGAL_PAPAM_ERR},
        {"doubled", src.data(), dst.data(), 120, 90, 240, 180, ITA_OK},
        {"factor 20", src.data(), dst.data(), 120, 90, 2400, 1800, ITA_OK},
        {"halved", src.data(), dst.data(), 120, 90, 60, 45, ITA_OK},
        {"factor 1", src.data(), dst.data(), 120, 90, 120, 90, ITA_OK},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ip->zoomY16(c.src, c.srcW, c.srcH, c.dst, c.dstW, c.dstH), c.expected) << c.what;
    }
}

TEST(ScalerFacade, ZoomY16TakesThePassOfTheFactorAndAccelerateType)
{
    // At 12 x 8 a width of 24 gives factor 2 and 16 rows. A width of 8 gives 0.667, and 8 rows
    // times that truncates to 5.
    const int w = 12, h = 8;
    std::vector<short> src(w * h);
    for (int i = 0; i < w * h; ++i) {
        // 97 and 1000 share no factor, so the 96 samples all differ. The modulo breaks the ramp
        // (index 10 gives 970, index 11 gives 67), which helps to tell the passes apart.
        src[i] = static_cast<short>(i * 97 % 1000);
    }
    const struct {
        const char *what;
        int accelerate, dstW, dstH;
    } cases[] = {{"bicubic", 0, 24, 16}, {"area", 0, 8, 5}, {"bilinear", 1, 24, 16}, {"bilinear down", 2, 8, 5}};
    for (const auto &c : cases) {
        auto ip = processor();
        // Type 0 leaves the processor as constructed, so those rows test the default choice.
        if (c.accelerate) {
            ASSERT_EQ(ip->setAlgorAccelerate(ITA_ALGOR_ZOOMY16, (ITAAccelerateType)c.accelerate), ITA_OK);
        }
        // Both buffers start at zero, so a pixel that neither path writes compares equal.
        std::vector<short> got(c.dstW * c.dstH), want(c.dstW * c.dstH);
        ASSERT_EQ(ip->zoomY16(src.data(), w, h, got.data(), c.dstW, c.dstH), ITA_OK) << c.what;
        ZoomY16 z;
        // Repeats the expected choice by calling the pass directly. Any non-zero type takes the
        // same pass for enlarging and reducing; otherwise the width decides. Note that imgSmaller
        // takes the source first, while the other two take the destination first.
        if (c.accelerate) {
            z.ZoomY16_Neon(want.data(), src.data(), w, h, c.dstW, c.dstH);
        } else if (c.dstW > w) {
            ASSERT_EQ(z.bicubic_y16(want.data(), src.data(), w, h, c.dstW, c.dstH), ITA_OK);
        } else {
            z.imgSmaller(src.data(), w, h, want.data(), c.dstW, c.dstH);
        }
        // The match must be exact, with no tolerance for rounding.
        EXPECT_EQ(got, want) << c.what;
    }
}

TEST(ScalerFacade, BiCubicReturnCodes)
{
    auto ip = processor();
    std::vector<unsigned char> buf(64 * 64 * 2);
    // Source and destination are separate halves of 4096 bytes. The largest accepted output, 32 x
    // 32 at 16 bits, needs 2048.
    unsigned char *src = buf.data(), *dst = buf.data() + 64 * 64;
    const struct {
        const char *what;
        unsigned char *dst, *src;
        int srcW, srcH, dstW, dstH, type;
        int expected;
    } cases[] = {
        {"null destination", nullptr, src, 8, 8, 16, 16, 0, ITA_NULL_PTR_ERR},
        {"null source", dst, nullptr, 8, 8, 16, 16, 0, ITA_NULL_PTR_ERR},
        {"width 0", dst, src, 0, 8, 16, 16, 0, ITA_ARG_OUT_OF_RANGE},
        {"destination height 0", dst, src, 8, 8, 16, 0, 0, ITA_ARG_OUT_OF_RANGE},
        {"more than 8 times wider", dst, src, 4, 4, 33, 32, 0, ITA_ARG_OUT_OF_RANGE},
        {"more than 8 times higher", dst, src, 4, 4, 32, 33, 0, ITA_ARG_OUT_OF_RANGE},
        {"data type 2", dst, src, 8, 8, 16, 16, 2, ITA_ARG_OUT_OF_RANGE},
        {"smaller than the source", dst, src, 8, 8, 4, 4, 0, ITA_ILLEGAL_PAPAM_ERR},
        {"lower than the source", dst, src, 8, 8, 16, 4, 0, ITA_ILLEGAL_PAPAM_ERR},
        {"width ratio above the height ratio", dst, src, 8, 8, 24, 16, 0, ITA_ILLEGAL_PAPAM_ERR},
        {"height not a whole factor", dst, src, 8, 8, 16, 20, 0, ITA_ILLEGAL_PAPAM_ERR},
        {"source of 3 columns", dst, src, 3, 8, 6, 16, 1, ITA_ILLEGAL_PAPAM_ERR},
        {"8-bit doubled", dst, src, 8, 8, 16, 16, 0, ITA_OK},
        {"16-bit factor 8", dst, src, 4, 4, 32, 32, 1, ITA_OK},
        {"factor 1", dst, src, 8, 8, 8, 8, 0, ITA_OK},
    };
    for (const auto &c : cases) {
        // The table keeps the type as an int so that it can hold the invalid value 2. The
        // destination comes first here, unlike in zoomY16.
        EXPECT_EQ(ip->processBiCubic(c.dst, c.src, c.srcW, c.srcH, c.dstW, c.dstH, (ITADataType)c.type), c.expected)
            << c.what;
    }
}

TEST(ScalerFacade, RandomSizesStayInsideTheirBuffers)
{
    // The fixed seed repeats the same engine sequence on every run. All draws share this engine,
    // so adding or moving a pick changes the sizes that follow.
    std::mt19937 rng(21);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int accelerate : {0, 1}) {
        auto ip = processor();
        if (accelerate) {
            ASSERT_EQ(ip->setAlgorAccelerate(ITA_ALGOR_ZOOMY16, ITA_ACCELERATE_NEON), ITA_OK);
        }
        int done = 0;
        for (int round = 0; round < 300; ++round) {
            const int srcW = pick(1, 40), srcH = pick(1, 40);
            // A destination width near any factor up to 20, on the multiples of 4.
            const int dstW = 4 * pick(1, (srcW * 20) / 4 + 1);
            // The width can land just past the limit: 10 columns allow up to 204, a factor of
            // 20.4, so refusals are covered too.
            const float f = (float)dstW / (float)srcW;
            // Truncates as the table above expects. 40 x 1 reduced to 4 columns gives 0.1 of a
            // row, hence 0.
            const int dstH = (int)(srcH * f);
            std::unique_ptr<short[]> src(new short[srcW * srcH]);
            for (int i = 0; i < srcW * srcH; ++i) {
                src[i] = static_cast<short>(pick(-32768, 32767));
            }
            // A height of 0 still gets one row of storage, but the call receives the real 0.
            std::unique_ptr<short[]> dst(new short[dstW * (dstH > 0 ? dstH : 1)]);
            const int ret = ip->zoomY16(src.get(), srcW, srcH, dst.get(), dstW, dstH);
            // Either size error is acceptable, but a null pointer error is not, since both buffers
            // exist.
            ASSERT_TRUE(ret == ITA_OK || ret == ITA_ARG_OUT_OF_RANGE || ret == ITA_ILLEGAL_PAPAM_ERR)
                << srcW << "x" << srcH << " -> " << dstW << "x" << dstH << ": " << ret;
            done += ret == ITA_OK;
        }
        // Without this minimum the loop would pass even if every size were refused and no scaler
        // ran.
        EXPECT_GT(done, 100);
    }
    auto ip = processor();
    int done = 0;
    for (int round = 0; round < 300; ++round) {
        const int srcW = pick(1, 24), srcH = pick(1, 24), c = pick(1, 8), type = pick(0, 1);
        // Mostly the whole factor, sometimes a size off it.
        const int dstW = srcW * c + (pick(0, 3) == 0 ? pick(-2, 2) : 0);
        // Width and height draw their offsets separately, so one may be off while the other is
        // exact. 5 rows at factor 3 give 15, or 13 to 17 when shifted.
        const int dstH = srcH * c + (pick(0, 3) == 0 ? pick(-2, 2) : 0);
        // A small source with a negative offset can reach zero or below, as 1 x 1 - 2 = -1 does,
        // which cannot size an array.
        if (dstW < 1 || dstH < 1) {
            continue;
        }
        const int bytes = type ? 2 : 1;
        std::unique_ptr<unsigned char[]> src(new unsigned char[srcW * srcH * bytes]);
        std::unique_ptr<unsigned char[]> dst(new unsigned char[dstW * dstH * bytes]);
        // Fills by byte, so for type 1 two random bytes make up a sample and any 16-bit pattern
        // can occur.
        for (int i = 0; i < srcW * srcH * bytes; ++i) {
            src[i] = static_cast<unsigned char>(pick(0, 255));
        }
        const int ret = ip->processBiCubic(dst.get(), src.get(), srcW, srcH, dstW, dstH, (ITADataType)type);
        ASSERT_TRUE(ret == ITA_OK || ret == ITA_ARG_OUT_OF_RANGE || ret == ITA_ILLEGAL_PAPAM_ERR)
            << srcW << "x" << srcH << " -> " << dstW << "x" << dstH << ": " << ret;
        done += ret == ITA_OK;
    }
    // Skipped rounds do not count here, so more than 100 of the 300 must really have been scaled.
    EXPECT_GT(done, 100);
}

}  // namespace
