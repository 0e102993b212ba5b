// Encoding a screen snapshot as a JPEG picture file.
#include "jpeg.h"

#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <jpeglib.h>

#include "board_path.h"
#include "photo_album.h"
#include "system_config.h"

namespace {

struct JpegError {
    struct jpeg_error_mgr pub;
    jmp_buf jump;
};

// The library's own handler ends the process; a full or removed card must only
// fail this capture.
void on_jpeg_error(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    std::fprintf(stderr, "JPEG encoding failed: %s\n", text);
    std::longjmp(reinterpret_cast<JpegError *>(cinfo->err)->jump, 1);
}

// Writes `rgb` to `path`; on failure nothing is left at `path`. No object with a
// destructor lives here: the error handler jumps back into this frame.
int encode_file(const char *path, const char *name, const uint8_t *rgb, int width, int height, int quality)
{
    struct jpeg_compress_struct cinfo;
    JpegError jerr;
    FILE *volatile out = nullptr;
    cinfo.err = jpeg_std_error(&jerr.pub);
    jerr.pub.error_exit = on_jpeg_error;
    if (setjmp(jerr.jump)) {
        jpeg_destroy_compress(&cinfo);
        if (out)
            std::fclose(out);
        unlink(path);
        return -1;
    }
    jpeg_create_compress(&cinfo);
    out = std::fopen(path, "wb");
    if (!out) {
        std::fprintf(stderr, "无法打开文件 %s\n", name);
        jpeg_destroy_compress(&cinfo);
        return -1;
    }
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = static_cast<size_t>(width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    FILE *done = out;
    out = nullptr;
    jpeg_destroy_compress(&cinfo);
    // The last buffered bytes reach the card only here: a full card fails now.
    if (std::fclose(done) != 0) {
        std::perror("fclose failed");
        unlink(path);
        return -1;
    }
    return 0;
}

} // namespace

void bgra8888_to_rgb888(const uint8_t *src, uint8_t *dst, int width, int height)
{
    if (!src || !dst || width <= 0 || height <= 0)
        return;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < pixels; ++i) {
        dst[3 * i] = src[4 * i + 2];
        dst[3 * i + 1] = src[4 * i + 1];
        dst[3 * i + 2] = src[4 * i];
    }
}

int save_jpeg(const char *filename, const uint8_t *bgra_data, int width, int height, int quality)
{
    const s_temp_info readout = GetTemperature(false, false, Point{0, 0}, Point{0, 0}, Point{0, 0});
    return save_jpeg_reading(filename, bgra_data, width, height, quality, &readout);
}

int save_jpeg_reading(const char *filename, const uint8_t *bgra_data, int width, int height, int quality,
                      const s_temp_info *readout)
{
    if (!filename || !bgra_data || !readout || width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION ||
        height > JPEG_MAX_DIMENSION) {
        std::fprintf(stderr, "save_jpeg: invalid picture\n");
        return -1;
    }
    const std::string partial = photo_partial_name(filename);
    if (partial.empty()) {
        std::fprintf(stderr, "save_jpeg: no file name in %s\n", filename);
        return -1;
    }
    auto *rgb = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(width) * static_cast<size_t>(height) * 3));
    if (!rgb) {
        std::perror("malloc");
        return -1;
    }
    bgra8888_to_rgb888(bgra_data, rgb, width, height);
    // Picture and trailer are written under a hidden name that the gallery
    // does not list, forced to storage, and only then given the picture's
    // name: a capture cut short (the battery pulled, the process killed)
    // leaves no damaged picture under a picture's name.
    const std::string temp = board_path(partial.c_str());
    const int rc = encode_file(temp.c_str(), filename, rgb, width, height, quality);
    std::free(rgb);
    if (rc != 0)
        return -1;
    // A picture without its trailer would show picture bytes as a
    // measurement: the capture fails as a whole.
    if (save_jpeg_date_of(partial.c_str(), readout) != 0) {
        unlink(temp.c_str());
        return -1;
    }
    const std::string path = board_path(filename);
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::perror("rename failed");
        unlink(temp.c_str());
        return -1;
    }
    sync_parent_dir(path);
    std::printf("保存文件 %s 成功\n", filename);
    read_jpeg_date(filename);
    return 0;
}
