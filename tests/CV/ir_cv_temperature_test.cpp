// The readout of the newest matrix: cells and screen positions, texts and
// limits, and the automatic range switch.
#include "glue_fixture.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Starts each test in the fixed low range with Celsius; the derived fixtures and tests change only
// the setting they are about. A test commits a matrix, calls read() and checks the record that
// comes back.
class Readout : public GlueTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, so the two settings below have the last word.
        GlueTest::SetUp();
        config_get()->temperature.temp_range = TEMP_RANGE_NEG20_150;
        config_get()->temperature.unit = TEMP_CELSIUS;
    }
    // By default the spot and the box are both on, but the box has equal corners and so covers no
    // cell. Tests of the whole-matrix values can call it without arguments.
    static s_temp_info read(Point spot = {0, 0}, Point tl = {0, 0}, Point br = {0, 0}, bool spot_on = true,
                            bool box_on = true)
    {
        return GetTemperature(spot_on, box_on, spot, tl, br);
    }
    // Counts requests, not successes: the script records the call before it returns its result, so
    // a refused switch counts too.
    int switches(int range) const { return ita_script.count("ITA_SetMeasureRange", range); }
};

TEST_F(Readout, EmptyRingGivesTheAllZeroRecord)
{
    testing::internal::CaptureStdout();
    s_temp_info info = read({100, 100}, {0, 0}, {320, 240});
    EXPECT_NE(testing::internal::GetCapturedStdout().find("The temp ringfifo is null"), std::string::npos);
    s_temp_info zero;
    // memcmp also compares padding bytes, so the reference record is cleared as raw memory rather
    // than member by member.
    std::memset(&zero, 0, sizeof zero);
    EXPECT_EQ(std::memcmp(&info, &zero, sizeof info), 0);
}

TEST_F(Readout, NewestMatrixStaysReadableUntilReplaced)
{
    commit_matrix(uniform(30.0f));
    // Reading twice shows that a read does not use the matrix up. After two commits without a read
    // in between, the later one is shown and 31.0 is passed over.
    EXPECT_STREQ(read().max_temp_value, "30.0℃");
    EXPECT_STREQ(read().max_temp_value, "30.0℃");
    commit_matrix(uniform(31.0f));
    commit_matrix(uniform(32.0f));
    EXPECT_STREQ(read().max_temp_value, "32.0℃");
    EXPECT_STREQ(read().min_temp_value, "32.0℃");
}

// `range` and `unit` are cast to the configuration's enums: range 0 is the low one, 1 the high
// one, 2 automatic; unit 0 is Celsius, 1 Fahrenheit. Temperatures are given in Celsius throughout,
// only the expected texts follow the unit.
struct TextCase {
    const char *name;
    int range;
    int unit;
    float hottest;
    float coldest;
    float centre;
    const char *max_text;
    const char *min_text;
    const char *centre_text;
    int measured = 0;     // the range the matrix was measured in, 0 not known
    int auto_choice = 0;  // the automatic switch's last choice
};

class ReadoutTexts : public Readout, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ReadoutTexts, LimitsApplyToCelsius)
{
    const TextCase &c = GetParam();
    config_get()->temperature.temp_range = static_cast<TemperatureRange>(c.range);
    config_get()->temperature.unit = static_cast<TemperatureUnit>(c.unit);
    // The other cells get the mean, for example 65.6 for 151.2 and -20.0, so the two cells set
    // next are the only extremes.
    std::vector<float> m = uniform((c.hottest + c.coldest) / 2);
    set_cell(m, 7, 8, c.hottest);
    set_cell(m, 9, 10, c.coldest);
    commit_matrix(m, c.measured);
    // Set after the commit, as when the automatic switch changes its choice while an older matrix
    // is still the newest one.
    auto_temp_range = c.auto_choice;
    // The centre temperature comes from this global and not from the matrix, so a case can choose
    // it freely.
    ir_center_temp = c.centre;
    s_temp_info info = read({0, 0}, {0, 0}, {0, 0}, false, false);
    // The numbers stay in Celsius and keep their value even where the text says OVER or is in
    // Fahrenheit: 150.0 goes with "302.0℉".
    EXPECT_FLOAT_EQ(info.max_temp, c.hottest);
    EXPECT_FLOAT_EQ(info.min_temp, c.coldest);
    EXPECT_FLOAT_EQ(info.center_temp, c.centre);
    EXPECT_STREQ(info.max_temp_value, c.max_text);
    EXPECT_STREQ(info.min_temp_value, c.min_text);
    EXPECT_STREQ(info.center_temp_value, c.centre_text);
}

