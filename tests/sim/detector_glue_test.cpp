// The bench behind the registry: sensor temperatures in both forms, the
// shutter log and the package files as the device's glue serves them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ITADTD.h"
#include "PackageWriter.h"
#include "PortingTestHooks.h"
#include "SimDetector.h"
#include "porting.h"

namespace {

// The tests call the simulated detector the way a library would, through the function pointers
// that attach() puts into a registry, handing back userParam so that a callback finds its bench.
// Conditions are set directly on the bench, and results are judged by return codes, output
// arguments and the bench's own state. Sensor readings come in two forms with different return
// conventions, chosen by setForm() before the call. Time comes from a virtual clock, so sleeps
// advance temperatures and log stamps by exact amounts.
class DetectorGlue : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing first lets the tests tell which callbacks attach() fills: whatever it leaves
        // alone stays null.
        std::memset(&registry, 0, sizeof registry);
        bench.attach(registry);
    }

    int sensor(ITA_TEMP_TYPE type, ITA_SENSOR_VALUE *kind, int *code, float *temp)
    {
        return registry.GetSensorTemp(1, type, kind, code, temp, registry.userParam);
    }

    // Members are built in declaration order and destroyed in reverse, so the virtual clock is in
    // place before the bench exists and outlives it.
    porting_test::ScopedVirtualClock clock;
    SimDetector bench;
    ITA_REGISTRY registry;
};

TEST_F(DetectorGlue, AttachFillsTheDeviceCallbacksOnly)
{
    EXPECT_NE(registry.ReadPackageData, nullptr);
    EXPECT_NE(registry.WritePackageData, nullptr);
    EXPECT_NE(registry.SPIWrite, nullptr);
    EXPECT_NE(registry.SPITransmit, nullptr);
    EXPECT_NE(registry.GetSensorTemp, nullptr);
    EXPECT_NE(registry.ShutterControl, nullptr);
    EXPECT_EQ(registry.ReadConfig, nullptr);
    EXPECT_EQ(registry.NotifyEvent, nullptr);
    EXPECT_EQ(registry.ReadPrivateData, nullptr);
    EXPECT_EQ(registry.userParam, &bench);
}

// One sensor, the temperature to set on it and the converter channel it should map to.
struct SensorCase {
    ITA_TEMP_TYPE type;
    double temp;
    int channel;
};

class DetectorSensorForms : public DetectorGlue, public ::testing::WithParamInterface<SensorCase> {};

TEST_P(DetectorSensorForms, RawCodeFormReturnsTheCodeItself)
{
    const SensorCase &c = GetParam();
    // Only the sensor under test gets the case's temperature; the others stay at 20, so a reading
    // taken from the wrong channel converts back to the wrong value.
    bench.sensors().setTemps({c.type == ITA_SHUTTER_TEMP ? c.temp : 20.0, c.type == ITA_LENS_TEMP ? c.temp : 20.0,
                              c.type == ITA_FPA_TEMP ? c.temp : 20.0});
    bench.sensors().setForm(SimSensors::Form::RawCode);
    ITA_SENSOR_VALUE kind = ITA_TEMP_VALUE;
    // Start values no successful reading would give, so an untouched output can be told from a
    // written one.
    int code = -5;
    float temp = -99.0f;
    const int ret = sensor(c.type, &kind, &code, &temp);
    // In this form a positive return is the reading itself, not an error code, and the same number
    // is stored through the code pointer.
    EXPECT_GT(ret, 0);
    EXPECT_EQ(ret, code);
    EXPECT_EQ(kind, ITA_AD_VALUE);
    EXPECT_EQ(temp, -99.0f) << "the glue never writes the temperature";
    const double back = c.type == ITA_FPA_TEMP ? SimSensors::fpaTemp(code) : SimSensors::thermistorTemp(code);
    // The code is a whole number, so converting it back recovers the temperature only to within a
    // small step. The FPA sensor has its own curve, apart from the two thermistors.
    EXPECT_NEAR(back, c.temp, 0.02);
    EXPECT_EQ(SimSensors::channelOf(c.type), c.channel);
}

