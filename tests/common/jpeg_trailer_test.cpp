/*
 * Checks the bytes jpeg_trailer_encode writes against a hand-written table, then puts an encoded
 * trailer behind different file endings and checks which of them jpeg_trailer_parse accepts. Both
 * tests start from the same sample record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "jpeg.h"

namespace {

JPG_IMAGE_DATA sample()
{
    // d has no initialiser, so a field added to the struct must be set here too: the memcmp of
    // whole structs further down would otherwise read indeterminate bytes. The three temperatures
    // are exact in binary, so bits can be compared.
    JPG_IMAGE_DATA d;
    d.save_time = {2026, 3, 7, 9, 5};
    d.emissivity = 95;
    d.distance = 100;
    d.center_temp = 36.5f;
    d.max_temp = 80.25f;
    d.min_temp = -20.0f;
    return d;
}

TEST(PictureTrailer, LittleEndianFieldsInFileOrder)
{
    const JPG_IMAGE_DATA d = sample();
    uint8_t b[JPG_TRAILER_SIZE];
    jpeg_trailer_encode(&d, b);
    // 2026 is 0x07EA, so EA comes first; -20.0f is 0xC1A00000, so its sign byte C1 comes last.
    const uint8_t want[JPG_TRAILER_SIZE] = {
        0xEA, 0x07, 0, 0, 3, 0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0, 5, 0, 0, 0,  // 2026-03-07 09:05
        95, 0, 0, 0, 100, 0, 0, 0,                                         // emissivity, distance
        0x00, 0x00, 0x12, 0x42,                                            // 36.5
        0x00, 0x80, 0xA0, 0x42,                                            // 80.25
        0x00, 0x00, 0xA0, 0xC1,                                            // -20.0
    };
    EXPECT_EQ(std::memcmp(b, want, sizeof b), 0);
}

TEST(PictureTrailer, AcceptedOnlyRightAfterTheEndOfImageMarker)
{
    const JPG_IMAGE_DATA d = sample();
    uint8_t t[JPG_TRAILER_SIZE];
    jpeg_trailer_encode(&d, t);
    auto file = [&](std::vector<uint8_t> head) {
        head.insert(head.end(), t, t + sizeof t);
        return head;
    };
    struct {
        const char *name;
        std::vector<uint8_t> bytes;
        int result;
    } const cases[] = {
        {"marker then trailer", file({0xFF, 0xD8, 0x00, 0xFF, 0xD9}), 0},
        {"exactly marker and trailer", file({0xFF, 0xD9}), 0},
        {"no marker", file({0xFF, 0xD8, 0x12, 0x34}), -1},
        {"marker one byte early", file({0xFF, 0xD9, 0x00}), -1},
        {"start-of-image marker instead", file({0x00, 0xFF, 0xD8}), -1},
        {"too short for marker and trailer", file({0xD9}), -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        JPG_IMAGE_DATA got = {};
        ASSERT_EQ(jpeg_trailer_parse(c.bytes.data(), c.bytes.size(), &got), c.result);
        if (c.result == 0) {
            EXPECT_EQ(std::memcmp(&got, &d, sizeof d), 0);
        }
    }
    // 42 is the 40 trailer bytes plus the 2 marker bytes, so the length is acceptable and the
    // refusal has to come from the null pointers.
    EXPECT_EQ(jpeg_trailer_parse(nullptr, 42, nullptr), -1);
}

} // namespace
