// The simulator's report over the real interface and the real frame cycle on
// the simulated detector, run in step: the pictures it counts as shown are the
// thermal view's, each once however often the display redraws, and at no line
// of a run more than the frames accepted; a picture the view never took shows
// as a difference.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SimRunReport.h"
#include "SimScene.h"
#include "ui/ui_fixture.h"
#include "ui/ui_scene.h"

namespace {

// Frames and pictures of one report line.
struct Counts {
    long accepted;
    long shown;
};

class SimReport : public WithLiveDetector<UiTest> {
protected:
    bool pump_pictures() const override { return false; }
    void SetUp() override
    {
        WithLiveDetector<UiTest>::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        IrFrameStats bring_up;
        ir_frame_stats_take(&bring_up);
        out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        report = std::make_unique<SimRunReport>(out);
    }
    void TearDown() override
    {
        auto_temp_range = 0;  // the automatic switch's choice outlives the library
        report.reset();
        if (out)
            std::fclose(out);
        WithLiveDetector<UiTest>::TearDown();
    }

    // One pass of the timers `ms` after the last, looked at as the simulator
    // does after each pass; a line at every whole second of interface time.
    void pass(uint32_t ms)
    {
        const uint32_t flushes = gui_backend_flush_count();
        gui_backend_tick_advance(ms);
        lv_timer_handler();
        if (gui_backend_flush_count() != flushes) {
            ++redraws;
            report->flushed(ui_picture_number());
        }
        now_ms += ms;
        if (now_ms >= next_line_ms) {
            std::fflush(stderr);
            testing::internal::CaptureStderr();
            report->line(next_line_ms / 1000.0, 0.0, 0.0);
            testing::internal::GetCapturedStderr();
            next_line_ms += 1000;
        }
    }
    // Frames of the frame thread; the frames the library accepted of them.
    long frames(int n)
    {
        const long before = report->goodFrames();
        testing::internal::CaptureStdout();
        for (int i = 0; i < n; ++i)
            ir_frame_pass(&live.thread);
        testing::internal::GetCapturedStdout();
        return report->goodFrames() - before;
    }
    // The counts of each line so far: the lines are a second apart, so the
    // rates are the counts.
    std::vector<Counts> lines()
    {
        std::fflush(out);
        std::rewind(out);
        std::vector<Counts> all;
        char text[512];
        while (std::fgets(text, sizeof text, out)) {
            const char *fps = std::strstr(text, "\"fps\":");
            const char *shown = std::strstr(text, "\"shown_fps\":");
            EXPECT_TRUE(fps && shown) << text;
            if (fps && shown)
                all.push_back({std::lround(std::strtod(fps + std::strlen("\"fps\":"), nullptr)),
                               std::lround(std::strtod(shown + std::strlen("\"shown_fps\":"), nullptr))});
        }
        return all;
    }

    // The temperatures of the newest line and the range it names.
    struct Temps {
        float centre, max, min;
        std::string range;
    };
    Temps last_temps()
    {
        std::fflush(out);
        std::rewind(out);
        char text[512], last[512] = "";
        while (std::fgets(text, sizeof text, out))
            std::strcpy(last, text);
        auto at = [&](const char *name) {
            const char *p = std::strstr(last, name);
            EXPECT_NE(p, nullptr) << name << " in " << last;
            return p ? p + std::strlen(name) : nullptr;
        };
        auto field = [&](const char *name) {
            const char *p = at(name);
            return p ? std::strtof(p, nullptr) : NAN;
        };
        const char *range = at("\"range\":\"");
        return {field("\"centre_c\":"), field("\"max_c\":"), field("\"min_c\":"),
                range ? std::string(range, std::strcspn(range, "\"")) : std::string()};
    }

