// Rollers turned by the scripted pointer: drags by whole rows, taps on a row,
// endless rollers wrapping round, options replaced at run time, disabled
// rollers, and the fade masks a date editor adds around its drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_screen_fixture.h"

namespace {

// Builds one roller per test on the fixture's black screen, feeds it pointer readings and compares
// the selected index with the one the travel should give. The callback added in SetUp appends the
// selection to this list, which outlives a test and is therefore cleared in SetUp and before each
// drag case. drag_by queues the press, hold and release first and only then runs the clock, so
// results are read after the roller has settled. The fade callback shares two mask ids between its
// draw-begin and draw-end events, which have to come in pairs.
std::vector<uint16_t> changes;

// Joins the numbers with newlines, LVGL's separator for roller options, with none at the end. In a
// list from 1 the index is one below the text, so index 5 shows "6"; in a list from 0 the two
// agree.
std::string numbers(int from, int to, bool two_digits)
{
    std::string s;
    char buf[16];
    for (int i = from; i <= to; i++) {
        snprintf(buf, sizeof buf, two_digits ? "%02d" : "%d", i);
        if (!s.empty()) s += '\n';
        s += buf;
    }
    return s;
}

class GuiRoller : public GuiScreen {
protected:
    void SetUp() override
    {
        // The base comes first because it starts the backend and creates scr, the roller's parent.
        GuiScreen::SetUp();
        changes.clear();
        // The date editor's look: 14 px rows 7 px apart, 130 px high, no border.
        roller = lv_roller_create(scr);
        lv_obj_set_style_border_width(roller, 0, 0);
        lv_obj_set_style_text_line_space(roller, 7, 0);
        lv_obj_set_style_bg_color(roller, lv_color_hex(0x2F2F2F), 0);
        lv_obj_set_style_text_color(roller, lv_color_white(), 0);
        // The larger font is for the selected part only; the row pitch still comes from the main
        // font.
        lv_obj_set_style_text_font(roller, &lv_font_montserrat_20, LV_PART_SELECTED);
        lv_obj_set_size(roller, 60, 130);
        lv_obj_set_pos(roller, 100, 50);
        lv_obj_add_event_cb(
            roller, [](lv_event_t *e) { changes.push_back(lv_roller_get_selected(lv_event_get_target(e))); },
            LV_EVENT_VALUE_CHANGED, nullptr);
    }
    // A slow drag by `dy` pixels from the roller's middle, 2 px a reading, held still before the release.
    void drag_by(lv_coord_t dy)
    {
        lv_obj_update_layout(scr);
        lv_area_t a;
        lv_obj_get_coords(roller, &a);
        lv_coord_t x = (a.x1 + a.x2) / 2, y = (a.y1 + a.y2) / 2;
        // An odd distance loses a pixel: one row of 23 gives 11 steps, 22 px of travel, still
        // nearest to a whole row.
        int steps = LV_ABS(dy) / 2;
        for (int i = 0; i <= steps; i++) gui_backend_press(x, y + (dy > 0 ? 2 : -2) * i);
        // Repeating the last position lets the drag speed die down, so the release throws the
        // roller no further.
        for (int i = 0; i < 4; i++) gui_backend_press(x, y + (dy > 0 ? 2 : -2) * steps);
        gui_backend_release();
        // The script holds steps + 6 readings; two spare periods and 400 ms let the snap to a row
        // finish.
        gui_backend_run(LV_INDEV_DEF_READ_PERIOD * (steps + 8) + 400);
    }
    lv_obj_t *roller = nullptr;
};

constexpr lv_coord_t row = 16 + 7; // line height of the 14 px font plus the spacing

TEST_F(GuiRoller, DraggedByWholeRowsMovesTheSelectionAsFar)
{
    const std::string hours = numbers(0, 23, true);
    struct {
        const char *name;
        lv_roller_mode_t mode;
        uint16_t start;
        lv_coord_t dy;
        uint16_t expected;
        const char *text;
    } cases[] = {
        {"two rows up", LV_ROLLER_MODE_NORMAL, 5, -2 * row, 7, "07"},
        {"two rows down", LV_ROLLER_MODE_NORMAL, 5, 2 * row, 3, "03"},
        {"past the first option", LV_ROLLER_MODE_NORMAL, 1, 4 * row, 0, "00"},
        {"past the last option", LV_ROLLER_MODE_NORMAL, 23, -row, 23, "23"},
        {"endless: 23 turns on to 00", LV_ROLLER_MODE_INFINITE, 23, -row, 0, "00"},
        {"endless: 00 turns back to 23", LV_ROLLER_MODE_INFINITE, 0, row, 23, "23"},
        {"endless: 22 two rows on", LV_ROLLER_MODE_INFINITE, 22, -2 * row, 0, "00"},
        {"a small nudge snaps back", LV_ROLLER_MODE_NORMAL, 5, -8, 5, "05"},
    };
    // An upward drag has a negative dy and leads to later options: from 5, -46 px is two rows and
    // ends on 7.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        lv_roller_set_options(roller, hours.c_str(), c.mode);
        lv_roller_set_selected(roller, c.start, LV_ANIM_OFF);
        changes.clear();
        drag_by(c.dy);
        EXPECT_EQ(lv_roller_get_selected(roller), c.expected);
        // One event is expected per drag even when the selection ends where it began, as after the
        // 8 px nudge, which is less than half a row.
        EXPECT_EQ(changes, std::vector<uint16_t>{c.expected});
        char buf[8];
        lv_roller_get_selected_str(roller, buf, sizeof buf);
        EXPECT_STREQ(buf, c.text);
    }
    // Wrapped endless rollers keep turning: 00 again after a whole turn forwards.
    lv_roller_set_options(roller, hours.c_str(), LV_ROLLER_MODE_INFINITE);
    // Replacing the options put the selection back to 0, so 24 single-row drags through 24 options
    // end there again.
    for (int i = 0; i < 24; i++) drag_by(-row);
    EXPECT_EQ(lv_roller_get_selected(roller), 0);
}