TEST_P(DetectorSensorForms, ContractFormReturnsOkWithTheTemperature)
{
    const SensorCase &c = GetParam();
    bench.sensors().setTemps({c.temp, c.temp, c.temp});
    bench.sensors().setForm(SimSensors::Form::Contract);
    ITA_SENSOR_VALUE kind = ITA_AD_VALUE;
    int code = -5;
    float temp = 0.0f;
    EXPECT_EQ(sensor(c.type, &kind, &code, &temp), 0);
    EXPECT_EQ(kind, ITA_TEMP_VALUE);
    EXPECT_FLOAT_EQ(temp, static_cast<float>(c.temp));
    // Here the return is a status and the temperature is the result, so the code argument keeps
    // its start value.
    EXPECT_EQ(code, -5);
}

INSTANTIATE_TEST_SUITE_P(Sensors, DetectorSensorForms,
                         ::testing::Values(SensorCase{ITA_SHUTTER_TEMP, 31.5, 2}, SensorCase{ITA_LENS_TEMP, -5.0, 0},
                                           SensorCase{ITA_FPA_TEMP, 42.25, 1}, SensorCase{ITA_SHUTTER_TEMP, 60.0, 2}));

TEST_F(DetectorGlue, FailingReadingGivesMinusOneOrSensorError)
{
    bench.sensors().setFailing(true);
    ITA_SENSOR_VALUE kind;
    int code = 0;
    float temp = 0.0f;
    bench.sensors().setForm(SimSensors::Form::RawCode);
    // In the raw form the failure travels as an ordinary reading of -1, with the kind still set to
    // a converter value; the contract form reports a distinct error code.
    EXPECT_EQ(sensor(ITA_FPA_TEMP, &kind, &code, &temp), -1);
    EXPECT_EQ(code, -1) << "the failed reading is stored as well";
    EXPECT_EQ(kind, ITA_AD_VALUE);
    bench.sensors().setForm(SimSensors::Form::Contract);
    EXPECT_EQ(sensor(ITA_FPA_TEMP, &kind, &code, &temp), ITA_READ_SENSOR_ERROR);
}

TEST_F(DetectorGlue, UnknownSensorAnswersZeroWithoutAReading)
{
    ITA_SENSOR_VALUE kind = ITA_TEMP_VALUE;
    int code = -5;
    float temp = -99.0f;
    // The value 7 matches none of the three sensors. The kind is still written, but code and
    // temperature keep their start values.
    EXPECT_EQ(sensor(static_cast<ITA_TEMP_TYPE>(7), &kind, &code, &temp), 0);
    EXPECT_EQ(kind, ITA_AD_VALUE);
    EXPECT_EQ(code, -5);
    EXPECT_EQ(temp, -99.0f);
}

TEST_F(DetectorGlue, TemperatureProgrammeRunsOnThePortingClock)
{
    const uint32_t t0 = porting_get_ms();
    // Readings are interpolated linearly between the points. Halfway, at 30 of 60 seconds, the
    // shutter is at 25 + 6/2 = 28, the lens at 25 + 3/2 = 26.5 and the FPA at 25 + 12/2 = 31.
    bench.sensors().setProgramme({{t0, {25.0, 25.0, 25.0}}, {t0 + 60000, {31.0, 28.0, 37.0}}});
    EXPECT_DOUBLE_EQ(bench.sensors().temps().fpa, 25.0);
    porting_thread_sleep(30000);
    const SimSensors::Temps mid = bench.sensors().temps();
    EXPECT_NEAR(mid.shutter, 28.0, 1e-9);
    EXPECT_NEAR(mid.lens, 26.5, 1e-9);
    EXPECT_NEAR(mid.fpa, 31.0, 1e-9);
    // This lands at 120 seconds, past the last point, where the final temperatures hold.
    porting_thread_sleep(90000);
    EXPECT_DOUBLE_EQ(bench.sensors().temps().fpa, 37.0);
}

