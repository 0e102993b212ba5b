// Timers on the fake tick: one-shots, deletion from callbacks, period 0, the
// re-entry guard and asynchronous calls.
#include <gtest/gtest.h>

#include <vector>

#include "gui_backend.h"

namespace {

// Checks LVGL's timer list on a clock the tests move themselves, so run counts are exact. The
// counting callbacks report through a counter passed as user data, which lives on the test's stack
// and has to outlast its timer. gui_backend_run advances time and handles what falls due, while a
// direct lv_timer_handler call makes one pass with the clock standing still.
class GuiTimer : public ::testing::Test {
protected:
    void SetUp() override { gui_backend_init(); }
    void TearDown() override { gui_backend_deinit(); }
};

struct counter {
    int runs = 0;
    lv_timer_t *other = nullptr;
    lv_timer_t **handle = nullptr;
};

void count_cb(lv_timer_t *t) { static_cast<counter *>(t->user_data)->runs++; }

void delete_self_cb(lv_timer_t *t)
{
    counter *c = static_cast<counter *>(t->user_data);
    c->runs++;
    // The counter belongs to the test, so c stays usable after t is freed.
    lv_timer_del(t);
    if (c->handle) *c->handle = nullptr;
}

void delete_other_cb(lv_timer_t *t)
{
    counter *c = static_cast<counter *>(t->user_data);
    c->runs++;
    lv_timer_del(c->other);
    c->other = nullptr;
}

// LVGL has timers of its own, such as the display refresh, so only a difference between two counts
// means something.
uint32_t timer_count()
{
    uint32_t n = 0;
    for (lv_timer_t *t = lv_timer_get_next(nullptr); t; t = lv_timer_get_next(t)) n++;
    return n;
}

TEST_F(GuiTimer, OneShotRunsOnceAndIsDeletedOnce)
{
    struct one_shot_case {
        const char *name;
        lv_timer_cb_t cb;
    } cases[] = {{"plain", count_cb}, {"deleting itself", delete_self_cb}};
    for (const one_shot_case &c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t before = timer_count();
        counter k;
        lv_timer_t *t = lv_timer_create(c.cb, 2000, &k);
        // After the single run LVGL deletes the timer, but must not do so again if the callback
        // already has. The checks at 1995 and 2005 ms sit either side of the period.
        lv_timer_set_repeat_count(t, 1);
        gui_backend_run(1995);
        EXPECT_EQ(k.runs, 0);
        gui_backend_run(10);
        EXPECT_EQ(k.runs, 1);
        gui_backend_run(5000);
        EXPECT_EQ(k.runs, 1);
        EXPECT_EQ(timer_count(), before);
    }
}

TEST_F(GuiTimer, PowerKeyHoldPatternClearsTheHandleThroughUserData)
{
    static lv_timer_t *poweroff_timer;
    counter k;
    k.handle = &poweroff_timer;
    poweroff_timer = lv_timer_create(
        [](lv_timer_t *t) {
            // Read before the deletion, since user_data goes with the timer.
            lv_timer_t **h = static_cast<lv_timer_t **>(t->user_data);
            lv_timer_del(t);
            *h = nullptr;
        },
        2000, &poweroff_timer);
    lv_timer_set_repeat_count(poweroff_timer, 1);
    gui_backend_run(2100);
    EXPECT_EQ(poweroff_timer, nullptr);
}

TEST_F(GuiTimer, DeletingAnotherTimerInsideTheHandlerIsSafe)
{
    counter victim_k, killer_k;
    // Created second, so it sits first in the list and runs before its victim.
    lv_timer_t *victim = lv_timer_create(count_cb, 10, &victim_k);
    lv_timer_t *killer = lv_timer_create(delete_other_cb, 10, &killer_k);
    killer_k.other = victim;
    // Both timers fall due in one pass; the walk through the list must not go on into the freed
    // victim.
    gui_backend_run(12);
    EXPECT_EQ(killer_k.runs, 1);
    EXPECT_EQ(victim_k.runs, 0);
    // Its other pointer is null after the first run, so killer goes before it falls due again.
    lv_timer_del(killer);
    gui_backend_run(100);
    EXPECT_EQ(victim_k.runs, 0);
}

TEST_F(GuiTimer, PeriodZeroRunsOnEveryPassOnce)
{
    counter k;
    lv_timer_t *t = lv_timer_create(count_cb, 0, &k);
    for (int i = 0; i < 5; i++) lv_timer_handler();
    EXPECT_EQ(k.runs, 5);
    // Another timer creating and deleting timers does not make it run twice.
    counter churn;
    lv_timer_t *c = lv_timer_create(
        [](lv_timer_t *self) {
            static_cast<counter *>(self->user_data)->runs++;
            lv_timer_del(lv_timer_create(nullptr, 1000, nullptr));
        },
        0, &churn);
    // The churning timer was created later and runs first, changing the list in mid-pass; k still
    // goes only from 5 to 6.
    lv_timer_handler();
    EXPECT_EQ(k.runs, 6);
    EXPECT_EQ(churn.runs, 1);
    lv_timer_del(c);
    lv_timer_del(t);
}

TEST_F(GuiTimer, HandlerIsNotReentered)
{
    static int depth, max_depth;
    depth = max_depth = 0;
    lv_timer_t *t = lv_timer_create(
        [](lv_timer_t *) {
            depth++;
            max_depth = depth > max_depth ? depth : max_depth;
            // The period 0 timer is due again at once, so without the guard this would recurse
            // endlessly.
            lv_timer_handler(); // a callback pumping the loop itself
            depth--;
        },
        0, nullptr);
    lv_timer_handler();
    EXPECT_EQ(max_depth, 1);
    lv_timer_del(t);
}

TEST_F(GuiTimer, ResetRepeatAndAsyncCalls)
{
    counter k;
    lv_timer_t *t = lv_timer_create(count_cb, 5000, &k);
    gui_backend_run(4000);
    lv_timer_reset(t); // the toolbar pattern: each action restarts the 5 s
    gui_backend_run(4000);
    EXPECT_EQ(k.runs, 0);
    // 8000 ms have passed without a run; this makes 5100 since the reset.
    gui_backend_run(1100);
    EXPECT_EQ(k.runs, 1);
    lv_timer_set_repeat_count(t, 2);
    // Four periods fit in 20 s, but only two runs are left: 1 + 2 = 3. LVGL then deletes the timer
    // itself.
    gui_backend_run(20000);
    EXPECT_EQ(k.runs, 3);

    static int async_runs;
    async_runs = 0;
    lv_async_call([](void *p) { *static_cast<int *>(p) += 1; }, &async_runs);
    EXPECT_EQ(async_runs, 0);
    lv_timer_handler();
    // A second pass shows that the call is not repeated.
    lv_timer_handler();
    EXPECT_EQ(async_runs, 1);
}

TEST_F(GuiTimer, TickFollowsTheFakeClock)
{
    gui_backend_tick_set(1000);
    EXPECT_EQ(lv_tick_get(), 1000u);
    EXPECT_EQ(lv_tick_elaps(400), 600u);
    gui_backend_tick_set(5); // a tick that wrapped around still measures forwards
    // Unsigned subtraction: 5 ticks from 0xFFFFFFFB to 0 and 5 more.
    EXPECT_EQ(lv_tick_elaps(0xFFFFFFFBu), 10u);
}

} // namespace
