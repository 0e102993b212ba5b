#pragma once
// Glue tests with the simulated detector module in place of the board's
// capture device, spidev, sensor converter and shutter motor.
#include "SimHardware.h"
#include "glue_fixture.h"

#include <memory>

class HardwareTest : public GlueTest {
protected:
    void SetUp() override
    {
        GlueTest::SetUp();
        hw = std::make_unique<SimHardware>();
        hw->install();
    }
    void TearDown() override
    {
        ir_video_close();
        ir_spi_close();
        ir_i2c_close();
        hw.reset();
        GlueTest::TearDown();
    }
    // Runs `fn` with standard output captured; returns what it printed.
    template <typename F>
    static std::string printed(F fn)
    {
        testing::internal::CaptureStdout();
        fn();
        return testing::internal::GetCapturedStdout();
    }
    static bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

    std::unique_ptr<SimHardware> hw;
};
