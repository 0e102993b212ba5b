#pragma once
// The glue brought up with the real library on the simulated detector (its
// devices installed by the caller): the settings of the simulated black-body
// scene, the bring-up and the frame thread's set-up, quietly; and the way back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "SimHardware.h"
#include "ir_cv_120_90.h"
#include "ir_cv_frame.h"
#include "system_config.h"

// A library that gives no instance is a failure of the calling test; false
// also while the library does not measure temperatures (yet).
inline bool glue_road_bring_up(IrFrameThread *thread)
{
    // The simulated scene is made of black bodies at 0.5 m.
    config_get()->measurement.emissivity = 100;
    config_get()->measurement.distance = 50;
    testing::internal::CaptureStdout();
    ir_sdk_init();
    if (instance)
        ir_frame_begin(thread);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(instance, 0u);
    float probe = 0;
    return instance && ITA_MeasureTempPoint(instance, 0, &probe) != ITA_UNSUPPORT_OPERATION;
}

// The simulated detector in place, its frames as fast as they are asked for.
inline bool glue_road_install(SimHardware &hw)
{
    hw.capture().setPeriodUs(0);
    if (!hw.layoutRoot())
        return false;
    hw.install();
    is_calibadpoint = 0;
    return true;
}

// The glue's buffers and the raw-frame file released.
inline void glue_buffers_free(void)
{
    std::free(tempMatrix);
    std::free(srcData);
    tempMatrix = nullptr;
    srcData = nullptr;
    if (frame_fd) {
        std::fclose(frame_fd);
        frame_fd = nullptr;
    }
}

inline void glue_road_tear_down(void)
{
    testing::internal::CaptureStdout();
    ir_sdk_Uninit();
    ir_i2c_close();
    testing::internal::GetCapturedStdout();
    glue_buffers_free();
}
