// Gain matrix K from a low and a high base: the collection of each base from
// the raw frames, and saving K into the live correction and the package.
#include <gtest/gtest.h>

#include <vector>

#include "CollectK.h"
#include "ImageProcessor.h"
#include "InfraredCore.h"
#include "Monitor.h"
#include "Parser.h"
#include "factory_fixture.h"

namespace {

// Raw frames of known values go straight into the instance until a base is complete; the callback
// then copies what it is handed into a Delivery for the checks. A gain matrix needs a low and a
// high base of the same gear, collected one at a time, and then a save. A save takes the ratio of
// each pixel's response to the centre's, so the artificial frames fix the expected gain in
// advance. A successful save uses up the bases, while one without the package write keeps them.
struct Delivery {
    int cameraID, gear, bytes;
    std::vector<unsigned short> data;
};

class GainMatrix : public FactoryFixture {
protected:
    static constexpr int kPixels = 120 * 90;

    // A raw frame of `value` everywhere, with `special` at pixel 2.
    int rawFrame(int value, int special)
    {
        std::vector<int16_t> f(kPixels, static_cast<int16_t>(value));
        // Values above 32767 keep their bit pattern in the signed frame: 40000 goes in as -25536
        // and is read back as 40000 from the unsigned base.
        f[2] = static_cast<int16_t>(special);
        const int ret = ITA_ISP(handle, reinterpret_cast<unsigned char *>(f.data()), kFrameBytes, &res);
        porting_test::advanceVirtualClock(kFramePeriodUs);
        return ret;
    }
    // Both bases of `gear`: low 1000 (pixel 2 the same), high 3000 (pixel 2
    // 2000: half the response, twice the gain).
    void collectBases(int lowGear, int highGear)
    {
        // The temperature selects the base: the tests use 20 C for the low one and 50 C for the
        // high one.
        ASSERT_EQ(ITA_CollectK(handle, lowGear, 20.0f, record, this), ITA_OK);
        // Four frames are averaged and the fifth delivers the base, so a shorter loop would leave
        // it unfinished and the next start refused.
        for (int i = 0; i < 5; ++i) {
            rawFrame(1000, 1000);
        }
        ASSERT_EQ(ITA_CollectK(handle, highGear, 50.0f, record, this), ITA_OK);
        for (int i = 0; i < 5; ++i) {
            rawFrame(3000, 2000);
        }
        ASSERT_EQ(deliveries.size(), 2u);
    }
    std::vector<unsigned short> liveK()
    {
        // A copy is returned so that the matrix from before a save can be compared with the live
        // one after it.
        const unsigned short *k = instance()->processor()->core()->getGainMatBuffer();
        return std::vector<unsigned short>(k, k + kPixels);
    }