TEST_F(GuiRoller, TapOnARowSelectsIt)
{
    lv_roller_set_options(roller, numbers(1, 12, false).c_str(), LV_ROLLER_MODE_NORMAL);
    lv_roller_set_selected(roller, 5, LV_ANIM_OFF);
    lv_obj_update_layout(scr);
    lv_area_t a;
    lv_obj_get_coords(roller, &a);
    lv_coord_t mid = (a.y1 + a.y2) / 2;
    struct {
        lv_coord_t dy;
        uint16_t expected;
    } cases[] = {{0, 5}, {row, 6}, {-row, 5}, {-2 * row, 3}};
    // The selection carries over from tap to tap: 5 stays, a row down gives 6, a row up returns to
    // 5 and two up give 3. The order of the cases matters.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dy);
        gui_backend_tap((a.x1 + a.x2) / 2, mid + c.dy);
        gui_backend_run(400);
        EXPECT_EQ(lv_roller_get_selected(roller), c.expected);
    }
}

TEST_F(GuiRoller, ReplacedOptionsKeepAValidSelection)
{
    struct {
        const char *name;
        lv_roller_mode_t mode;
        int days;
        uint16_t then_select;
        uint16_t expected;
    } cases[] = {
        {"31 days to 28, nothing asked", LV_ROLLER_MODE_INFINITE, 28, 0xFFFF, 0},
        {"day 15 of 28", LV_ROLLER_MODE_INFINITE, 28, 14, 14},
        // The 31st asked of a 28-day endless list counts on past its end.
        {"day 31 of 28, endless", LV_ROLLER_MODE_INFINITE, 28, 30, 2},
        {"option 40 of 13, normal", LV_ROLLER_MODE_NORMAL, 13, 40, 12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        lv_roller_set_options(roller, numbers(1, 31, false).c_str(), LV_ROLLER_MODE_INFINITE);
        // Index 30 is the 31st, which none of the replacement lists has.
        lv_roller_set_selected(roller, 30, LV_ANIM_OFF);
        lv_roller_set_options(roller, numbers(1, c.days, false).c_str(), c.mode);
        // 0xFFFF marks the case that asks for nothing. Otherwise 30 in the endless list wraps to
        // 30 - 28 = 2, while 40 in the normal list of 13 stops at 12.
        if (c.then_select != 0xFFFF) lv_roller_set_selected(roller, c.then_select, LV_ANIM_OFF);
        EXPECT_EQ(lv_roller_get_option_cnt(roller), c.days);
        EXPECT_EQ(lv_roller_get_selected(roller), c.expected);
        EXPECT_LT(lv_roller_get_selected(roller), c.days);
    }
}

TEST_F(GuiRoller, DisabledRollersDoNotTurn)
{
    lv_roller_set_options(roller, numbers(2025, 2037, false).c_str(), LV_ROLLER_MODE_NORMAL);
    lv_roller_set_selected(roller, 1, LV_ANIM_OFF);
    lv_obj_add_state(roller, LV_STATE_DISABLED);
    drag_by(-2 * row);
    EXPECT_EQ(lv_roller_get_selected(roller), 1);
    EXPECT_TRUE(changes.empty());
    lv_obj_clear_state(roller, LV_STATE_DISABLED);
    // The same drag now moves from 1 to 3, which shows that the disabled state held the roller
    // before, not a fault in the script.
    drag_by(-2 * row);
    EXPECT_EQ(lv_roller_get_selected(roller), 3);
}

// The date editor's drawing hooks: two fade masks around the middle row while the roller draws.
int16_t mask_top = LV_MASK_ID_INV, mask_bottom = LV_MASK_ID_INV;
int cover_checks;

void fade_cb(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    switch (lv_event_get_code(e)) {
    case LV_EVENT_COVER_CHECK:
        cover_checks++;
        // Tells LVGL that the roller does not fully cover its area, so what lies beneath is drawn
        // too. Otherwise the faded edges could blend with old pixels.
        lv_event_set_cover_res(e, LV_COVER_RES_MASKED);
        break;
    case LV_EVENT_DRAW_MAIN_BEGIN: {
        lv_coord_t font_h = lv_font_get_line_height(lv_obj_get_style_text_font(obj, LV_PART_MAIN));
        lv_coord_t line_space = lv_obj_get_style_text_line_space(obj, LV_PART_MAIN);
        lv_area_t c;
        lv_obj_get_coords(obj, &c);
        lv_area_t r = c;
        // With the roller on rows 50 to 179 and a 23 px pitch, the upper fade ends at 50 + (130 -
        // 23) / 2 = 103 and the lower one starts at 103 + 23 - 1 = 125; between them the middle
        // row stays opaque.
        r.y2 = c.y1 + (lv_obj_get_height(obj) - font_h - line_space) / 2;
        auto *top = static_cast<lv_draw_mask_fade_param_t *>(lv_mem_buf_get(sizeof(lv_draw_mask_fade_param_t)));
        lv_draw_mask_fade_init(top, &r, LV_OPA_TRANSP, r.y1, LV_OPA_COVER, r.y2);
        // LVGL keeps the pointer, so the buffer has to stay allocated until the mask is removed.
        mask_top = lv_draw_mask_add(top, nullptr);
        r.y1 = r.y2 + font_h + line_space - 1;
        r.y2 = c.y2;
        auto *bottom = static_cast<lv_draw_mask_fade_param_t *>(lv_mem_buf_get(sizeof(lv_draw_mask_fade_param_t)));
        lv_draw_mask_fade_init(bottom, &r, LV_OPA_COVER, r.y1, LV_OPA_TRANSP, r.y2);
        mask_bottom = lv_draw_mask_add(bottom, nullptr);
        break;
    }
    case LV_EVENT_DRAW_POST_END: {
        // A mask left registered would also fade whatever is drawn next. Removal waits for the end
        // of the post phase because the label and the selected row are drawn after the main part.
        // Each mask is unregistered before its buffer is released.
        void *top = lv_draw_mask_remove_id(mask_top);
        void *bottom = lv_draw_mask_remove_id(mask_bottom);
        lv_draw_mask_free_param(top);
        lv_draw_mask_free_param(bottom);
        lv_mem_buf_release(top);
        lv_mem_buf_release(bottom);
        mask_top = mask_bottom = LV_MASK_ID_INV;
        break;
    }
    default: break;
    }
}

TEST_F(GuiRoller, FadeMasksDimTheEdgesOnly)
{
    lv_roller_set_options(roller, numbers(0, 59, true).c_str(), LV_ROLLER_MODE_INFINITE);
    // The selected part's own background would otherwise cover the middle pixel checked below.
    lv_obj_set_style_bg_opa(roller, LV_OPA_TRANSP, LV_PART_SELECTED);
    lv_obj_add_event_cb(roller, fade_cb, LV_EVENT_ALL, nullptr);
    gui_backend_refresh();
    EXPECT_EQ(lv_draw_mask_get_cnt(), 0); // removed after the roller was drawn
    lv_area_t a;
    lv_obj_get_coords(roller, &a);
    lv_coord_t x = a.x1 + 3, mid = (a.y1 + a.y2) / 2;
    // The background: black (the screen) at the very edges, its own grey in the middle,
    // darker grey between.
    EXPECT_EQ(gui_backend_pixel(x, a.y1).full, 0xFF000000u);
    EXPECT_EQ(gui_backend_pixel(x, a.y2).full, 0xFF000000u);
    EXPECT_EQ(gui_backend_pixel(x, mid).full, lv_color_hex(0x2F2F2F).full);
    // 25 px into the 53 px fade is nearly half opaque, so red, 47 at full strength, comes out near
    // 22.
    lv_color_t between = gui_backend_pixel(x, a.y1 + 25);
    EXPECT_GT(between.ch.red, 0);
    EXPECT_LT(between.ch.red, 0x2F);
    if (const char *dir = getenv("TEST_OUTPUT_DIR")) gui_backend_save_png((std::string(dir) + "/roller_fade.png").c_str());
}

} // namespace
