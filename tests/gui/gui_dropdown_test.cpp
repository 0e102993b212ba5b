// Drop-down lists: opening, choosing an option, the selected text, the list's
// own font, closing by pressing elsewhere, and deletion with the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_screen_fixture.h"

namespace {

std::vector<uint16_t> changes;

class GuiDropdown : public GuiScreen {
protected:
    void SetUp() override
    {
        GuiScreen::SetUp();
        changes.clear();
        dd = lv_dropdown_create(scr);
        lv_obj_set_pos(dd, 15, 145);
        lv_obj_set_width(dd, 60);
        lv_dropdown_set_options(dd, "Low\nHigh");
        lv_obj_add_event_cb(
            dd, [](lv_event_t *e) { changes.push_back(lv_dropdown_get_selected(lv_event_get_target(e))); },
            LV_EVENT_VALUE_CHANGED, nullptr);
        lv_obj_update_layout(scr);
    }
    // Centre of option `i` of the open list.
    lv_point_t option_point(uint16_t i)
    {
        lv_obj_t *list = lv_dropdown_get_list(dd);
        lv_obj_update_layout(list);
        lv_area_t a;
        lv_obj_get_content_coords(list, &a);
        const lv_font_t *f = lv_obj_get_style_text_font(list, LV_PART_MAIN);
        lv_coord_t pitch = lv_font_get_line_height(f ? f : LV_FONT_DEFAULT) +
                           lv_obj_get_style_text_line_space(list, LV_PART_MAIN);
        return lv_point_t{(a.x1 + a.x2) / 2, (lv_coord_t)(a.y1 + pitch * i + pitch / 3)};
    }
    lv_obj_t *dd = nullptr;
};

TEST_F(GuiDropdown, ChoosingAnOptionSelectsItAndCloses)
{
    EXPECT_EQ(lv_dropdown_get_selected(dd), 0);
    EXPECT_FALSE(lv_dropdown_is_open(dd));
    // Under the drop-down, as wide; above it when there is more room there.
    for (lv_coord_t y : {45, 145}) {
        SCOPED_TRACE(y);
        lv_obj_set_y(dd, y);
        gui_backend_click_obj(dd);
        ASSERT_TRUE(lv_dropdown_is_open(dd));
        lv_area_t d, l;
        lv_obj_get_coords(dd, &d);
        lv_obj_get_coords(lv_dropdown_get_list(dd), &l);
        if (y == 45)
            EXPECT_EQ(l.y1, d.y2 + 1);
        else
            EXPECT_EQ(l.y2, d.y1 - 1);
        EXPECT_EQ(lv_area_get_width(&l), lv_area_get_width(&d));
        if (const char *dir = getenv("TEST_OUTPUT_DIR")) {
            gui_backend_refresh();
            gui_backend_save_png((std::string(dir) + "/dropdown_open_" + std::to_string(y) + ".png").c_str());
        }
        gui_backend_click_obj(dd);
    }
    struct {
        uint16_t option;
        const char *text;
    } cases[] = {{1, "High"}, {0, "Low"}, {0, "Low"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        changes.clear();
        if (!lv_dropdown_is_open(dd)) gui_backend_click_obj(dd);
        lv_point_t p = option_point(c.option);
        gui_backend_tap(p.x, p.y);
        EXPECT_FALSE(lv_dropdown_is_open(dd));
        EXPECT_EQ(lv_dropdown_get_selected(dd), c.option);
        EXPECT_EQ(changes, std::vector<uint16_t>{c.option}); // also when the same option is chosen again
        char buf[16];
        lv_dropdown_get_selected_str(dd, buf, sizeof buf);
        EXPECT_STREQ(buf, c.text);
    }
    char small[3];
    lv_dropdown_get_selected_str(dd, small, sizeof small);
    EXPECT_STREQ(small, "Lo");
}

TEST_F(GuiDropdown, TheListTakesItsOwnFont)
{
    lv_obj_t *list = lv_dropdown_get_list(dd);
    lv_obj_set_style_text_font(list, &lv_font_montserrat_20, 0);
    gui_backend_click_obj(dd);
    lv_point_t p = option_point(1);
    gui_backend_tap(p.x, p.y);
    EXPECT_EQ(lv_dropdown_get_selected(dd), 1);
}

TEST_F(GuiDropdown, ClosesWithoutAChoice)
{
    lv_obj_t *other = lv_btn_create(scr);
    lv_obj_set_pos(other, 200, 20);
    gui_backend_click_obj(dd);
    ASSERT_TRUE(lv_dropdown_is_open(dd));
    gui_backend_click_obj(dd); // a second tap on the drop-down
    EXPECT_FALSE(lv_dropdown_is_open(dd));
    gui_backend_click_obj(dd);
    gui_backend_click_obj(other); // anything else that takes the focus
    EXPECT_FALSE(lv_dropdown_is_open(dd));
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(lv_dropdown_get_selected(dd), 0);
}

TEST_F(GuiDropdown, DeletedWithItsList)
{
    uint32_t before = lv_obj_get_child_cnt(scr);
    lv_obj_t *second = lv_dropdown_create(scr);
    EXPECT_EQ(lv_obj_get_child_cnt(scr), before + 2); // the drop-down and its hidden list
    lv_obj_del(second);
    EXPECT_EQ(lv_obj_get_child_cnt(scr), before);
    lv_obj_clean(scr); // the list may go before or after its drop-down
    EXPECT_EQ(lv_obj_get_child_cnt(scr), 0u);
    gui_backend_refresh();
}

} // namespace
