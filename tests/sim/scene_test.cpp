// Scenes of the simulated detector from JSON.
#include "SimScene.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(Scene, DefaultRoomHasTheFaceOverTheCentreAndTheCup)
{
    const SimScene s = SimScene::room();
    EXPECT_FLOAT_EQ(s.at(60, 45), 36.5f);
    EXPECT_FLOAT_EQ(s.at(0, 0), 22.0f);
    EXPECT_FLOAT_EQ(s.at(95, 50), 80.0f);
    // The cup has to show whole, 18 * 30 = 540 pixels; a pixel covered by the face or cut off at
    // the picture's edge would lower the count.
    int cup = 0;
    for (float t : s.render())
        cup += t == 80.0f;
    EXPECT_EQ(cup, 18 * 30);
}

TEST(Scene, LaterObjectsCoverEarlierOnes)
{
    SimScene s;
    std::string error;
    ASSERT_TRUE(s.parse(R"({"background_c": 30,
        "objects": [{"shape": "rect", "x": 10, "y": 10, "width": 20, "height": 10, "temp_c": 50},
                    {"shape": "disc", "x": 20, "y": 15, "radius": 2, "temp_c": -10}]})",
                        &error))
        << error;
    // The point (60, 45) lies outside both shapes and keeps the background. The rectangle starts
    // at (10, 10) and is 20 by 10, so it fills columns 10 to 29 and rows 10 to 19, with (29, 19)
    // as its last pixel.
    EXPECT_FLOAT_EQ(s.at(60, 45), 30.0f);
    EXPECT_FLOAT_EQ(s.at(10, 10), 50.0f);
    EXPECT_FLOAT_EQ(s.at(29, 19), 50.0f);
    EXPECT_FLOAT_EQ(s.at(30, 19), 30.0f);  // the right edge is outside
    // The disc has radius 2 about (20, 15): (19, 14) is some 1.4 away and takes the disc's
    // temperature, while (17, 14) is some 3.2 away and keeps the rectangle's.
    EXPECT_FLOAT_EQ(s.at(19, 14), -10.0f);
    EXPECT_FLOAT_EQ(s.at(17, 14), 50.0f);
}

TEST(Scene, OnlyABackgroundIsAUniformScene)
{
    SimScene s;
    std::string error;
    ASSERT_TRUE(s.parse(R"({"background_c": 30})", &error));
    // The assertion ends the test at the first wrong pixel, where an expectation would report
    // every one of a wrong picture.
    for (float t : s.render())
        ASSERT_FLOAT_EQ(t, 30.0f);
}

struct BadScene {
    const char *name;
    // A std::string and not a C string, because some rows carry a NUL byte that has to reach the
    // parser along with what follows it.
    std::string text;
    const char *error_part;
};
// GoogleTest finds this by the argument's namespace and prints a failing row by its name, which
// keeps the raw control bytes of some texts out of the log.
void PrintTo(const BadScene &c, std::ostream *os) { *os << c.name; }


class SceneErrors : public ::testing::TestWithParam<BadScene> {};

TEST_P(SceneErrors, RefusedWithAReasonAndTheSceneKept)
{
    // Starting from the room with its two objects makes a half-applied refusal visible: a parse
    // that cleared the list or appended to it before failing would change the count checked at the
    // end.
    SimScene s = SimScene::room();
    std::string error;
    EXPECT_FALSE(s.parse(GetParam().text, &error));
    EXPECT_NE(error.find(GetParam().error_part), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(s.objects.size(), 2u);
}

// How a literal is written decides what the parser gets. In a raw string \n stays a JSON escape of
// two characters, while in an ordinary one it is the line break itself; both must give the same
// message. The rows with a NUL byte need the s suffix, since a plain literal would be converted
// only up to the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneErrors,
    ::testing::Values(
        BadScene{"not_json", "{background", "not a JSON object"},
        BadScene{"list", "[1]", "not a JSON object"},
        BadScene{"no_background", "{\"objects\": []}", "\"background_c\" is missing"},
        BadScene{"text_background", "{\"background_c\": \"22\"}", "must be a number"},
        BadScene{"too_hot", "{\"background_c\": 900}", "-30..500"},
        BadScene{"typo_key", "{\"background_c\": 20, \"object\": []}", "unknown key \"object\""},
        BadScene{"objects_not_list", "{\"background_c\": 20, \"objects\": {}}", "must be a list"},
        BadScene{"bad_shape", R"({"background_c": 20, "objects": [{"shape": "square"}]})", "objects[0]"},
        BadScene{"missing_radius", R"({"background_c": 20, "objects": [{"shape": "disc", "x": 1, "y": 1, "temp_c": 5}]})",
                 "\"radius\" is missing"},
        BadScene{"rect_with_radius",
                 R"({"background_c": 20, "objects": [{"shape": "rect", "x": 1, "y": 1, "width": 2, "height": 2, "temp_c": 5, "radius": 1}]})",
                 "unknown key \"radius\""},
        BadScene{"negative_size",
                 R"({"background_c": 20, "objects": [{"shape": "rect", "x": 1, "y": 1, "width": -2, "height": 2, "temp_c": 5}]})",
                 "\"width\" must lie in"},
        // A key shows whole and on one line, however it is written.
        BadScene{"key_with_escaped_break", R"({"background_c": 20, "a\nb": 1})", "unknown key \"a\\nb\""},
        BadScene{"key_with_raw_break", "{\"background_c\": 20, \"a\nb\": 1}", "unknown key \"a\\nb\""},
        BadScene{"key_with_control_byte", "{\"background_c\": 20, \"a\x01\": 1}", "unknown key \"a\\x01\""},
        BadScene{"key_with_quote", R"({"background_c": 20, "a\"b": 1})", "unknown key \"a\\\"b\""},
        // Only one of two equal keys would count.
        BadScene{"repeated_key", R"({"background_c": 20, "background_c": 400})",
                 "scene: key \"background_c\" given twice"},
        BadScene{"repeated_key_in_object",
                 R"({"background_c": 20, "objects": [{"shape": "disc", "x": 1, "y": 1, "x": 50, "radius": 2, "temp_c": 5}]})",
                 "objects[0]: key \"x\" given twice"},
        // A NUL would end a key early: "objects" and anything after it.
        BadScene{"escaped_nul_in_key", R"({"background_c": 20, "objects\u0000x": {}})", "NUL"},
        BadScene{"raw_nul", "{\"background_c\": 20, \"ob\0\": 1}"s, "NUL"},
        BadScene{"text_after_the_object", R"({"background_c": 20} {"background_c": 30})", "text after the JSON object"},
        BadScene{"nul_after_the_object", "{\"background_c\": 20}\0"s, "NUL"}),
    CaseName());

TEST(Scene, EscapedBackslashBeforeZerosIsNoNul)
{
    // "\\u0000" is a backslash and the text u0000, refused as an unknown key
    // and not as a NUL.
    SimScene s;
    std::string error;
    EXPECT_FALSE(s.parse(R"({"background_c": 20, "a\\u0000": 1})", &error));
    // Compared whole, unlike the table's rows. The decoded key holds one backslash, and the
    // message shows it doubled, as it escapes other special characters of a key.
    EXPECT_EQ(error, "scene: unknown key \"a\\\\u0000\"");
    // White space after the object is accepted, where the table's rows refuse further text or a
    // NUL there.
    EXPECT_TRUE(s.parse("{\"background_c\": 20}\n\t ", &error)) << error;
}

}  // namespace
