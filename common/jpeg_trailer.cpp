// The measurement trailer of a picture file: its byte layout. Bytes in,
// record out, nothing else: the fuzz target of the card's files links it alone.
#include "jpeg.h"

#include <cstddef>
#include <cstring>

// The codec below works with fixed byte offsets; these checks stop the build if a changed or
// padded record no longer matches them.
static_assert(sizeof(JPG_IMAGE_DATA) == JPG_TRAILER_SIZE, "trailer is 40 bytes");
static_assert(offsetof(JPG_IMAGE_DATA, emissivity) == 20 && offsetof(JPG_IMAGE_DATA, distance) == 24 &&
                  offsetof(JPG_IMAGE_DATA, center_temp) == 28 && offsetof(JPG_IMAGE_DATA, max_temp) == 32 &&
                  offsetof(JPG_IMAGE_DATA, min_temp) == 36,
              "trailer fields in file order");

namespace {

// Shifting instead of copying memory keeps the file little-endian on any host: 0x12345678 is
// stored as 78 56 34 12.
void put32(uint8_t *p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
// would shift into the sign bit.
uint32_t get32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Copies the bit pattern, not the number: 25.0f becomes 0x41C80000, and a NaN passes through as it
// is. A pointer cast would break the aliasing rules.
uint32_t bits_of(float f)
{
    uint32_t v;
    std::memcpy(&v, &f, sizeof v);
    return v;
}

float float_of(uint32_t v)
{
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
}

} // namespace

void jpeg_trailer_encode(const JPG_IMAGE_DATA *d, uint8_t out[JPG_TRAILER_SIZE])
{
    // The position in this array is the file format: word i lands at byte 4 * i, so emissivity,
    // word 5, starts at byte 20. Reordering entries would make stored pictures read wrongly.
    const uint32_t words[10] = {
        static_cast<uint32_t>(d->save_time.year), static_cast<uint32_t>(d->save_time.month),
        static_cast<uint32_t>(d->save_time.day),  static_cast<uint32_t>(d->save_time.hour),
        static_cast<uint32_t>(d->save_time.minute), static_cast<uint32_t>(d->emissivity),
        static_cast<uint32_t>(d->distance),        bits_of(d->center_temp),
        bits_of(d->max_temp),                      bits_of(d->min_temp),
    };
    for (int i = 0; i < 10; ++i)
        put32(out + 4 * i, words[i]);
}

int jpeg_trailer_parse(const uint8_t *tail, size_t len, JPG_IMAGE_DATA *out)
{
    // The minimum of 42 also keeps the marker test inside the buffer: with len 42, t is tail + 2
    // and t[-2] is tail[0].
    if (!tail || !out || len < JPG_EOI_SIZE + JPG_TRAILER_SIZE)
        return -1;
    const uint8_t *t = tail + len - JPG_TRAILER_SIZE;
    // Without the end-of-image marker right before them, the last 40 bytes are
    // picture data (a capture that lost its trailer), not a measurement.
    if (t[-2] != 0xFF || t[-1] != 0xD9)
        return -1;
    // The record is written only from here on, so a call that returns -1 leaves it untouched.
    out->save_time.year = static_cast<int>(get32(t));
    out->save_time.month = static_cast<int>(get32(t + 4));
    out->save_time.day = static_cast<int>(get32(t + 8));
    out->save_time.hour = static_cast<int>(get32(t + 12));
    out->save_time.minute = static_cast<int>(get32(t + 16));
    out->emissivity = static_cast<int>(get32(t + 20));
    out->distance = static_cast<int>(get32(t + 24));
    out->center_temp = float_of(get32(t + 28));
    out->max_temp = float_of(get32(t + 32));
    out->min_temp = float_of(get32(t + 36));
    return 0;
}

