// The measurement trailer of a picture file: its byte layout, appending it and
// reading it back.
#include "jpeg.h"

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "board_path.h"
#include "ringfifo.h"
#include "system_config.h"

static_assert(sizeof(JPG_IMAGE_DATA) == JPG_TRAILER_SIZE, "trailer is 40 bytes");
static_assert(offsetof(JPG_IMAGE_DATA, emissivity) == 20 && offsetof(JPG_IMAGE_DATA, distance) == 24 &&
                  offsetof(JPG_IMAGE_DATA, center_temp) == 28 && offsetof(JPG_IMAGE_DATA, max_temp) == 32 &&
                  offsetof(JPG_IMAGE_DATA, min_temp) == 36,
              "trailer fields in file order");

namespace {

void put32(uint8_t *p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t get32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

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

// The trailer's value of a readout temperature. A value the thermal view shows
// as out of range (its text TEMP_TEXT_OVER) is no reading: its float is what
// the range in force saturates or clips at (a 300 C disc reads 204.1 in the
// low range), which stored as such the gallery would show as a measurement.
// It is stored as a quiet NaN: no reading has that bit pattern, so every
// ordinary value keeps its meaning and every stored picture reads as before.
// Not an infinity: the text does not say whether the value lay above or below
// the range, and a sign would claim it did.
float trailer_temp(float celsius, const char *text)
{
    return std::strcmp(text, TEMP_TEXT_OVER) == 0 ? std::numeric_limits<float>::quiet_NaN() : celsius;
}

void print_trailer(const JPG_IMAGE_DATA &d)
{
    std::puts("test info ----------------------");
    std::printf("save_time:%d-%d-%d %d:%d\n", d.save_time.year, d.save_time.month, d.save_time.day, d.save_time.hour,
                d.save_time.minute);
    std::printf("emissivity:%d\n", d.emissivity);
    std::printf("distance:%d\n", d.distance);
    std::printf("center_temp:%f\n", d.center_temp);
    std::printf("max_temp:%f\n", d.max_temp);
    std::printf("min_temp:%f\n", d.min_temp);
}

} // namespace

void jpeg_trailer_encode(const JPG_IMAGE_DATA *d, uint8_t out[JPG_TRAILER_SIZE])
{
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
    if (!tail || !out || len < JPG_EOI_SIZE + JPG_TRAILER_SIZE)
        return -1;
    const uint8_t *t = tail + len - JPG_TRAILER_SIZE;
    // Without the end-of-image marker right before them, the last 40 bytes are
    // picture data (a capture that lost its trailer), not a measurement.
    if (t[-2] != 0xFF || t[-1] != 0xD9)
        return -1;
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

int save_jpeg_date(const char *filename)
{
    const s_temp_info readout = GetTemperature(false, false, Point{0, 0}, Point{0, 0}, Point{0, 0});
    if (save_jpeg_date_of(filename, &readout) != 0)
        return -1;
    read_jpeg_date(filename);
    return 0;
}

int save_jpeg_date_of(const char *filename, const s_temp_info *readout)
{
    if (!filename || !readout)
        return -1;
    const std::string path = board_path(filename);
    FILE *f = std::fopen(path.c_str(), "rb+");
    if (!f) {
        std::perror("Failed to open file for writing");
        return -1;
    }
    const s_temp_info &t = *readout;
    const SystemConfig *cfg = config_get();
    JPG_IMAGE_DATA d;
    d.save_time = get_time_date();
    d.emissivity = cfg->measurement.emissivity;
    d.distance = cfg->measurement.distance;
    d.center_temp = trailer_temp(t.center_temp, t.center_temp_value);
    d.max_temp = trailer_temp(t.max_temp, t.max_temp_value);
    d.min_temp = trailer_temp(t.min_temp, t.min_temp_value);
    uint8_t bytes[JPG_TRAILER_SIZE];
    jpeg_trailer_encode(&d, bytes);

    const char *failed = nullptr;
    int fd = -1;
    if (std::fseek(f, 0, SEEK_END) != 0)
        failed = "fseek failed";
    else if (std::fwrite(bytes, 1, sizeof bytes, f) != sizeof bytes || std::fflush(f) != 0)
        failed = "fwrite failed";
    else if ((fd = fileno(f)) < 0)
        failed = "fileno failed";
    else if (fsync(fd) != 0)
        failed = "fsync failed";
    if (failed) {
        std::perror(failed);
        std::fclose(f);
        return -1;
    }
    if (std::fclose(f) != 0) {
        std::perror("fclose failed");
        return -1;
    }
    return 0;
}

JPG_IMAGE_DATA read_jpeg_date(const char *filename)
{
    JPG_IMAGE_DATA d;
    std::memset(&d, 0, sizeof d);
    std::printf("read_jpeg_date %s\n", filename ? filename : "(null)");
    if (!filename)
        return d;
    const std::string path = board_path(filename);
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) {
        std::perror("Failed to open file for reading");
        return d;
    }
    uint8_t tail[JPG_EOI_SIZE + JPG_TRAILER_SIZE];
    if (std::fseek(f, -static_cast<long>(sizeof tail), SEEK_END) != 0) {
        std::perror("fseek failed");
    } else if (std::fread(tail, 1, sizeof tail, f) != sizeof tail) {
        std::perror("fread failed");
    } else if (jpeg_trailer_parse(tail, sizeof tail, &d) != 0) {
        std::fprintf(stderr, "no picture trailer in %s\n", filename);
        std::memset(&d, 0, sizeof d);
    } else {
        print_trailer(d);
    }
    std::fclose(f);
    return d;
}
