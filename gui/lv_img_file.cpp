// Decoding picture files (JPEG through libjpeg-turbo, PNG through libpng) into
// B, G, R, A pixels. A JPEG may carry bytes after its end-of-image marker (the
// device appends its measurement record there); the decoder stops at the marker.
#include <cstdio>
#include <csetjmp>
#include <cstring>
#include <string>

#include <jpeglib.h>
#include <png.h>

#include "lv_obj_private.h"

namespace {

constexpr uint32_t max_side = 2047; // what the image header can describe

bool ends_with(const std::string &s, const char *ext)
{
    size_t n = strlen(ext);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; i++)
        if (tolower((unsigned char)s[s.size() - n + i]) != ext[i]) return false;
    return true;
}

// A picture on the SD card may come from a computer: its header is believed
// only as far as these limits. The size is checked right after the header,
// before the decoder sizes anything from it: a progressive picture's whole
// coefficient buffer (2 bytes per sample) is allocated and the whole file read
// in jpeg_start_decompress, 800 MB for a 1.4 KB file declaring 16384x16384.
// The largest picture shown, 2047x2047 with three full-resolution components,
// needs about 25 MB of coefficients; the decoder gets 48 MB at most.
constexpr long max_decoder_memory = 48L << 20;
// Each scan of a progressive picture is one pass over its blocks, and nothing
// in the format bounds their number (repeated scans only warn): a camera's
// pictures have about ten, a hostile one thousands, each a full pass.
constexpr int max_scans = 100;

struct jpeg_error {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

[[noreturn]] void jpeg_fail(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<jpeg_error *>(cinfo->err)->jump, 1);
}

void jpeg_count_scans(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > max_scans)
        jpeg_fail(cinfo);
}

// Decodes the picture of the source that `attach` gives the decompressor.
template <typename Attach>
bool decode_jpeg(Attach attach, std::vector<uint8_t> &px, uint32_t *w, uint32_t *h)
{
    jpeg_decompress_struct cinfo;
    jpeg_error err;
    jpeg_progress_mgr progress = {};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpeg_fail;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = max_decoder_memory;
    progress.progress_monitor = jpeg_count_scans;
    cinfo.progress = &progress;
    attach(&cinfo);
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.image_width > max_side || cinfo.image_height > max_side) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_width > max_side || cinfo.output_height > max_side) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    *w = cinfo.output_width;
    *h = cinfo.output_height;
    px.assign((size_t)*w * *h * 4, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &px[(size_t)cinfo.output_scanline * *w * 4];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool decode_png(const std::string &path, std::vector<uint8_t> &px, uint32_t *w, uint32_t *h)
{
    png_image img;
    memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    if (img.width > max_side || img.height > max_side) {
        png_image_free(&img);
        return false;
    }
    img.format = PNG_FORMAT_BGRA;
    px.assign(PNG_IMAGE_SIZE(img), 0);
    if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) {
        png_image_free(&img);
        return false;
    }
    *w = img.width;
    *h = img.height;
    return true;
}

} // namespace

namespace {

std::shared_ptr<lv_img_decoded> finish(std::shared_ptr<lv_img_decoded> img, bool ok, uint32_t w, uint32_t h)
{
    if (!ok || w == 0 || h == 0) return nullptr;
    img->dsc.header.cf = LV_IMG_CF_TRUE_COLOR_ALPHA;
    img->dsc.header.w = w;
    img->dsc.header.h = h;
    img->dsc.data_size = (uint32_t)img->px.size();
    img->dsc.data = img->px.data();
    return img;
}

} // namespace

std::shared_ptr<lv_img_decoded> _lv_img_decode_path(const std::string &path)
{
    auto img = std::make_shared<lv_img_decoded>();
    uint32_t w = 0, h = 0;
    bool ok = false;
    if (ends_with(path, ".png")) {
        ok = decode_png(path, img->px, &w, &h);
    } else if (ends_with(path, ".jpg") || ends_with(path, ".jpeg")) {
        FILE *f = fopen(path.c_str(), "rb");
        if (f) {
            ok = decode_jpeg([f](j_decompress_ptr c) { jpeg_stdio_src(c, f); }, img->px, &w, &h);
            fclose(f);
        }
    }
    return finish(img, ok, w, h);
}

std::shared_ptr<lv_img_decoded> _lv_img_decode_jpeg(const uint8_t *data, size_t size)
{
    auto img = std::make_shared<lv_img_decoded>();
    uint32_t w = 0, h = 0;
    bool ok = data && size > 0 &&
              decode_jpeg([data, size](j_decompress_ptr c) { jpeg_mem_src(c, data, (unsigned long)size); }, img->px,
                          &w, &h);
    return finish(img, ok, w, h);
}
