// Outline fonts through FreeType. Absolute font paths are looked up under the
// board's root prefix first, so the host finds the device's font file there.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <cstring>
#include <string>
#include <unordered_map>

#include "board_path.h"
#include "lv_ft_private.h"
#include "lv_freetype.h"

namespace {

// One letter's result, good or bad: ok stays false when neither the face nor its fallback could
// supply the glyph, and that is kept too, so the lookup is not repeated. bmp holds box_w * box_h
// bytes without row padding and is empty for blanks.
struct cached_glyph {
    lv_font_glyph_dsc_t dsc;
    std::vector<uint8_t> bmp;
    bool ok;
};

FT_Library ft_lib;
std::vector<lv_ft_face *> open_faces;
std::vector<lv_font_t *> open_fonts; // released by lv_deinit when the caller did not
// Fallback faces sit in open_faces as well, so they count towards this limit.
uint16_t face_limit = 64;

// FreeType starts on first use. A failed start leaves ft_lib null, so the next call tries again.
bool lib_ready()
{
    if (!ft_lib && FT_Init_FreeType(&ft_lib) != 0) {
        ft_lib = nullptr;
        return false;
    }
    return true;
}

// The following letter is ignored, so there is no kerning. Asking for the metrics already renders
// the glyph, which makes the later bitmap call a cache lookup.
bool ft_get_dsc(const lv_font_t *font, lv_font_glyph_dsc_t *dsc, uint32_t letter, uint32_t next)
{
    (void)next;
    const uint8_t *bmp;
    return _lv_ft_face_glyph(static_cast<lv_ft_face *>(font->user_data), letter, dsc, &bmp);
}

// The pointer leads into the face's cache and holds until the face is closed. It is null for a
// failed glyph and also for a blank one, which still has an advance.
const uint8_t *ft_get_bitmap(const lv_font_t *font, uint32_t letter)
{
    lv_font_glyph_dsc_t dsc;
    const uint8_t *bmp = nullptr;
    if (!_lv_ft_face_glyph(static_cast<lv_ft_face *>(font->user_data), letter, &dsc, &bmp)) return nullptr;
    return bmp;
}

} // namespace

struct lv_ft_face {
    FT_Face face;
    uint16_t style;
    std::unordered_map<uint32_t, cached_glyph> cache;
    // Glyphs the face lacks, or has only as empty outlines (the host's CJK face
    // has no degree-Celsius sign), come from the built-in font's file at the same size.
    lv_ft_face *fallback;
    // Set before the attempt, so a fallback that cannot be opened is tried once and not again for
    // each missing letter.
    bool fallback_tried;
    lv_ft_face_kind kind;
    int px;
};

