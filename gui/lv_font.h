#pragma once
// Fonts: glyph metrics and 8-bit coverage bitmaps behind two callbacks.
#include "lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    uint16_t adv_w; // advance in pixels
    uint16_t box_w;
    uint16_t box_h;
    int16_t ofs_x;  // bitmap left edge from the pen position
    int16_t ofs_y;  // bitmap bottom edge above the baseline
    uint8_t bpp;    // always 8 here: one coverage byte per pixel
} lv_font_glyph_dsc_t;

typedef struct _lv_font_t {
    bool (*get_glyph_dsc)(const struct _lv_font_t *, lv_font_glyph_dsc_t *, uint32_t letter, uint32_t letter_next);
    const uint8_t *(*get_glyph_bitmap)(const struct _lv_font_t *, uint32_t letter);
    lv_coord_t line_height;
    lv_coord_t base_line; // pixels from the bottom of the line to the baseline
    uint8_t subpx;
    int8_t underline_position;
    int8_t underline_thickness;
    const void *dsc;
    const struct _lv_font_t *fallback;
    void *user_data;
} lv_font_t;

// Built-in fonts for unstyled text; they also carry the arrow symbols.
extern const lv_font_t lv_font_montserrat_14;
extern const lv_font_t lv_font_montserrat_20;
#define LV_FONT_DEFAULT (&lv_font_montserrat_14)
#define LV_FONT_DECLARE(font_name) extern const lv_font_t font_name;

#define LV_SYMBOL_LEFT "\xEF\x81\x93"  /* U+F053 */
#define LV_SYMBOL_RIGHT "\xEF\x81\x94" /* U+F054 */
#define LV_SYMBOL_UP "\xEF\x81\xB7"    /* U+F077 */
#define LV_SYMBOL_DOWN "\xEF\x81\xB8"  /* U+F078 */

bool lv_font_get_glyph_dsc(const lv_font_t *font, lv_font_glyph_dsc_t *dsc_out, uint32_t letter,
                           uint32_t letter_next);
const uint8_t *lv_font_get_glyph_bitmap(const lv_font_t *font, uint32_t letter);
uint16_t lv_font_get_glyph_width(const lv_font_t *font, uint32_t letter, uint32_t letter_next);
static inline lv_coord_t lv_font_get_line_height(const lv_font_t *font) { return font ? font->line_height : 0; }

enum { LV_TEXT_FLAG_NONE = 0x00, LV_TEXT_FLAG_RECOLOR = 0x01, LV_TEXT_FLAG_EXPAND = 0x02, LV_TEXT_FLAG_FIT = 0x04 };
typedef uint8_t lv_text_flag_t;

// Text measuring: the extent of `text` wrapped at max_width (LV_COORD_MAX: no wrapping).
void lv_txt_get_size(lv_point_t *size_res, const char *text, const lv_font_t *font, lv_coord_t letter_space,
                     lv_coord_t line_space, lv_coord_t max_width, lv_text_flag_t flag);
uint32_t _lv_txt_encoded_next(const char *txt, uint32_t *i);

// The outline files the built-in fonts are rendered from: Montserrat Medium
// and Font Awesome 5 Free Solid (the symbols) from the set-up's font cache, and
// DejaVu Sans in place of Montserrat when it is missing. DejaVu Sans is also
// where outline fonts find the glyphs they lack.
#ifndef GUI_FONT_DIR
#define GUI_FONT_DIR "."
#endif
#define LV_BUILTIN_FONT_FILE GUI_FONT_DIR "/Montserrat-Medium.woff"
#define LV_SYMBOL_FONT_FILE GUI_FONT_DIR "/FontAwesome5-Solid.woff"
#define LV_FALLBACK_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

#ifdef __cplusplus
}
#endif
