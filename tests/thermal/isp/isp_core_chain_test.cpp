// The per-frame chain of the pipeline core: order and copy-back with spy stages,
// the copy-outs, the bad-pixel list rules, and a real 16-bit chain end to end.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ERROR.h"
#include "isp_core_access.h"

namespace {

using Access = CInfraredCoreTestAccess;

class ChainTest : public ::testing::Test {
protected:
    static constexpr int w = 8, h = 4, n = w * h;
    CInfraredCore core{w, h, 2.0f};
    SpyLog log;
    std::vector<short> y16 = std::vector<short>(n, -1);
    std::vector<unsigned char> y8 = std::vector<unsigned char>(n, 0);

    void SetUp() override
    {
        Access::installSpies(core, &log);
        ASSERT_EQ(core.put_nuc_switch(true), ITA_OK);
        core.getGainMatBuffer()[0] = 8192;  // a gain matrix is loaded
        core.getX16Mat()[0] = 4321;
        core.put_output_y16_switch(true, y16.data());
        core.put_output_y8_switch(true, y8.data());
    }

    // (stage, first pixel it read) pairs, without the bookkeeping entries.
    std::vector<std::pair<std::string, int>> stagesRun() const
    {
        std::vector<std::pair<std::string, int>> out;
        for (size_t i = 0; i < log.calls.size(); ++i) {
            out.emplace_back(log.calls[i], log.firstPixel[i]);
        }
        return out;
    }
};

TEST_F(ChainTest, EveryStageInOrderReadingThePreviousResult)
{
    ASSERT_EQ(core.putGuoGaiSwitch(true), ITA_OK);
    ASSERT_EQ(core.put_rpbp_switch(true), ITA_OK);
    ASSERT_EQ(core.put_rpbp_auto_switch(1), ITA_OK);
    ASSERT_EQ(core.put_tff_switch(true), ITA_OK);
    ASSERT_EQ(core.put_rvs_switch(true), ITA_OK);
    ASSERT_EQ(core.put_rhs_switch(true), ITA_OK);
    ASSERT_EQ(core.put_hsm_switch(true), ITA_OK);
    ASSERT_EQ(core.put_rn_switch(true), ITA_OK);
    ASSERT_EQ(core.put_rotate_switch(true), ITA_OK);
    ASSERT_EQ(core.put_flip_switch(true), ITA_OK);
    ASSERT_EQ(core.put_gmc_switch(true), ITA_OK);
    ASSERT_EQ(core.put_sp_switch(true), ITA_OK);
    ASSERT_EQ(core.put_y8adjustbc_switch(true), ITA_OK);
    ASSERT_EQ(core.putCalGuoGaiSwitch(true), ITA_OK);  // also switches the removal off
    ASSERT_EQ(core.putGuoGaiSwitch(true), ITA_OK);
    log = SpyLog{};

    core.InfraredImageProcess();
    const std::vector<std::pair<std::string, int>> expected = {
        {"NUCbyTwoPoint", 4321},        // writes 100
        {"DeGuoGai", 100},
        {"GetBadPointList", 0},         // max bad pixels of an 8x4 frame: int(32 * 0.005) = 0
        {"ReplaceBadPoint", 101},       // in place, no copy-back
        {"RemoveFrameBadPoint", 102},
        {"TimeNoiseFliter", 103},
        {"frame", 0},
        {"RemoveVerStripe", 104},
        {"RemoveHorStripe", 105},
        {"HSM", 106},
        {"SpaceDomainFilter", 107},
        {"CalGuoGaiModel", 108},        // not copied back
        {"Rotation16", 108},
        {"Flip16", 109},
        {"flipWidth", h},               // the rotation swapped the size
        {"ModelDRT", 110},
        {"ImgGammaCorrect", 110},
        {"LaplaceSharpen", 111},
        {"Y8AdjustBC", 112},
        {"Resize", 113},
        {"PseudoColorMap", 114},
        {"colourSize", 2 * w * 2 * h},
    };
    EXPECT_EQ(stagesRun(), expected);
    for (short v : y16) {
        ASSERT_EQ(v, 110);
    }
    for (unsigned char v : y8) {
        ASSERT_EQ(v, 113);
    }
    EXPECT_EQ(core.getFrameCount(), 1);
    bool on = true;
    core.getCalGuoGaiSwitch(&on);
    EXPECT_FALSE(on);  // one-shot
    bool listUpdate = true;
    core.get_rpbp_updatalist_switch(&listUpdate);
    EXPECT_FALSE(listUpdate);

    // The next frame starts from the frame size again and builds no list.
    log = SpyLog{};
    core.InfraredImageProcess();
    EXPECT_EQ(log.calls[0], "NUCbyTwoPoint");
    for (size_t i = 0; i < log.calls.size(); ++i) {
        EXPECT_NE(log.calls[i], "GetBadPointList");
        if (log.calls[i] == "frame") {
            EXPECT_EQ(log.firstPixel[i], 1);
        }
        if (log.calls[i] == "flipWidth") {
            EXPECT_EQ(log.firstPixel[i], h);
        }
    }
}

TEST_F(ChainTest, CompressionOffStopsAfterTheY16CopyOut)
{
    ASSERT_EQ(core.put_drt_switch(false), ITA_OK);
    std::memset(core.getDstColor(), 0xAB, 4 * n);
    core.InfraredImageProcess();
    EXPECT_EQ(log.calls, std::vector<std::string>{"NUCbyTwoPoint"});
    for (short v : y16) {
        ASSERT_EQ(v, 100);
    }
    for (int i = 0; i < 4 * n; ++i) {
        ASSERT_EQ(core.getDstColor()[i], 0xAB);
    }
    EXPECT_EQ(core.getFrameCount(), 1);
}

TEST_F(ChainTest, NoGainMatrixNoListReplacement)
{
    ASSERT_EQ(core.put_rpbp_switch(true), ITA_OK);
    core.getGainMatBuffer()[0] = 0;
    core.InfraredImageProcess();
    for (const std::string &c : log.calls) {
        EXPECT_NE(c, "GetBadPointList");
        EXPECT_NE(c, "ReplaceBadPoint");
    }
    bool listUpdate = false;
    core.get_rpbp_updatalist_switch(&listUpdate);
    EXPECT_TRUE(listUpdate);
}

TEST_F(ChainTest, AutoModeWithoutAListKeepsTheListPending)
{
    // Per-frame median alone: no list buffer exists yet, so the pending rebuild
    // must survive until list replacement is switched on.
    ASSERT_EQ(core.put_rpbp_auto_switch(1), ITA_OK);
    core.InfraredImageProcess();
    bool listUpdate = false;
    core.get_rpbp_updatalist_switch(&listUpdate);
    EXPECT_TRUE(listUpdate);
    ASSERT_EQ(core.put_rpbp_switch(true), ITA_OK);
    log = SpyLog{};
    core.InfraredImageProcess();
    EXPECT_EQ(log.calls[1], "GetBadPointList");
    EXPECT_EQ(log.calls[3], "RemoveFrameBadPoint");
}

TEST_F(ChainTest, DetectionModeRunsInsteadOfTheMedian)
{
    ASSERT_EQ(core.put_rpbp_auto_switch(2), ITA_OK);
    core.InfraredImageProcess();
    EXPECT_EQ(log.calls[1], "corvel_detect_BadPoint");
    EXPECT_EQ(log.firstPixel[1], 100);
}

TEST_F(ChainTest, RefusedAccelerationKeepsTheStagesRunning)
{
    EXPECT_EQ(core.setAccelerate(static_cast<ITAAccelerateType>(5)), ITA_ERROR);
    core.InfraredImageProcess();
    EXPECT_EQ(log.calls.front(), "NUCbyTwoPoint");  // still the installed stages
    EXPECT_EQ(core.getFrameCount(), 1);
}

// The device's 16-bit chain with the real stages: correction, list replacement,
// time filter, vertical stripes and the grey filter; with the plain and the NEON
// stage set.
class ChainDeviceSets : public ::testing::TestWithParam<ITAAccelerateType> {};

INSTANTIATE_TEST_SUITE_P(Sets, ChainDeviceSets, ::testing::Values(ITA_ACCELERATE_NONE, ITA_ACCELERATE_NEON));

TEST_P(ChainDeviceSets, FlatSceneWithABadPixel)
{
    const int w = 120, h = 90, n = w * h;
    CInfraredCore core(w, h, 1.0f);
    ASSERT_EQ(core.setAccelerate(GetParam()), ITA_OK);
    for (auto put : {&CInfraredCore::put_nuc_switch, &CInfraredCore::put_rpbp_switch,
                     &CInfraredCore::put_tff_switch, &CInfraredCore::put_rvs_switch}) {
        ASSERT_EQ((core.*put)(true), ITA_OK);
    }
    ASSERT_EQ(core.put_rn_switch(true), ITA_OK);
    ASSERT_EQ(core.put_drt_switch(false), ITA_OK);
    std::vector<short> y16(n);
    core.put_output_y16_switch(true, y16.data());
    for (int i = 0; i < n; ++i) {
        core.getX16Mat()[i] = 9000;
        core.getShutterBase()[i] = 8000;
        core.getGainMatBuffer()[i] = 8192;
    }
    const int bad = 40 * w + 60;
    core.getGainMatBuffer()[bad] |= 0x8000;
    core.getX16Mat()[bad] = 30000;
    for (int frame = 0; frame < 3; ++frame) {
        core.InfraredImageProcess();
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(y16[i], 1000) << "frame " << frame << " pixel " << i;
        }
    }
    EXPECT_EQ(Access::badList(core)[0], 1);
    EXPECT_EQ(Access::badList(core)[2], 60);
    EXPECT_EQ(Access::badList(core)[3], 40);
}

}  // namespace

