// The simulator's key script: each kind of line becomes its timed steps, the
// steps of all lines come out in time order, and a line it does not take is
// refused with its number and the reason.
#include "SimKeyScript.h"
#include "input.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace std::string_literals;

// One step as a short text: "2.50 key 193 down", "3.00 touch 160,120 down",
// "4.00 battery 3", "4.50 charger Charging", "5.00 meter", "6.00 shot a.png".
std::string show(const SimAction &a)
{
    // Two decimals hide the rounding noise of summed times, so the tables below can spell each
    // time as plain text. A time too long for the buffer is cut short by snprintf, not written
    // past its end.
    char t[16];
    std::snprintf(t, sizeof t, "%.2f ", a.t);
    std::ostringstream s;
    s << t;
    // There is no default case, so a kind without a case here shows as its time alone.
    switch (a.kind) {
    case SimActionKind::Button:
        // The button is reached through a pointer, so a key step must carry one. The tables
        // compare its code, not its name: "power" shows as 193.
        s << "key " << a.button->code << (a.down ? " down" : " up");
        break;
    case SimActionKind::Touch:
        s << "touch " << a.x << "," << a.y << (a.down ? " down" : " up");
        break;
    case SimActionKind::Battery:
        s << "battery " << a.percent;
        break;
    case SimActionKind::Charger:
        s << "charger " << a.text;
        break;
    case SimActionKind::MeterNext:
        s << "meter";
        break;
    case SimActionKind::Screenshot:
        s << "shot " << a.text;
        break;
    }
    return s.str();
}

// The script may hold several lines. The steps are what show() prints for them, in the order the
// parser must deliver them.
struct GoodCase {
    const char *name;
    const char *script;
    std::vector<std::string> steps;
};

class KeyScriptGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(KeyScriptGood, BecomesTimedSteps)
{
    std::vector<SimAction> steps;
    std::string error;
    // The script's text is passed in directly, and "keys.txt" is the name that messages begin
    // with. ASSERT stops here on a refusal, so the parser's message is shown instead of a useless
    // difference of steps.
    ASSERT_TRUE(sim_key_script_parse(GetParam().script, "keys.txt", &steps, &error)) << error;
    // Comparing texts instead of SimAction values makes a mismatch readable, and one comparison
    // covers number, order and content of the steps.
    std::vector<std::string> shown;
    for (const SimAction &a : steps)
        shown.push_back(show(a));
    EXPECT_EQ(shown, GetParam().steps);
}

// A press without "hold" is released 0.1 s later, as in "1 key 4", which goes down at 1.00 and up
// at 1.10. A swipe moves every 0.02 s, so 0.06 s gives three moves after the first touch. Going
// from x 300 to 40 is -260, about -86.67 a move, which rounds to 300, 213, 127 and 40. The release
// shares the time of the last move and must come after it.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyScriptGood,
    ::testing::Values(
        GoodCase{"hold", "2.5 key power hold 2.0", {"2.50 key 193 down", "4.50 key 193 up"}},
        GoodCase{"press_by_digit", "1 key 4", {"1.00 key 220 down", "1.10 key 220 up"}},
        GoodCase{"meter_short_name", "0 key meter", {"0.00 key 139 down", "0.10 key 139 up"}},
        GoodCase{"tap", "3.0 tap 160 120", {"3.00 touch 160,120 down", "3.10 touch 160,120 up"}},
        GoodCase{"long_tap_corner", "3 tap 319 239 hold 1.5", {"3.00 touch 319,239 down", "4.50 touch 319,239 up"}},
        GoodCase{"swipe_in_steps",
                 "3.2 swipe 300 120 40 120 over 0.06",
                 {"3.20 touch 300,120 down", "3.22 touch 213,120 down", "3.24 touch 127,120 down",
                  "3.26 touch 40,120 down", "3.26 touch 40,120 up"}},
        GoodCase{"controls",
                 "4 battery 3\n4.5 charger on\n4.6 charger full\n4.7 charger off\n5 meter next\n6 screenshot a.png",
                 {"4.00 battery 3", "4.50 charger Charging", "4.60 charger Full", "4.70 charger Discharging",
                  "5.00 meter", "6.00 shot a.png"}},
        // Out of order, with comments and blank lines; a release lands between
        // later lines, and equal times keep the order of their lines.
        GoodCase{"ordered_by_time",
                 "# demo\n\n5 key settings   # opens the settings\n1 key power hold 5\n  6 tap 10 20\n6 key 3\n",
                 {"1.00 key 193 down", "5.00 key 141 down", "5.10 key 141 up", "6.00 key 193 up",
                  "6.00 touch 10,20 down", "6.00 key 212 down", "6.10 touch 10,20 up", "6.10 key 212 up"}},
        GoodCase{"empty", "\n# nothing\n", {}}),
    CaseName());