namespace {

// Characters that rightly have no outline: controls and the various Unicode spaces. Without this
// test an empty space glyph would be taken for a missing one.
bool is_blank(uint32_t cp)
{
    return cp <= 0x20 || cp == 0xA0 || (cp >= 0x2000 && cp <= 0x200B) || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

lv_ft_face *fallback_of(lv_ft_face *f)
{
    // Fallback and built-in faces get none, so the search is at most one face deep and the
    // recursion in _lv_ft_face_glyph ends.
    if (f->kind != LV_FT_OUTLINE) return nullptr;
    if (!f->fallback_tried) {
        f->fallback_tried = true;
        f->fallback = _lv_ft_face_open(LV_FALLBACK_FONT_FILE, nullptr, 0, f->px, f->style, LV_FT_FALLBACK);
    }
    return f->fallback;
}

} // namespace

// Memory wins over path when both are given. FreeType does not copy the memory, so it must outlive
// the face.
lv_ft_face *_lv_ft_face_open(const char *path, const void *mem, size_t mem_size, int px, uint16_t style,
                             lv_ft_face_kind kind)
{
    if (!lib_ready() || px <= 0) return nullptr;
    if (open_faces.size() >= face_limit) return nullptr;
    FT_Face face = nullptr;
    // Starts as an error so that a relative path goes straight to the plain open below, and a call
    // with neither source fails.
    FT_Error err = 1;
    if (mem) {
        err = FT_New_Memory_Face(ft_lib, static_cast<const FT_Byte *>(mem), (FT_Long)mem_size, 0, &face);
    } else if (path) {
        if (path[0] == '/') {
            std::string under_root = board_path(path);
            err = FT_New_Face(ft_lib, under_root.c_str(), 0, &face);
        }
        if (err) err = FT_New_Face(ft_lib, path, 0, &face);
    }
    if (err || !face) return nullptr;
    if (FT_Set_Pixel_Sizes(face, 0, (FT_UInt)px) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    lv_ft_face *f = new lv_ft_face{face, style, {}, nullptr, false, kind, px};
    open_faces.push_back(f);
    return f;
}

void _lv_ft_face_close(lv_ft_face *f)
{
    for (size_t i = 0; f && i < open_faces.size(); i++) {
        if (open_faces[i] == f) { // a face already closed by lv_deinit is not touched again
            open_faces.erase(open_faces.begin() + (long)i);
            // Read before f is deleted, because the fallback is closed last.
            lv_ft_face *fb = f->fallback;
            FT_Done_Face(f->face);
            delete f;
            _lv_ft_face_close(fb); // looked up first: already gone when closed before
            return;
        }
    }
}

// The order matters: FT_Done_FreeType destroys the faces it still owns, so each must be closed
// before it. With ft_lib null again, a later open starts the library afresh.
void _lv_ft_close_all(void)
{
    for (lv_font_t *f : open_fonts) delete f;
    open_fonts.clear();
    while (!open_faces.empty()) _lv_ft_face_close(open_faces.back());
    if (ft_lib) FT_Done_FreeType(ft_lib);
    ft_lib = nullptr;
}

void _lv_ft_face_metrics(const lv_ft_face *f, lv_coord_t *line_height, lv_coord_t *base_line)
{
    // FreeType gives these in 1/64 px, and both are rounded up to whole pixels: a height of 1056
    // (16.5 px) gives 17. The descender is negative below the baseline, so -200 gives 4.
    const FT_Size_Metrics &m = f->face->size->metrics;
    *line_height = (lv_coord_t)((m.height + 63) >> 6);
    *base_line = (lv_coord_t)((-m.descender + 63) >> 6);
}

bool _lv_ft_face_glyph(lv_ft_face *f, uint32_t letter, lv_font_glyph_dsc_t *dsc, const uint8_t **bitmap)
{
    if (!f) return false;
    auto it = f->cache.find(letter);
    if (it == f->cache.end()) {
        cached_glyph g{};
        FT_UInt index = FT_Get_Char_Index(f->face, letter);
        const bool builtin = f->kind == LV_FT_BUILTIN;
        // Index 0 means that the face has no glyph for the letter.
        bool loaded = index != 0 && FT_Load_Glyph(f->face, index, builtin ? FT_LOAD_NO_HINTING : FT_LOAD_DEFAULT) == 0;
        if (loaded && f->face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && f->face->glyph->outline.n_contours == 0 &&
            !is_blank(letter))
            loaded = false; // an empty shape for a visible character: take the fallback's
        lv_ft_face *fb = loaded ? nullptr : fallback_of(f);
        const uint8_t *fb_bmp = nullptr;
        if (fb && _lv_ft_face_glyph(fb, letter, &g.dsc, &fb_bmp)) {
            // The pixels are copied, so this face's cache answers later calls without going to the
            // fallback.
            if (fb_bmp) g.bmp.assign(fb_bmp, fb_bmp + (size_t)g.dsc.box_w * g.dsc.box_h);
            g.ok = true;
        } else if (loaded) {
            FT_GlyphSlot slot = f->face->glyph;
            // Slant and weight are made from the outline, so they must come before rendering.
            if (f->style & FT_FONT_STYLE_ITALIC) FT_GlyphSlot_Oblique(slot);
            if (f->style & FT_FONT_STYLE_BOLD) FT_GlyphSlot_Embolden(slot);
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
                // The two roundings of a built-in advance can differ from one: 8.47 px becomes 136
                // sixteenths and then 9 px, not 8.
                const FT_Bitmap &b = slot->bitmap;
                // Built-in: the unhinted advance (16.16) to 1/16 px, then to whole pixels.
                g.dsc.adv_w = builtin ? (uint16_t)((((slot->linearHoriAdvance + 0x800) >> 12) + 8) >> 4)
                                      : (uint16_t)((slot->advance.x + 32) >> 6);
                g.dsc.box_w = (uint16_t)b.width;
                g.dsc.box_h = (uint16_t)b.rows;
                g.dsc.ofs_x = (int16_t)slot->bitmap_left;
                // bitmap_top is measured up from the baseline to the top row: a top of 10 with 13
                // rows gives -3, three rows below the baseline.
                g.dsc.ofs_y = (int16_t)(slot->bitmap_top - (int)b.rows);
                g.dsc.bpp = 8;
                g.bmp.resize((size_t)b.width * b.rows);
                for (unsigned y = 0; y < b.rows; y++) {
                    const uint8_t *src = b.buffer + (ptrdiff_t)y * b.pitch;
                    for (unsigned x = 0; x < b.width; x++) {
                        // Mono bitmaps hold eight pixels a byte, leftmost in the highest bit: x =
                        // 10 is byte 1 shifted by 5.
                        uint8_t v = b.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[x >> 3] >> (7 - (x & 7))) & 1) * 255 : src[x];
                        // Rounds to the nearest multiple of 17, giving 16 levels that keep 0 and
                        // 255: 100 becomes 102.
                        if (builtin) v = (uint8_t)((v + 8) / 17 * 17);
                        g.bmp[(size_t)y * b.width + x] = v;
                    }
                }
                g.ok = true;
            }
        }
        it = f->cache.emplace(letter, std::move(g)).first;
    }
    if (!it->second.ok) return false;
    *dsc = it->second.dsc;
    *bitmap = it->second.bmp.empty() ? nullptr : it->second.bmp.data();
    return true;
}

