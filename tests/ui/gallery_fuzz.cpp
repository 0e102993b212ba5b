// Arbitrary files from the card as the gallery reads them: the picture through
// the decoder of its thumbnails and full-screen view, and the measurement
// trailer at its end with the details made of it. Nothing may crash, hang or
// take unbounded memory; a picture that decodes keeps to the size limit, a
// trailer read back encodes to the very bytes it came from, and its details
// are whole texts that never read "nan" or "inf".
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gallery_details.h"
#include "jpeg.h"
#include "lv_obj_private.h"

namespace {

// The details of a trailer in both unit systems.
void check_details(const JPG_IMAGE_DATA &d)
{
    for (TemperatureUnit unit : {TEMP_CELSIUS, TEMP_FAHRENHEIT}) {
        const DistanceUnit distance = unit == TEMP_FAHRENHEIT ? DISTANCE_FEET : DISTANCE_METER;
        char texts[GALLERY_DETAIL_ROWS][GALLERY_DETAIL_TEXT];
        std::memset(texts, 0xA5, sizeof texts);
        gallery_details_texts(d, unit, distance, texts);
        for (int row = 0; row < GALLERY_DETAIL_ROWS; ++row) {
            if (!std::memchr(texts[row], '\0', GALLERY_DETAIL_TEXT))
                abort();
            if (std::strstr(texts[row], "nan") || std::strstr(texts[row], "inf"))
                abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (std::shared_ptr<lv_img_decoded> img = _lv_img_decode_jpeg(data, size)) {
        const lv_img_header_t &h = img->dsc.header;
        if (h.w < 1 || h.h < 1 || h.w > 2047 || h.h > 2047 || img->px.size() != static_cast<size_t>(h.w) * h.h * 4)
            abort();
    }
    JPG_IMAGE_DATA d;
    if (jpeg_trailer_parse(data, size, &d) == 0) {
        uint8_t again[JPG_TRAILER_SIZE];
        jpeg_trailer_encode(&d, again);
        if (size < JPG_EOI_SIZE + JPG_TRAILER_SIZE ||
            std::memcmp(again, data + size - JPG_TRAILER_SIZE, JPG_TRAILER_SIZE) != 0)
            abort();
        check_details(d);
    }
    return 0;
}
