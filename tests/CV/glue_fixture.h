#pragma once
// Glue tests run on a fresh simulated board with the library's interface
// scripted (ita_script.h): the glue's globals, the ring and the settings start
// over in each test.
#include "ir_cv_120_90.h"
#include "ita_script.h"
#include "ringfifo.h"
#include "sim/sim_fixture.h"
#include "support/text_file.h"
#include "system_config.h"

#include <cstring>
#include <string>
#include <vector>

class GlueTest : public SimBoardTest {
protected:
    void SetUp() override
    {
        SimBoardTest::SetUp();
        ita_script_reset();
        set_default_config(config_get());
        config_get()->temperature.temp_range = TEMP_RANGE_NEG20_150;
        static bool ring_made = Manager_Init() == 0;
        ASSERT_TRUE(ring_made);
        g_manager.read_idx = g_manager.write_idx = g_manager.count = 0;
        g_manager.held_idx = -1;
        instance = ita_script.handle;
        auto_temp_range = 0;
        measure_distance_m = 0.5f;
        shutter_open = 0;
        shutter_closing_flag = 0;
        is_calibadpoint = 0;
        ir_center_temp = 0.0f;
        data_ready_flag = 0;
        screen.assign(IR_IMG_BYTES, 0xEE);
        ir_img_data = screen.data();
        CV_low_date_path[0] = CV_high_date_path[0] = '\0';
        // A readout with a fixed range clears the automatic switch's counters.
        commit_matrix(uniform(25.0f));
        GetTemperature(false, false, {0, 0}, {0, 0}, {0, 0});
        g_manager.read_idx = g_manager.write_idx = g_manager.count = 0;
        auto_temp_range = 0;
        set_default_config(config_get());
    }
    void TearDown() override
    {
        ir_img_data = nullptr;
        SimBoardTest::TearDown();
    }
    // Puts one matrix in the ring, as the frame thread does, measured in the
    // library's `range` (0: not known).
    static void commit_matrix(const std::vector<float> &m, int range = 0)
    {
        FrameBuffer *slot = Camera_Get_Free_Buffer();
        std::memcpy(slot->tempdata, m.data(), sizeof(float) * RING_MATRIX_FLOATS);
        slot->range = range;
        Camera_Commit_Buffer(slot);
    }
    static std::vector<float> uniform(float t) { return std::vector<float>(RING_MATRIX_FLOATS, t); }
    static void set_cell(std::vector<float> &m, int c, int r, float t) { m[r * 120 + c] = t; }

    std::vector<unsigned char> screen;
};
