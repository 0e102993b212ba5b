// Arbitrary files from the card as the gallery reads them: the picture through
// the decoder of its thumbnails and full-screen view, and the measurement
// trailer at its end. Nothing may crash, hang or take unbounded memory; a
// picture that decodes keeps to the size limit, and a trailer read back
// encodes to the very bytes it came from.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "jpeg.h"
#include "lv_obj_private.h"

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
    }
    return 0;
}
