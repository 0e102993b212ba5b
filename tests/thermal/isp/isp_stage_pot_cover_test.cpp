// Pot-cover suppression: the model (5 x 5 mean relative to the centre, with
// its rounding), removal by each type, and a vignetted frame flattened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "InfraredCore.h"
#include "PotCoverRestrain.h"

namespace {

struct Frame {
    Frame(int w, int h) : w(w), h(h), src(w * h), dst(w * h, 12345), model(w * h, 777)
    {
        a = {w, h, w * h, 1, src.data(), nullptr};
        b = {w, h, w * h, 1, dst.data(), nullptr};
        content = {&a, &b, nullptr, nullptr, nullptr, nullptr};
    }
    template <typename F>
    void fill(F value)
    {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                src[y * w + x] = static_cast<short>(value(x, y));
            }
        }
    }
    void capture() { PotCoverRestrain().CalGuoGaiModel(&content, model.data()); }
    void remove(int type, stDGGTPara t = {20, 20, 21, 22, 10})
    {
        stIrPara para = CInfraredCore::InitialPara();
        para.GuoGai_arith_type = type;
        para.DGGTPara = t;
        PotCoverRestrain().DeGuoGai(&content, &para, model.data());
    }
    int w, h;
    std::vector<short> src, dst, model;
    stIrImage a{}, b{};
    stIrContent content{};
};

TEST(PotCoverModel, FlatFrameGivesZeroModel)
{
    Frame f(12, 9);
    f.fill([](int, int) { return -4321; });
    f.capture();
    EXPECT_EQ(f.model, std::vector<short>(12 * 9, 0));
}

TEST(PotCoverModel, RampMinusTheFlooredCentreReference)
{
    // x - 7 on 12 x 9: the window means truncate toward zero (column 1:
    // -22 / 4 = -5), the reference of columns 6, 7 (smoothed -1 and 0) floors
    // -2 / 4 to -1, and the clipped windows of the two outer columns on each
    // side lean toward the inside.
    Frame f(12, 9);
    f.fill([](int x, int) { return x - 7; });
    f.capture();
    const short row[12] = {-5, -4, -4, -3, -2, -1, 0, 1, 2, 3, 3, 4};
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 12; ++x) {
            ASSERT_EQ(f.model[y * 12 + x], row[x]) << x << "," << y;
        }
    }
}

TEST(PotCoverModel, NarrowFramesReadOnlyTheirOwnPixels)
{
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {1, 6}, {6, 1}, {2, 2}};
    for (const auto &s : sizes) {
        Frame f(s.w, s.h);
        f.fill([](int x, int y) { return 100 + x + 10 * y; });
        f.capture();
        for (short v : f.model) {
            EXPECT_LE(std::abs(v), 60) << s.w << "x" << s.h;
        }
    }
}

TEST(PotCoverModel, FullRangeFrameSaturatesInsteadOfWrapping)
{
    // A frame from -32768 (centre) to 32767 (corner): the corner's model value
    // is far above the reference and must stay positive.
    Frame f(12, 9);
    f.fill([](int x, int y) { return (x >= 9 && y >= 6) ? 32767 : -32768; });
    f.capture();
    EXPECT_EQ(f.model[8 * 12 + 11], 32767);
}