// The limits belong to their range: -20.0 and 150.0 are still shown in the low one, 100.0 in the
// high one. They are applied before the conversion, otherwise 150 C, which is 302 F, would read
// OVER. A known measured range comes first, then the automatic choice: 202.0 measured low is OVER
// although the choice is already high.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadoutTexts,
    ::testing::Values(TextCase{"low_range_hot_is_over", 0, 0, 151.2f, -20.0f, 150.0f, "OVER", "-20.0℃", "150.0℃"},
                      TextCase{"low_range_just_below", 0, 0, 60.0f, -20.1f, 25.0f, "60.0℃", "OVER", "25.0℃"},
                      TextCase{"fahrenheit_after_limits", 0, 1, 150.0f, 0.0f, 100.0f, "302.0℉", "32.0℉", "212.0℉"},
                      TextCase{"high_range_room_is_over", 1, 0, 60.0f, 25.0f, 25.0f, "OVER", "OVER", "OVER"},
                      TextCase{"high_range_hot", 1, 1, 400.0f, 100.0f, 250.0f, "752.0℉", "212.0℉", "482.0℉"},
                      // The automatic setting measures in one range at a time:
                      // the low one until it chose the high one.
                      TextCase{"automatic_low_saturated_is_over", 2, 0, 202.0f, 20.0f, 202.0f, "OVER", "20.0℃", "OVER"},
                      TextCase{"automatic_chose_high", 2, 0, 250.0f, 25.0f, 150.0f, "250.0℃", "OVER", "150.0℃",
                               0, ITA_INDUSTRY_HIGH},
                      TextCase{"automatic_chose_low_again", 2, 0, 151.0f, -20.0f, 25.0f, "OVER", "-20.0℃", "25.0℃",
                               0, ITA_INDUSTRY_LOW},
                      // The range a matrix was measured in decides: one taken
                      // before a switch is read with the limits of its own range.
                      TextCase{"measured_low_before_the_switch_to_high", 2, 0, 202.0f, 25.0f, 36.5f, "OVER",
                               "25.0℃", "36.5℃", ITA_INDUSTRY_LOW, ITA_INDUSTRY_HIGH},
                      TextCase{"measured_high_before_the_low_setting", 0, 0, 202.0f, 25.0f, 120.0f, "202.0℃", "OVER",
                               "120.0℃", ITA_INDUSTRY_HIGH}),
    CaseName());

struct SpotCase {
    const char *name;
    Point spot;
    // Column and row of the one cell the screen point must hit.
    int c;
    int r;
};

class ReadoutSpot : public Readout, public ::testing::WithParamInterface<SpotCase> {};

TEST_P(ReadoutSpot, ScreenPointToCell)
{
    const SpotCase &s = GetParam();
    std::vector<float> m = uniform(20.0f);
    // Only this cell differs from the 20.0 around it, so "33.0℃" proves that exactly this cell was
    // read.
    set_cell(m, s.c, s.r, 33.0f);
    commit_matrix(m);
    s_temp_info info = read(s.spot);
    EXPECT_STREQ(info.temp_value, "33.0℃");
    // The record returns the point as it was asked for, even when the cell was clamped: (-5, -5)
    // comes back unchanged.
    EXPECT_EQ(info.temp_point.x, s.spot.x);
    EXPECT_EQ(info.temp_point.y, s.spot.y);
}

// 320 x 240 screen points fall on 120 x 90 cells: 319 * 120 / 320 = 119 and 239 * 90 / 240 = 89,
// rounded down. Points outside go to the nearest edge cell. The last row would overflow 32-bit
// arithmetic if it were multiplied by 120 before being limited.
INSTANTIATE_TEST_SUITE_P(Table, ReadoutSpot,
                         ::testing::Values(SpotCase{"bottom_right_pixel", {319, 239}, 119, 89},
                                           SpotCase{"left_above", {-5, -5}, 0, 0},
                                           SpotCase{"right_below", {400, 300}, 119, 89},
                                           SpotCase{"centre", {160, 120}, 60, 45},
                                           SpotCase{"just_inside_left", {-2, -2}, 0, 0},
                                           SpotCase{"far_off_screen", {2000000000, -2000000000}, 119, 0}),
                         CaseName());

TEST_F(Readout, SpotOffReadsZero)
{
    commit_matrix(uniform(33.0f));
    // The matrix holds 33.0 everywhere, so "0.0℃" can't come from a cell.
    EXPECT_STREQ(read({10, 10}, {0, 0}, {0, 0}, false, false).temp_value, "0.0℃");
}

TEST_F(Readout, ExtremesMapBackToTheScreen)
{
    std::vector<float> m = uniform(20.0f);
    set_cell(m, 119, 89, 90.0f);
    set_cell(m, 3, 1, 5.0f);
    commit_matrix(m);
    s_temp_info info = read();
    // A cell maps to its upper left screen point, rounded down: 119 * 320 / 120 = 317, 89 * 240 /
    // 90 = 237, and cell (3, 1) gives (8, 2). The centre point is the middle of the screen,
    // wherever the extremes lie.
    EXPECT_EQ(info.max_temp_point.x, 317);
    EXPECT_EQ(info.max_temp_point.y, 237);
    EXPECT_EQ(info.min_temp_point.x, 8);
    EXPECT_EQ(info.min_temp_point.y, 2);
    EXPECT_EQ(info.center_temp_point.x, 160);
    EXPECT_EQ(info.center_temp_point.y, 120);
}

