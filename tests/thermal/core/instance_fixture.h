#pragma once
// A library instance of the device (raw-frame mode, low range, 120x90, camera 1)
// on the simulated detector bench, running on the virtual porting clock; the
// bench also collects the instance's log lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ITADTD.h"
#include "ITAHandle.h"
#include "ITAWrapper.h"
#include "PortingTestHooks.h"
#include "SimDetector.h"
#include "porting.h"

class InstanceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(&registry, 0, sizeof registry);
        bench.attach(registry);
        bench.attachLog(registry);
        tag3AtStart = g_memArray[3];
        handle = ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 120, 90, 1);
        ASSERT_NE(handle, 0u);
    }

    void TearDown() override
    {
        ITA_Uninit(handle);
        EXPECT_EQ(g_memArray[3], tag3AtStart) << "instance buffers freed";
    }

    bool logged(const std::string &text) const { return bench.logged(text); }
    ITAWrapper *instance() const { return instanceOf(handle); }
    SimRegisterFile &regs() { return bench.registers(); }

    porting_test::ScopedVirtualClock clock;
    SimDetector bench;
    ITA_REGISTRY registry;
    HANDLE_T handle = 0;
    int32_t tag3AtStart = 0;
};
