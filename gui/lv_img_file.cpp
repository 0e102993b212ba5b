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

struct jpeg_error {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void jpeg_fail(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<jpeg_error *>(cinfo->err)->jump, 1);
}

bool decode_jpeg(FILE *f, std::vector<uint8_t> &px, uint32_t *w, uint32_t *h)
{
    jpeg_decompress_struct cinfo;
    jpeg_error err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpeg_fail;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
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
            ok = decode_jpeg(f, img->px, &w, &h);
            fclose(f);
        }
    }
    if (!ok || w == 0 || h == 0) return nullptr;
    img->dsc.header.cf = LV_IMG_CF_TRUE_COLOR_ALPHA;
    img->dsc.header.w = w;
    img->dsc.header.h = h;
    img->dsc.data_size = (uint32_t)img->px.size();
    img->dsc.data = img->px.data();
    return img;
}
