// Events from the scripted pointer: order, targets, user data, deletion from a
// callback, disabled objects, dragging vectors and the DELETE event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_backend.h"

namespace {

// Replays scripted taps and drags on small widget trees and compares the exact order of the events
// they cause. Callbacks append "name:code" lines to this shared vector, where the name is the
// callback's user data. SetUp empties it before starting the backend and loading a new screen, and
// TearDown shuts the backend down. Tests that check several phases empty it again in between,
// since the comparisons cover the whole log.
std::vector<std::string> log_lines;

// The user data must be a non-null C string, because it is turned into a std::string for every
// logged event.
void record_cb(lv_event_t *e)
{
    const char *name = static_cast<const char *>(lv_event_get_user_data(e));
    std::string code;
    switch (lv_event_get_code(e)) {
    case LV_EVENT_PRESSED: code = "pressed"; break;
    case LV_EVENT_PRESSING: code = "pressing"; break;
    case LV_EVENT_RELEASED: code = "released"; break;
    case LV_EVENT_CLICKED: code = "clicked"; break;
    case LV_EVENT_DELETE: code = "delete"; break;
    case LV_EVENT_VALUE_CHANGED: code = "value"; break;
    // Callbacks are registered for LV_EVENT_ALL, so drawing, layout and focus events arrive here
    // too. Dropping them keeps the expected lists exact.
    default: return;
    }
    log_lines.push_back(std::string(name) + ":" + code);
}

class GuiEvent : public ::testing::Test {
protected:
    void SetUp() override
    {
        log_lines.clear();
        gui_backend_init();
        scr = lv_obj_create(nullptr);
        lv_disp_load_scr(scr);
    }
    void TearDown() override { gui_backend_deinit(); }
    // The name serves both as the label's text, by which a test can find the button, and as the
    // prefix of its log lines. Only the pointer is registered as user data, so the string must
    // outlive the button; the tests pass literals.
    lv_obj_t *button(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, const char *name)
    {
        lv_obj_t *b = lv_btn_create(parent);
        lv_obj_set_pos(b, x, y);
        lv_obj_set_size(b, 100, 24);
        lv_obj_t *l = lv_label_create(b);
        lv_label_set_text(l, name);
        lv_obj_center(l);
        lv_obj_add_event_cb(b, record_cb, LV_EVENT_ALL, const_cast<char *>(name));
        return b;
    }
    lv_obj_t *scr = nullptr;
};

TEST_F(GuiEvent, TapSendsPressedReleasedClickedToTheButtonUnderTheLabel)
{
    lv_obj_t *b = button(scr, 10, 10, "ok");
    gui_backend_click_obj(gui_backend_find_label(scr, "ok"));
    // Every pressed reading sends PRESSING, the first one right after PRESSED.
    EXPECT_EQ(log_lines, (std::vector<std::string>{"ok:pressed", "ok:pressing", "ok:released", "ok:clicked"}));
    EXPECT_FALSE(lv_obj_has_state(b, LV_STATE_PRESSED));
}

TEST_F(GuiEvent, FilterAndUserDataPerCallback)
{
    // Static, so that the captureless lambda can write to it; LVGL takes a plain function pointer
    // as callback.
    static void *seen;
    lv_obj_t *b = lv_btn_create(scr);
    lv_obj_set_size(b, 50, 50);
    int marker = 0;
    lv_obj_add_event_cb(
        b, [](lv_event_t *e) { seen = lv_event_get_user_data(e); }, LV_EVENT_RELEASED, &marker);
    gui_backend_tap(25, 25);
    EXPECT_EQ(seen, &marker);
    // The result is LV_RES_OK because the button still exists after its callbacks have run.
    EXPECT_EQ(lv_event_send(b, LV_EVENT_RELEASED, nullptr), LV_RES_OK);
}

TEST_F(GuiEvent, CancelDeletingItsDialogFromReleasedIsSafe)
{
    // The dialog pattern: both buttons delete the mask (their grandparent) on release.
    lv_obj_t *mask = lv_obj_create(scr);
    lv_obj_set_size(mask, 320, 240);
    lv_obj_t *win = lv_obj_create(mask);
    lv_obj_set_size(win, 250, 132);
    lv_obj_center(win);
    lv_obj_t *no = button(win, 0, 72, "cancel");
    // Added after the recording callback from button(), so "cancel:released" is logged before the
    // deletion starts and "cancel:delete" follows from inside it.
    lv_obj_add_event_cb(
        no, [](lv_event_t *e) { lv_obj_del(static_cast<lv_obj_t *>(lv_event_get_user_data(e))); }, LV_EVENT_RELEASED,
        mask);
    gui_backend_click_obj(no);
    EXPECT_FALSE(lv_obj_is_valid(mask));
    // Released was the last event: the deleted button got no click.
    EXPECT_EQ(log_lines,
              (std::vector<std::string>{"cancel:pressed", "cancel:pressing", "cancel:released", "cancel:delete"}));
    EXPECT_EQ(lv_obj_get_child_cnt(scr), 0u);
    gui_backend_run(100); // the pointer goes on working
}

TEST_F(GuiEvent, DisabledObjectsLetThePointerThroughToWhatLiesBelow)
{
    lv_obj_t *panel = lv_obj_create(scr);
    lv_obj_set_size(panel, 200, 100);
    lv_obj_add_event_cb(panel, record_cb, LV_EVENT_ALL, const_cast<char *>("panel"));
    lv_obj_t *b = button(panel, 10, 10, "off");
    lv_obj_add_state(b, LV_STATE_DISABLED);
    gui_backend_click_obj(b);
    // The tap lands at the disabled button's centre, which is inside the panel, so the panel gets
    // the whole sequence and the button nothing.
    EXPECT_EQ(log_lines,
              (std::vector<std::string>{"panel:pressed", "panel:pressing", "panel:released", "panel:clicked"}));
    // Enabled again, it takes the tap itself.
    log_lines.clear();
    lv_obj_clear_state(b, LV_STATE_DISABLED);
    gui_backend_click_obj(b);
    EXPECT_EQ(log_lines, (std::vector<std::string>{"off:pressed", "off:pressing", "off:released", "off:clicked"}));
    // The program may still send it events while it is disabled.
    log_lines.clear();
    lv_obj_add_state(b, LV_STATE_DISABLED);
    // Sending directly skips the pointer's search for an object, which is where the disabled state
    // matters.
    lv_event_send(b, LV_EVENT_RELEASED, nullptr);
    EXPECT_EQ(log_lines, (std::vector<std::string>{"off:released"}));
}

TEST_F(GuiEvent, DraggingReportsTheMovementOfEachRead)
{
    static std::vector<lv_point_t> vects;
    static bool had_indev;
    // Statics outlive the test body, so a repeated run in the same process would otherwise start
    // with old movements.
    vects.clear();
    had_indev = false;
    lv_obj_t *mark = lv_obj_create(scr);
    lv_obj_set_size(mark, 20, 25);
    lv_obj_set_pos(mark, 100, 100);
    lv_obj_add_event_cb(
        mark,
        [](lv_event_t *) {
            lv_indev_t *indev = lv_indev_get_act();
            had_indev = indev && lv_indev_get_type(indev) == LV_INDEV_TYPE_POINTER;
            lv_point_t v;
            lv_indev_get_vect(indev, &v);
            vects.push_back(v);
        },
        LV_EVENT_PRESSING, nullptr);
    // The mark covers x 100 to 119 and y 100 to 124, so the press starts on it.
    gui_backend_press(105, 105);
    gui_backend_press(110, 103);
    gui_backend_press(500, 103); // off the screen: clamped, and the press is kept
    gui_backend_release();
    gui_backend_run(200);
    // One movement for each of the three presses; the release adds none.
    ASSERT_EQ(vects.size(), 3u);
    EXPECT_EQ(vects[0].x, 0); // the press itself has not moved
    EXPECT_EQ(vects[1].x, 5);
    EXPECT_EQ(vects[1].y, -2);
    // x 500 is clamped to 319, the last column, and the previous reading was at 110, which gives
    // 209.
    EXPECT_EQ(vects[2].x, 319 - 110);
    EXPECT_TRUE(had_indev);
    // The active input device is set only while its events are being processed, so outside a
    // callback there is none.
    EXPECT_EQ(lv_indev_get_act(), nullptr);
}

TEST_F(GuiEvent, CheckableButtonsToggleAndBubblingReachesTheParent)
{
    lv_obj_t *b = button(scr, 10, 10, "chk");
    lv_obj_add_flag(b, LV_OBJ_FLAG_CHECKABLE);
    gui_backend_click_obj(b);
    EXPECT_TRUE(lv_obj_has_state(b, LV_STATE_CHECKED));
    // The toggle comes with the release, before the release's own callbacks.
    EXPECT_EQ(log_lines, (std::vector<std::string>{"chk:pressed", "chk:pressing", "chk:value", "chk:released", "chk:clicked"}));

    log_lines.clear();
    // The child has no callback of its own, so the line logged below can only come from the
    // parent's, under the parent's name.
    lv_obj_t *child = lv_btn_create(b);
    lv_obj_set_size(child, 10, 10);
    lv_obj_add_flag(child, LV_OBJ_FLAG_EVENT_BUBBLE);
    lv_obj_update_layout(b);
    lv_event_send(child, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(log_lines, (std::vector<std::string>{"chk:clicked"}));
}

TEST_F(GuiEvent, DeleteEventsReachEveryObjectOfACleanedScreen)
{
    button(scr, 0, 0, "a");
    // The panel has no recording callback, so its own deletion leaves no line between "a" and "b".
    lv_obj_t *panel = lv_obj_create(scr);
    button(panel, 0, 0, "b");
    lv_obj_clean(scr);
    // First child first; a parent hears of its deletion before its children do.
    EXPECT_EQ(log_lines, (std::vector<std::string>{"a:delete", "b:delete"}));
    EXPECT_TRUE(lv_obj_is_valid(scr));
}

TEST_F(GuiEvent, TopLayerObjectsAreHitFirst)
{
    button(scr, 0, 0, "below");
    // Same position and size as the button on the screen, so only the layer decides which one is
    // hit.
    lv_obj_t *over = button(lv_layer_top(), 0, 0, "above");
    gui_backend_click_obj(over);
    EXPECT_EQ(log_lines.front(), "above:pressed");
}

} // namespace
