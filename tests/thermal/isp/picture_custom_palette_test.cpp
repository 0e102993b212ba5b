// The custom palette store: capacity, insertion order, update and delete ranges.
#include <gtest/gtest.h>

#include <vector>

#include "CustomPalette.h"
#include "ERROR.h"

namespace {

// n palettes whose every byte is tag, tag + 1, ...
std::vector<unsigned char> palettes(int n, unsigned char tag) {
    std::vector<unsigned char> v(n * 1024);
    // Each palette is filled with a single value, so its first byte is enough to identify it
    // later; the cast wraps tags past 255.
    for (int k = 0; k < n; ++k) std::fill(v.begin() + k * 1024, v.begin() + (k + 1) * 1024, (unsigned char)(tag + k));
    return v;
}

// The record only points into the vector, so the vector must outlive it and must not be resized
// while the record is in use.
ITA_PALETTE_INFO info(std::vector<unsigned char> &bytes) { return {0, bytes.data(), (int)bytes.size()}; }

// Takes the length separately from the buffer, so a test can claim a size the bytes do not have.
ITA_PALETTE_INFO info(std::vector<unsigned char> &bytes, int len) { return {0, bytes.data(), len}; }

// First byte of every stored palette, in slot order.
std::vector<int> tags(const CustomPalette &s) {
    std::vector<int> t;
    for (int k = 0; k < s.getCount(); ++k) t.push_back(s.getData()[k * 1024]);
    return t;
}

TEST(PictureCustomPalette, TenFitAndTheEleventhIsRefused) {
    CustomPalette s;
    std::vector<unsigned char> one = palettes(1, 1);
    for (int k = 0; k < 10; ++k) {
        ITA_PALETTE_INFO i = info(one);
        ASSERT_EQ(s.addCustomPalette(&i, k), ITA_OK) << k;
    }
    ITA_PALETTE_INFO i = info(one);
    // Slot 10 directly follows the ten stored palettes, so the position leaves no gap and it is
    // the capacity that refuses the call.
    EXPECT_EQ(s.addCustomPalette(&i, 10), ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(s.getCount(), 10);
}

TEST(PictureCustomPalette, TwoAtOnceDoNotFitIntoNine) {
    CustomPalette s;
    std::vector<unsigned char> nine = palettes(9, 1), two = palettes(2, 50);
    ITA_PALETTE_INFO a = info(nine), b = info(two);
    ASSERT_EQ(s.addCustomPalette(&a, 0), ITA_OK);
    // 9 + 2 = 11 exceeds the ten slots. The refusal covers the whole request: the tags below show
    // that not even the first of the two was stored.
    EXPECT_EQ(s.addCustomPalette(&b, 9), ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(tags(s), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(PictureCustomPalette, InsertShiftsLaterPalettesUp) {
    CustomPalette s;
    std::vector<unsigned char> three = palettes(3, 10), one = palettes(1, 99);
    ITA_PALETTE_INFO a = info(three), b = info(one);
    ASSERT_EQ(s.addCustomPalette(&a, 0), ITA_OK);
    ASSERT_EQ(s.addCustomPalette(&b, 0), ITA_OK);
    EXPECT_EQ(tags(s), (std::vector<int>{99, 10, 11, 12}));
    // The slot counts in the list as it stands after the previous insert: 99 and 10 stay in front,
    // 11 and 12 move up by one.
    ASSERT_EQ(s.addCustomPalette(&b, 2), ITA_OK);
    EXPECT_EQ(tags(s), (std::vector<int>{99, 10, 99, 11, 12}));
}

TEST(PictureCustomPalette, UpdateAndDeleteStayWithinTheStoredRange) {
    CustomPalette s;
    std::vector<unsigned char> three = palettes(3, 10), two = palettes(2, 70);
    ITA_PALETTE_INFO a = info(three), b = info(two);
    ASSERT_EQ(s.addCustomPalette(&a, 0), ITA_OK);
    EXPECT_EQ(s.updateCustomPalette(&b, 2), ITA_ARG_OUT_OF_RANGE);  // slots 2..3, only 0..2 stored
    EXPECT_EQ(s.deleteCustomPalette(&b, 2), ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(tags(s), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(s.updateCustomPalette(&b, 1), ITA_OK);
    EXPECT_EQ(tags(s), (std::vector<int>{10, 70, 71}));
    std::vector<unsigned char> one = palettes(1, 0);
    ITA_PALETTE_INFO c = info(one);
    // Deletion goes by slot and length, not by content: the record holds zeros, yet the palette
    // tagged 10 goes and the others move down.
    EXPECT_EQ(s.deleteCustomPalette(&c, 0), ITA_OK);
    EXPECT_EQ(tags(s), (std::vector<int>{70, 71}));
}

TEST(PictureCustomPalette, DeletingAllEmptiesTheStore) {
    CustomPalette s;
    std::vector<unsigned char> three = palettes(3, 10);
    ITA_PALETTE_INFO a = info(three);
    ASSERT_EQ(s.addCustomPalette(&a, 0), ITA_OK);
    EXPECT_EQ(s.deleteCustomPalette(&a, 0), ITA_OK);
    EXPECT_EQ(s.getCount(), 0);
    // The same 3072-byte request now covers slots 0..2 of an empty store.
    EXPECT_EQ(s.deleteCustomPalette(&a, 0), ITA_ARG_OUT_OF_RANGE);
}

TEST(PictureCustomPalette, LengthsThatAreNotWholePalettesAreRefused) {
    CustomPalette s;
    std::vector<unsigned char> bytes = palettes(1, 1);
    // 0 and -1024 are multiples of 1024, so a remainder check alone would let them through; the
    // length must also be positive.
    for (int len : {1000, 0, -1024}) {
        ITA_PALETTE_INFO i = info(bytes, len);
        EXPECT_EQ(s.addCustomPalette(&i, 0), ITA_ARG_OUT_OF_RANGE) << len;
    }
    EXPECT_EQ(s.getCount(), 0);
}

}  // namespace
