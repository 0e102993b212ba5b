// Measurements during a range change, the measurement controls and the
// user's bad-point list written into the package.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "MTBase.h"
#include "Parser.h"
#include "cycle_fixture.h"
#include "detector_sequence.h"

namespace {

using MeasureControl = CycleFixture;

// True when `part` occurs in `all` as one unbroken run: a foreign transfer in the middle of the
// sequence makes it false, as does an empty log.
bool containsInOrder(const std::vector<SpiTx> &all, const std::vector<SpiTx> &part)
{
    return std::search(all.begin(), all.end(), part.begin(), part.end()) != all.end();
}

TEST_F(MeasureControl, RangeChangeWaitsMeasurementsThenRegearsAndRunsAForcedNuc)
{
    bench.frames().setUniformScene(60.0);
    passFirstNuc();
    std::vector<float> matrix(120 * 90);
    ASSERT_EQ(ITA_MeasureTempMatrix(handle, res.y16Data, 120, 90, 0, 0, 120, 90, 0.5f, ITA_NORMAL_MATRIX,
                                    matrix.data(), 120 * 90),
              ITA_OK);

    // The request only leaves the change pending; the next frame carries it out. Until then the
    // matrix call is refused at once, while the point call waits.
    ASSERT_EQ(ITA_SetMeasureRange(handle, ITA_INDUSTRY_HIGH), ITA_OK);
    EXPECT_EQ(ITA_MeasureTempMatrix(handle, res.y16Data, 120, 90, 0, 0, 120, 90, 0.5f, ITA_NORMAL_MATRIX,
                                    matrix.data(), 120 * 90),
              -31);
    EXPECT_TRUE(logged("measureTempPoint is changeRange or changeGear."));
    // The wait is measured on the library's clock. The last count logged is 199, which from 0
    // makes 200 steps, in line with the 200 ms demanded below.
    const uint32_t before = porting_get_ms();
    float temp = 0;
    // Index 5460 is 45 * 120 + 60, the pixel at column 60 of row 45, in the middle of the image.
    EXPECT_EQ(ITA_MeasureTempPoint(handle, res.y16Data[5460], &temp), ITA_OK) << "measures after its wait";
    EXPECT_GE(porting_get_ms() - before, 200u);
    EXPECT_TRUE(logged("measureTempPoint is waiting for temperature range switching to complete. isChangeGear=0, "
                       "isChangeRange=1, count=199"));

    // Drops the transfers of the first NUC, which would otherwise satisfy the sequence check after
    // the frame.
    regs().clearLog();
    // The frame that changes the range was taken under the low range's
    // settings: it is the first of the range's NUC cycle, not one to measure.
    EXPECT_EQ(frame(), ITA_SHUTTER_CLOSING);
    // High package: gain 1 and 30 us (180 counts) reach the module, then its NUC.
    EXPECT_EQ((regs().reg(0x10) >> 4) & 7, 1);
    // 180 counts for 30 us are 6 counts per microsecond, which fits the 6000000 given to
    // ITA_ConfigureDetector by the fixture.
    EXPECT_EQ(regs().reg(0x20), 180);
    EXPECT_TRUE(containsInOrder(sentFrames(regs()), kModuleNuc));
    EXPECT_TRUE(logged("manual nuc begin"));
    EXPECT_FALSE(instance()->isRangeChangePending());
    EXPECT_EQ(instance()->measurement()->getMtParams()->mtType, ITA_INDUSTRY_HIGH);
    // Matrices can be measured again as soon as the change is no longer pending, although the NUC
    // cycle it started is still running.
    EXPECT_EQ(ITA_MeasureTempMatrix(handle, res.y16Data, 120, 90, 0, 0, 120, 90, 0.5f, ITA_NORMAL_MATRIX,
                                    matrix.data(), 120 * 90),
              ITA_OK);
}

TEST_F(MeasureControl, ARangeWhosePackageCannotBeReadStaysOut)
{
    bench.frames().setUniformScene(60.0);
    passFirstNuc();
    float low = 0.0f;
    // The reference for the checks below. The raw value 3000 is fixed, so the result does not
    // depend on the pixels of a later frame.
    ASSERT_EQ(ITA_MeasureTempPoint(handle, 3000, &low), ITA_OK);
    // Checks that the low range is still in force in the parameters, the measurement and the
    // temperatures. An ASSERT in here leaves just the lambda, so the test goes on after it.
    auto rangeInForce = [&](const char *when) {
        ITA_PARAM_INFO info{};
        ASSERT_EQ(ITA_GetParamInfo(handle, &info), ITA_OK);
        EXPECT_EQ(info.range, ITA_INDUSTRY_LOW) << when;
        EXPECT_EQ(instance()->measurement()->getMtParams()->mtType, ITA_INDUSTRY_LOW) << when;
        EXPECT_FALSE(instance()->isRangeChangePending()) << when;
        float temp = 0.0f;
        ASSERT_EQ(ITA_MeasureTempPoint(handle, 3000, &temp), ITA_OK);
        EXPECT_FLOAT_EQ(temp, low) << when << ": the low range's curves measure";
    };

    // No high package: the request is refused with the read's failure.
    const std::vector<uint8_t> high = bench.packageBytes(ITA_INDUSTRY_HIGH);
    // The bytes were copied beforehand, so the package can be put back for the second half.
    bench.removePackage(ITA_INDUSTRY_HIGH);
    EXPECT_EQ(ITA_SetMeasureRange(handle, ITA_INDUSTRY_HIGH), ITA_NO_PACKAGE);
    EXPECT_TRUE(logged("setMeasureRange 2 ret=-2001"));
    EXPECT_EQ(frame(), ITA_OK);
    rangeInForce("refused request");

    // A package there when asked for and gone when the frame reads it.
    bench.setPackageBytes(ITA_INDUSTRY_HIGH, high);
    // The package is looked up twice, at the request and in the frame that makes the change.
    // Removing it in between gets past the first and fails the second.
    ASSERT_EQ(ITA_SetMeasureRange(handle, ITA_INDUSTRY_HIGH), ITA_OK);
    bench.removePackage(ITA_INDUSTRY_HIGH);
    EXPECT_EQ(frame(), ITA_NO_PACKAGE);
    EXPECT_TRUE(logged("changeRange range=2 ret=-2001"));
    rangeInForce("failed change");
    // The failed change costs one frame. The request is dropped with it, so the next frame does
    // not try again.
    EXPECT_EQ(frame(), ITA_OK);
}

TEST_F(MeasureControl, RangeChangeDuringAShutterCycleNucsWhenTheCycleEnds)
{
    passFirstNuc();
    porting_test::advanceVirtualClock(3'000'000);
    ASSERT_EQ(ITA_BaseControl(handle, ITA_SHUTTER_NOW, nullptr), ITA_OK);
    // The shutter request acts at the end of this frame, which is still a good one; the following
    // frame is the first to report the closed shutter.
    ASSERT_EQ(frame(), ITA_OK);
    ASSERT_EQ(frame(), ITA_SHUTTER_CLOSING);
    ASSERT_EQ(ITA_SetMeasureRange(handle, ITA_INDUSTRY_HIGH), ITA_OK);
    regs().clearLog();
    int frames = 0;
    // The frame that ends the loop is not counted. One closing frame was taken before the range
    // request, so 8 remain of that cycle's 9.
    while (frame() == ITA_SHUTTER_CLOSING) {
        ++frames;
    }
    // The rest of the shutter cycle; its last frame starts the NUC, whose nine frames follow.
    EXPECT_EQ(frames, 8 + 9);
    EXPECT_TRUE(containsInOrder(sentFrames(regs()), kModuleNuc)) << "the range's NUC is not lost";
}

TEST_F(MeasureControl, PointMeasurementSubtractsTheBackgroundMeanWhenAsked)
{
    bench.frames().setUniformScene(40.0);
    passFirstNuc();
    short avg = 0;
    ASSERT_EQ(ITA_MeasureControl(handle, ITA_GET_AVGB, &avg), ITA_OK);
    EXPECT_EQ(avg, instance()->processor()->getAvgB());
    float direct = 0;
    // Subtracts by hand while the switch is off. With a mean of 20, for example, this measures
    // 480, and the later call with 500 and the switch on must measure 480 too.
    ASSERT_EQ(ITA_MeasureTempPoint(handle, static_cast<short>(500 - avg), &direct), ITA_OK);
    int on = 1;
    ASSERT_EQ(ITA_MeasureControl(handle, ITA_SUB_AVGB, &on), ITA_OK);
    float subtracted = 0;
    ASSERT_EQ(ITA_MeasureTempPoint(handle, 500, &subtracted), ITA_OK);
    EXPECT_FLOAT_EQ(subtracted, direct);
    on = 2;
    EXPECT_EQ(ITA_MeasureControl(handle, ITA_SUB_AVGB, &on), ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(ITA_MeasureControl(handle, ITA_GET_AVGB, nullptr), ITA_NULL_PTR_ERR);
}

TEST_F(MeasureControl, MatrixWithTheBackgroundMeanRemovedMeasuresACopy)
{
    bench.frames().setUniformScene(45.0);
    passFirstNuc();
    short avg = 0;
    ASSERT_EQ(ITA_MeasureControl(handle, ITA_GET_AVGB, &avg), ITA_OK);
    // The expected matrix is made from a hand-shifted copy and has to be measured before
    // ITA_SUB_AVGB is switched on; afterwards the mean would be taken off twice.
    std::vector<short> shifted(res.y16Data, res.y16Data + 120 * 90);
    for (short &v : shifted) {
        v = static_cast<short>(v - avg);
    }
    std::vector<float> expected(120 * 90);
    ASSERT_EQ(ITA_MeasureTempMatrix(handle, shifted.data(), 120, 90, 0, 0, 120, 90, 0.5f, ITA_NORMAL_MATRIX,
                                    expected.data(), 120 * 90),
              ITA_OK);
    int on = 1;
    ASSERT_EQ(ITA_MeasureControl(handle, ITA_SUB_AVGB, &on), ITA_OK);
    // A snapshot of the pixels, because res.y16Data points at a live image and could not show a
    // change by comparison with itself.
    const std::vector<short> original(res.y16Data, res.y16Data + 120 * 90);
    std::vector<float> matrix(120 * 90);
    ASSERT_EQ(ITA_MeasureTempMatrix(handle, res.y16Data, 120, 90, 0, 0, 120, 90, 0.5f, ITA_NORMAL_MATRIX,
                                    matrix.data(), 120 * 90),
              ITA_OK);
    // Exact equality of floats holds because both calls run the same calculation on the same
    // shifted values.
    EXPECT_EQ(matrix, expected);
    EXPECT_EQ(std::vector<short>(res.y16Data, res.y16Data + 120 * 90), original) << "the caller's image is kept";
    // The copy reads the whole image: what the measurement would refuse is refused before it.
    EXPECT_EQ(ITA_MeasureTempMatrix(handle, nullptr, 120, 90, 0, 0, 120, 90, 0.5f, ITA_NORMAL_MATRIX, matrix.data(),
                                    120 * 90),
              ITA_NULL_PTR_ERR);
    EXPECT_EQ(ITA_MeasureTempMatrix(handle, res.y16Data, 0, 90, 0, 0, 120, 90, 0.5f, ITA_NORMAL_MATRIX,
                                    matrix.data(), 120 * 90),
              ITA_ARG_OUT_OF_RANGE);
}

TEST_F(MeasureControl, CentralTemperatureIsArmedByTheFirstCall)
{
    bench.frames().setUniformScene(50.0);
    passFirstNuc();
    float buffer[1] = {};
    // This call returns no temperature; it starts the collection, and the frames after it supply
    // the data. Without it the three frames below would gather nothing to read.
    EXPECT_EQ(ITA_MeasureControl(handle, ITA_CENTRAL_TEMPER, buffer), ITA_CENTRAL_NOT_READY);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(frame(), ITA_OK);
    }
    ASSERT_EQ(ITA_MeasureControl(handle, ITA_CENTRAL_TEMPER, buffer), ITA_OK);
    EXPECT_NEAR(buffer[0], 50.0f, 2.0f);
}

TEST_F(MeasureControl, SettingsReachTheMeasurement)
{
    float emiss = 0.5f;
    EXPECT_EQ(ITA_MeasureControl(handle, ITA_SET_EMISS, &emiss), ITA_OK);
    EXPECT_FLOAT_EQ(instance()->measurement()->getMtParams()->emiss, 0.5f);
    emiss = 1.5f;
    EXPECT_EQ(ITA_MeasureControl(handle, ITA_SET_EMISS, &emiss), ITA_ARG_OUT_OF_RANGE);
    // A start value no reading here should give, so an unwritten result would show up.
    float fpa = -100;
    passFirstNuc();
    EXPECT_EQ(ITA_MeasureControl(handle, ITA_GET_FPA_TEMP, &fpa), ITA_OK);
    EXPECT_FLOAT_EQ(fpa, instance()->measurement()->getMtParams()->realTimeFpaTemp);
}

class BadPoints : public CycleFixture {
protected:
    // Byte offset of the gain-matrix section and the size of one gear's slice.
    void kLayout(int *offset, int *slice, int *gears)
    {
        // The sections follow one another in the package, so the matrix offset is the sum of the
        // lengths before it. The header is the parsed one, so the detector must have been
        // configured, which the fixture does.
        const DATA_HEAD *h = instance()->parser()->getPH();
        *offset = h->HeaderLen + 30 + h->usFpaTableLen + h->nCurveDataLen;
        *gears = h->ucFocusNumber;
        *slice = h->nKDataLen / *gears;
    }
    int correct(ITACorrectType op, int x, int y)
    {
        // The point lives just for this call, while trials and saves use its coordinates later, so
        // they have to be taken over before the call returns.
        ITA_POINT p{x, y};
        return ITA_CorrectBadPoints(handle, op, &p);
    }
};

TEST_F(BadPoints, TrialMarksTheLiveGainMatrixAtTheNextFrame)
{
    passFirstNuc();
    // Columns run from 0 to 119 and rows from 0 to 89; 120 and 90 are the first values outside.
    EXPECT_EQ(correct(ITA_TRY_CORRECT_POINT, 120, 0), ITA_ILLEGAL_PAPAM_ERR);
    EXPECT_EQ(correct(ITA_TRY_CORRECT_POINT, 0, 90), ITA_ILLEGAL_PAPAM_ERR);
    ASSERT_EQ(correct(ITA_TRY_CORRECT_POINT, 7, 5), ITA_OK);
    EXPECT_EQ(correct(ITA_TRY_CORRECT_POINT, 8, 5), ITA_INACTIVE_CALL) << "one trial at a time";
    // Fetched once and kept over the frame: the mark must appear in this same matrix, not in a new
    // one.
    const unsigned short *k = instance()->parser()->getCurrentK();
    EXPECT_EQ(k[5 * 120 + 7] & 0x8000, 0);
    frame();
    // Bit 15 of an element marks a bad point. Point (7, 5) is element 5 * 120 + 7 = 607; its
    // neighbour 608 was refused above and must stay unmarked.
    EXPECT_EQ(k[5 * 120 + 7] & 0x8000, 0x8000);
    EXPECT_EQ(k[5 * 120 + 8] & 0x8000, 0);
    EXPECT_EQ(correct(ITA_TRY_CORRECT_POINT, 8, 5), ITA_OK) << "the trial is done";
}

TEST_F(BadPoints, SavingSetsExactlyTheListedBitsInEveryGear)
{
    int offset, slice, gears;
    kLayout(&offset, &slice, &gears);
    // A copy, because the save below rewrites the stored package; `after` can be a reference.
    const std::vector<uint8_t> before = bench.packageBytes(ITA_INDUSTRY_LOW);
    // Includes the first and the last pixel, elements 0 and 119 + 89 * 120 = 10799, where an
    // offset error would reach outside a gear's slice.
    const std::vector<ITA_POINT> points = {{3, 4}, {119, 89}, {0, 0}};
    for (const auto &p : points) {
        ASSERT_EQ(correct(ITA_CORRECT_POINT, p.x, p.y), ITA_OK);
    }
    EXPECT_EQ(correct(ITA_CORRECT_POINT, 120, 0), ITA_ILLEGAL_PAPAM_ERR);
    int range = ITA_INDUSTRY_LOW;
    ASSERT_EQ(ITA_CorrectBadPoints(handle, ITA_SAVE_POINTS, &range), ITA_OK);
    const std::vector<uint8_t> &after = bench.packageBytes(ITA_INDUSTRY_LOW);
    ASSERT_EQ(after.size(), before.size());
    std::set<size_t> expected;
    for (int g = 0; g < gears; ++g) {
        for (const auto &p : points) {
            // An element is two bytes, low byte first, so bit 15 is bit 7 of the second one. Point
            // (3, 4) is element 3 + 4 * 120 = 483, hence byte 967 of each slice.
            expected.insert(static_cast<size_t>(offset + g * slice + (p.x + p.y * 120) * 2 + 1));
        }
    }
    for (size_t i = 0; i < after.size(); ++i) {
        if (expected.count(i) != 0) {
            // Compares with an OR, as the bit may have been set in the package before.
            EXPECT_EQ(after[i], before[i] | 0x80) << i;
        } else {
            // The bytes outside the list must be untouched, header and other sections included.
            // ASSERT stops at the first difference instead of reporting thousands.
            ASSERT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
    EXPECT_EQ(ITA_CorrectBadPoints(handle, ITA_SAVE_POINTS, &range), ITA_INACTIVE_CALL) << "the list was emptied";
    EXPECT_TRUE(logged("SAVE_POINTS:No bad Point. count=0"));
}

// A write callback that stores nothing and reports failure.
ITA_RESULT failingWrite(int, unsigned char *, int, int, ITA_RANGE, void *) { return ITA_WRITE_PACKAGE_ERROR; }

TEST_F(BadPoints, AFailedSaveKeepsTheList)
{
    ASSERT_EQ(correct(ITA_CORRECT_POINT, 10, 10), ITA_OK);
    // Keeps the working callback for the second try. After each swap the table is registered again
    // to hand the new callback to the library.
    const auto write = registry.WritePackageData;
    registry.WritePackageData = failingWrite;
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    int range = ITA_INDUSTRY_LOW;
    EXPECT_EQ(ITA_CorrectBadPoints(handle, ITA_SAVE_POINTS, &range), ITA_WRITE_PACKAGE_ERROR);
    registry.WritePackageData = write;
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    // An emptied list would give ITA_INACTIVE_CALL here, so ITA_OK shows that the point survived
    // the failed write.
    EXPECT_EQ(ITA_CorrectBadPoints(handle, ITA_SAVE_POINTS, &range), ITA_OK) << "saved on the second try";
}

TEST_F(BadPoints, TheListGrowsPastThirty)
{
    // Points 0 to 29 fill the first thirty places. The one with x = 30 is the 31st and makes the
    // list grow to sixty.
    for (int i = 0; i < 31; ++i) {
        ASSERT_EQ(correct(ITA_CORRECT_POINT, i, 1), ITA_OK) << i;
    }
    EXPECT_TRUE(logged("current badpointCount =30,badPointTotalNumber =60"));
    EXPECT_TRUE(logged("CORRECT_POINT:i=31 x=30 y=1 ret=0"));
    EXPECT_EQ(ITA_CorrectBadPoints(handle, ITA_CORRECT_POINT, nullptr), ITA_NULL_PTR_ERR);
    // An operation number outside the known ones is accepted without effect on the result; the
    // handle's address merely serves as a non-null argument.
    EXPECT_EQ(ITA_CorrectBadPoints(handle, static_cast<ITACorrectType>(3), &handle), ITA_OK);
}

}  // namespace
