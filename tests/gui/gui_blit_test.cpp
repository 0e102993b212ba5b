// Pictures into a draw buffer: the unscaled path (whole rows copied or
// blended, no coordinate divided) gives the very pixels of the scaling path,
// for every picture format, zoom, opacity, recolouring and with or without a
// mask, over opaque and partly transparent destinations, partly clipped, from
// picture data at any address.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lv_obj_private.h"

namespace {

constexpr lv_coord_t kBufW = 40, kBufH = 30;
constexpr uint32_t kPicW = 13, kPicH = 9;

// Alphas around the blend's thresholds (nothing at 2 and below, a plain store
// at 253 and above), in runs long enough for four-at-a-time stores.
constexpr uint8_t kAlphas[] = {255, 255, 255, 255, 255, 255, 0, 1, 2, 3, 100, 252, 253, 254, 255, 255, 255, 255, 128};

std::vector<uint8_t> picture(lv_img_cf_t cf)
{
    std::vector<uint8_t> px;
    for (uint32_t i = 0; i < kPicW * kPicH; i++) {
        const uint8_t alpha = kAlphas[i % sizeof kAlphas];
        if (cf == LV_IMG_CF_ALPHA_8BIT) {
            px.push_back(alpha);
            continue;
        }
        const bool key = i % 7 == 3; // the chroma key colour, green
        px.push_back(key ? 0x00 : static_cast<uint8_t>(i * 37));       // B
        px.push_back(key ? 0xFF : static_cast<uint8_t>(i * 11 + 5));   // G
        px.push_back(key ? 0x00 : static_cast<uint8_t>(200 - i * 3));  // R
        px.push_back(alpha);                                           // A
    }
    return px;
}

// Opaque pixels with some partly and wholly transparent ones among them (a
// snapshot of an object that is not opaque).
std::vector<lv_color_t> background()
{
    std::vector<lv_color_t> buf(static_cast<size_t>(kBufW) * kBufH);
    for (size_t i = 0; i < buf.size(); i++) {
        buf[i] = lv_color_make(static_cast<uint8_t>(i * 5), static_cast<uint8_t>(90 + i), static_cast<uint8_t>(i * 13));
        if (i % 11 == 0) buf[i].ch.alpha = static_cast<uint8_t>(i % 3 == 0 ? 0 : 140);
    }
    return buf;
}

using draw_fn = void (*)(lv_draw_ctx_t *, const lv_area_t *, const lv_point_t *, const lv_img_dsc_t *, uint16_t,
                         lv_opa_t, lv_color_t, lv_opa_t);

struct draw_case {
    lv_img_cf_t cf;
    size_t offset; // of the pixels from an aligned address
    uint16_t zoom;
    lv_opa_t opa;
    lv_opa_t recolor_opa;
    bool mask;
    lv_point_t at;
};

// Every combination: formats x data address x zooms x opacities x recolouring
// x mask x place (inside, and across the clip's corner).
std::vector<draw_case> all_cases()
{
    std::vector<draw_case> cases;
    for (lv_img_cf_t cf : {LV_IMG_CF_TRUE_COLOR, LV_IMG_CF_TRUE_COLOR_ALPHA, LV_IMG_CF_TRUE_COLOR_CHROMA_KEYED,
                           LV_IMG_CF_ALPHA_8BIT})
        for (size_t offset : {0, 1})
            for (uint16_t zoom : {uint16_t(LV_IMG_ZOOM_NONE), uint16_t(128), uint16_t(300), uint16_t(512)})
                for (lv_opa_t opa : {lv_opa_t(LV_OPA_COVER), lv_opa_t(254), lv_opa_t(128), lv_opa_t(3)})
                    for (lv_opa_t recolor_opa : {lv_opa_t(0), lv_opa_t(100)})
                        for (bool mask : {false, true})
                            for (lv_point_t at : {lv_point_t{5, 6}, lv_point_t{-4, 24}})
                                cases.push_back({cf, offset, zoom, opa, recolor_opa, mask, at});
    return cases;
}

std::vector<uint32_t> draw(draw_fn fn, const draw_case &c)
{
    std::vector<uint8_t> px = picture(c.cf);
    px.insert(px.begin(), c.offset, 0xAA);
    lv_img_dsc_t dsc = {};
    dsc.header.cf = c.cf;
    dsc.header.w = kPicW;
    dsc.header.h = kPicH;
    dsc.data_size = static_cast<uint32_t>(px.size() - c.offset);
    dsc.data = px.data() + c.offset;

    std::vector<lv_color_t> buf = background();
    lv_draw_ctx_t ctx;
    ctx.buf = buf.data();
    ctx.buf_area = {0, 0, kBufW - 1, kBufH - 1};
    ctx.clip = {1, 2, kBufW - 3, kBufH - 2};
    lv_draw_mask_fade_param_t fade;
    int16_t id = LV_MASK_ID_INV;
    if (c.mask) {
        const lv_area_t faded = {0, 4, kBufW - 1, 20};
        lv_draw_mask_fade_init(&fade, &faded, LV_OPA_TRANSP, 6, LV_OPA_COVER, 16);
        id = lv_draw_mask_add(&fade, nullptr);
    }
    const lv_area_t at = {c.at.x, c.at.y, c.at.x + (lv_coord_t)kPicW - 1, c.at.y + (lv_coord_t)kPicH - 1};
    const lv_point_t pivot = {kPicW / 2, kPicH / 2};
    fn(&ctx, &at, &pivot, &dsc, c.zoom, c.opa, lv_color_make(0x30, 0x60, 0xF0), c.recolor_opa);
    if (c.mask) lv_draw_mask_remove_id(id);
    std::vector<uint32_t> words;
    for (lv_color_t p : buf) words.push_back(p.full);
    return words;
}

TEST(GuiBlit, UnscaledPathGivesThePixelsOfTheScalingPath)
{
    std::vector<uint32_t> untouched;
    for (lv_color_t p : background()) untouched.push_back(p.full);
    size_t drawn = 0;
    const std::vector<draw_case> cases = all_cases();
    for (const draw_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << int(c.cf) << ", offset " << c.offset << ", zoom " << c.zoom
                                        << ", opacity " << int(c.opa) << ", recolour " << int(c.recolor_opa)
                                        << (c.mask ? ", masked" : "") << ", at " << c.at.x << "," << c.at.y);
        const std::vector<uint32_t> fast = draw(lv_draw_img_dsc, c);
        const std::vector<uint32_t> scaled = draw(_lv_draw_img_dsc_scaled, c);
        for (size_t i = 0; i < fast.size(); i++)
            ASSERT_EQ(fast[i], scaled[i]) << "pixel " << i % kBufW << "," << i / kBufW;
        drawn += fast != untouched;
    }
    // Only the faintest cases leave every pixel alone (3 of 255 on a 1-byte
    // alpha): the comparison is not between two blanks.
    EXPECT_GT(drawn, cases.size() * 7 / 8);
}

} // namespace
