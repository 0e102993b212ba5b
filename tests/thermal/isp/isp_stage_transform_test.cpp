// Rotation and flip of 16-bit and 8-bit images: every type on a 3 x 2 image,
// the descriptor's swapped size after quarter turns, and the identities
// between the operations.
#include <gtest/gtest.h>

#include <vector>

#include "InfraredTransform.h"

namespace {

// Source    1 2 3     (values mapped to the pixel type so that 16-bit pixels
//           4 5 6      carry negative values and 8-bit ones large values)
template <typename T>
T pixel(int v)
{
    // The value must stay small enough for both types: a byte holds 200 + v only up to v = 55. The
    // largest used here is 34, giving 234 or 4000.
    return static_cast<T>(sizeof(T) == 1 ? 200 + v : -30000 + 1000 * v);
}

template <typename T>
std::vector<T> image(std::initializer_list<int> values)
{
    std::vector<T> out;
    for (int v : values) {
        out.push_back(pixel<T>(v));
    }
    return out;
}

// content points at the two descriptors in the same object, so a copy of a Records would still
// refer to the original's src and dst.
struct Records {
    stIrImage src{3, 2, 6, 1, nullptr, nullptr};
    stIrImage dst{3, 2, 6, 1, nullptr, nullptr};
    stIrContent content{&src, &dst, nullptr, nullptr, nullptr, nullptr};
};

// The fixture is empty and serves only to run each typed test once per pixel type, with the type
// of the buffers choosing the pixel code that is called.
template <typename T>
class Transform : public ::testing::Test {};
using PixelTypes = ::testing::Types<short, unsigned char>;
TYPED_TEST_SUITE(Transform, PixelTypes);

TYPED_TEST(Transform, RotationOfEachType)
{
    using T = TypeParam;
    const struct {
        const char *what;
        int type;
        std::vector<T> expected;
        int width, height;  // descriptor afterwards
    } cases[] = {
        // Row 0 is source column 0 read bottom-up.
        {"clockwise", 0, image<T>({4, 1, 5, 2, 6, 3}), 2, 3},
        {"half turn", 1, image<T>({6, 5, 4, 3, 2, 1}), 3, 2},
        // Row 0 is the last source column read top-down.
        {"counter-clockwise", 2, image<T>({3, 6, 2, 5, 1, 4}), 2, 3},
        {"type 3 writes nothing", 3, image<T>({9, 9, 9, 9, 9, 9}), 3, 2},
        {"type -1 writes nothing", -1, image<T>({9, 9, 9, 9, 9, 9}), 3, 2},
    };
    for (const auto &c : cases) {
        // The 9 is not among the source values, so a destination that still holds only nines shows
        // that nothing was written.
        std::vector<T> src = image<T>({1, 2, 3, 4, 5, 6}), dst = image<T>({9, 9, 9, 9, 9, 9});
        // The descriptors are made anew for each case because a quarter turn changes them.
        Records r;
        InfraredTransform().Rotation(dst.data(), src.data(), 3, 2, c.type, &r.content);
        EXPECT_EQ(dst, c.expected) << c.what;
        // The source descriptor is swapped along with the destination's. The size stays 6, as 3 *
        // 2 and 2 * 3 are the same count.
        for (const stIrImage *img : {&r.src, &r.dst}) {
            EXPECT_EQ(img->width, c.width) << c.what;
            EXPECT_EQ(img->height, c.height) << c.what;
            EXPECT_EQ(img->size, 6) << c.what;
        }
    }
}

TYPED_TEST(Transform, FlipOfEachType)
{
    using T = TypeParam;
    const struct {
        const char *what;
        int type;
        std::vector<T> expected;
    } cases[] = {
        {"left-right", 0, image<T>({3, 2, 1, 6, 5, 4})},
        {"top-bottom", 1, image<T>({4, 5, 6, 1, 2, 3})},
        {"both", 2, image<T>({6, 5, 4, 3, 2, 1})},
        {"type 3 writes nothing", 3, image<T>({9, 9, 9, 9, 9, 9})},
    };
    for (const auto &c : cases) {
        std::vector<T> src = image<T>({1, 2, 3, 4, 5, 6}), dst = image<T>({9, 9, 9, 9, 9, 9});
        // Flip takes no descriptor, since mirroring keeps width and height.
        InfraredTransform().Flip(dst.data(), src.data(), 3, 2, c.type);
        EXPECT_EQ(dst, c.expected) << c.what;
    }
}

TYPED_TEST(Transform, IdentitiesBetweenTheOperations)
{
    using T = TypeParam;
    // Unequal sides expose a mix-up of width and height, and odd ones give a middle row and column
    // that a flip has to leave in place.
    const int w = 7, h = 5;
    std::vector<T> src(w * h);
    for (int i = 0; i < w * h; ++i) {
        src[i] = pixel<T>(i);
    }
    InfraredTransform t;
    std::vector<T> a(w * h), b(w * h), c(w * h);

    t.Rotation(a.data(), src.data(), w, h, 0, nullptr);
    // The turned image is 5 wide and 7 high, so the second call passes h and w in exchanged order.
    // With a null content only the pixels are turned.
    t.Rotation(b.data(), a.data(), h, w, 2, nullptr);
    EXPECT_EQ(b, src) << "a quarter turn each way";

    // The half turn in a is the reference for both this comparison and the next, so a must not be
    // reused until after the left-right then top-bottom check.
    t.Rotation(a.data(), src.data(), w, h, 1, nullptr);
    t.Flip(b.data(), src.data(), w, h, 2);
    EXPECT_EQ(a, b) << "half turn = flip both";

    t.Flip(b.data(), src.data(), w, h, 0);
    t.Flip(c.data(), b.data(), w, h, 1);
    EXPECT_EQ(a, c) << "left-right then top-bottom = half turn";

    t.Rotation(a.data(), src.data(), w, h, 0, nullptr);
    t.Rotation(b.data(), a.data(), h, w, 0, nullptr);
    t.Rotation(c.data(), src.data(), w, h, 1, nullptr);
    EXPECT_EQ(b, c) << "two clockwise quarter turns = half turn";
}

TEST(TransformDescriptor, FrameOf120x90TurnsTo90x120)
{
    const int w = 120, h = 90;
    std::vector<short> src(w * h), dst(w * h);
    for (int i = 0; i < w * h; ++i) {
        // The pixel value is its own source index. The largest, 10799, fits a short, so each
        // result pixel tells where it came from.
        src[i] = static_cast<short>(i);
    }
    for (int type : {0, 2}) {
        // Fresh descriptors for each type: the swap made by the first turn would otherwise be
        // undone by the second.
        stIrImage a{w, h, w * h, 1, nullptr, nullptr}, b = a;
        stIrContent content{&a, &b, nullptr, nullptr, nullptr, nullptr};
        InfraredTransform().Rotation(dst.data(), src.data(), w, h, type, &content);
        EXPECT_EQ(a.width, 90);
        EXPECT_EQ(a.height, 120);
        EXPECT_EQ(b.width, 90);
        EXPECT_EQ(b.height, 120);
        // Result row 0: clockwise the first source column bottom-up,
        // counter-clockwise the last source column top-down.
        for (int c = 0; c < h; ++c) {
            // Row 0 of the result has h pixels. Clockwise it starts at 89 * 120 = 10680 and ends
            // at 0; counter-clockwise it starts at 119 and goes up by 120.
            const int expected = type == 0 ? (h - 1 - c) * w : c * w + (w - 1);
            ASSERT_EQ(dst[c], expected) << "type " << type << " column " << c;
        }
    }
}

TEST(TransformDescriptor, EmptyImageCopiesNothingButQuarterTurnStillSwaps)
{
    // Each buffer is a single pixel, so a copy of even one element would replace the 5 in dst.
    short src = 1, dst = 5;
    stIrImage a{0, 4, 0, 1, nullptr, nullptr}, b = a;
    stIrContent content{&a, &b, nullptr, nullptr, nullptr, nullptr};
    InfraredTransform().Rotation(&dst, &src, 0, 4, 2, &content);
    EXPECT_EQ(dst, 5);
    EXPECT_EQ(a.width, 4);
    EXPECT_EQ(a.height, 0);
    // The call passes 4 x 0, the size the descriptor has after the quarter turn above.
    InfraredTransform().Rotation(&dst, &src, 4, 0, 1, &content);
    EXPECT_EQ(a.width, 4) << "a half turn leaves the descriptor";
    InfraredTransform().Flip(&dst, &src, 0, 0, 0);
    EXPECT_EQ(dst, 5);
}

}  // namespace