// Ties go to the last cell in column-major order: the later column, or in one
// column the later row.
TEST_F(Readout, TiesGoToTheLastCellScanned)
{
    std::vector<float> m = uniform(20.0f);
    // Row 50 lies below row 3, so a row-by-row scan would end on column 10. Expecting column 20
    // pins the column-major order; the two minima in column 30 pin the order within a column.
    set_cell(m, 10, 50, 80.0f);
    set_cell(m, 20, 3, 80.0f);
    set_cell(m, 30, 5, 1.0f);
    set_cell(m, 30, 7, 1.0f);
    commit_matrix(m);
    s_temp_info info = read();
    EXPECT_EQ(info.max_temp_point.x, 20 * 320 / 120);
    EXPECT_EQ(info.max_temp_point.y, 3 * 240 / 90);
    EXPECT_EQ(info.min_temp_point.x, 30 * 320 / 120);
    EXPECT_EQ(info.min_temp_point.y, 7 * 240 / 90);
}

TEST_F(Readout, BoxCornersInEitherOrder)
{
    std::vector<float> m = uniform(20.0f);
    set_cell(m, 40, 30, 70.0f);   // inside: screen (106..) x (80..)
    set_cell(m, 50, 40, 10.0f);   // inside
    set_cell(m, 100, 80, 90.0f);  // outside: the global maximum only
    commit_matrix(m);
    // Screen corners (80, 60) and (160, 120) give columns 30 to 59, so cells (40, 30) and (50, 40)
    // are inside and (100, 80) is not. Swapping the corners must change nothing.
    for (auto corners : {std::pair<Point, Point>{{80, 60}, {160, 120}}, std::pair<Point, Point>{{160, 120}, {80, 60}}}) {
        s_temp_info info = read({0, 0}, corners.first, corners.second);
        EXPECT_STREQ(info.max_region_temp_value, "70.0℃");
        EXPECT_STREQ(info.min_region_temp_value, "10.0℃");
        EXPECT_EQ(info.max_region_temp_point.x, 40 * 320 / 120);
        EXPECT_EQ(info.min_region_temp_point.y, 40 * 240 / 90);
        EXPECT_STREQ(info.max_temp_value, "90.0℃");
    }
}

TEST_F(Readout, BoxUpperBoundsAreExclusive)
{
    std::vector<float> m = uniform(20.0f);
    // 160 * 120 / 320 = 60 and 120 * 90 / 240 = 45. If the upper bounds were included, this hotter
    // cell would win over the one at (59, 44).
    set_cell(m, 60, 45, 70.0f);  // at x1, y1 of the box below: outside
    set_cell(m, 59, 44, 60.0f);
    commit_matrix(m);
    EXPECT_STREQ(read({0, 0}, {0, 0}, {160, 120}).max_region_temp_value, "60.0℃");
    // Past the screen's far edge the box reaches the last column and row.
    set_cell(m, 119, 89, 75.0f);
    commit_matrix(m);
    // The exclusive bound must not cost the last column and row: with a corner at (400, 300) cell
    // (119, 89) still counts.
    EXPECT_STREQ(read({0, 0}, {100, 100}, {400, 300}).max_region_temp_value, "75.0℃");
}

TEST_F(Readout, EmptyOrSwitchedOffBoxKeepsItsStartValues)
{
    commit_matrix(uniform(20.0f));
    // An empty box that is on and one that is off must give the same record: no cell is visited,
    // so the texts stay OVER and the points stay at 0.
    for (bool box_on : {true, false}) {
        s_temp_info info = read({0, 0}, {50, 50}, {50, 50}, true, box_on);
        EXPECT_STREQ(info.max_region_temp_value, "OVER");
        EXPECT_STREQ(info.min_region_temp_value, "OVER");
        EXPECT_EQ(info.max_region_temp_point.x, 0);
        EXPECT_EQ(info.min_region_temp_point.y, 0);
    }
}

class AutoRange : public Readout {
protected:
    void SetUp() override
    {
        Readout::SetUp();
        config_get()->temperature.temp_range = TEMP_RANGE_ATUO;
    }
    // A matrix with `hot` cells at 140 C, the rest at `rest`.
    static std::vector<float> scene(int hot, float rest)
    {
        // Every seventh cell is hot, so the count of hot cells matters and not whether they touch.
        // The indexes are distinct, up to 59 * 7 = 413 for sixty cells.
        std::vector<float> m = uniform(rest);
        for (int i = 0; i < hot; ++i)
            m[i * 7] = 140.0f;
        return m;
    }
};

