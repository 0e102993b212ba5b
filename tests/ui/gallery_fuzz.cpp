// Arbitrary files from the card as the gallery reads them: the picture through
// the decoder of its thumbnails and full-screen view, and the measurement
// trailer at its end with the details made of it. Nothing may crash, hang or
// take unbounded memory; a picture that decodes keeps to the size limit, a
// trailer read back encodes to the very bytes it came from, and its details
// are whole texts that never read "nan" or "inf" and give the size the
// decoder read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gallery_details.h"
#include "jpeg.h"
#include "lv_obj_private.h"

namespace {

// The details of a trailer in both unit systems, for a picture of `w` x `h`
// (0 x 0: a size the decoder could not read).
void check_details(const JPG_IMAGE_DATA &d, int w, int h)
{
    for (TemperatureUnit unit : {TEMP_CELSIUS, TEMP_FAHRENHEIT}) {
        const DistanceUnit distance = unit == TEMP_FAHRENHEIT ? DISTANCE_FEET : DISTANCE_METER;
        char texts[GALLERY_DETAIL_ROWS][GALLERY_DETAIL_TEXT];
        std::memset(texts, 0xA5, sizeof texts);
        gallery_details_texts(d, unit, distance, w, h, texts);
        for (int row = 0; row < GALLERY_DETAIL_ROWS; ++row) {
            if (!std::memchr(texts[row], '\0', GALLERY_DETAIL_TEXT))
                abort();
            if (std::strstr(texts[row], "nan") || std::strstr(texts[row], "inf"))
                abort();
        }
        char size[GALLERY_DETAIL_TEXT];
        std::snprintf(size, sizeof size, "%d*%dpx", w, h);
        if (std::strcmp(texts[GALLERY_DETAIL_ROWS - 1], w > 0 ? size : "--") != 0)
            abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int w = 0, h = 0;
    if (std::shared_ptr<lv_img_decoded> img = _lv_img_decode_jpeg(data, size)) {
        const lv_img_header_t &hd = img->dsc.header;
        if (hd.w < 1 || hd.h < 1 || hd.w > 2047 || hd.h > 2047 ||
            img->px.size() != static_cast<size_t>(hd.w) * hd.h * 4)
            abort();
        w = static_cast<int>(hd.w);
        h = static_cast<int>(hd.h);
    }
    JPG_IMAGE_DATA d;
    if (jpeg_trailer_parse(data, size, &d) == 0) {
        uint8_t again[JPG_TRAILER_SIZE];
        jpeg_trailer_encode(&d, again);
        if (size < JPG_EOI_SIZE + JPG_TRAILER_SIZE ||
            std::memcmp(again, data + size - JPG_TRAILER_SIZE, JPG_TRAILER_SIZE) != 0)
            abort();
        check_details(d, w, h);
    }
    return 0;
}
