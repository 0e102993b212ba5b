// The measurement trailer of a picture file: appending it with the readout,
// the clock and the settings, and reading it back.
#include "jpeg.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "board_path.h"
#include "ringfifo.h"
#include "system_config.h"

namespace {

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

}  // namespace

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