TEST_F(AutoRange, ThreeHotCallsSwitchOnceThenCoolDown)
{
    commit_matrix(scene(60, 25.0f));
    read();
    read();
    // Two hot reads are one short of the switch; the third one sends it.
    EXPECT_EQ(switches(ITA_INDUSTRY_HIGH), 0);
    read();
    EXPECT_EQ(switches(ITA_INDUSTRY_HIGH), 1);
    EXPECT_EQ(auto_temp_range, ITA_INDUSTRY_HIGH);
    commit_matrix(uniform(25.0f));
    // The scene is already cool, yet these thirty reads count for nothing. Without the cool-down
    // the low range would be back after three of them.
    for (int i = 0; i < 30; ++i)
        read();
    // Counted without a range, so a switch in either direction would be noticed.
    EXPECT_EQ(ita_script.count("ITA_SetMeasureRange"), 1);
    // Counting starts again after the cool-down: a cool scene brings the low range back.
    read();
    read();
    read();
    EXPECT_EQ(switches(ITA_INDUSTRY_LOW), 1);
}

TEST_F(AutoRange, FiftyThreeHotCellsAreNotEnough)
{
    commit_matrix(scene(53, 120.0f));  // neither hot enough nor cold enough
    for (int i = 0; i < 10; ++i)
        read();
    EXPECT_EQ(ita_script.count("ITA_SetMeasureRange"), 0);
}

TEST_F(AutoRange, AlreadyHighDoesNotSwitchAgain)
{
    // With the choice already high, the five hot reads below would otherwise reach the three that
    // trigger a switch.
    auto_temp_range = ITA_INDUSTRY_HIGH;
    commit_matrix(scene(60, 25.0f));
    for (int i = 0; i < 5; ++i)
        read();
    EXPECT_EQ(ita_script.count("ITA_SetMeasureRange"), 0);
}

TEST_F(AutoRange, JustChosenAutomaticSetsLowAgainInACoolScene)
{
    // No automatic choice is set in this test, and the low range is still requested explicitly
    // after three cool reads.
    commit_matrix(uniform(25.0f));
    read();
    read();
    EXPECT_EQ(switches(ITA_INDUSTRY_LOW), 0);
    read();
    EXPECT_EQ(switches(ITA_INDUSTRY_LOW), 1);
    EXPECT_EQ(auto_temp_range, ITA_INDUSTRY_LOW);
}

TEST_F(AutoRange, FixedRangeInBetweenRestartsTheCount)
{
    commit_matrix(scene(60, 25.0f));
    read();
    read();
    // One read under a fixed range clears the two hot reads before it. If they were kept, the
    // first read after going back to automatic would be the third and would switch.
    config_get()->temperature.temp_range = TEMP_RANGE_NEG20_150;
    read();
    config_get()->temperature.temp_range = TEMP_RANGE_ATUO;
    read();
    read();
    EXPECT_EQ(ita_script.count("ITA_SetMeasureRange"), 0);
    read();
    EXPECT_EQ(switches(ITA_INDUSTRY_HIGH), 1);
}

// `result` is the library's answer to the switch request, `line` the log text expected for it.
// ITA_INACTIVE_CALL is logged like a completed switch.
struct RefusedSwitchCase {
    const char *name;
    ITA_RESULT result;
    const char *line;
};

class RefusedSwitch : public AutoRange, public ::testing::WithParamInterface<RefusedSwitchCase> {};

TEST_P(RefusedSwitch, StillCoolsDown)
{
    // Answers the calls that have no result of their own in the script, ITA_SetMeasureRange among
    // them.
    ita_script.otherResult = GetParam().result;
    commit_matrix(scene(60, 25.0f));
    testing::internal::CaptureStdout();
    // Three reads bring the request, thirty more pass through the cool-down. The scene stays hot,
    // and still the request is sent only once.
    for (int i = 0; i < 3 + 30; ++i)
        read();
    EXPECT_NE(testing::internal::GetCapturedStdout().find(GetParam().line), std::string::npos);
    EXPECT_EQ(switches(ITA_INDUSTRY_HIGH), 1);
    // The choice becomes high even when the library refuses, so the refused request is not
    // repeated in these reads.
    EXPECT_EQ(auto_temp_range, ITA_INDUSTRY_HIGH);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RefusedSwitch,
    ::testing::Values(RefusedSwitchCase{"already_high", ITA_INACTIVE_CALL, "auto range: switched to the high range"},
                      RefusedSwitchCase{"no_package", ITA_NO_PACKAGE,
                                        "auto range: the high range is not available (-2001)"}),
    CaseName());

}  // namespace
