/*
 * Decodes a whole JPEG held in memory into a flat pixel array, row after row, with its size and
 * one quantisation value for the tests to check. Data that libjpeg cannot decode ends the program,
 * as its standard error handler exits.
 */
#pragma once
// Decoding a JPEG file's bytes, for tests that check what the device wrote.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

struct Decoded {
    int width = 0, height = 0, components = 0;
    int luma_q0 = 0;  // first entry of the luminance quantisation table
    std::vector<uint8_t> rgb;
    // Counts three bytes a pixel, so it fits pictures with three components.
    uint8_t at(int x, int y, int c) const { return rgb[(static_cast<size_t>(y) * width + x) * 3 + c]; }
};

inline Decoded decode(const std::string &bytes)
{
    Decoded d;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    // Reading the header has loaded the tables by now; 0 means the first is absent.
    d.luma_q0 = cinfo.quant_tbl_ptrs[0] ? cinfo.quant_tbl_ptrs[0]->quantval[0] : 0;
    jpeg_start_decompress(&cinfo);
    d.width = static_cast<int>(cinfo.output_width);
    d.height = static_cast<int>(cinfo.output_height);
    d.components = cinfo.output_components;
    d.rgb.resize(static_cast<size_t>(d.width) * d.height * d.components);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = d.rgb.data() + static_cast<size_t>(cinfo.output_scanline) * d.width * d.components;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return d;
}
