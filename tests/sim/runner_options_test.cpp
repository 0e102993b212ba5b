// The simulator's command line and its report line.
#include "SimRunOptions.h"
#include "SimRunReport.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One row of the table below. The arguments leave out the program name, which the test puts in
// front, and error_part is looked at just for rows with ok false.
struct OptionCase {
    const char *name;
    std::vector<const char *> args;
    bool ok;
    const char *error_part;  // when refused
};

class RunOptions : public ::testing::TestWithParam<OptionCase> {};

// Each row parses into a fresh record, so no row depends on another. A refusal has to name the
// trouble on one line: the expected wording is searched for as a substring, and a line break in
// the message fails the row.
TEST_P(RunOptions, TakesWhatItKnowsAndRefusesTheRest)
{
    std::vector<const char *> argv = {"run-sim"};
    argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
    SimRunOptions o;
    std::string error;
    EXPECT_EQ(sim_run_parse(static_cast<int>(argv.size()), argv.data(), &o, &error), GetParam().ok);
    if (!GetParam().ok) {
        EXPECT_NE(error.find(GetParam().error_part), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// Several rows cover rules between options: --screenshot-every and --out each need the other,
// while --seconds with --frames, --window with --headless and --sdcard with --no-sdcard are
// refused. The same flag given twice is no conflict. Zoom 0 and 9 lie just outside the range 1 to
// 8. Values are tried both as a separate argument and after an equals sign.
INSTANTIATE_TEST_SUITE_P(
    Table, RunOptions,
    ::testing::Values(
        OptionCase{"none", {}, true, ""},
        OptionCase{"all", {"--scene", "s.json", "--seconds", "2.5", "--screenshot-every", "3", "--out", "d",
                           "--unthrottled", "--window", "--zoom", "3", "--keys", "k.txt", "--screenshot", "a.png",
                           "--sdcard", "card", "--language", "zh"}, true, ""},
        OptionCase{"equals_form", {"--frames=20", "--screenshot-every=1", "--out=x", "--zoom=1"}, true, ""},
        OptionCase{"help", {"--help"}, true, ""},
        OptionCase{"headless_twice", {"--headless", "--headless", "--no-sdcard"}, true, ""},
        OptionCase{"unknown", {"--fast"}, false, "unknown option \"--fast\""},
        OptionCase{"old_png_option", {"--png-every", "2"}, false, "unknown option \"--png-every\""},
        OptionCase{"missing_value", {"--seconds"}, false, "--seconds needs"},
        OptionCase{"empty_file", {"--keys="}, false, "--keys needs a file"},
        OptionCase{"zero_seconds", {"--seconds", "0"}, false, "positive number"},
        OptionCase{"text_seconds", {"--seconds", "ten"}, false, "\"ten\""},
        OptionCase{"fraction_frames", {"--frames", "2.5"}, false, "whole number"},
        OptionCase{"negative_every", {"--screenshot-every", "-1", "--out", "d"}, false, "whole number"},
        OptionCase{"every_without_out", {"--screenshot-every", "2"}, false, "needs --out"},
        OptionCase{"out_without_every", {"--out", "d"}, false, "needs --screenshot-every"},
        OptionCase{"both_limits", {"--seconds", "3", "--frames", "9"}, false, "exclude"},
        OptionCase{"both_modes", {"--window", "--headless"}, false, "--window and --headless exclude"},
        OptionCase{"card_and_none", {"--sdcard", "d", "--no-sdcard"}, false, "exclude each other"},
        OptionCase{"language", {"--language", "fr"}, false, "--language takes en or zh, not \"fr\""},
        OptionCase{"zoom_zero", {"--zoom", "0"}, false, "whole number from 1"},
        OptionCase{"zoom_huge", {"--zoom", "9"}, false, "1 to 8"},
        OptionCase{"flag_with_value", {"--unthrottled=1"}, false, "takes no value"},
        OptionCase{"window_with_value", {"--window=yes"}, false, "takes no value"}),
    CaseName());

TEST(RunOptionsValues, ParsedIntoTheRecord)
{
    const char *argv[] = {"run-sim", "--frames", "40", "--unthrottled", "--scene", "a b.json", "--headless",
                          "--zoom", "4", "--no-sdcard", "--language=en"};
    SimRunOptions o;
    std::string error;
    // The 11 is the number of entries in argv counted by hand, program name included; an option
    // added above needs it raised, or the parser is not told of the last ones.
    ASSERT_TRUE(sim_run_parse(11, argv, &o, &error)) << error;
    EXPECT_EQ(o.frames, 40);
    EXPECT_TRUE(o.unthrottled);
    EXPECT_EQ(o.sceneFile, "a b.json");
    // The run is limited by --frames here, yet seconds keeps its default of 10; secondsGiven is
    // what tells that default from a value on the command line.
    EXPECT_DOUBLE_EQ(o.seconds, 10.0);
    EXPECT_FALSE(o.secondsGiven);
    EXPECT_EQ(o.mode, SimDisplayMode::Headless);
    EXPECT_EQ(o.zoom, 4);
    EXPECT_TRUE(o.noSdcard);
    EXPECT_EQ(o.language, "en");
}

TEST(RunOptionsValues, HelpNamesEveryOptionAndTheWindowKeys)
{
    const std::string help = sim_run_usage("  KEYS-OF-THE-WINDOW\n");
    // The space after --screenshot matters: without it the longer --screenshot-every would satisfy
    // the search even if --screenshot were gone from the help.
    for (const char *option : {"--window", "--headless", "--zoom", "--scene", "--seconds", "--frames", "--keys",
                               "--screenshot ", "--screenshot-every", "--out", "--sdcard", "--no-sdcard",
                               "--unthrottled", "--language", "--help"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    EXPECT_NE(help.find("KEYS-OF-THE-WINDOW"), std::string::npos);
    EXPECT_EQ(sim_run_usage("").find("In the window"), std::string::npos);
}

TEST(RunReport, OneJsonObjectWithTheSplit)
{
    // The values show the rounding to one decimal: 24.96 becomes 25.0 and 21.96 becomes 22.0.
    // 91.25 and 150.25 are exact ties in binary and go to the even digit, 91.2 and 150.2.
    SimRunSample s{3.0, 24.96, true, 36.54f, 80.04f, 21.96f, "low", 29.97, 91.25, 812.34, 3.0, 150.25, 90.0};
    EXPECT_EQ(sim_run_json(s), "{\"t_s\":3.0,\"fps\":25.0,\"centre_c\":36.5,\"max_c\":80.0,\"min_c\":22.0,"
                               "\"range\":\"low\",\"shown_fps\":30.0,\"loop_idle_pct\":91.2,\"frame_us\":{"
                               "\"isp\":812.3,\"point\":3.0,\"matrix\":150.2,\"handover\":90.0}}");
    // The sample still holds its three temperatures; clearing measured alone must turn them into
    // null, so that old numbers cannot pass for a measurement.
    s.measured = false;
    EXPECT_NE(sim_run_json(s).find("\"centre_c\":null,\"max_c\":null,\"min_c\":null"), std::string::npos);
}

}  // namespace