    static void record(int cameraID, int gear, unsigned short *data, int bytes, void *user)
    {
        auto *self = static_cast<GainMatrix *>(user);
        // The size comes in bytes and each value has two, hence the half. Copying keeps the check
        // independent of the library's buffer.
        self->deliveries.push_back({cameraID, gear, bytes, std::vector<unsigned short>(data, data + bytes / 2)});
        if (self->chainHigh) {
            // The flag is cleared before the new start because the high base is delivered to this
            // same function, which would otherwise start yet another one.
            self->chainHigh = false;
            // The frame has let go of the instance: the callback may start the next base.
            self->chainResult = ITA_CollectK(self->handle, gear, 50.0f, record, self);
        }
    }
    std::vector<Delivery> deliveries;
    bool chainHigh = false;
    int chainResult = 1;
};

TEST_F(GainMatrix, BaseIsDeliveredOnTheFifthFrame)
{
    ASSERT_EQ(ITA_CollectK(handle, 0, 20.0f, record, this), ITA_OK);
    EXPECT_TRUE(instance()->monitor()->isPolicyClosed());
    chainHigh = true;
    // Pairwise running average of four frames, the last weighing most; pixel
    // 2 carries values of the upper half of the 16-bit range.
    const int values[4] = {1000, 1002, 1010, 1020};
    // The average runs 1000, 1001, 1005, 1012: each step halves the sum with the new frame and
    // drops the fraction. Pixel 2 adds 40000 to 40000, which exceeds 16 bits, so the sum needs a
    // wider type.
    for (int v : values) {
        rawFrame(v, 40000);
        EXPECT_TRUE(deliveries.empty());
    }
    // The fifth frame only triggers the delivery. Its 5000 must not enter the average, which stays
    // at 1012.
    rawFrame(5000, 5000);
    ASSERT_EQ(deliveries.size(), 1u);
    const Delivery &low = deliveries[0];
    EXPECT_EQ(low.cameraID, 1);
    EXPECT_EQ(low.gear, 0);
    EXPECT_EQ(low.bytes, kPixels * 2);
    EXPECT_EQ(low.data[0], 1012);
    EXPECT_EQ(low.data[kPixels - 1], 1012);
    EXPECT_EQ(low.data[2], 40000);
    EXPECT_TRUE(logged("m_collectLow collect finish!"));

    EXPECT_EQ(chainResult, ITA_OK) << "the high base started from the callback";
    for (int i = 0; i < 5; ++i) {
        rawFrame(3000, 3000);
    }
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[1].data[100], 3000);
    EXPECT_TRUE(logged("Notify High collect finish!"));
}

TEST_F(GainMatrix, StartsThatCollectNothingAreRefused)
{
    // 35 C belongs to neither base, so the start is refused before the automatic shutter is
    // switched off.
    EXPECT_EQ(ITA_CollectK(handle, 0, 35.0f, record, this), ITA_ARG_OUT_OF_RANGE);
    EXPECT_FALSE(instance()->monitor()->isPolicyClosed()) << "nothing changed";
    ASSERT_EQ(ITA_CollectK(handle, 0, 20.0f, record, this), ITA_OK);
    EXPECT_EQ(ITA_CollectK(handle, 0, 50.0f, record, this), ITA_INACTIVE_CALL);
    EXPECT_TRUE(logged("collectK lowBase ondoing, ret=-7"));
    // Ten frames would be enough for two bases, so a single delivery shows that the refused high
    // base was not queued.
    for (int i = 0; i < 10; ++i) {
        rawFrame(1000, 1000);
    }
    EXPECT_EQ(deliveries.size(), 1u) << "the refused start collected nothing";
}

TEST_F(GainMatrix, FramesOfAShutterCycleAreNotTaken)
{
    bench.frames().setUniformScene(30.0);
    passFirstNuc();
    porting_test::advanceVirtualClock(3'000'000);
    ASSERT_EQ(ITA_CollectK(handle, 0, 20.0f, record, this), ITA_OK);
    ASSERT_EQ(ITA_BaseControl(handle, ITA_SHUTTER_NOW, nullptr), ITA_OK);
    int busy = 0;
    for (int i = 0; i < 40 && deliveries.empty(); ++i) {
        // The comparison adds one for each frame the library reports as part of the shutter cycle.
        busy += frame() == ITA_SHUTTER_CLOSING;
    }
    ASSERT_EQ(deliveries.size(), 1u);
    // More than the five frames a base needs were spent in the cycle. Had they been counted, the
    // base would have been delivered from the closed shutter.
    EXPECT_GT(busy, 5);
    // Only open-shutter frames of the scene, none of the closed shutter.
    std::vector<int16_t> raw(kPixels);
    bench.renderFrame(raw.data());
    EXPECT_NEAR(static_cast<int16_t>(deliveries[0].data[60 * 120 + 60]), raw[60 * 120 + 60], 3);
}

