#pragma once
// FreeType faces behind the fonts: one face per font and size, glyphs rendered
// once to 8-bit coverage and kept.
#include <cstdint>
#include <vector>

#include "lv_font.h"

struct lv_ft_face;

// How a face renders: outline fonts hinted with their own advances and the
// fallback file for missing glyphs; the built-in fonts (and fallback faces)
// stand alone, built-in ones unhinted with advances rounded to 1/16 px and then
// to pixels, and coverage in 16 levels, as the device's built-in font data holds them.
enum lv_ft_face_kind { LV_FT_OUTLINE, LV_FT_FALLBACK, LV_FT_BUILTIN };
// NULL when the file cannot be opened or is not a font.
lv_ft_face *_lv_ft_face_open(const char *path, const void *mem, size_t mem_size, int px, uint16_t style,
                             lv_ft_face_kind kind);
void _lv_ft_face_close(lv_ft_face *f);
// Line height and baseline of the face at its size.
void _lv_ft_face_metrics(const lv_ft_face *f, lv_coord_t *line_height, lv_coord_t *base_line);
bool _lv_ft_face_glyph(lv_ft_face *f, uint32_t letter, lv_font_glyph_dsc_t *dsc, const uint8_t **bitmap);
void _lv_ft_close_all(void);

// Lines of a text for drawing and measuring.
struct lv_txt_line {
    uint32_t start; // byte offset
    uint32_t len;   // bytes, without the line break
    lv_coord_t width;
};
void _lv_txt_break(const char *text, const lv_font_t *font, lv_coord_t letter_space, lv_coord_t max_width,
                   std::vector<lv_txt_line> &out);