TEST(PotCoverRemoval, EachTypeOnTheCapturedRamp)
{
    // Model row of x - 7 (see above); frame = model's source.
    const struct {
        const char *what;
        int type;
        stDGGTPara t;
        int scale2;  // twice the scale the model is taken with (-1: pass)
    } cases[] = {
        {"type 0", 0, {20, 20, 21, 22, 10}, 2},
        {"type 1 half", 1, {20, 0, 0, 25, 10}, 1},
        {"type 1 f4 = 0", 1, {20, 0, 0, 25, 0}, -1},
        {"type 1 f4 < 0", 1, {20, 0, 0, 25, -3}, -1},
        {"type 1 f4 NaN", 1, {20, 0, 0, 25, NAN}, -1},
        {"type 2 half", 2, {0, 20, 22, 23, 0}, 1},
        {"type 2 f1 = f2", 2, {0, 21, 21, 23, 0}, -1},
        {"type 2 real-time NaN", 2, {0, 20, 22, NAN, 0}, -1},
        {"unknown type", 3, {20, 20, 21, 22, 10}, -1},
    };
    for (const auto &c : cases) {
        Frame f(12, 9);
        f.fill([](int x, int) { return x - 7; });
        f.capture();
        f.remove(c.type, c.t);
        for (int i = 0; i < 12 * 9; ++i) {
            int expected = f.src[i];
            if (c.scale2 == 2) {
                expected -= f.model[i];
            } else if (c.scale2 == 1) {
                expected -= static_cast<int>(f.model[i] * 0.5f);  // truncated toward zero
            }
            ASSERT_EQ(f.dst[i], expected) << c.what << " pixel " << i;
        }
    }
}

TEST(PotCoverRemoval, CapturedFrameLeavesDetailOnTheReferenceLevel)
{
    // Removal of type 0 from the captured frame: frame - smoothed + reference.
    Frame f(12, 9);
    f.fill([](int x, int) { return x - 7; });
    f.capture();
    f.remove(0);
    for (int y = 0; y < 9; ++y) {
        for (int x = 2; x <= 9; ++x) {
            ASSERT_EQ(f.dst[y * 12 + x], -1) << x << "," << y;
        }
    }
}

TEST(PotCoverRemoval, SaturatesAtTheEndsOfTheRange)
{
    Frame f(4, 1);
    f.src = {32000, -32000, 10, -10};
    f.model = {-2000, 2000, 0, 0};
    f.remove(0);
    EXPECT_EQ(f.dst, (std::vector<short>{32767, -32768, 10, -10}));
    f.model = {-30000, 30000, 0, 0};
    f.remove(1, {0, 0, 0, 100, 1});  // scale 100: the product leaves 16 bits
    EXPECT_EQ(f.dst, (std::vector<short>{32767, -32768, 10, -10}));
}

// Housing vignetting: darker towards the corners, on a 120 x 90 frame.
int vignette(int x, int y) { return -((x - 60) * (x - 60) + (y - 45) * (y - 45)) / 8; }

int spread(const Frame &f, int border)
{
    short lo = 32767, hi = -32768;
    for (int y = border; y < f.h - border; ++y) {
        for (int x = border; x < f.w - border; ++x) {
            lo = std::min(lo, f.dst[y * f.w + x]);
            hi = std::max(hi, f.dst[y * f.w + x]);
        }
    }
    return hi - lo;
}

TEST(PotCoverRemoval, VignettedFramesAreFlattenedByEachType)
{
    const struct {
        const char *what;
        int type;
        stDGGTPara t;
        int strength;  // vignette of the later frame, in captures
    } cases[] = {
        {"type 0", 0, {20, 20, 21, 22, 10}, 1},
        {"type 1, real-time above the reference", 1, {20, 0, 0, 23, 3}, 1},
        {"type 2, same change as between the closings", 2, {0, 20, 21, 22, 0}, 1},
        {"type 2, twice the change", 2, {0, 20, 21, 23, 0}, 2},
    };
    for (const auto &c : cases) {
        Frame f(120, 90);
        f.fill([](int x, int y) { return 1000 + vignette(x, y); });
        f.capture();
        f.fill([&](int x, int y) { return 1500 + c.strength * vignette(x, y); });
        std::copy(f.src.begin(), f.src.end(), f.dst.begin());  // uncorrected, for comparison
        ASSERT_GT(spread(f, 0), 700 * c.strength - 10) << c.what;
        f.remove(c.type, c.t);
        // Inside the two outer rows and columns the model is the exact
        // smoothed vignette; the clipped windows there leave a little.
        EXPECT_LE(spread(f, 2), 2 * c.strength) << c.what;
        EXPECT_LE(spread(f, 0), 40 * c.strength) << c.what;
    }
}

}  // namespace