TEST_F(GainMatrix, SaveCodes)
{
    const int gears = instance()->parser()->getPH()->ucFocusNumber;
    EXPECT_EQ(ITA_SaveK(handle, 0, record, this), ITA_ERROR) << "no base yet";
    // The two bases have different gears, so no gear has a complete pair and even a valid gear
    // number must be refused.
    collectBases(0, 1);
    const struct {
        const char *what;
        int gear;
        ITA_RESULT expected;
    } cases[] = {
        {"negative gear", -1, ITA_ARG_OUT_OF_RANGE},
        {"gear count", gears, ITA_ARG_OUT_OF_RANGE},
        {"bases of two gears", 0, ITA_ERROR},
        {"gear of neither base", 2, ITA_ERROR},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ITA_SaveK(handle, c.gear, record, this), c.expected) << c.what;
    }
    EXPECT_EQ(deliveries.size(), 2u) << "no K handed out";
}

TEST_F(GainMatrix, SaveWithoutThePackageWriteChangesNothing)
{
    collectBases(0, 0);
    const std::vector<unsigned short> live = liveK();
    // Live matrix and package are both noted, because a save changes both and must touch neither
    // when it cannot write.
    const std::vector<uint8_t> package = bench.packageBytes(ITA_INDUSTRY_LOW);
    registry.WritePackageData = nullptr;
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    EXPECT_EQ(ITA_SaveK(handle, 0, record, this), ITA_HAL_UNREGISTER);
    EXPECT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(liveK(), live);
    EXPECT_EQ(bench.packageBytes(ITA_INDUSTRY_LOW), package);

    bench.attach(registry, true);
    // The bases survive registering again, so the save can be repeated without new collections
    // once the write is available.
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    EXPECT_EQ(ITA_SaveK(handle, 0, record, this), ITA_OK) << "the bases were kept";
}

TEST_F(GainMatrix, SavedMatrixIsLiveAndInThePackage)
{
    collectBases(1, 1);
    ASSERT_EQ(ITA_SaveK(handle, 1, record, this), ITA_OK);
    ASSERT_EQ(deliveries.size(), 3u);
    const Delivery &k = deliveries[2];
    EXPECT_EQ(k.gear, 1);
    EXPECT_EQ(k.bytes, kPixels * 2);
    EXPECT_EQ(k.data[0], 8192) << "the centre's gain is 1.0";
    // Between the bases the centre rises by 2000 and pixel 2 by 1000. Its gain is 2.0, and with
    // 8192 as 1.0 that is 16384.
    EXPECT_NEAR(k.data[2], 16384, 2) << "half the response, twice the gain";
    EXPECT_EQ(liveK(), k.data);
    EXPECT_TRUE(logged("saveK finish!"));

    // Read back from the package: the slice of gear 1.
    Parser &parser = *instance()->parser();
    // Changing to the gear loads its matrix from the package, so the comparison below checks the
    // written bytes and not the live buffer.
    ASSERT_EQ(parser.changeGear(1, &registry, 1, static_cast<ITAFieldAngle>(parser.getPH()->ucLensType)), 0);
    EXPECT_EQ(std::vector<unsigned short>(parser.getCurrentK(), parser.getCurrentK() + kPixels), k.data);

    EXPECT_EQ(ITA_SaveK(handle, 1, record, this), ITA_ERROR) << "the bases are used up";
    EXPECT_TRUE(instance()->monitor()->isPolicyClosed()) << "the caller switches the shutter back on";
}

TEST(GainMatrixModes, OnlyTheRawModeSaves)
{
    porting_test::ScopedVirtualClock clock;
    SimDetector bench;
    ITA_REGISTRY registry{};
    bench.attach(registry);
    HANDLE_T y16 = ITA_Init(ITA_Y16, ITA_INDUSTRY_LOW, 120, 90, 3);
    ASSERT_NE(y16, 0u);
    ASSERT_EQ(ITA_Register(y16, &registry), ITA_OK);
    int user = 0;
    // Gear 0 is valid and no base exists, yet the code differs from the one for a missing base in
    // the raw mode: here the mode is what rules the save out.
    EXPECT_EQ(ITA_SaveK(y16, 0, [](int, int, unsigned short *, int, void *) {}, &user), ITA_ARG_OUT_OF_RANGE);
    ITA_Uninit(y16);
}

}  // namespace
