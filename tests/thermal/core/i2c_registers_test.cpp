// I2C detector setters, per-range gear changes and the module NUC.
#include <gtest/gtest.h>

#include <functional>

#include "i2c_driver_fixture.h"
#include "porting.h"
#include "support/case_name.h"

namespace {

// One setter call: registers preset on their page, the writes it makes in
// order (page selections included) and its result.
struct Preset {
    // Written to the page register as a page number, 0xA8 for A8 below, so the same register
    // number on two pages means two different registers.
    uint8_t page;
    uint8_t reg;
    uint8_t value;
};

// One row of the table: the call, the register state it starts from, and the bus writes and result
// it must give.
struct SetterCase {
    const char *name;
    // A value other than kClock12MHz sends the case through DetectorInit first. The 12 MHz cases
    // skip that and run with the clock the driver has before any bring-up.
    int clock;
    std::function<int(DetectorWrapper &)> call;
    // Needed by setters that replace part of a register. Hssd 40 over 0xE5 keeps the top three
    // bits and holds the value at 31, giving 0xFF. Ref poll 0x25 over 0xFF masks instead: 0xE0
    // plus 0x05 gives 0xE5. Poll 0x13 over 0xA7 is masked to four bits and gives 0xA3. SetNucAll
    // ors 0x10 into register 0x40, so 0x01 becomes 0x11.
    std::vector<Preset> presets;
    // Hexadecimal register=value pairs in bus order, where 7C selects the page. An empty string
    // means the argument must be refused before even the page selection goes out.
    std::string writes;
    int result;
};

class I2CSetter : public I2CDriverFixture, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(I2CSetter, WritesItsRegisters)
{
    const SetterCase &c = GetParam();
    // Poked straight into the simulated registers, so a setter that reads before it writes finds
    // known bits to keep.
    for (const Preset &p : c.presets) {
        module.poke(p.page, p.reg, p.value);
    }
    if (c.clock != DetectorWrapper::kClock12MHz) {
        // The clock comes from a bring-up.
        ASSERT_EQ(driver->DetectorInit(c.clock, 0, 1, 25), ITA_OK);
        // Poked a second time because a register the bring-up writes would no longer hold its
        // preset.
        for (const Preset &p : c.presets) {
            module.poke(p.page, p.reg, p.value);
        }
    }
    // Most setters expect an open bus and do not open it themselves; SensorPerfectSet, tested
    // below, is the exception.
    openBus();
    // Cleared after the open and any bring-up, so that the log compared below holds the setter's
    // own traffic and nothing earlier.
    module.clearLog();
    EXPECT_EQ(c.call(*driver), c.result);
    // Compares order as well as values: a setter that wrote the right bytes but selected the page
    // late would fail here.
    EXPECT_EQ(writes_seen(module), writes_of(c.writes));
    EXPECT_EQ(module.page(), SimI2CDetector::PAGE_MAIN) << "setters end on page 0xA8";
}

constexpr uint8_t A8 = SimI2CDetector::PAGE_MAIN;
constexpr uint8_t AB = SimI2CDetector::PAGE_ANALOG;
// Has to equal DetectorWrapper::kClock12MHz, or the 12 MHz cases would take the bring-up path in
// the test body.
constexpr int k12 = 12000000;
constexpr int k6 = 6000000;

// INT 70 is held at 60, so 4 * 4 = 16 = 0x10. INT 0 gives 256, which needs the high byte in 0x2E.
// INT 40 at 6 MHz gives 404 - 160 = 244 = 0xF4. N 200 at 6 MHz becomes 348 = 0x015C, the same 148
// that separates the two integration formulas. Rasel fills bits from 0x1B down to 0x17 and stops
// at the first byte not full: 35 is four times 0xFF, then three bits, 0x07. 39 is the last value
// five registers can take, because even 8 writes a following 0x00.
INSTANTIATE_TEST_SUITE_P(
    Setters, I2CSetter,
    ::testing::Values(
        // Integration: n = min(v, 60), 4 * (64 - n) at 12 MHz, else 404 - 4n.
        SetterCase{"INT 70 at 12MHz", k12, [](DetectorWrapper &d) { return d.Sensor_INT_Set(70); }, {},
                   "7C=A8 2D=10 2E=00", 0},
        SetterCase{"INT 0 at 12MHz", k12, [](DetectorWrapper &d) { return d.Sensor_INT_Set(0); }, {},
                   "7C=A8 2D=00 2E=01", 0},
        SetterCase{"INT 40 at 6MHz", k6, [](DetectorWrapper &d) { return d.Sensor_INT_Set(40); }, {},
                   "7C=A8 2D=F4 2E=00", 0},
        SetterCase{"N 300 at 12MHz", k12, [](DetectorWrapper &d) { return d.Sensor_NValue_Set(300); }, {},
                   "7C=A8 2D=FF 2E=00", 0},
        SetterCase{"N 200 at 6MHz", k6, [](DetectorWrapper &d) { return d.Sensor_NValue_Set(200); }, {},
                   "7C=A8 2D=5C 2E=01", 0},
        SetterCase{"Hssd keeps the top bits", k12, [](DetectorWrapper &d) { return d.Sensor_gHssd_Set(40); },
                   {{AB, 0x12, 0xE5}}, "7C=AB 12=FF 7C=A8", 0},
        SetterCase{"Hssd 5", k12, [](DetectorWrapper &d) { return d.Sensor_gHssd_Set(5); }, {{AB, 0x12, 0x3F}},
                   "7C=AB 12=25 7C=A8", 0},
        SetterCase{"Gain held at 7", k12, [](DetectorWrapper &d) { return d.Sensor_Gain_Set(9); }, {},
                   "7C=A8 28=07", 0},
        SetterCase{"Rasel 35", k12, [](DetectorWrapper &d) { return d.Sensor_gRaSel(35); }, {},
                   "7C=AB 1B=FF 1A=FF 19=FF 18=FF 17=07 7C=A8", 0},
        SetterCase{"Rasel 8", k12, [](DetectorWrapper &d) { return d.Sensor_gRaSel(8); }, {},
                   "7C=AB 1B=FF 1A=00 7C=A8", 0},
        SetterCase{"Rasel 0", k12, [](DetectorWrapper &d) { return d.Sensor_gRaSel(0); }, {}, "7C=AB 1B=00 7C=A8",
                   0},
        SetterCase{"Rasel 39", k12, [](DetectorWrapper &d) { return d.Sensor_gRaSel(39); }, {},
                   "7C=AB 1B=FF 1A=FF 19=FF 18=FF 17=7F 7C=A8", 0},
        SetterCase{"Rasel 40 refused", k12, [](DetectorWrapper &d) { return d.Sensor_gRaSel(40); }, {}, "",
                   ITA_ARG_OUT_OF_RANGE},
        // 12683 = 0x318B, 11683 = 0x2DA3.
        SetterCase{"NUC parameters", k12,
                   [](DetectorWrapper &d) { return d.Sensor_NUCParamSet(32, 12683, 11683); }, {},
                   "7C=AB 07=20 7C=A8 42=31 41=8B 44=2D 43=A3", 0},
        SetterCase{"NUC step over a byte refused", k12,
                   [](DetectorWrapper &d) { return d.Sensor_NUCParamSet(256, 1, 1); }, {}, "", ITA_ARG_OUT_OF_RANGE},
        SetterCase{"PNMOS on", k12, [](DetectorWrapper &d) { return d.Sensor_PNMOS_Set(1, 1, 0x1A); }, {},
                   "7C=AB 0C=8A 1C=08 7C=A8", 0},
        SetterCase{"PNMOS off", k12, [](DetectorWrapper &d) { return d.Sensor_PNMOS_Set(0, 2, 8); }, {},
                   "7C=AB 0C=08 1C=02 7C=A8", 0},
        SetterCase{"Poll keeps the top nibble", k12, [](DetectorWrapper &d) { return d.Sensor_Poll_Set(0x13); },
                   {{AB, 0x14, 0xA7}}, "7C=AB 14=A3 7C=A8", 0},
        SetterCase{"Ref poll keeps the top bits", k12, [](DetectorWrapper &d) { return d.Sensor_REF_POLL(0x25); },
                   {{AB, 0x13, 0xFF}}, "7C=AB 13=E5 7C=A8", 0},
        SetterCase{"VCM", k12, [](DetectorWrapper &d) { return d.Sensor_VCM_Set(21); }, {}, "7C=A8 35=15", 0},
        SetterCase{"VCM over a byte refused", k12, [](DetectorWrapper &d) { return d.Sensor_VCM_Set(256); }, {},
                   "", ITA_ARG_OUT_OF_RANGE},
        SetterCase{"VRD", k12, [](DetectorWrapper &d) { return d.Sensor_VRD_Set(32); }, {}, "7C=AB 1F=20 7C=A8", 0},
        SetterCase{"RC", k12, [](DetectorWrapper &d) { return d.Sensor_RC_Set(116); }, {}, "7C=A9 40=74 7C=A8", 0},
        SetterCase{"GSK", k12, [](DetectorWrapper &d) { return d.Sensor_Gsk_Set(218); }, {}, "7C=AB 0F=DA 7C=A8",
                   0},
        SetterCase{"AD step", k12, [](DetectorWrapper &d) { return d.Sensor_Ad_Step_Set(128); }, {},
                   "7C=AB 05=80 7C=A8", 0},
        SetterCase{"AD step over a byte refused", k12, [](DetectorWrapper &d) { return d.Sensor_Ad_Step_Set(300); },
                   {}, "", ITA_ARG_OUT_OF_RANGE},
        SetterCase{"NUC fine", k12, [](DetectorWrapper &d) { return d.NUC_Fine_Set(12683, 11683); }, {},
                   "7C=A8 46=31 45=8B 48=2D 47=A3", 0},
        SetterCase{"NUC all", k12, [](DetectorWrapper &d) { return d.SetNucAll(0x40); }, {{A8, 0x40, 0x01}},
                   "7C=A8 49=40 40=11", 0}),
    CaseName());

// Shares the parameterised fixture but runs without a parameter, so GetParam() must not be called
// here.
TEST_F(I2CSetter, PerfectSetOpensTheBusItself)
{
    // No openBus() before this call. INT 40 at 12 MHz is 4 * 24 = 96 = 0x60, and the doubled 7C=A8
    // in the expected text comes from one setter restoring the main page and the next selecting it
    // again.
    ASSERT_EQ(driver->SensorPerfectSet(), ITA_OK);
    // INT 40, Hssd 16, Gain 3, Rasel 35, NUC (32, 8500 = 0x2134, 7000 = 0x1B58), PNMOS (0, 1, 8), Poll 0, Ref 0.
    EXPECT_EQ(writes_seen(module), writes_of("7C=A8 2D=60 2E=00 7C=AB 12=10 7C=A8 7C=A8 28=03 "
                                             "7C=AB 1B=FF 1A=FF 19=FF 18=FF 17=07 7C=A8 "
                                             "7C=AB 07=20 7C=A8 42=21 41=34 44=1B 43=58 7C=AB 0C=88 1C=02 7C=A8 "
                                             "7C=AB 14=00 7C=A8 7C=AB 13=00 7C=A8"));
    // The open and the close must enclose the whole run, so the setters in between share one bus
    // session.
    EXPECT_EQ(module.log().front().kind, SimI2CDetector::Kind::Open);
    EXPECT_EQ(module.log().back().kind, SimI2CDetector::Kind::Close);
}

// A bus error ends a setter at once: the remaining bytes are not sent and the error code is handed
// back unchanged.
TEST_F(I2CSetter, FailedWriteStopsTheSetter)
{
    openBus();
    module.clearLog();
    // Call 0 after the cleared log is the page selection and call 1 the write to 0x46, so the
    // failure hits the first data byte.
    module.failAt(1, ITA_I2C_ERROR);
    EXPECT_EQ(driver->NUC_Fine_Set(1, 2), ITA_I2C_ERROR);
    // The failed write is missing here although the log counts it, because writes_seen lists
    // writes that went through.
    EXPECT_EQ(writes_seen(module), writes_of("7C=A8"));
    // Two entries, the page selection and the failed write, prove that there is no retry and no
    // further register.
    EXPECT_EQ(module.log().size(), 2u);
}

// Gear changes: the registers a block (or the defaults) leaves behind.
struct GearCase {
    const char *name;
    SimSensorConfig block;
    bool usable;      // false: the read fails
    // Type 2 also programs the AD step (0x05) and the fine NUC levels (0x45 to 0x48); type 1 must
    // leave them alone.
    int sensorType;
    std::vector<Preset> expected;  // final register values
    // Only page and reg count here. The test compares the register with 0, so value is ignored.
    std::vector<Preset> untouched;
    // Text that must appear in the log. It tells a block that was used from one replaced by
    // defaults, since ChangeGears returns ITA_OK for both.
    const char *line;
};

// Builds a block that passes the validity checks and lets the caller alter it. The settings differ
// from one another and from the defaults, so a value sent to the wrong register, or a default used
// in its place, shows up.
SimSensorConfig gear_block(std::function<void(SimSensorConfig &)> change)
{
    SimSensorConfig c;
    c.integration = 20, c.hssd = 9, c.gain = 5, c.rasel = 12, c.gsk = 0x31, c.vcm = 0x32, c.vrd = 0x33, c.rdRc = 0x34;
    // The two bytes of each fine level differ, so swapped high and low registers would be caught:
    // 0x1234 must arrive as 0x12 in 0x46 and 0x34 in 0x45.
    c.adStep = 77, c.nucHighFine = 0x1234, c.nucLowFine = 0x0ABC;
    // Applied last, so the case's change overrides the values above.
    change(c);
    return c;
}

class I2CGears : public I2CDriverFixture, public ::testing::WithParamInterface<GearCase> {};

// Runs a whole gear change without a bring-up before it, then reads the simulated registers
// instead of the traffic, so the order of the writes is not fixed by this test.
TEST_P(I2CGears, RegistersOfTheRange)
{
    const GearCase &c = GetParam();
    setBlock(ITA_INDUSTRY_HIGH, c.block);
    if (!c.usable) {
        // Has to follow setBlock, which puts the block into the package this line cuts short.
        bench.packageBytes(ITA_INDUSTRY_HIGH).resize(100);  // too short for the block
    }
    // A global that selects the set of registers and defaults, so it must be set before the gear
    // change.
    g_sensorType = c.sensorType;
    // A block that is unreadable or invalid is not an error for the caller: defaults are
    // programmed and the result is still ITA_OK.
    ASSERT_EQ(driver->ChangeGears(ITA_INDUSTRY_HIGH), ITA_OK);
    for (const Preset &p : c.expected) {
        EXPECT_EQ(module.reg(p.page, p.reg), p.value) << std::hex << int(p.page) << " " << int(p.reg);
    }
    for (const Preset &p : c.untouched) {
        // Works because the simulated registers start at 0 and nothing but the gear change has
        // written to them.
        EXPECT_EQ(module.reg(p.page, p.reg), 0) << std::hex << int(p.page) << " " << int(p.reg);
    }
    // ChangeGears opens the bus itself, so it has to close it again and leave the main page
    // selected for the next caller.
    EXPECT_FALSE(module.isOpen());
    EXPECT_EQ(module.page(), SimI2CDetector::PAGE_MAIN);
    EXPECT_TRUE(logged(c.line));
}

constexpr uint8_t A9 = SimI2CDetector::PAGE_ADC;

// An AD step of 255 marks the fine levels as absent: the block still carries 0x1234, yet 128 and
// the default levels 0x318B and 0x2DA3 are written. One bad field drops the entire block: with
// gain 8 the block's Rasel 12 is not used either, and the default 37 leaves 5 bits, 0x1F, in 0x17.
// Rasel 40 differs: the block is accepted, the setter refuses the value with -2 in the log, and
// the other settings are still written.
INSTANTIATE_TEST_SUITE_P(
    Blocks, I2CGears,
    ::testing::Values(
        // INT 20 at 12 MHz: 4 * 44 = 176; Rasel 12: 0x1B full, 0x1A 0x0F.
        GearCase{"type 2 block", gear_block([](SimSensorConfig &) {}), true, 2,
                 {{A8, 0x2D, 0xB0}, {A8, 0x28, 5}, {AB, 0x12, 9}, {AB, 0x1B, 0xFF}, {AB, 0x1A, 0x0F}, {AB, 0x0F, 0x31},
                  {A8, 0x35, 0x32}, {AB, 0x1F, 0x33}, {A9, 0x40, 0x34}, {AB, 0x05, 77}, {A8, 0x46, 0x12},
                  {A8, 0x45, 0x34}, {A8, 0x48, 0x0A}, {A8, 0x47, 0xBC}},
                 {{AB, 0x19, 0}},
                 "Detector ChangeGears range=2 sensorType=2"},
        GearCase{"type 2 block without fine levels", gear_block([](SimSensorConfig &c) { c.adStep = 255; }), true, 2,
                 {{AB, 0x05, 128}, {A8, 0x46, 0x31}, {A8, 0x45, 0x8B}, {A8, 0x48, 0x2D}, {A8, 0x47, 0xA3}}, {},
                 "Detector ChangeGears"},
        GearCase{"type 1 block writes no fine levels", gear_block([](SimSensorConfig &) {}), true, 1,
                 {{AB, 0x0F, 0x31}}, {{AB, 0x05, 0}, {A8, 0x46, 0}}, "Detector ChangeGears range=2 sensorType=1"},
        // N value 200 + 0 at 12 MHz.
        GearCase{"N value", gear_block([](SimSensorConfig &c) { c.useRegInt = 1, c.integration = 200; }), true, 2,
                 {{A8, 0x2D, 200}, {A8, 0x2E, 0}}, {}, "Detector ChangeGears"},
        // Rasel 40 is a valid block value its registers cannot take: the rest still goes.
        GearCase{"Rasel 40", gear_block([](SimSensorConfig &c) { c.rasel = 40; }), true, 2,
                 {{AB, 0x0F, 0x31}, {A8, 0x46, 0x12}}, {{AB, 0x1B, 0}}, "Sensor_gRaSel value=40 ret=-2"},
        // Defaults: INT 40 (0x60 at 12 MHz), Gain 4, Rasel 37, GSK 218, VCM 21, VRD 32, RC 116, AD 128.
        GearCase{"invalid block, type 2 defaults", gear_block([](SimSensorConfig &c) { c.gain = 8; }), true, 2,
                 {{A8, 0x2D, 0x60}, {A8, 0x28, 4}, {AB, 0x17, 0x1F}, {AB, 0x0F, 218}, {A8, 0x35, 21}, {AB, 0x1F, 32},
                  {A9, 0x40, 116}, {AB, 0x05, 128}, {A8, 0x46, 0x31}},
                 {}, "ChangeGears SensorParam check failed!"},
        // INT 35: 4 * 29 = 116; Gain 3, Rasel 36, GSK 66, VCM 17, VRD 104, RC 189.
        GearCase{"unreadable block, type 1 defaults", SimSensorConfig{}, false, 1,
                 {{A8, 0x2D, 116}, {A8, 0x28, 3}, {AB, 0x17, 0x0F}, {AB, 0x0F, 66}, {A8, 0x35, 17}, {AB, 0x1F, 104},
                  {A9, 0x40, 189}},
                 {{AB, 0x05, 0}, {A8, 0x46, 0}}, "ChangeGears ReadPackageData failed!"}),
    CaseName());

// Validity of a settings block.
struct ValidityCase {
    const char *name;
    // Starts from the default SimSensorConfig, which is valid, so the one change decides the
    // outcome.
    std::function<void(SimSensorConfig &)> change;
    bool valid;
};

class I2CBlockValidity : public ::testing::TestWithParam<ValidityCase> {};

// A block counts as usable when both static checks accept it. The test does not tell which of them
// refused.
TEST_P(I2CBlockValidity, BothChecks)
{
    SimSensorConfig c;
    GetParam().change(c);
    std::vector<uint8_t> bytes;
    // Goes through the package bytes rather than filling the struct directly, so the layout at
    // kConfigOffset is exercised too.
    put_sensor_config(bytes, c);
    SENSORCONFIG_STATUS s{};
    // Copied out because the bytes at that offset need not be aligned for the struct.
    std::memcpy(&s, bytes.data() + DetectorWrapper::kConfigOffset, sizeof s);
    EXPECT_EQ(DetectorWrapper::SensorParamisValid(s) && DetectorWrapper::CheckOtherSensorParamValid(s),
              GetParam().valid);
}

// Pairs sit on each side of a limit. The integration limit depends on useRegInt: 100 when it is 0,
// 256 when it is 1, both above what the setters write before they cap. The four levels are refused
// when all are 0, but one non-zero level is enough. 0xFFFF stands for a field that was never set.
INSTANTIATE_TEST_SUITE_P(
    Blocks, I2CBlockValidity,
    ::testing::Values(
        ValidityCase{"defaults", [](SimSensorConfig &) {}, true},
        ValidityCase{"gain 8", [](SimSensorConfig &c) { c.gain = 8; }, false},
        ValidityCase{"levels all 0", [](SimSensorConfig &c) { c.gsk = c.vcm = c.vrd = c.rdRc = 0; }, false},
        ValidityCase{"one level left", [](SimSensorConfig &c) { c.gsk = c.vcm = c.vrd = 0; }, true},
        ValidityCase{"VRD over a byte", [](SimSensorConfig &c) { c.vrd = 256; }, false},
        ValidityCase{"INT 100", [](SimSensorConfig &c) { c.integration = 100; }, true},
        ValidityCase{"INT 101", [](SimSensorConfig &c) { c.integration = 101; }, false},
        ValidityCase{"N 256", [](SimSensorConfig &c) { c.useRegInt = 1, c.integration = 256; }, true},
        ValidityCase{"N 257", [](SimSensorConfig &c) { c.useRegInt = 1, c.integration = 257; }, false},
        ValidityCase{"flag 2", [](SimSensorConfig &c) { c.useRegInt = 2; }, false},
        ValidityCase{"Hssd 32", [](SimSensorConfig &c) { c.hssd = 32; }, false},
        ValidityCase{"Rasel 40", [](SimSensorConfig &c) { c.rasel = 40; }, true},
        ValidityCase{"Rasel 41", [](SimSensorConfig &c) { c.rasel = 41; }, false},
        ValidityCase{"Poll 256", [](SimSensorConfig &c) { c.poll = 256; }, false},
        ValidityCase{"NUC step unset", [](SimSensorConfig &c) { c.nucStep = 0xFFFF; }, false},
        ValidityCase{"threshold unset", [](SimSensorConfig &c) { c.vskThres = 0xFFFF; }, false},
        ValidityCase{"PNMOS 2", [](SimSensorConfig &c) { c.porNmos = 2; }, false},
        ValidityCase{"stable 2", [](SimSensorConfig &c) { c.stbEnable = 2; }, false},
        ValidityCase{"stable count 16", [](SimSensorConfig &c) { c.stbNum = 16; }, false}),
    CaseName());

using I2CDriver = I2CDriverFixture;

// A bus error aborts the gear change, unlike an argument a setter refuses, after which the
// remaining settings are still sent.
TEST_F(I2CDriver, GearChangeStopsAtABusFailure)
{
    // Counted from 0 with the open as call 0, so call 5 fails after four good ones.
    module.failAt(5, ITA_I2C_ERROR);
    EXPECT_EQ(driver->ChangeGears(ITA_INDUSTRY_LOW), ITA_I2C_ERROR);
    // The early return must still close the bus, or the next user would find it open.
    EXPECT_FALSE(module.isOpen());
    EXPECT_EQ(module.log().size(), 7u) << "open, four calls, the failed one, close";
}

// Missing callbacks are found before the bus is touched, so a half-filled registry cannot leave a
// gear change half done.
TEST_F(I2CDriver, GearChangeNeedsItsCallbacks)
{
    const ITA_REGISTRY full = registry;
    registry.ReadPackageData = nullptr;
    EXPECT_EQ(driver->ChangeGears(ITA_INDUSTRY_LOW), ITA_HAL_UNREGISTER);
    // Restored first, so the second refusal can come from I2CWrite alone.
    registry = full;
    registry.I2CWrite = nullptr;
    EXPECT_EQ(driver->ChangeGears(ITA_INDUSTRY_LOW), ITA_HAL_UNREGISTER);
    EXPECT_TRUE(module.log().empty());
}

// The NUC sets bits 0 and 1 of register 0x40, waits a second, then clears bit 0.
TEST_F(I2CDriver, NucHoldsTheBitsASecondBetweenItsEvents)
{
    // Bit 4 is set beforehand to show that the other bits survive: 0x10 becomes 0x13, then 0x12.
    module.poke(SimI2CDetector::PAGE_MAIN, 0x40, 0x10);
    ASSERT_EQ(driver->DoNUC(), ITA_OK);
    EXPECT_EQ(writes_seen(module), writes_of("7C=A8 40=13 40=12"));
    ASSERT_EQ(bench.events().size(), 2u);
    EXPECT_EQ(bench.events()[0].event, ITA_NUC_BEGIN);
    EXPECT_EQ(bench.events()[1].event, ITA_NUC_END);
    EXPECT_EQ(bench.events()[1].timeMs - bench.events()[0].timeMs, 1000u);
    uint32_t set = 0;
    uint32_t cleared = 0;
    for (const auto &t : module.log()) {
        // Reads of 0x40 are in the log too and would give the wrong times, so writes alone are
        // taken.
        if (t.kind == SimI2CDetector::Kind::Write && t.reg == 0x40) {
            (t.value == 0x13 ? set : cleared) = t.timeMs;
        }
    }
    // Measured on the bus as well as on the events, because the hold of the bits is what the
    // module sees.
    EXPECT_EQ(cleared - set, 1000u);
    EXPECT_FALSE(module.isOpen());
}

// A NUC that cannot run still ends with its end event and says why.
struct NucFailureCase {
    const char *name;
    // Index of the failing bus call, counted from 0 with the open.
    int failAt;
    // True when the failure comes after the one-second hold, so the events lie 1000 ms apart
    // instead of 0.
    bool waited;
};

class I2CNucFailure : public I2CDriverFixture, public ::testing::WithParamInterface<NucFailureCase> {};

TEST_P(I2CNucFailure, EndsWithItsEvent)
{
    module.failAt(GetParam().failAt, ITA_I2C_ERROR);
    EXPECT_EQ(driver->DoNUC(), ITA_I2C_ERROR);
    // Two events even when the open fails, so the begin event does not depend on the bus. A
    // listener that pauses on begin can rely on getting the end.
    ASSERT_EQ(bench.events().size(), 2u);
    EXPECT_EQ(bench.events()[1].event, ITA_NUC_END);
    EXPECT_EQ(bench.events()[1].timeMs - bench.events()[0].timeMs, GetParam().waited ? 1000u : 0u);
    EXPECT_EQ(module.isOpen(), GetParam().failAt == 8) << "only a failed close leaves the bus open";
}

// The open, the read before setting the bits, the write clearing them, the close.
INSTANTIATE_TEST_SUITE_P(Calls, I2CNucFailure,
                         ::testing::Values(NucFailureCase{"open", 0, false}, NucFailureCase{"first read", 2, false},
                                           NucFailureCase{"clearing write", 6, true},
                                           NucFailureCase{"close", 8, true}),
                         CaseName());

}  // namespace
