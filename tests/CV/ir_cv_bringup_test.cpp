// Bring-up of the library on the simulated board: the devices, the packages,
// the order of the library calls and the settings written back.
#include "glue_road.h"
#include "hardware_fixture.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

// Extends the simulated detector module with two package files on the board's /mnt and records
// what one run of ir_sdk_init does. The tests then compare the scripted library's call list, the
// glue's globals and the stored settings with what is expected.
class BringUp : public HardwareTest {
protected:
    void SetUp() override
    {
        HardwareTest::SetUp();
        // GlueTest::SetUp has emptied both package paths, so the bring-up has to find these two
        // files by itself. They must exist before init() runs.
        write_text(at("/mnt/SIM_Low.raw"), std::string(64, 'L'));
        write_text(at("/mnt/SIM_High.raw"), std::string(64, 'H'));
    }
    void TearDown() override
    {
        // Frees the buffers and nulls their pointers. A pointer left over here would upset
        // NoInstanceStopsAfterInit, which expects tempMatrix to be null.
        glue_buffers_free();
        HardwareTest::TearDown();
    }
    std::string init()
    {
        return printed([] { ir_sdk_init(); });
    }
    // The last ITA_MeasureControl of an operation.
    static float measured(int op)
    {
        // Searches from the newest call backwards, so a setting sent twice yields its latest
        // value.
        for (auto it = ita_script.calls.rbegin(); it != ita_script.calls.rend(); ++it)
            if (it->fn == "ITA_MeasureControl" && it->op == op)
                return it->fvalue;
        // NAN equals nothing, itself included, so a setting that was not sent fails the caller's
        // comparison.
        return NAN;
    }
};

TEST_F(BringUp, LibraryCallsInOrder)
{
    const std::string out = init();
    // The whole list is compared, so an extra, absent or swapped call fails. The checks by index
    // below rely on these positions: c[4], for instance, is ITA_ConfigureDetector.
    const std::vector<std::string> expected = {
        "ITA_Init", "ITA_Debugger", "ITA_Debugger", "ITA_Register", "ITA_ConfigureDetector", "ITA_ImageControl",
        "ITA_ImageControl", "ITA_GetParamInfo", "ITA_Prepare", "ITA_Version", "ITA_ImageControl",
        "ITA_MeasureControl", "ITA_MeasureControl", "ITA_MeasureControl", "ITA_SetMeasureRange"};
    EXPECT_EQ(ita_script.names(), expected);
    const auto &c = ita_script.calls;
    EXPECT_EQ(c[0].op, ITA_X16);
    EXPECT_EQ(c[0].fvalue, ITA_INDUSTRY_LOW);
    // The script packs three arguments into one number: 120000 + 900 + 1 = 120901.
    EXPECT_EQ(c[0].ivalue, 120 * 1000 + 90 * 10 + 1);
    EXPECT_EQ(c[1].op, ITA_DEBUGGING_PATH);
    EXPECT_EQ(c[2].op, ITA_SET_DEBUGGING);
    EXPECT_EQ(c[4].op, 6000000);
    EXPECT_EQ(c[5].op, ITA_SET_SCALE);
    // The scale gives the picture size printed by the bring-up: 120 × 2.7 = 324 wide and 90 × 2.7
    // = 243 high.
    EXPECT_FLOAT_EQ(c[5].fvalue, 2.7f);
    EXPECT_EQ(c[6].op, ITA_SET_FORMAT);
    EXPECT_EQ(c[6].ivalue, ITA_RGBA8888);
    EXPECT_EQ(c[10].op, ITA_SET_PALETTE);
    EXPECT_EQ(c[11].op, ITA_SET_EMISS);
    EXPECT_EQ(c[12].op, ITA_SET_DISTANCE);
    EXPECT_EQ(c[13].op, ITA_REFLECT_TEMP);
    EXPECT_EQ(c[14].op, ITA_INDUSTRY_LOW);  // the default automatic range starts low
    EXPECT_NE(out.find("pInfo.imgW:324 pInfo.imgH:243\n"), std::string::npos);
    EXPECT_EQ(instance, ita_script.handle);
}

