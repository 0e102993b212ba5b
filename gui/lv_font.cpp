// Built-in fonts for unstyled text, rendered at 14 and 20 px from Montserrat
// Medium with the device's line heights and baselines, their symbols from Font
// Awesome 5 Free Solid, the symbol font of the device's built-in font data, so
// that a symbol advances as far as it does there; and the text line breaker.
// Without the Montserrat file (not installed) the text comes from DejaVu Sans,
// with a warning; without Font Awesome the four arrow symbols are drawn here,
// with its advances, and a warning.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "lv_ft_private.h"
#include "lv_obj_private.h"

namespace {

struct builtin_state {
    int px;
    bool tried;
    lv_ft_face *face;
    lv_ft_face *symbols;
    std::unordered_map<uint32_t, std::vector<uint8_t>> arrows;
};

builtin_state state14 = {14, false, nullptr, nullptr, {}};
builtin_state state20 = {20, false, nullptr, nullptr, {}};

bool is_symbol(uint32_t letter) { return letter >= 0xF000 && letter <= 0xF8FF; }
bool is_arrow(uint32_t letter) { return letter == 0xF053 || letter == 0xF054 || letter == 0xF077 || letter == 0xF078; }

// A drawn arrow advances as the chevron of Font Awesome 5 does: 320 (left,
// right) or 448 (up, down) of its 512 units per em, scaled to 1/16 px and then
// rounded to pixels, as the built-in font data holds advances.
uint16_t arrow_advance(const builtin_state *st, uint32_t letter)
{
    const int units = letter == 0xF053 || letter == 0xF054 ? 320 : 448;
    const int sixteenths = (units * st->px * 16 + 256) / 512;
    return (uint16_t)((sixteenths + 8) >> 4);
}

void arrow_box(const builtin_state *st, uint32_t letter, int *w, int *h)
{
    int longer = st->px * 4 / 5, shorter = st->px / 2;
    bool horizontal_pointing = letter == 0xF053 || letter == 0xF054;
    *w = horizontal_pointing ? shorter : longer;
    *h = horizontal_pointing ? longer : shorter;
}

float seg_dist(float px, float py, float ax, float ay, float bx, float by)
{
    float vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
    float t = (wx * vx + wy * vy) / (vx * vx + vy * vy);
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    float dx = px - (ax + t * vx), dy = py - (ay + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

// A chevron: two thick strokes meeting at the tip, anti-aliased by distance.
const std::vector<uint8_t> &arrow_bitmap(builtin_state *st, uint32_t letter)
{
    auto it = st->arrows.find(letter);
    if (it != st->arrows.end()) return it->second;
    int w, h;
    arrow_box(st, letter, &w, &h);
    float half = std::max(1.0f, st->px / 12.0f);
    float m = half + 0.5f;
    float ax, ay, bx, by, cx, cy; // stroke from a to the tip b, then to c
    switch (letter) {
    case 0xF053: ax = w - m; ay = m; bx = m; by = h / 2.0f; cx = w - m; cy = h - m; break;     // left
    case 0xF054: ax = m; ay = m; bx = w - m; by = h / 2.0f; cx = m; cy = h - m; break;         // right
    case 0xF077: ax = m; ay = h - m; bx = w / 2.0f; by = m; cx = w - m; cy = h - m; break;     // up
    default: ax = m; ay = m; bx = w / 2.0f; by = h - m; cx = w - m; cy = m; break;            // down
    }
    std::vector<uint8_t> bmp((size_t)w * h);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            float pxf = x + 0.5f, pyf = y + 0.5f;
            float d = std::min(seg_dist(pxf, pyf, ax, ay, bx, by), seg_dist(pxf, pyf, bx, by, cx, cy));
            float cov = half - d + 0.5f;
            cov = cov < 0 ? 0 : cov > 1 ? 1 : cov;
            bmp[(size_t)y * w + x] = (uint8_t)(cov * 255.0f + 0.5f);
        }
    }
    return st->arrows.emplace(letter, std::move(bmp)).first->second;
}

bool file_exists(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// The face of an installed font file at `px`, else null, saying once what
// stands in for it.
lv_ft_face *open_installed(const char *path, int px, bool *warned, const char *instead)
{
    if (file_exists(path)) return _lv_ft_face_open(path, nullptr, 0, px, 0, LV_FT_BUILTIN);
    if (!*warned) {
        *warned = true;
        LV_LOG_WARN("font file %s not installed (scripts/fonts.sh): %s", path, instead);
    }
    return nullptr;
}

void open_faces(builtin_state *st)
{
    if (st->tried) return;
    st->tried = true;
    static bool text_warned, symbols_warned;
    st->face = open_installed(LV_BUILTIN_FONT_FILE, st->px, &text_warned,
                              "text is drawn in DejaVu Sans, so its sizes differ from the device's");
    if (!st->face) st->face = _lv_ft_face_open(LV_FALLBACK_FONT_FILE, nullptr, 0, st->px, 0, LV_FT_BUILTIN);
    st->symbols = open_installed(LV_SYMBOL_FONT_FILE, st->px, &symbols_warned,
                                 "the arrows are drawn, other symbols are missing");
}

bool builtin_dsc(const lv_font_t *font, lv_font_glyph_dsc_t *dsc, uint32_t letter, uint32_t next)
{
    (void)next;
    builtin_state *st = static_cast<builtin_state *>(const_cast<void *>(font->dsc));
    open_faces(st);
    const uint8_t *bmp;
    if (is_symbol(letter)) {
        if (st->symbols) return _lv_ft_face_glyph(st->symbols, letter, dsc, &bmp);
        if (!is_arrow(letter)) return false;
        int w, h;
        arrow_box(st, letter, &w, &h);
        dsc->box_w = (uint16_t)w;
        dsc->box_h = (uint16_t)h;
        dsc->adv_w = arrow_advance(st, letter);
        dsc->ofs_x = (int16_t)(st->px / 10);
        // Centred on the line, like the text around it.
        dsc->ofs_y = (int16_t)((font->line_height - h) / 2 - font->base_line);
        dsc->bpp = 8;
        return true;
    }
    return _lv_ft_face_glyph(st->face, letter, dsc, &bmp);
}

const uint8_t *builtin_bitmap(const lv_font_t *font, uint32_t letter)
{
    builtin_state *st = static_cast<builtin_state *>(const_cast<void *>(font->dsc));
    open_faces(st);
    lv_ft_face *face = st->face;
    if (is_symbol(letter)) {
        if (!st->symbols) return is_arrow(letter) ? arrow_bitmap(st, letter).data() : nullptr;
        face = st->symbols;
    }
    lv_font_glyph_dsc_t dsc;
    const uint8_t *bmp = nullptr;
    if (!_lv_ft_face_glyph(face, letter, &dsc, &bmp)) return nullptr;
    return bmp;
}

bool break_before(uint32_t cp) { return cp >= 0x2E80; } // CJK text wraps between any two characters

} // namespace

extern "C" {

const lv_font_t lv_font_montserrat_14 = {builtin_dsc, builtin_bitmap, 16, 3, 0, -1, 1, &state14, nullptr, nullptr};
const lv_font_t lv_font_montserrat_20 = {builtin_dsc, builtin_bitmap, 22, 4, 0, -2, 1, &state20, nullptr, nullptr};

bool lv_font_get_glyph_dsc(const lv_font_t *font, lv_font_glyph_dsc_t *dsc_out, uint32_t letter, uint32_t letter_next)
{
    for (const lv_font_t *f = font; f; f = f->fallback)
        if (f->get_glyph_dsc && f->get_glyph_dsc(f, dsc_out, letter, letter_next)) return true;
    *dsc_out = lv_font_glyph_dsc_t{};
    return false;
}

const uint8_t *lv_font_get_glyph_bitmap(const lv_font_t *font, uint32_t letter)
{
    for (const lv_font_t *f = font; f; f = f->fallback) {
        lv_font_glyph_dsc_t d;
        if (f->get_glyph_dsc && f->get_glyph_dsc(f, &d, letter, 0)) return f->get_glyph_bitmap(f, letter);
    }
    return nullptr;
}

uint16_t lv_font_get_glyph_width(const lv_font_t *font, uint32_t letter, uint32_t letter_next)
{
    lv_font_glyph_dsc_t d;
    lv_font_get_glyph_dsc(font, &d, letter, letter_next);
    return d.adv_w;
}

// UTF-8 decoding; a malformed byte counts as one character of its own value.
uint32_t _lv_txt_encoded_next(const char *txt, uint32_t *i)
{
    const uint8_t *s = reinterpret_cast<const uint8_t *>(txt);
    uint32_t c = s[*i];
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra == 0) {
        (*i)++;
        return c;
    }
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; k++) {
        uint8_t b = s[*i + k];
        if ((b & 0xC0) != 0x80) {
            (*i)++;
            return c;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    *i += extra + 1;
    return cp;
}

void lv_txt_get_size(lv_point_t *size_res, const char *text, const lv_font_t *font, lv_coord_t letter_space,
                     lv_coord_t line_space, lv_coord_t max_width, lv_text_flag_t flag)
{
    (void)flag;
    std::vector<lv_txt_line> lines;
    _lv_txt_break(text ? text : "", font, letter_space, max_width, lines);
    lv_coord_t w = 0;
    for (const lv_txt_line &l : lines) w = LV_MAX(w, l.width);
    lv_coord_t n = (lv_coord_t)lines.size();
    size_res->x = w;
    size_res->y = n * font->line_height + (n > 0 ? (n - 1) * line_space : 0);
}

} // extern "C"

void _lv_txt_break(const char *text, const lv_font_t *font, lv_coord_t letter_space, lv_coord_t max_width,
                   std::vector<lv_txt_line> &out)
{
    out.clear();
    uint32_t i = 0, start = 0;
    lv_coord_t width = 0;
    uint32_t brk = 0;          // byte offset after the last break opportunity in this line
    lv_coord_t brk_width = 0;  // line width up to that opportunity (without a trailing space)
    uint32_t brk_next = 0;     // where the next line starts when breaking there
    while (true) {
        uint32_t at = i;
        if (text[at] == '\0') {
            out.push_back(lv_txt_line{start, at - start, width});
            return;
        }
        uint32_t cp = _lv_txt_encoded_next(text, &i);
        if (cp == '\n' || cp == '\r') {
            out.push_back(lv_txt_line{start, at - start, width});
            if (cp == '\r' && text[i] == '\n') i++;
            start = i;
            width = 0;
            brk = 0;
            continue;
        }
        lv_coord_t adv = lv_font_get_glyph_width(font, cp, 0) + letter_space;
        if (break_before(cp) && at > start) {
            brk = at;
            brk_width = width;
            brk_next = at;
        }
        if (max_width != LV_COORD_MAX && width + adv - letter_space > max_width && at > start) {
            if (brk > start) {
                out.push_back(lv_txt_line{start, brk - start, brk_width});
                start = brk_next;
            } else {
                out.push_back(lv_txt_line{start, at - start, width});
                start = at;
            }
            // Measure again from the new start.
            i = start;
            width = 0;
            brk = 0;
            continue;
        }
        width += adv;
        if (cp == ' ') {
            brk = at;
            brk_width = width - adv;
            brk_next = i;
        }
    }
}

void _lv_fonts_deinit(void)
{
    for (builtin_state *st : {&state14, &state20}) {
        st->tried = false;
        st->face = st->symbols = nullptr; // closed with every other face
        st->arrows.clear();
    }
    _lv_ft_close_all();
}
