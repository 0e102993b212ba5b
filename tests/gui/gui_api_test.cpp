// Interface values that compiled widget code and image assets depend on: enum
// numbering, flag bits, the 32-bit colour layout, image headers and the order of
// record fields that callers fill by position.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "lvgl.h"

namespace {

static_assert(LV_ALIGN_CENTER == 9 && LV_ALIGN_OUT_TOP_LEFT == 10 && LV_ALIGN_OUT_RIGHT_BOTTOM == 21);
static_assert(LV_EVENT_PRESSED == 1 && LV_EVENT_CLICKED == 7 && LV_EVENT_RELEASED == 8 && LV_EVENT_SCROLL_BEGIN == 9 &&
              LV_EVENT_COVER_CHECK == 18 && LV_EVENT_DRAW_MAIN_BEGIN == 20 && LV_EVENT_DRAW_POST_END == 25 &&
              LV_EVENT_VALUE_CHANGED == 28 && LV_EVENT_DELETE == 33 && _LV_EVENT_LAST == 45);
static_assert(LV_OBJ_FLAG_HIDDEN == 1 && LV_OBJ_FLAG_CLICKABLE == 2 && LV_OBJ_FLAG_SCROLLABLE == 16 &&
              LV_OBJ_FLAG_SCROLL_ELASTIC == 32 && LV_OBJ_FLAG_GESTURE_BUBBLE == (1 << 15) &&
              LV_OBJ_FLAG_OVERFLOW_VISIBLE == (1 << 19) && LV_OBJ_FLAG_USER_1 == (1 << 27));
static_assert(LV_STATE_CHECKED == 0x1 && LV_STATE_PRESSED == 0x20 && LV_STATE_DISABLED == 0x80);
static_assert(LV_PART_MAIN == 0 && LV_PART_SCROLLBAR == 0x10000 && LV_PART_INDICATOR == 0x20000 &&
              LV_PART_KNOB == 0x30000 && LV_PART_SELECTED == 0x40000 && LV_PART_ANY == 0xF0000);
static_assert(LV_IMG_CF_TRUE_COLOR == 4 && LV_IMG_CF_TRUE_COLOR_ALPHA == 5 && LV_IMG_CF_ALPHA_8BIT == 14);
static_assert(LV_DIR_LEFT == 1 && LV_DIR_RIGHT == 2 && LV_DIR_TOP == 4 && LV_DIR_BOTTOM == 8);
static_assert(LV_OPA_20 == 51 && LV_OPA_50 == 127 && LV_OPA_90 == 229 && LV_RADIUS_CIRCLE == 0x7FFF);
static_assert(sizeof(lv_color_t) == 4 && offsetof(lv_color_t, ch.blue) == 0 && offsetof(lv_color_t, ch.alpha) == 3);
static_assert(sizeof(lv_img_header_t) == 4 && offsetof(lv_img_dsc_t, data_size) == 4);
static_assert(LV_KEY_ENTER == 10 && LV_KEY_NEXT == 9 && LV_KEY_PREV == 11 && LV_KEY_BACKSPACE == 8);

TEST(GuiApi, RecordsFilledByPosition)
{
    // Fonts are described name, memory image, its size, the result, pixel size, style.
    lv_ft_info_t info = {"/f.ttf", nullptr, 0, nullptr, 23, FT_FONT_STYLE_BOLD};
    EXPECT_EQ(info.weight, 23);
    EXPECT_EQ(info.style, FT_FONT_STYLE_BOLD);

    // Generated images: header (format, 3 zero bits, 2 reserved, width, height), size, data.
    static const uint8_t px[2 * 3 * LV_IMG_PX_SIZE_ALPHA_BYTE] = {};
    const lv_img_dsc_t img = {{LV_IMG_CF_TRUE_COLOR_ALPHA, 0, 0, 2, 3}, sizeof px, px};
    uint32_t word;
    memcpy(&word, &img.header, 4);
    EXPECT_EQ(word, (uint32_t)LV_IMG_CF_TRUE_COLOR_ALPHA | (2u << 10) | (3u << 21));

    lv_color_t c = lv_color_hex(0x0096FF);
    const uint8_t *b = reinterpret_cast<const uint8_t *>(&c);
    EXPECT_EQ(b[0], 0xFF);
    EXPECT_EQ(b[1], 0x96);
    EXPECT_EQ(b[2], 0x00);
    EXPECT_EQ(b[3], 0xFF);
}

} // namespace