TEST_F(BringUp, RegistersTheSixDeviceCallbacksOnly)
{
    init();
    EXPECT_EQ(registry.WritePackageData, &writePackageData);
    EXPECT_EQ(registry.ReadPackageData, &readPackageData);
    EXPECT_EQ(registry.SPIWrite, &ir_spi_write);
    EXPECT_EQ(registry.SPITransmit, &ir_spi_transfer);
    EXPECT_EQ(registry.GetSensorTemp, &ir_i2c_getsensortemp);
    EXPECT_EQ(registry.ShutterControl, &shutterControl);
    // From here on the entries must stay null, so that registering a further callback fails the
    // test.
    EXPECT_EQ(registry.ReadConfig, nullptr);
    EXPECT_EQ(registry.OutputLog, nullptr);
    EXPECT_EQ(registry.I2CRead, nullptr);
    EXPECT_EQ(registry.ReadCalibrateParam, nullptr);
    EXPECT_EQ(registry.NotifyEvent, nullptr);
    EXPECT_EQ(registry.userParam, nullptr);
}

TEST_F(BringUp, OpensTheDevicesAndFindsThePackages)
{
    const std::string out = init();
    EXPECT_GE(ir_spi_fb, 0);
    EXPECT_GE(ir_video_fd, 0);
    EXPECT_GE(ir_i2c_fd, 0);
    // All five buffers are still with the device: the bring-up queues them and takes no frame out.
    EXPECT_EQ(hw->capture().queuedCount(), 5);
    // The glue keeps the path as the board sees it, without the simulated root that at() puts in
    // front.
    EXPECT_STREQ(CV_low_date_path, "/mnt/SIM_Low.raw");
    EXPECT_STREQ(CV_high_date_path, "/mnt/SIM_High.raw");
    EXPECT_NE(out.find("init_shutterControl_gpio success"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(at("/mnt/ir_888.raw")));
    EXPECT_NE(tempMatrix, nullptr);
    EXPECT_EQ(srcSize, IR_SRC_SIZE);
}

TEST_F(BringUp, NoInstanceStopsAfterInit)
{
    // A zero handle makes ITA_Init give no instance. SetUp had set the global to the script's
    // handle, so the zero checked below was written by the bring-up itself.
    ita_script.handle = 0;
    init();
    EXPECT_EQ(ita_script.names(), std::vector<std::string>{"ITA_Init"});
    EXPECT_EQ(instance, 0u);
    EXPECT_EQ(tempMatrix, nullptr);
}

// One row follows a setting through three forms: the configured integer, the float the library
// gets, and the integer written back. Emissivity is in hundredths and distance in centimetres, so
// 95 and 100 reach the library as 0.95 and 1.0 m.
struct WriteBackCase {
    const char *name;
    int emissivity, distance, reflect;
    float lib_e, lib_d, lib_r;
    int stored_e, stored_d, stored_r;
};

class SettingsWriteBack : public BringUp, public ::testing::WithParamInterface<WriteBackCase> {};

TEST_P(SettingsWriteBack, StoredAsTheLibraryWasGivenThem)
{
    const WriteBackCase &c = GetParam();
    SystemConfig *config = config_get();
    config->measurement.emissivity = c.emissivity;
    config->measurement.distance = c.distance;
    config->measurement.reflect_temp = c.reflect;
    init();
    // Emissivity is held to 1..100 before it is divided: 0 becomes 1 and is sent as 0.01, while
    // 150 becomes 100 and is sent as 1.0.
    EXPECT_FLOAT_EQ(measured(ITA_SET_EMISS), c.lib_e);
    EXPECT_FLOAT_EQ(measured(ITA_SET_DISTANCE), c.lib_d);
    EXPECT_FLOAT_EQ(measured(ITA_REFLECT_TEMP), c.lib_r);
    // The file is read into a separate object, so the comparison sees what was saved and not the
    // copy in memory that init() worked on.
    SystemConfig stored;
    set_default_config(&stored);
    ASSERT_EQ(load_config(at(CONFIG_FILE).c_str(), &stored), 0);
    EXPECT_EQ(stored.measurement.emissivity, c.stored_e);
    EXPECT_EQ(stored.measurement.distance, c.stored_d);
    EXPECT_EQ(stored.measurement.reflect_temp, c.stored_r);
}

// 123 cm is 1.23 m as a float, just below 1.23: truncating it back would store
// 122 cm and lose a centimetre at every start.
INSTANTIATE_TEST_SUITE_P(Table, SettingsWriteBack,
                         ::testing::Values(WriteBackCase{"defaults", 95, 100, 25, 0.95f, 1.0f, 25.0f, 95, 100, 25},
                                           WriteBackCase{"distance_kept", 50, 123, -5, 0.5f, 1.23f, -5.0f, 50, 123, -5},
                                           WriteBackCase{"emissivity_low", 0, 30, 0, 0.01f, 0.3f, 0.0f, 1, 30, 0},
                                           WriteBackCase{"emissivity_high", 150, 2000, 400, 1.0f, 20.0f, 400.0f, 100,
                                                         2000, 400}),
                         CaseName());

}  // namespace
