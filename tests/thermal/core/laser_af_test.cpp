// Laser and contrast autofocus against the simulated hall-sensor lens with its
// laser rangefinder, on the virtual clock.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>

#include "CInfraredAF.h"
#include "PortingTestHooks.h"
#include "SimHallLens.h"

namespace {

// Where the lens has to end for a sharp picture: the optics on the focus.
constexpr int kTolerance = 120;

class LaserAFTest : public ::testing::Test {
protected:
    void make(SimHallLens::Config config)
    {
        lens = std::make_unique<SimHallLens>(config, porting_test::virtualClockUs, porting_test::advanceVirtualClock);
        std::memset(&registry, 0, sizeof registry);
        lens->attach(registry);
        af = std::make_unique<CInfraredAF>(1, &registry, ITA_ANGLE_25);
        ASSERT_TRUE(af->isReady());
    }

    // Tells the autofocus the lens's hysteresis, as a calibration would.
    void setHysteresis(int hysteresis)
    {
        ITA_FOCUS_BASE_CFG base{13500, 23500, hysteresis};
        ASSERT_EQ(af->FocusBaseInfoSet(&base), 0);
    }

    int focusError() const { return lens->opticalPosition() - lens->focusHall(); }

    porting_test::ScopedVirtualClock clock;
    std::unique_ptr<SimHallLens> lens;
    ITA_LASERAF_REGISTRY registry{};
    std::unique_ptr<CInfraredAF> af;
};

TEST_F(LaserAFTest, ConstructionReadsTheLensTable)
{
    SimHallLens::Config config;
    config.tableEntries = 500;
    make(config);
    EXPECT_EQ(af->tableEntries(), 500);
    EXPECT_EQ(lens->tableReads(), 1);
    af->updateLens(ITA_ANGLE_25);
    EXPECT_EQ(lens->tableReads(), 1) << "the same lens keeps its table";
    af->updateLens(ITA_ANGLE_50);
    EXPECT_EQ(lens->tableReads(), 2);
}

TEST_F(LaserAFTest, BaseSettingsCarryANonZeroHysteresisIntoTheOffsets)
{
    make(SimHallLens::Config{});
    struct Case {
        int returnDiff;
        int expectedOffsets;
    };
    const Case cases[] = {{0, 1000}, {250, 250}, {0, 250}};
    for (const Case &c : cases) {
        ITA_FOCUS_BASE_CFG base{14000, 23000, c.returnDiff};
        ASSERT_EQ(af->FocusBaseInfoSet(&base), 0);
        EXPECT_EQ(af->returnDiff(), c.returnDiff);
        EXPECT_EQ(af->contrastPara().s32LowDiff, c.expectedOffsets);
        EXPECT_EQ(af->contrastPara().s32LastDiff, c.expectedOffsets);
        EXPECT_EQ(af->laserPara().s32Diff, c.expectedOffsets);
    }
    EXPECT_EQ(af->limitNear(), 14000);
    EXPECT_EQ(af->FocusBaseInfoSet(nullptr), ITA_NULL_PTR_ERR);
}

struct FocusCase {
    bool laser;  // laser focusing, else contrast focusing
    int distanceMm;
    int start;
    int tableOffset;
    int hysteresis;
};

void PrintTo(const FocusCase &c, std::ostream *os)
{
    *os << (c.laser ? "laser, " : "contrast, ") << c.distanceMm << " mm, from " << c.start << ", offset "
        << c.tableOffset << ", hysteresis " << c.hysteresis;
}

class FocusTest : public LaserAFTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusTest, LandsOnTheFocus)
{
    const FocusCase c = GetParam();
    SimHallLens::Config config;
    config.distanceMm = c.distanceMm;
    config.start = c.start;
    config.tableOffset = c.tableOffset;
    config.hysteresis = {c.hysteresis};
    make(config);
    setHysteresis(c.hysteresis);
    EXPECT_EQ(c.laser ? af->LDAF() : af->CAF(), 0);
    EXPECT_NEAR(lens->opticalPosition(), lens->focusHall(), kTolerance)
        << (c.laser ? "laser " : "contrast ") << c.distanceMm << " mm from " << c.start;
    EXPECT_GE(lens->lowestTarget(), 13500);
    EXPECT_LE(lens->highestTarget(), 23500);
}

// Laser focusing: starts below and above the table position; scenes near,
// far, beyond the table's 20 m (clamped to its last entry) and closer than
// 1 m (contrast focusing takes over).
INSTANTIATE_TEST_SUITE_P(Laser, FocusTest,
                         ::testing::Values(FocusCase{true, 3000, 14000, 0, 200}, FocusCase{true, 3000, 23000, 0, 200},
                                           FocusCase{true, 10000, 14000, 150, 100},
                                           FocusCase{true, 10000, 23000, 150, 100},
                                           FocusCase{true, 25000, 14000, 0, 200},
                                           FocusCase{true, 25000, 23400, -100, 200},
                                           FocusCase{true, 900, 20000, 0, 300}, FocusCase{true, 900, 14000, 400, 300}));

// Contrast focusing: below the middle the rough sweep runs near to far, above
// it far to near.
INSTANTIATE_TEST_SUITE_P(Contrast, FocusTest,
                         ::testing::Values(FocusCase{false, 1500, 14000, 0, 300}, FocusCase{false, 1500, 22000, 0, 300},
                                           FocusCase{false, 4000, 15000, 0, 500},
                                           FocusCase{false, 4000, 20000, 0, 500},
                                           FocusCase{false, 20000, 16000, 0, 150},
                                           FocusCase{false, 20000, 23000, 0, 150}));