extern "C" {

bool lv_freetype_init(uint16_t max_faces, uint16_t max_sizes, uint32_t max_bytes)
{
    (void)max_sizes;
    (void)max_bytes;
    // Zero selects the default of 64. Lowering the limit closes nothing that is already open.
    face_limit = max_faces ? max_faces : 64;
    return lib_ready();
}

void lv_freetype_destroy(void) { _lv_ft_close_all(); }

bool lv_ft_font_init(lv_ft_info_t *info)
{
    if (!info) return false;
    info->font = nullptr;
    lv_ft_face *f = _lv_ft_face_open(info->name, info->mem, info->mem_size, info->weight, info->style, LV_FT_OUTLINE);
    if (!f) return false;
    lv_font_t *font = new lv_font_t();
    font->get_glyph_dsc = ft_get_dsc;
    font->get_glyph_bitmap = ft_get_bitmap;
    _lv_ft_face_metrics(f, &font->line_height, &font->base_line);
    font->underline_position = -1;
    font->underline_thickness = 1;
    // Both callbacks find their face through this pointer.
    font->user_data = f;
    open_fonts.push_back(font);
    info->font = font;
    return true;
}

// A font not in the list, such as one already released by lv_freetype_destroy, is ignored without
// being read.
void lv_ft_font_destroy(lv_font_t *font)
{
    for (size_t i = 0; font && i < open_fonts.size(); i++) {
        if (open_fonts[i] == font) {
            open_fonts.erase(open_fonts.begin() + (long)i);
            _lv_ft_face_close(static_cast<lv_ft_face *>(font->user_data));
            delete font;
            return;
        }
    }
}

} // extern "C"