struct BadCase {
    const char *name;
    // A std::string and not a char pointer, because some scripts contain a NUL. Those rows use the
    // s suffix, which keeps the bytes after it; a plain literal would end at the NUL.
    std::string script;
    const char *error;  // the whole message
};
// gtest finds this function by its name and argument type and prints only the row's name, which
// keeps the control bytes of some scripts out of the test output.
void PrintTo(const BadCase &c, std::ostream *os) { *os << c.name; }


class KeyScriptBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(KeyScriptBad, IsRefusedWithItsLineAndReason)
{
    // One step is put in beforehand, so that a parser which clears the list or adds to it before
    // failing is noticed by the size check below.
    std::vector<SimAction> steps{SimAction{}};
    std::string error;
    EXPECT_FALSE(sim_key_script_parse(GetParam().script, "keys.txt", &steps, &error));
    // The message is compared in full, including the lists of accepted words, so a new key or
    // action in the parser means changing the rows that quote those lists.
    EXPECT_EQ(error, GetParam().error);
    EXPECT_EQ(steps.size(), 1u) << "steps changed on failure";
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyScriptBad,
    ::testing::Values(
        BadCase{"time", "1 key power\n2.5x key power", "keys.txt:2: \"2.5x\" is not a time in seconds"},
        BadCase{"negative_time", "-1 key power", "keys.txt:1: \"-1\" is not a time in seconds"},
        BadCase{"nan_time", "nan tap 1 1", "keys.txt:1: \"nan\" is not a time in seconds"},
        BadCase{"time_only", "# x\n3.0   # later", "keys.txt:2: missing the action after the time"},
        BadCase{"action", "1 jump", "keys.txt:1: unknown action \"jump\" (key, tap, swipe, battery, charger, meter, "
                                    "screenshot)"},
        BadCase{"key_name", "1 key Power",
                "keys.txt:1: unknown key \"Power\" (multimeter, settings, gallery, capture, power or 1-5)"},
        BadCase{"key_digit", "1 key 6",
                "keys.txt:1: unknown key \"6\" (multimeter, settings, gallery, capture, power or 1-5)"},
        BadCase{"key_missing", "1 key", "keys.txt:1: missing the key's name"},
        BadCase{"hold_zero", "1 key power hold 0",
                "keys.txt:1: \"0\" is not a duration in seconds after \"hold\""},
        BadCase{"hold_missing", "1 key power hold", "keys.txt:1: missing a duration in seconds after \"hold\""},
        BadCase{"hold_word", "1 key power for 2", "keys.txt:1: unexpected \"for\""},
        BadCase{"tap_off_screen", "1 tap 320 10", "keys.txt:1: x 320 is outside 0..319"},
        BadCase{"tap_negative", "1 tap 10 -1", "keys.txt:1: y -1 is outside 0..239"},
        BadCase{"tap_fraction", "1 tap 10.5 1", "keys.txt:1: x \"10.5\" is not a whole number"},
        BadCase{"tap_short", "1 tap 10", "keys.txt:1: missing y"},
        BadCase{"swipe_short", "1 swipe 1 2 3", "keys.txt:1: missing y"},
        BadCase{"swipe_extra", "1 swipe 1 2 3 4 5", "keys.txt:1: unexpected \"5\""},
        BadCase{"battery", "1 battery 101", "keys.txt:1: the battery's percent 101 is outside 0..100"},
        BadCase{"charger", "1 charger maybe", "keys.txt:1: charger \"maybe\" is not on, off or full"},
        BadCase{"meter", "1 meter", "keys.txt:1: \"meter\" takes \"next\""},
        BadCase{"screenshot", "1 screenshot", "keys.txt:1: \"screenshot\" takes one file name (without spaces)"},
        // The refused line shows whole, on one line, whatever bytes it holds; a
        // file name with a NUL would not name the file meant.
        BadCase{"nul_in_a_word", "1 key power\n2 key pow\0er\n"s,
                "keys.txt:2: a control character in \"2 key pow\\x00er\""},
        BadCase{"nul_in_a_file_name", "1 screenshot a\0b.png"s,
                "keys.txt:1: a control character in \"1 screenshot a\\x00b.png\""},
        BadCase{"escape_sequence", "1 key \x1b[2Jpower", "keys.txt:1: a control character in \"1 key \\x1B[2Jpower\""},
        // An hour's swipe is 180,000 steps.
        BadCase{"too_many_steps", "1 swipe 0 0 319 239 over 3600", "keys.txt:1: more than 100000 steps"}),
    CaseName());

TEST(KeyScript, BlanksOfAnyKindSeparateWords)
{
    std::vector<SimAction> steps;
    std::string error;
    // Tab, vertical tab, form feed and carriage return count as blanks, although other control
    // characters get a line refused. The carriage return before the newline lets a script with
    // Windows line ends pass.
    ASSERT_TRUE(sim_key_script_parse("1\tkey\vpower\r\n2 tap 1 2\f\r\n", "keys.txt", &steps, &error)) << error;
    // A press and a release for the key, and the same for the tap.
    EXPECT_EQ(steps.size(), 4u);
}

}  // namespace
