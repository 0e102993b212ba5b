#include "gallery_details.h"

#include <cmath>
#include <cstdio>

#include "ringfifo.h"

namespace {

// A temperature of the details with its unit. A value that is not a number is
// one the thermal view showed as out of range (the capture stores it so) and
// reads as the view read it, without a unit; so does one from a file made
// elsewhere, or one too large for the unit, where "nan℃" or "inf℉" would
// tell the user nothing more.
void temp_text(char *out, float value, const char *unit)
{
    if (std::isfinite(value))
        std::snprintf(out, GALLERY_DETAIL_TEXT, "%.1f%s", value, unit);
    else
        std::snprintf(out, GALLERY_DETAIL_TEXT, "%s", TEMP_TEXT_OVER);
}

}  // namespace

IMG_Message gallery_details_values(JPG_IMAGE_DATA data, TemperatureUnit unit, DistanceUnit distance_unit)
{
    IMG_Message m;
    if (distance_unit == DISTANCE_FEET) {
        m.unit_distance = "In";
        // Rounded, not truncated: the hundredths are shown to one decimal, and
        // a truncated 150 cm (59.055 in) would read 59.0 instead of 59.1.
        m.distance = static_cast<int>(std::lround(data.distance * 39.3701));
    } else {
        m.unit_distance = "m";
        m.distance = data.distance;
    }
    const bool fahrenheit = unit == TEMP_FAHRENHEIT;
    auto conv = [fahrenheit](float c) { return fahrenheit ? c * 9 / 5 + 32 : c; };
    m.unit_temp = fahrenheit ? "℉" : "℃";
    m.center_temp = conv(data.center_temp);
    m.max_temp = conv(data.max_temp);
    m.min_temp = conv(data.min_temp);
    return m;
}

void gallery_details_texts(JPG_IMAGE_DATA data, TemperatureUnit unit, DistanceUnit distance_unit, int width,
                           int height, char texts[GALLERY_DETAIL_ROWS][GALLERY_DETAIL_TEXT])
{
    // A file whose trailer was missing or not behind the picture's end marker
    // comes back all zero: it has no measurement to show (a real capture
    // always has a month).
    if (data.save_time.month != 0) {
        const IMG_Message m = gallery_details_values(data, unit, distance_unit);
        std::snprintf(texts[0], GALLERY_DETAIL_TEXT, "%d/%d/%d", data.save_time.year, data.save_time.month,
                      data.save_time.day);
        std::snprintf(texts[1], GALLERY_DETAIL_TEXT, "%d:%d", data.save_time.hour, data.save_time.minute);
        std::snprintf(texts[2], GALLERY_DETAIL_TEXT, "%.2f", data.emissivity / 100.0);
        std::snprintf(texts[3], GALLERY_DETAIL_TEXT, "%.1f%s", m.distance / 100.0, m.unit_distance);
        temp_text(texts[4], m.center_temp, m.unit_temp);
        temp_text(texts[5], m.max_temp, m.unit_temp);
        temp_text(texts[6], m.min_temp, m.unit_temp);
    } else {
        for (int i = 0; i < 7; ++i)
            std::snprintf(texts[i], GALLERY_DETAIL_TEXT, "--");
    }
    // The picture's own size: one from elsewhere on the card may have any. A
    // size that could not be read is not claimed to be the device's.
    if (width > 0 && height > 0)
        std::snprintf(texts[7], GALLERY_DETAIL_TEXT, "%d*%dpx", width, height);
    else
        std::snprintf(texts[7], GALLERY_DETAIL_TEXT, "--");
}