TEST_F(DetectorGlue, ShutterLogKeepsEveryCommandWithItsTime)
{
    EXPECT_EQ(registry.ShutterControl(1, ITA_STATUS_CLOSE, registry.userParam), 0);
    EXPECT_TRUE(bench.sensors().shutterClosed());
    porting_thread_sleep(100);
    EXPECT_EQ(registry.ShutterControl(1, ITA_STATUS_COMPENSATE, registry.userParam), 0);
    // Compensating counts as closed, so the plate stays in front until an explicit open.
    EXPECT_TRUE(bench.sensors().shutterClosed());
    EXPECT_EQ(registry.ShutterControl(1, ITA_STATUS_OPEN, registry.userParam), 0);
    EXPECT_FALSE(bench.sensors().shutterClosed());
    const auto &log = bench.sensors().shutterLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].status, ITA_STATUS_CLOSE);
    EXPECT_EQ(log[1].status, ITA_STATUS_COMPENSATE);
    EXPECT_EQ(log[2].status, ITA_STATUS_OPEN);
    EXPECT_EQ(log[1].timeMs - log[0].timeMs, 100u);
}

struct PackageCase {
    int range;
    int result;
    const char *moduleCode;  // null: nothing read
};

class DetectorPackages : public DetectorGlue, public ::testing::WithParamInterface<PackageCase> {};

TEST_P(DetectorPackages, RangesMapToTheLowAndHighFiles)
{
    const PackageCase &c = GetParam();
    // Zeroed so that a refused read leaves an empty string, which the comparison below then
    // requires.
    char code[24] = {};
    EXPECT_EQ(registry.ReadPackageData(1, reinterpret_cast<unsigned char *>(code), mkpackage::field::MODULE_CODE,
                                       sizeof code, static_cast<ITA_RANGE>(c.range), registry.userParam),
              c.result);
    EXPECT_STREQ(code, c.moduleCode ? c.moduleCode : "");
}

INSTANTIATE_TEST_SUITE_P(Files, DetectorPackages,
                         ::testing::Values(PackageCase{0, 0, "SIM120-LOW"}, PackageCase{1, 0, "SIM120-LOW"},
                                           PackageCase{2, 0, "SIM120-HIGH"}, PackageCase{3, ITA_NO_PACKAGE, nullptr},
                                           PackageCase{6, ITA_NO_PACKAGE, nullptr}));

TEST_F(DetectorGlue, AccessPastTheEndIsRefusedAndChangesNothing)
{
    const int size = static_cast<int>(bench.packageBytes(ITA_INDUSTRY_LOW).size());
    unsigned char buf[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Eight bytes from size - 4 would run four past the end. The whole request is refused, with no
    // partial copy and no growth of the file; from size - 8 the same length fits exactly and its
    // last byte becomes the file's last.
    EXPECT_EQ(registry.ReadPackageData(1, buf, size - 4, 8, ITA_INDUSTRY_LOW, registry.userParam),
              ITA_DATA_SIZE_ERROR);
    EXPECT_EQ(buf[0], 1);
    EXPECT_EQ(registry.WritePackageData(1, buf, size - 4, 8, ITA_INDUSTRY_LOW, registry.userParam),
              ITA_DATA_SIZE_ERROR);
    EXPECT_EQ(bench.packageBytes(ITA_INDUSTRY_LOW).size(), static_cast<size_t>(size));
    EXPECT_EQ(registry.WritePackageData(1, buf, size - 8, 8, ITA_INDUSTRY_LOW, registry.userParam), 0);
    EXPECT_EQ(bench.packageBytes(ITA_INDUSTRY_LOW)[size - 1], 8);
    bench.removePackage(ITA_INDUSTRY_LOW);
    // The body range is served from the same file as the low industry range, so removing one takes
    // away both.
    EXPECT_EQ(registry.ReadPackageData(1, buf, 0, 8, ITA_HUMAN_BODY, registry.userParam), ITA_NO_PACKAGE);
}

}  // namespace
