// When the frame thread asks for a NUC and when it measures the matrix.
#include "ir_cv_frame.h"
#include "ir_cv_120_90.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct NucCase {
    const char *name;
    double now;
    double last;
    bool due;
};

class NucClock : public ::testing::TestWithParam<NucCase> {};

TEST_P(NucClock, EveryMinuteEarlyThenEveryTwoMinutes)
{
    // Only the gap counts, and the limit follows `now`: 1799.0 - 1738.5 = 60.5 is due, while at
    // 1800.0 a gap of 61 is held against 120 and is not. Both limits are strict, so a gap of
    // exactly 60 or 120 is not due yet.
    EXPECT_EQ(ir_nuc_due(GetParam().now, GetParam().last), GetParam().due);
}

INSTANTIATE_TEST_SUITE_P(Table, NucClock,
                         ::testing::Values(NucCase{"early_just_over_60", 1799.0, 1738.5, true},
                                           NucCase{"early_exactly_60", 100.0, 40.0, false},
                                           NucCase{"late_110_not_due", 1850.0, 1740.0, false},
                                           NucCase{"late_exactly_120", 2000.0, 1880.0, false},
                                           NucCase{"late_just_over_120", 2000.5, 1880.0, true},
                                           NucCase{"boundary_1800_uses_120", 1800.0, 1739.0, false}),
                         CaseName());

// One good frame after another: the centre, the cost of the last measurement
// and the frame counter decide.
struct RateStep {
    float center;
    // Microseconds: 80000 is 80 ms. 0 stands for no measurement so far.
    uint64_t cost_us;
    int frame;
    bool measured;
    ITAMatrixType method;
    int interval;
};

struct RateCase {
    const char *name;
    std::vector<RateStep> steps;
};

class MatrixRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(MatrixRate, FollowsCostAndCentre)
{
    // One state lives through the whole case, so a later step sees what the earlier ones left
    // behind. That is how the last case keeps FAST at 30 ms after a frame of 90 ms.
    IrMatrixRate rate;
    int i = 0;
    for (const RateStep &s : GetParam().steps) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(ir_matrix_rate_step(&rate, s.center, s.cost_us, s.frame), s.measured);
        EXPECT_EQ(rate.method, s.method);
        EXPECT_EQ(rate.interval, s.interval);
    }
}

constexpr ITAMatrixType N = ITA_NORMAL_MATRIX;
constexpr ITAMatrixType F = ITA_FAST_MATRIX;

// FAST begins at 80000 us or at a centre of 150.0; 79999 stays NORMAL. In FAST the frames 1, 2 and
// 3 are skipped while 5 and 10 are measured. One frame at 149.9 is not enough to leave FAST.
INSTANTIATE_TEST_SUITE_P(
    Table, MatrixRate,
    ::testing::Values(
        RateCase{"cost_80ms_goes_fast", {{25, 80000, 1, false, F, 5}, {25, 80000, 5, true, F, 5}}},
        RateCase{"cost_just_under_80ms_stays_normal", {{25, 79999, 1, true, N, 1}}},
        RateCase{"hot_centre_goes_fast", {{150.0f, 100, 3, false, F, 5}, {149.9f, 100, 10, true, F, 5}}},
        RateCase{"first_frame_without_cost_measures", {{25, 0, 0, true, N, 1}}},
        RateCase{"middle_cost_keeps_fast", {{25, 90000, 1, false, F, 5}, {25, 30000, 2, false, F, 5},
                                            {25, 30000, 5, true, F, 5}}}),
    CaseName());

// Fifty cheap measurements in a row bring NORMAL back, also when each takes
// well under a millisecond; a cost of 0 (none yet) or 26 ms restarts the count.
TEST(MatrixRateStreak, FiftyCheapFramesReturnToNormal)
{
    struct Run {
        uint64_t cheap_us;
        bool broken;          // frame 25 sees breaker_us instead
        uint64_t breaker_us;
        int frames_to_normal;
    };
    // 25999 us still counts as cheap, 26000 does not. A break at frame 25 makes frames 26 to 75
    // the fifty in a row, hence 75. A breaker of 1 us is itself cheap, so that run ends at 50.
    for (const Run run : {Run{300, false, 0, 50}, Run{25999, false, 0, 50}, Run{1000, true, 26000, 75},
                          Run{1000, true, 0, 75}, Run{1000, true, 1, 50}}) {
        SCOPED_TRACE(std::to_string(run.cheap_us) + (run.broken ? " broken by " + std::to_string(run.breaker_us) : ""));
        IrMatrixRate rate;
        // One expensive frame puts the state into FAST; without it the loop below would not run.
        ir_matrix_rate_step(&rate, 25, 80000, 0);
        ASSERT_EQ(rate.method, ITA_FAST_MATRIX);
        int n = 0;
        bool measured = false;
        // The bound of 200 ends the loop if NORMAL never comes back, and the count below then
        // fails.
        while (rate.method == ITA_FAST_MATRIX && n < 200) {
            ++n;
            const uint64_t cost = (n == 25 && run.broken) ? run.breaker_us : run.cheap_us;
            measured = ir_matrix_rate_step(&rate, 25, cost, n);
        }
        EXPECT_EQ(n, run.frames_to_normal);
        EXPECT_TRUE(measured);
        EXPECT_EQ(rate.interval, 1);
    }
}

TEST(Crop, WindowStartsAtRowOneColumnTwo)
{
    std::vector<unsigned char> src(324 * 243 * 4);
    // Neighbouring bytes differ by 7 and bytes one row of 1296 apart by 112 (mod 256), so a copy
    // shifted by a pixel or a row shows up.
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<unsigned char>(i * 7 % 256);
    std::vector<unsigned char> dst(320 * 240 * 4, 0);
    crop_image_rgba(src.data(), 324, 243, dst.data(), 320, 240, 2, 1);
    // 1304 = 1 * 1296 + 2 * 4, row one and column two of the source. A target row has 320 * 4 =
    // 1280 bytes, so byte 1280 opens the second row and comes from source row 2. The last byte is
    // from row 1 + 239 and column 2 + 319.
    EXPECT_EQ(dst[0], src[1304]);
    EXPECT_EQ(dst[1279], src[1304 + 1279]);
    EXPECT_EQ(dst[1280], src[2 * 1296 + 8]);
    EXPECT_EQ(dst[dst.size() - 1], src[240 * 1296 + 321 * 4 + 3]);
}

TEST(Crop, EmptySizesCopyNothing)
{
    std::vector<unsigned char> src(16, 1), dst(16, 0);
    // Source bytes are 1 and target bytes 0, so a single copied byte would be seen, for a width of
    // zero as for a negative height.
    crop_image_rgba(src.data(), 2, 2, dst.data(), 0, 2, 0, 0);
    crop_image_rgba(src.data(), 2, 2, dst.data(), 2, -1, 0, 0);
    EXPECT_EQ(dst, std::vector<unsigned char>(16, 0));
}

}  // namespace