TEST_F(LaserAFTest, ShortOrMissingTableStillFocuses)
{
    // A table read that gives fewer than 2,000 entries: a distance past its
    // last entry takes that entry (the scene is put in focus there), a distance
    // within it its own; without any entry contrast focusing runs.
    struct Case {
        const char *what;
        int entries;
        int distanceMm;
        int start;
        bool focusAtLastEntry;
    };
    const Case cases[] = {
        {"past the last of 500 entries, from near", 500, 10000, 14000, true},
        {"past the last of 500 entries, from far", 500, 10000, 23000, true},
        {"within 500 entries", 500, 3000, 14000, false},
        {"no table, from near", 0, 3000, 14000, false},
        {"no table, from far", 0, 3000, 22000, false},
    };
    for (const Case &c : cases) {
        SimHallLens::Config config;
        config.tableEntries = c.entries;
        config.distanceMm = c.distanceMm;
        config.start = c.start;
        config.hysteresis = {200};
        if (c.focusAtLastEntry) {
            config.tableOffset =
                SimHallLens::tableHall(config, c.entries - 1) - SimHallLens::tableHall(config, c.distanceMm / 10);
        }
        make(config);
        setHysteresis(200);
        ASSERT_EQ(af->tableEntries(), c.entries) << c.what;
        EXPECT_EQ(af->LDAF(), 0) << c.what;
        EXPECT_NEAR(lens->opticalPosition(), lens->focusHall(), kTolerance) << c.what;
    }
}

TEST_F(LaserAFTest, LaserCalibrationWithoutATableLearnsNothing)
{
    SimHallLens::Config config;
    config.tableEntries = 0;
    make(config);
    ITA_FOCUS_LASER_CFG laser{500, 900, 200, 1000, 300};
    ASSERT_EQ(af->FocusLaserInfoset(&laser), 0);
    int out = -1;
    EXPECT_EQ(af->LaserCalibrateAF(&out), 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(af->laserDiff(), 0);
    EXPECT_EQ(lens->moves(), 0) << "no sweeps against a table that is not there";
}

TEST_F(LaserAFTest, TargetsStayWithinTheLensLimits)
{
    SimHallLens::Config config;
    config.distanceMm = 3000;
    make(config);
    ITA_FOCUS_LASER_CFG laser{500, 900, 200, 1000, 50000};  // an offset far past the far limit
    ASSERT_EQ(af->FocusLaserInfoset(&laser), 0);
    EXPECT_EQ(af->laserDiff(), 50000);
    af->LDAF();
    EXPECT_GE(lens->lowestTarget(), 13500);
    EXPECT_LE(lens->highestTarget(), 23500);
}

TEST_F(LaserAFTest, CalibrationMeansAgreeWithinTheirSpread)
{
    struct Case {
        int d[3];
        bool agreed;
        int mean;
    };
    const Case cases[] = {{{400, 420, 1000}, false, 0},
                          {{400, 420, 440}, true, 420},
                          {{-100, 100, 150}, true, 50},
                          {{0, 0, 300}, true, 100},
                          {{0, 0, 900}, false, 0}};
    for (const Case &c : cases) {
        int mean = -1;
        EXPECT_EQ(CInfraredAF::agreedMean(c.d, &mean), c.agreed) << c.d[0] << " " << c.d[1] << " " << c.d[2];
        EXPECT_EQ(mean, c.mean);
    }
}

TEST_F(LaserAFTest, HysteresisCalibrationMeasuresTheLens)
{
    SimHallLens::Config config;
    config.hysteresis = {300};
    make(config);
    int out = -1;
    EXPECT_EQ(af->DiffCalibrateAF(&out), 1);
    EXPECT_NEAR(out, 300, 100);
    EXPECT_EQ(af->returnDiff(), out);
}

TEST_F(LaserAFTest, HysteresisCalibrationRefusesPassesThatDisagree)
{
    SimHallLens::Config config;
    config.hysteresis = {400, 420, 1000};
    make(config);
    int out = -1;
    EXPECT_EQ(af->DiffCalibrateAF(&out), 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(af->returnDiff(), 0);
}

TEST_F(LaserAFTest, LaserCalibrationLearnsTheTableOffset)
{
    SimHallLens::Config config;
    config.distanceMm = 4000;
    config.tableOffset = 200;
    config.hysteresis = {150};
    make(config);
    setHysteresis(150);
    int out = -1;
    EXPECT_EQ(af->LaserCalibrateAF(&out), 1);
    // The offset of the best position going far: the table's error and the hysteresis.
    EXPECT_NEAR(out, 350, 100);
    EXPECT_EQ(af->laserDiff(), out);
    // Laser focusing with the learned offset still lands on the focus.
    af->LDAF();
    EXPECT_NEAR(lens->opticalPosition(), lens->focusHall(), kTolerance);
}

TEST_F(LaserAFTest, LaserCalibrationRefusesWhenFocusingMissesTheMeasuredPlace)
{
    SimHallLens::Config config;
    config.distanceMm = 4000;
    config.tableOffset = 200;
    config.hysteresis = {150};
    make(config);
    // Without the lens's hysteresis the final correction lands 1000 counts off.
    int out = -1;
    EXPECT_EQ(af->LaserCalibrateAF(&out), 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(af->laserDiff(), 0);
}

}  // namespace