namespace {

// The whole chain as the device configures it (scale 2.7, RGBA): every stage of
// the build runs on the buffers the core sized for the zoom.
TEST_P(ChainDeviceSets, ZoomedColourFrameFitsTheBuffers)
{
    const int w = 120, h = 90;
    CInfraredCore core(w, h, 2.7f);
    ASSERT_EQ(core.setAccelerate(GetParam()), ITA_OK);
    for (auto put : {&CInfraredCore::put_nuc_switch, &CInfraredCore::put_rpbp_switch,
                     &CInfraredCore::put_tff_switch, &CInfraredCore::put_rvs_switch}) {
        ASSERT_EQ((core.*put)(true), ITA_OK);
    }
    ASSERT_EQ(core.put_rn_switch(true), ITA_OK);
    ASSERT_EQ(core.put_colorimg_tpye(1), ITA_OK);
    std::vector<unsigned char> y8(w * h);
    core.put_output_y8_switch(true, y8.data());
    for (int i = 0; i < w * h; ++i) {
        core.getX16Mat()[i] = static_cast<unsigned short>(9000 + (i % w));
        core.getShutterBase()[i] = 8000;
        core.getGainMatBuffer()[i] = 8192;
    }
    for (int frame = 0; frame < 3; ++frame) {
        core.InfraredImageProcess();
    }
    EXPECT_EQ(core.getFrameCount(), 3);
    if (core.stages().imageDimmer != nullptr) {
        EXPECT_LT(y8[0], y8[w - 1]);  // the ramp survives compression
    }
}

}  // namespace
