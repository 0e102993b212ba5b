// Display glue: the refresh period, full-screen flushes from alternating draw
// buffers, and a driver that has not finished its previous flush.
#include <gtest/gtest.h>

#include <vector>

#include "gui_backend.h"

namespace {

// Checks when a display refreshes, which draw buffer and area each flush carries, and how a
// pending flush delays the next one. The fixture registers a 320x240 full-refresh display whose
// flush callback draws nothing and only records its arguments in the global flog. Tests then
// either advance the fake clock with gui_backend_run() or force a refresh with lv_refr_now(), and
// read flog or the buffers themselves.
struct flush_log {
    std::vector<void *> buffers;
    std::vector<lv_area_t> areas;
    bool ready_at_once = true;
    int waits = 0;
};
flush_log flog;

// Keeps the buffer's address, not its pixels, so pixel checks read buf1 or buf2 directly. With
// ready_at_once false the flush stays pending until a test calls lv_disp_flush_ready().
void log_flush(lv_disp_drv_t *drv, const lv_area_t *area, lv_color_t *colors)
{
    flog.buffers.push_back(colors);
    flog.areas.push_back(*area);
    if (flog.ready_at_once) lv_disp_flush_ready(drv);
}

class GuiDisp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is global, so without this a test would count the flushes of the one before it.
        flog = flush_log{};
        gui_backend_init(); // fake tick and timers; a second display is registered below
        buf1.resize(320 * 240);
        buf2.resize(320 * 240);
        // The size is in pixels, not bytes. The vectors must keep their size from here on, since
        // the display holds their data pointers.
        lv_disp_draw_buf_init(&draw_buf, buf1.data(), buf2.data(), 320 * 240);
        lv_disp_drv_init(&drv);
        drv.hor_res = 320;
        drv.ver_res = 240;
        drv.flush_cb = log_flush;
        drv.draw_buf = &draw_buf;
        drv.full_refresh = 1;
        disp = lv_disp_drv_register(&drv);
        // Later calls without a display argument, such as creating or loading a screen, go to this
        // display and not the backend's own.
        lv_disp_set_default(disp);
        scr = lv_obj_create(nullptr);
        lv_disp_load_scr(scr);
    }
    void TearDown() override { gui_backend_deinit(); }
    std::vector<lv_color_t> buf1, buf2;
    lv_disp_draw_buf_t draw_buf;
    lv_disp_drv_t drv;
    lv_disp_t *disp = nullptr;
    lv_obj_t *scr = nullptr;
};

TEST_F(GuiDisp, RefreshesEvery30msOnlyWhenSomethingChanged)
{
    gui_backend_run(25);
    EXPECT_TRUE(flog.buffers.empty());
    // 35 ms in total, past the 30 ms period that the first 25 ms fell short of.
    gui_backend_run(10);
    ASSERT_EQ(flog.buffers.size(), 1u);
    EXPECT_EQ(flog.areas[0].x2, 319);
    EXPECT_EQ(flog.areas[0].y2, 239);
    gui_backend_run(300);
    EXPECT_EQ(flog.buffers.size(), 1u);
    lv_obj_set_style_bg_color(scr, lv_color_hex(0x123456), 0);
    gui_backend_run(35);
    EXPECT_EQ(flog.buffers.size(), 2u);
    // The first flush used buf1, so the new colour lands in buf2.
    EXPECT_EQ(buf2[0].full, 0xFF123456u);
}

TEST_F(GuiDisp, TwoBuffersAlternate)
{
    for (int i = 0; i < 4; i++) {
        lv_obj_invalidate(scr);
        lv_refr_now(disp);
    }
    ASSERT_EQ(flog.buffers.size(), 4u);
    EXPECT_EQ(flog.buffers[0], buf1.data());
    EXPECT_EQ(flog.buffers[1], buf2.data());
    EXPECT_EQ(flog.buffers[2], buf1.data());
}

TEST_F(GuiDisp, AnUnfinishedFlushHoldsTheNextRefreshWithoutBlocking)
{
    flog.ready_at_once = false;
    lv_refr_now(disp);
    lv_obj_invalidate(scr);
    lv_refr_now(disp); // the driver still owns the buffer: nothing drawn, nothing hangs
    EXPECT_EQ(flog.buffers.size(), 1u);
    lv_disp_flush_ready(&drv);
    lv_refr_now(disp);
    EXPECT_EQ(flog.buffers.size(), 2u);

    // A driver with a wait callback is waited for.
    drv.wait_cb = [](lv_disp_drv_t *d) {
        flog.waits++;
        lv_disp_flush_ready(d);
    };
    lv_obj_invalidate(scr);
    lv_refr_now(disp);
    EXPECT_EQ(flog.waits, 1);
    EXPECT_EQ(flog.buffers.size(), 3u);
}

TEST_F(GuiDisp, PartialBuffersFlushInBands)
{
    // 240 rows through a 100-row buffer make bands 0-99, 100-199 and 200-239, hence three flushes.
    lv_disp_draw_buf_init(&draw_buf, buf1.data(), nullptr, 320 * 100);
    lv_obj_invalidate(scr);
    lv_refr_now(disp);
    ASSERT_EQ(flog.areas.size(), 3u);
    EXPECT_EQ(flog.areas[1].y1, 100);
    EXPECT_EQ(flog.areas[2].y2, 239);
}

TEST_F(GuiDisp, ScreensAndLayers)
{
    lv_obj_t *other = lv_obj_create(nullptr);
    EXPECT_EQ(lv_scr_act(), scr);
    lv_disp_load_scr(other);
    EXPECT_EQ(lv_scr_act(), other);
    EXPECT_EQ(lv_obj_get_width(other), 320);
    lv_obj_t *top = lv_layer_top();
    EXPECT_EQ(lv_obj_get_style_bg_opa(top, LV_PART_MAIN), LV_OPA_TRANSP);
    EXPECT_FALSE(lv_obj_has_flag(top, LV_OBJ_FLAG_CLICKABLE));
    lv_obj_del(other);
    // Deleting the loaded screen leaves no active one.
    EXPECT_EQ(lv_scr_act(), nullptr);
    lv_obj_invalidate(lv_layer_top());
    lv_refr_now(disp); // nothing loaded: a black screen, no crash
    EXPECT_EQ(buf1[0].full, 0xFF000000u);
}

} // namespace
