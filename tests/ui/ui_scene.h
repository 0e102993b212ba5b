#pragma once
// The real library on the simulated detector for interface tests: the room
// scene with the sensors at 25 C, the glue brought up, and frames run one at a
// time, each followed by one pass of the interface's timers.
#include <gtest/gtest.h>

#include <memory>

#include "CV/glue_road.h"
#include "SimHardware.h"
#include "SimScene.h"
#include "gui_backend.h"

struct LiveDetector {
    // The simulated devices in place; false is a failure of the test.
    bool install()
    {
        hw = std::make_unique<SimHardware>();
        hw->withDetector([](SimDetector &d) {
            d.frames().setScene(SimScene::room().render());
            d.sensors().setTemps({25.0, 25.0, 25.0});
        });
        return glue_road_install(*hw);
    }
    // False while the library does not measure yet (the test is skipped).
    bool bring_up() { return glue_road_bring_up(&thread); }
    void tear_down()
    {
        if (hw)
            glue_road_tear_down();
        hw.reset();
        is_calibadpoint = 0;  // the bad-point page's scale lasts until the next start
    }
    // A frame every 40 ms of interface time.
    void run(uint32_t ms)
    {
        testing::internal::CaptureStdout();
        for (uint32_t t = 0; t < ms; t += 40) {
            ir_frame_pass(&thread);
            gui_backend_run(40, 40);
        }
        testing::internal::GetCapturedStdout();
    }

    std::unique_ptr<SimHardware> hw;
    IrFrameThread thread;
};

// A test fixture with the live detector: `Base` (an interface fixture) set up
// first, then the detector; a library that does not measure yet skips the test.
template <class Base>
class WithLiveDetector : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        ASSERT_TRUE(live.install());
        if (!live.bring_up())
            GTEST_SKIP() << "the library does not measure yet";
    }
    void TearDown() override
    {
        live.tear_down();
        Base::TearDown();
    }
    void run(uint32_t ms) { live.run(ms); }

    LiveDetector live;
};