    std::FILE *out = nullptr;
    std::unique_ptr<SimRunReport> report;
    uint32_t now_ms = 0;
    uint32_t next_line_ms = 1000;
    long redraws = 0;
};

TEST_F(SimReport, CountsEachPictureOfTheThermalViewOnceAndNeverMoreThanTheFramesAccepted)
{
    ui_init();
    // The boot screen redraws its bar every 100 ms; for its first 1.5 s no
    // frame comes, then one every 40 ms, whose pictures the boot screen never
    // takes: only the last waits for the view.
    while (now_ms < 1500)
        pass(20);
    ASSERT_GT(redraws, 10);
    long lost = 0;
    long accepted = 0;
    while (lv_scr_act() != home.main_page && now_ms < 2500) {
        accepted += frames(1);
        pass(40);
    }
    ASSERT_EQ(lv_scr_act(), home.main_page);
    if (ui_picture_number() == 0)
        pass(5);  // the view's frame timer takes the picture that waited
    lost += accepted > 0 ? accepted - 1 : 0;
    // The thermal view: a frame before each pass, once a second a redraw
    // without a new picture, and twice a second two frames before a pass, the
    // first of whose pictures is replaced before the view takes it.
    for (int step = 0; now_ms < 6000; ++step) {
        if (step % 25 == 5) {
            lv_obj_invalidate(lv_scr_act());
            pass(30);
            continue;
        }
        const long n = frames(step % 12 == 9 ? 2 : 1);
        lost += n > 1 ? n - 1 : 0;
        pass(40);
    }

    // The last pass made the line at 6 s.
    const std::vector<Counts> all = lines();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0].accepted, 0);
    EXPECT_EQ(all[0].shown, 0) << "the boot screen's redraws counted";
    EXPECT_EQ(all[1].shown, 0) << "a picture counted on the boot screen";
    Counts total{0, 0};
    for (size_t i = 0; i < all.size(); ++i) {
        total.accepted += all[i].accepted;
        total.shown += all[i].shown;
        EXPECT_LE(total.shown, total.accepted) << "line " << i + 1;
    }
    EXPECT_EQ(static_cast<uint64_t>(total.shown), report->shown());
    // Every picture the view took was drawn: each counted once however many
    // redraws followed, and the frames whose picture was replaced make the
    // whole difference.
    EXPECT_EQ(report->shown(), ui_picture_number());
    EXPECT_GT(static_cast<uint64_t>(redraws), report->shown());
    EXPECT_GT(lost, 0);
    EXPECT_EQ(total.accepted - total.shown, lost);
}

// A line's centre, maximum and minimum are those of one frame, whatever page
// is open. After the automatic switch to the high range the centre point reads
// the new range at once while the matrices lag a few frames (the library
// refuses them during the change, and a centre this hot measures one every
// fifth frame); the line paired the one's centre with the other's maximum
// (centre 304.0, maximum 204.1), and kept the pair while the gallery was open
// and no frame came. The range the line names is that frame's too: it named
// the switch's new range beside the old range's matrix ("high" with a maximum
// of 195.7, the low range's ceiling), also for as long as the gallery stayed
// open.
TEST_F(SimReport, TemperaturesAndRangeOfALineAreOneFrames)
{
    // A 300 C disc over the centre of a room.
    SimScene scene;
    scene.objects.push_back({SimSceneObject::Shape::Disc, 60, 45, 20, 0, 0, 300.0});
    live.hw->withDetector([&](SimDetector &d) { d.frames().setScene(scene.render()); });
    config_get()->temperature.temp_range = TEMP_RANGE_ATUO;
    next_line_ms = UINT32_MAX;  // lines only where this test asks for them
    ui_init();
    while (lv_scr_act() != home.main_page && now_ms < 2500) {
        frames(1);
        pass(40);
    }
    ASSERT_EQ(lv_scr_act(), home.main_page);
    auto expect_one_frame = [&](const char *when) {
        testing::internal::CaptureStderr();
        report->line(now_ms / 1000.0, 0.0, 0.0);
        testing::internal::GetCapturedStderr();
        const Temps t = last_temps();
        // The centre point and the matrix convert the same pixel alike to a
        // tenth or so; the pair of two ranges differed by 100 C.
        EXPECT_LE(t.centre, t.max + 1.0f) << when;
        EXPECT_GE(t.centre, t.min - 1.0f) << when;
        EXPECT_EQ(t.range, live.thread.matrix_range == ITA_INDUSTRY_HIGH ? "high" : "low")
            << when << ": maximum " << t.max;
    };
    // The low range first, then frame after frame through the switch, a line
    // after each, while the view takes a readout once a second; up to the
    // first frame whose centre reads the high range while the newest matrix
    // is still the low range's.
    bool stale_matrix = false;
    for (int step = 0; step < 150 && !stale_matrix; ++step) {
        frames(1);
        stale_matrix = auto_temp_range == ITA_INDUSTRY_HIGH && ir_center_temp > 250.0f &&
                       live.thread.matrix_range == ITA_INDUSTRY_LOW;
        expect_one_frame("thermal view");
        pass(40);
    }
    ASSERT_TRUE(stale_matrix) << "no frame measured the high range's centre before its matrix";
    // The gallery stops the frame thread: the last lines stand.
    press(KEY_CODE_GALLERY);
    ASSERT_EQ(interface_flags.current_page_flag, GALLERY_PAGE);
    frames(3);
    for (int i = 0; i < 2; ++i) {
        pass(40);
        expect_one_frame("gallery");
    }
}

}  // namespace
