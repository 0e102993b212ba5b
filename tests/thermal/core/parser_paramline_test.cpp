// Parameter lines: every layout mapped field by field from word arrays, and
// the lines that must be refused whole (short, badly framed, unknown).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Parser.h"
#include "paramline_fixture.h"
#include "porting.h"
#include "support/captured_log.h"
#include "support/case_name.h"

namespace {

using paramline::framed;
using paramline::Line;
using paramline::record;

// kW is the parser's frame width and also the length in words of a one-row line. Layouts that read
// further build longer lines, such as 242 or 244 words.
constexpr int kW = 120;
constexpr int kH = 90;

// The base is built before parser and destroyed after it, so the captured log is there for as long
// as the parser can write to it.
struct LineParser : CapturedLog {
    LineParser(ITAMode mode, ITAProductType type) : parser(mode, kW, kH, type) { parser.setLogger(&logger); }
    Parser parser;
};

// ---- Lines of product types 0 and 1 -------------------------------------

struct MtCase {
    // The rows carry functions: line builds a fresh line for each test, and check also gets the
    // parser, because some values, such as the one behind getAvgB(), end up there and not in
    // Mt_Params.
    const char *name;
    ITAProductType product;
    ITAMode mode;
    int range;    // the measurement's range before the line
    Line (*line)();
    void (*check)(const Mt_Params &, const Parser &);
};

Mt_Params startParams(int range)
{
    // Zeroed, so that a field the line must leave alone can be checked against 0.
    Mt_Params p{};
    // Matters for product type 0, where the MCU and fixed Y16 layouts choose their calibration
    // words by the range already in force.
    p.mtType = range;
    // A marker value: it survives only if the reference shutter temperature was not taken from the
    // line.
    p.orinalShutterTemp = 11.0f;
    return p;
}

Line mcu1Range1()
{
    Line l(kW);
    l.set({{8, 0}, {9, 10000}, {10, 0}, {11, 10000}, {12, 1}, {48, 1}, {84, 15}});
    // setByte counts bytes, so this is half of word 50 and does not collide with word 100 below.
    // The 95 becomes an emissivity of 0.95, as the 15 in word 84 becomes a distance of 1.5.
    l.setByte(100, 95);
    // Four pairs with KF first: near auto, far auto, near manual, far manual. So 87 and 88 give
    // nearKFAuto 10100 and nearBAuto 50.
    l.set({{87, 10100}, {88, 50}, {89, 10200}, {90, 60}, {91, 9000}, {92, -20}, {93, 11000}, {94, 30}});
    // Words 97 and 98 are the low range's factors, 99 and 100 the high range's. Both pairs are
    // filled, so that taking the wrong one shows. Words 101 and 102 switch the shutter and lens
    // corrections.
    l.set({{97, 40}, {98, 110}, {99, 77}, {100, 88}, {101, 1}, {102, 0}});
    return l;
}

Line mcu1Range2()
{
    Line l(kW);
    l.set({{48, 2}, {84, 20}});
    // Each pair B first in this range.
    l.set({{89, 70}, {90, 10300}, {91, 80}, {92, 10400}, {93, -5}, {94, 9500}, {95, 15}, {96, 12000}});
    // Range 2 takes its factors from words 99 and 100. The 40 and 110 before them are there to be
    // ignored.
    l.set({{97, 40}, {98, 110}, {99, 33}, {100, 44}, {101, 0}, {102, 1}});
    return l;
}

Line mcu1ManualKfLimits()
{
    // Straddles the lower limit of the manual KF: 5999 is replaced by 10000 and its B of -20 by 0,
    // while 6000 passes together with its B of 30. A pair is kept or dropped as one.
    Line l = mcu1Range1();
    return l.set({{91, 5999}, {92, -20}, {93, 6000}, {94, 30}});
}

Line mcu0Range(int range)
{
    // Range 2 reads up to word 241, so 242 words is the shortest line that serves both ranges.
    Line l(242);
    // This layout is given no range word; the measurement's own range decides which of the word
    // groups below is read.
    l.set({{9, 10000}, {11, 16000}, {12, 1}, {13, 1}});
    if (range == 1)
        l.set({{231, 11}, {232, 10100}, {234, 12}, {235, 10200}});
    else
        l.set({{238, 21}, {239, 10300}, {240, 22}, {241, 10400}});
    return l;
}

Line y16Fixed()
{
    Line l(244);
    // Temperatures are in hundredths of a degree, so 2812 reads as 28.12. Word 13 has a bit in its
    // high byte too, which must not reach isShutterBusy.
    l.set({{0, 0xAA55}, {2, 0x0100}, {3, 0x00C0}, {8, 2812}, {9, 3050}, {10, 2975}, {11, 3510}, {12, 1},
           {13, 0x0101}, {38, 1234}});
    // The calibration words are numbered 1 to 10, so each expected value names its source: a field
    // that reads 7 came from word 240.
    l.set({{230, 1}, {231, 2}, {234, 3}, {235, 4}, {238, 5}, {239, 6}, {240, 7}, {241, 8}, {242, 9}, {243, 10}});
    return l;
}

Line y16Framed()
{
    // Records are taken in order, and the order matters: the status record sets range 2, and only
    // then do the 120 and 130 of the calibration record count as the high factors. Word numbers
    // are relative to the record. The first record starts at word 15 of the line, so its word 1 is
    // line word 16.
    return framed({
        record(2, 17, {{1, 0x8000 | (3 << 8) | 2}, {2, 4321}, {3, 77}, {9, 2600}, {11, 2710}, {12, 2620},
                       {13, 3333}, {15, 2705}, {17, 2615}}),
        // A record of an unknown type is stepped over by its length.
        record(7, 3, {{1, 0x7777}, {2, 0x7777}, {3, 0x7777}}),
        record(3, 20, {{2, 120}, {4, 130}, {5, 0xFF}, {6, (96 << 8) | 45}, {7, (-5 << 8) | 25}, {8, 90},
                       {9, 10100}, {10, 150}, {11, 10200}, {12, 160}, {13, 9900}, {14, -170}, {15, 9800},
                       {16, 180}, {17, 2450}, {18, 2550}, {19, 85}, {20, 2650}}),
        record(4, 13, {{1, 0x9}, {13, 5 << 8}}),
        // Past the state record nothing is read.
        record(2, 17, {{1, 0x0F0F}, {11, 9999}}),
    });
}

void checkMcu1Range1(const Mt_Params &p, const Parser &)
{
    EXPECT_NEAR(p.orinalShutterTemp, 127.3613f, 1e-3);   // cold start: taken
    // Continues from the reference value above: 127.3613 - 182.18076 + 121.8402729 - 40.235 is
    // about 26.79. The tolerance is wider because float errors add up over the steps.
    EXPECT_NEAR(p.realTimeShutterTemp, 127.3613f - 182.18076f + 121.8402729f - 40.235f, 1e-2);
    EXPECT_NEAR(p.realTimeFpaTemp, 371.29f - 201.0f, 1e-3);
    EXPECT_FLOAT_EQ(p.emiss, 0.95f);
    EXPECT_FLOAT_EQ(p.distance, 1.5f);
    EXPECT_EQ(p.mtType, 1);
    EXPECT_EQ(p.isShutterBusy, 1);
    EXPECT_FLOAT_EQ(p.nearKFAuto, 10100);
    EXPECT_FLOAT_EQ(p.nearBAuto, 50);
    EXPECT_FLOAT_EQ(p.farKFAuto, 10200);
    EXPECT_FLOAT_EQ(p.farBAuto, 60);
    EXPECT_FLOAT_EQ(p.nearKFManual, 9000);
    EXPECT_FLOAT_EQ(p.nearBManual, -20);
    EXPECT_FLOAT_EQ(p.farKFManual, 11000);
    EXPECT_FLOAT_EQ(p.farBManual, 30);
    EXPECT_FLOAT_EQ(p.lowShutterCorrK, 40);
    EXPECT_FLOAT_EQ(p.lowLensCorrK, 110);
    EXPECT_FLOAT_EQ(p.highShutterCorrK, 0);   // the other range's words are not read
    EXPECT_EQ(p.shutterCorr, 1);
    EXPECT_EQ(p.lensCorr, 0);
}

// The range column is only a start value where the line carries its own range, as in the product 1
// MCU and framed lines. In the other layouts it selects the words to read.
const MtCase kMtCases[] = {
    {"product1 MCU range 1", 1, ITA_MCU_X16, 0, mcu1Range1, checkMcu1Range1},
    {"product1 MCU range 2 pairs swapped", 1, ITA_MCU_X16, 0, mcu1Range2,
     [](const Mt_Params &p, const Parser &) {
         // Word 48 of the line replaces the start range 0, and the new range already governs how
         // the rest of the same line is read.
         EXPECT_EQ(p.mtType, 2);
         EXPECT_FLOAT_EQ(p.distance, 2.0f);
         EXPECT_FLOAT_EQ(p.nearKFAuto, 10300);
         EXPECT_FLOAT_EQ(p.nearBAuto, 70);
         EXPECT_FLOAT_EQ(p.farKFAuto, 10400);
         EXPECT_FLOAT_EQ(p.farBAuto, 80);
         EXPECT_FLOAT_EQ(p.nearKFManual, 9500);
         EXPECT_FLOAT_EQ(p.nearBManual, -5);
         EXPECT_FLOAT_EQ(p.farKFManual, 12000);
         EXPECT_FLOAT_EQ(p.farBManual, 15);
         // From words 99 and 100. The low factor checked below stays 0 although word 97 holds 40.
         EXPECT_FLOAT_EQ(p.highShutterCorrK, 33);
         EXPECT_FLOAT_EQ(p.highLensCorrK, 44);
         EXPECT_FLOAT_EQ(p.lowShutterCorrK, 0);
         EXPECT_EQ(p.lensCorr, 1);
     }},
    {"product1 MCU manual KF outside 6000..14000", 1, ITA_MCU_X16, 0, mcu1ManualKfLimits,
     [](const Mt_Params &p, const Parser &) {
         EXPECT_FLOAT_EQ(p.nearKFManual, 10000);   // 5999: no calibration
         EXPECT_FLOAT_EQ(p.nearBManual, 0);
         EXPECT_FLOAT_EQ(p.farKFManual, 6000);     // kept
         EXPECT_FLOAT_EQ(p.farBManual, 30);
     }},
    {"product1 X16 reads nothing", 1, ITA_X16, 0, mcu1Range1,
     [](const Mt_Params &p, const Parser &) {
         // The call still succeeds, but in this mode the line's range 1 and emissivity 95 are left
         // unread.
         EXPECT_EQ(p.mtType, 0);
         EXPECT_FLOAT_EQ(p.emiss, 0.0f);
     }},
    {"product0 MCU range 1", 0, ITA_MCU_X16, 1, [] { return mcu0Range(1); },
     [](const Mt_Params &p, const Parser &) {
         EXPECT_NEAR(p.realTimeFpaTemp, 42.0f, 1e-4);
         EXPECT_EQ(p.isCollectingB, 1);
         EXPECT_EQ(p.isShutterBusy, 1);
         EXPECT_FLOAT_EQ(p.nearBAuto, 11);
         EXPECT_FLOAT_EQ(p.nearKFAuto, 10100);
         EXPECT_FLOAT_EQ(p.farBAuto, 12);
         EXPECT_FLOAT_EQ(p.farKFAuto, 10200);
     }},
    {"product0 MCU range 2", 0, ITA_MCU_X16, 2, [] { return mcu0Range(2); },
     [](const Mt_Params &p, const Parser &) {
         EXPECT_FLOAT_EQ(p.nearBAuto, 21);
         EXPECT_FLOAT_EQ(p.nearKFAuto, 10300);
         EXPECT_FLOAT_EQ(p.farBAuto, 22);
         EXPECT_FLOAT_EQ(p.farKFAuto, 10400);
     }},
    {"product0 MCU other range clears auto values", 0, ITA_MCU_X16, 5, [] { return mcu0Range(2); },
     [](const Mt_Params &p, const Parser &) {
         // The line carries 10300 and 10400 for range 2. Range 5 has no words in this layout, so
         // neither may leak in.
         EXPECT_FLOAT_EQ(p.nearKFAuto, 0);
         EXPECT_FLOAT_EQ(p.farKFAuto, 0);
     }},
    {"product0 Y16 fixed range 2", 0, ITA_Y16, 2, y16Fixed,
     [](const Mt_Params &p, const Parser &parser) {
         EXPECT_FLOAT_EQ(p.orinalShutterTemp, 28.12f);
         EXPECT_FLOAT_EQ(p.realTimeShutterTemp, 30.5f);
         EXPECT_FLOAT_EQ(p.realTimeLensTemp, 29.75f);
         EXPECT_FLOAT_EQ(p.realTimeFpaTemp, 35.1f);
         EXPECT_EQ(p.isCollectingB, 1);
         EXPECT_EQ(p.isShutterBusy, 1);   // the low byte only
         EXPECT_EQ(parser.getAvgB(), 1234);
         // Range 2 has the near pair first, in words 238 to 241, each with B before KF.
         EXPECT_FLOAT_EQ(p.nearBAuto, 5);
         EXPECT_FLOAT_EQ(p.nearKFAuto, 6);
         EXPECT_FLOAT_EQ(p.farBAuto, 7);
         EXPECT_FLOAT_EQ(p.farKFAuto, 8);
         EXPECT_FLOAT_EQ(p.farBManual, 9);
         EXPECT_FLOAT_EQ(p.farKFManual, 10);
     }},
    {"product0 Y16 fixed range 0", 0, ITA_Y16, 0, y16Fixed,
     [](const Mt_Params &p, const Parser &) {
         // Range 0 has the far pair first, in words 230 and 231, and the near pair in 234 and 235.
         // The order is the reverse of range 2.
         EXPECT_FLOAT_EQ(p.farBAuto, 1);
         EXPECT_FLOAT_EQ(p.farKFAuto, 2);
         EXPECT_FLOAT_EQ(p.nearBAuto, 3);
         EXPECT_FLOAT_EQ(p.nearKFAuto, 4);
         // Words 242 and 243 hold 9 and 10 but belong to range 2 only.
         EXPECT_FLOAT_EQ(p.farBManual, 0);
     }},
    {"product0 Y16 framed", 0, ITA_Y16, 1, y16Framed,
     [](const Mt_Params &p, const Parser &parser) {
         // Status record.
         EXPECT_EQ(p.mtType, 2);
         EXPECT_EQ(parser.getlltt(), 1);
         EXPECT_EQ(p.centerX16, 4321);
         EXPECT_EQ(parser.getAvgB(), 77);
         EXPECT_FLOAT_EQ(p.orinalShutterTemp, 26.0f);
         EXPECT_FLOAT_EQ(p.realTimeShutterTemp, 27.1f);
         EXPECT_FLOAT_EQ(p.realTimeLensTemp, 26.2f);
         EXPECT_FLOAT_EQ(p.realTimeFpaTemp, 33.33f);
         EXPECT_FLOAT_EQ(p.currentShutterTemp, 27.05f);
         EXPECT_FLOAT_EQ(p.currentLensTemp, 26.15f);
         // Calibration record, in range 2 (set by the status record): the high factors.
         EXPECT_FLOAT_EQ(p.highShutterCorrK, 120);
         EXPECT_FLOAT_EQ(p.highLensCorrK, 130);
         EXPECT_FLOAT_EQ(p.lowShutterCorrK, 0);
         // Each switch is 0 or 1, so a sum of 7 means that all seven are on. Word 5 of the record
         // is 0xFF, with every bit of its low byte set.
         EXPECT_EQ(p.environCorr + p.lensCorr + p.shutterCorr + p.distanceCompen + p.emissCorr + p.transCorr +
                       p.extraTransCorr,
                   7);
         EXPECT_EQ(p.humiCorr, 0);   // bit 3 switches nothing
         // Word 7 packs two values: the low byte 25 is the distance in tenths, and the high byte
         // is a signed ambient temperature, here -5.
         EXPECT_FLOAT_EQ(p.distance, 2.5f);
         EXPECT_FLOAT_EQ(p.environTemp, -5.0f);
         // Word 6 is packed the same way: 96 in the high byte is the emissivity and 45 in the low
         // byte the humidity, both in percent.
         EXPECT_FLOAT_EQ(p.emiss, 0.96f);
         EXPECT_FLOAT_EQ(p.humidity, 0.45f);
         EXPECT_FLOAT_EQ(p.transmit, 0.9f);
         EXPECT_FLOAT_EQ(p.nearKFAuto, 10100);
         EXPECT_FLOAT_EQ(p.nearBAuto, 150);
         EXPECT_FLOAT_EQ(p.farKFAuto, 10200);
         EXPECT_FLOAT_EQ(p.farBAuto, 160);
         EXPECT_FLOAT_EQ(p.nearKFManual, 9900);
         EXPECT_FLOAT_EQ(p.nearBManual, -170);
         EXPECT_FLOAT_EQ(p.farKFManual, 9800);
         EXPECT_FLOAT_EQ(p.farBManual, 180);
         EXPECT_FLOAT_EQ(p.transTemp, 24.5f);
         EXPECT_FLOAT_EQ(p.extraTransTemp, 25.5f);
         EXPECT_FLOAT_EQ(p.extraTransmit, 0.85f);
         EXPECT_FLOAT_EQ(p.reflectTemp, 26.5f);
         EXPECT_EQ(parser.getCoffStatus(), 1);
         // State record: busy, collecting, and the new lens with the old one kept beside it.
         EXPECT_EQ(p.isShutterBusy, 1);
         EXPECT_EQ(p.isCollectingB, 1);
         EXPECT_EQ(p.fieldType, 5);
         EXPECT_EQ(p.reserved272, 3);
     }},
};

class MtLine : public ::testing::TestWithParam<MtCase> {};

TEST_P(MtLine, MapsEveryField)
{
    const MtCase &c = GetParam();
    LineParser lp(c.mode, c.product);
    Mt_Params p = startParams(c.range);
    Line line = c.line();
    // The last argument asks for the shutter state as well, and a new parser counts as a cold
    // start, so the reference temperature is taken too. ASSERT keeps check from judging a line
    // that was refused.
    ASSERT_EQ(lp.parser.parseParamLine(line.data(), line.bytes(), &p, true), 0);
    c.check(p, lp.parser);
}

INSTANTIATE_TEST_SUITE_P(Layouts, MtLine, ::testing::ValuesIn(kMtCases), CaseName());

TEST(MtLineState, ReferenceShutterOnlyOnColdStartAndStateOnlyWhenAsked)
{
    LineParser lp(ITA_MCU_X16, 1);
    Line line = mcu1Range1();
    Mt_Params p = startParams(1);
    lp.parser.setChStatus(0);   // hot start
    ASSERT_EQ(lp.parser.parseParamLine(line.data(), line.bytes(), &p, false), 0);
    // The marker from startParams is still there. On a cold start the same line gives 127.3613.
    EXPECT_FLOAT_EQ(p.orinalShutterTemp, 11.0f);
    // Word 12 of the line says busy, but the call was made with false, so the state stays as it
    // was.
    EXPECT_EQ(p.isShutterBusy, 0);
}

// The status describes the latest line only: 1 when the factors are first set, 0 when the same
// line comes again, and 1 after the lens factor moves from 110 to 111.
TEST(MtLineState, CorrectionFactorsReportChangeOnlyWhenTheyMove)
{
    LineParser lp(ITA_MCU_X16, 1);
    Line line = mcu1Range1();
    Mt_Params p = startParams(1);
    ASSERT_EQ(lp.parser.parseParamLine(line.data(), line.bytes(), &p, true), 0);
    EXPECT_EQ(lp.parser.getCoffStatus(), 1);
    ASSERT_EQ(lp.parser.parseParamLine(line.data(), line.bytes(), &p, true), 0);
    EXPECT_EQ(lp.parser.getCoffStatus(), 0);
    line.set(98, 111);
    ASSERT_EQ(lp.parser.parseParamLine(line.data(), line.bytes(), &p, true), 0);
    EXPECT_EQ(lp.parser.getCoffStatus(), 1);
}

// ---- Lines refused whole -------------------------------------------------

struct RefusedCase {
    const char *name;
    ITAProductType product;
    ITAMode mode;
    int range;
    Line (*line)();
    int bytes;   // the length handed over (-1: the whole line)
    int expected;
};

Line lineOf(Line l, int words)
{
    // Works on its own copy, so the caller's line keeps its length.
    l.resizeWords(words);
    return l;
}

// The cut lengths lie just below what a layout needs. Product 1 MCU reads word 102, hence 206
// bytes, and gets 205; product 0 MCU in range 2 reads word 241 and gets 482 bytes, which end
// before it. The framed rows break the counts instead: a payload of 60 words in a line of 40, or a
// status record of 16 words where word 17 is read.
const RefusedCase kRefused[] = {
    {"null-free empty length", 1, ITA_MCU_X16, 1, mcu1Range1, 0, ITA_INVALIDE_PARAMLINE},
    {"product1 MCU one word short", 1, ITA_MCU_X16, 1, mcu1Range1, 2 * 102 + 1, ITA_INVALIDE_PARAMLINE},
    {"product0 MCU range 2 short of its calibration", 0, ITA_MCU_X16, 2, [] { return mcu0Range(2); }, 2 * 241,
     ITA_INVALIDE_PARAMLINE},
    {"product0 Y16 fixed short of range 2 words", 0, ITA_Y16, 2, y16Fixed, 2 * 243, ITA_INVALIDE_PARAMLINE},
    {"product0 Y16 wrong mark", 0, ITA_Y16, 1, [] { return Line(kW).set(0, 0x55AA); }, -1,
     ITA_INVALIDE_PARAMLINE},
    {"framed payload past the line", 0, ITA_Y16, 1, [] { return framed({record(2, 17)}, 40).set(1, 60); }, -1,
     ITA_INVALIDE_PARAMLINE},
    {"framed record past the payload", 0, ITA_Y16, 1,
     [] {
         Line l = framed({record(2, 17), record(3, 20)});
         // Announces one payload word less than the two records fill, so the second record sticks
         // out by one word.
         return l.set(1, l.word(1) - 1);
     },
     -1, ITA_INVALIDE_PARAMLINE},
    {"framed status record shorter than read", 0, ITA_Y16, 1, [] { return framed({record(2, 16)}); }, -1,
     ITA_INVALIDE_PARAMLINE},
    {"framed payload ends before the records", 0, ITA_Y16, 1, [] { return Line(kW).set({{0, 0xAA55}, {1, 5}}); },
     -1, ITA_INVALIDE_PARAMLINE},
    {"TEC product", 2, ITA_Y16, 1, mcu1Range1, -1, ITA_UNSUPPORT_OPERATION},
};

class RefusedLine : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedLine, TakesNothing)
{
    const RefusedCase &c = GetParam();
    LineParser lp(c.mode, c.product);
    Mt_Params p = startParams(c.range);
    const Mt_Params before = p;
    // The average lives in the parser and not in the record, so a refused line has to leave it
    // alone separately.
    const short avgB = lp.parser.getAvgB();
    Line line = c.line();
    const int bytes = c.bytes < 0 ? line.bytes() : c.bytes;
    // The length handed over is all there is: the rest of the buffer is gone.
    Line cut = lineOf(line, (bytes + 1) / 2);
    EXPECT_EQ(lp.parser.parseParamLine(cut.data(), bytes, &p, true), c.expected);
    // Compared bytewise, so a value written before the refusal shows up whichever field it went
    // to.
    EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
    EXPECT_EQ(lp.parser.getAvgB(), avgB);
}

INSTANTIATE_TEST_SUITE_P(Lines, RefusedLine, ::testing::ValuesIn(kRefused), CaseName());

TEST(RefusedLineLog, NullLineAndWrongMarkAreReported)
{
    LineParser lp(ITA_Y16, 0);
    Mt_Params p = startParams(1);
    EXPECT_EQ(lp.parser.parseParamLine(nullptr, 240, &p, true), ITA_INVALIDE_PARAMLINE);
    EXPECT_FLOAT_EQ(p.realTimeShutterTemp, 0.0f);   // no made-up reading
    Line l = Line(kW).set({{0, 0x55AA}, {1, 7}, {2, 9}});
    EXPECT_EQ(lp.parser.parseParamLine(l.data(), l.bytes(), &p, true), ITA_INVALIDE_PARAMLINE);
    // The log line names product and mode and then the first three words, the mark in hexadecimal
    // and the others in decimal.
    EXPECT_TRUE(lp.logged("product=0 mode=2 parseParamLine failed! 0x55aa 7 9")) << lp.lines.back();
}

// ---- TEC lines -------------------------------------------------------------

struct TecExpect {
    // Expected results, in the order the table rows list them.
    int y16Offset;
    // One fpa value stands for two fields, shutterRefTemp and environTemp, which must both receive
    // it.
    float shutter, fpa, lensTemp, lensRef;
    int status0, status1, range, gear, lens;
};

struct TecCase {
    const char *name;
    Line (*line)();
    TecExpect expect;
};

Line tecA()
{
    // Layout A is known by its mark 0x55AA together with the count 56; another count is refused.
    // Temperatures are in hundredths: word 24 gives 25.12 for the shutter, word 27 gives 30.05 for
    // the FPA.
    return Line(kW).set({{0, 0x55AA}, {1, 56}, {15, 6}, {17, -35}, {18, 1}, {24, 2512}, {25, 2400}, {27, 3005},
                         {28, 1}, {37, 2650}, {43, 2}});
}

Line tecB()
{
    // Begins with the same mark as a framed line. The 0xBB55 in word 128 is what makes it layout
    // B, so the line must reach beyond that word.
    return Line(130).set({{0, 0xAA55}, {11, 0x0100 | 0x0400}, {21, (3 << 4) | 2}, {26, 5 << 4}, {31, 2950},
                          {32, 2700}, {33, 2810}, {128, 0xBB55}});
}

Line tecC()
{
    // One word more than a row, because the lens byte, number 241, is the last byte of word 120.
    Line l(kW + 1);
    // The range sits in the low three bits of word 26 and counts from zero, so the 1 here is range
    // 2.
    l.set({{0, 0xAA55}, {25, 2 << 1}, {26, (3 << 3) | 1}, {27, 3100}, {28, 2900}, {29, 2800}, {31, 2750},
           {68, 0x4308}, {70, 3 << 1}});
    return l.setByte(241, 1);
}

Line tecFramed()
{
    // Word 1 of the status record packs lens 4, gear 3 and range 1, from the high byte down to the
    // low four bits. The state record needs 16 words, since its words 15 and 16 carry the burn-in
    // data.
    return framed({record(2, 17, {{1, (4 << 8) | (3 << 4) | 1}, {3, 250}, {9, 3000}, {11, 2600}, {12, 2550},
                                  {17, 2500}}),
                   record(4, 16, {{1, 0x9}, {15, 1 | (1 << 1) | (100 << 2)}, {16, 0x1237}})});
}

const TecCase kTecCases[] = {
    {"layout A", tecA, {-35, 25.12f, 30.05f, 26.5f, 24.0f, 1, 0, 1, 2, 2}},
    // The first line sets the lens reference from the lens temperature.
    {"layout B", tecB, {0, 28.1f, 29.5f, 27.0f, 27.0f, 1, 0, 2, 2, 5}},
    {"layout C", tecC, {0, 29.0f, 31.0f, 28.0f, 27.5f, 2, 0, 2, 2, 3}},
    {"framed", tecFramed, {250, 26.0f, 30.0f, 25.5f, 25.0f, 1, 1, 1, 3, 4}},
};

class TecLine : public ::testing::TestWithParam<TecCase> {};

TEST_P(TecLine, MapsEveryField)
{
    const TecCase &c = GetParam();
    LineParser lp(ITA_Y16, 2);
    // Starts from the defaults, not from zero, so that the last two checks can tell that
    // reflectTemp 23.0 and emiss 1.0 were left alone.
    IMAGE_MEASURE_STRUCT t = tec_default_params();
    Line line = c.line();
    ASSERT_EQ(lp.parser.parseTECLine(line.data(), line.bytes(), &t), 0);
    const TecExpect &e = c.expect;
    EXPECT_EQ(t.y16Offset, e.y16Offset);
    EXPECT_FLOAT_EQ(t.shutterTemp, e.shutter);
    EXPECT_FLOAT_EQ(t.shutterRefTemp, e.fpa);
    EXPECT_FLOAT_EQ(t.environTemp, e.fpa);
    EXPECT_FLOAT_EQ(t.lensTemp, e.lensTemp);
    EXPECT_FLOAT_EQ(t.lensRefTemp, e.lensRef);
    EXPECT_EQ(t.status[0], e.status0);
    EXPECT_EQ(t.status[1], e.status1);
    EXPECT_EQ(t.range, e.range);
    EXPECT_EQ(t.gear, e.gear);
    EXPECT_EQ(t.lens, e.lens);
    // The user's settings are not the line's.
    EXPECT_FLOAT_EQ(t.reflectTemp, 23.0f);
    EXPECT_FLOAT_EQ(t.emiss, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TecLine, ::testing::ValuesIn(kTecCases), CaseName());

TEST(TecLineState, FramedLineReportsBackgroundAndBurnIn)
{
    LineParser lp(ITA_Y16, 2);
    IMAGE_MEASURE_STRUCT t = tec_default_params();
    Line line = tecFramed();
    ASSERT_EQ(lp.parser.parseTECLine(line.data(), line.bytes(), &t), 0);
    EXPECT_EQ(lp.parser.getAvgB(), 250);
    // All of word 15 is kept: 1 + 2 + 400 = 403.
    EXPECT_EQ(lp.parser.getBurnInfo()[0], 1 | 2 | (100 << 2));
    // Only the low byte of 0x1237 is taken.
    EXPECT_EQ(lp.parser.getBurnInfo()[1], 0x37);
}

TEST(TecLineState, LayoutBTakesTheLensReferenceWhenTheShutterCloses)
{
    // One parser and one record serve all four lines, because the outcome of a line depends on the
    // shutter status of the line before it.
    LineParser lp(ITA_Y16, 2);
    IMAGE_MEASURE_STRUCT t = tec_default_params();
    Line open = tecB().set(11, 0).set(32, 2700);   // status 0
    ASSERT_EQ(lp.parser.parseTECLine(open.data(), open.bytes(), &t), 0);
    EXPECT_FLOAT_EQ(t.lensRefTemp, 27.0f);          // first reading
    open.set(32, 2800);
    ASSERT_EQ(lp.parser.parseTECLine(open.data(), open.bytes(), &t), 0);
    EXPECT_FLOAT_EQ(t.lensRefTemp, 27.0f);          // shutter open: kept
    // tecB has the status bits set in word 11, so this is the step from 0 to 1 at which the
    // reference moves to 29.0.
    Line closing = tecB().set(32, 2900);            // status 1
    ASSERT_EQ(lp.parser.parseTECLine(closing.data(), closing.bytes(), &t), 0);
    EXPECT_FLOAT_EQ(t.lensRefTemp, 29.0f);
    closing.set(32, 3000);
    ASSERT_EQ(lp.parser.parseTECLine(closing.data(), closing.bytes(), &t), 0);
    EXPECT_FLOAT_EQ(t.lensRefTemp, 29.0f);          // still closed: kept
}

TEST(TecLineState, LayoutCLensBitChangeIsALensChange)
{
    LineParser lp(ITA_Y16, 2);
    IMAGE_MEASURE_STRUCT t = tec_default_params();
    Line line = tecC();
    ASSERT_EQ(lp.parser.parseTECLine(line.data(), line.bytes(), &t), 0);
    // Parsed twice, so that the check compares two equal lens bytes and does not depend on what
    // the first line reports.
    ASSERT_EQ(lp.parser.parseTECLine(line.data(), line.bytes(), &t), 0);
    EXPECT_FALSE(lp.parser.isLensChanged());
    // Only the lens byte differs from the line before, so the reported change can come from
    // nothing else.
    line.setByte(241, 0);
    ASSERT_EQ(lp.parser.parseTECLine(line.data(), line.bytes(), &t), 0);
    EXPECT_TRUE(lp.parser.isLensChanged());
    EXPECT_EQ(lp.parser.getlltt(), 0);
}

struct TecRefusedCase {
    // The fields follow RefusedCase, with -1 again for the whole line; nullRecord passes a null
    // result pointer.
    const char *name;
    ITAProductType product;
    Line (*line)();   // null: no line at all
    int bytes;
    bool nullRecord;
    int expected;
};

// The argument errors have codes of their own: a null pointer gives ITA_NULL_PTR_ERR, a length of
// 0 gives ITA_ARG_OUT_OF_RANGE and a product without TEC gives ITA_UNSUPPORT_OPERATION. Whatever
// fails on the contents gives ITA_INVALIDE_PARAMLINE. Layout A needs word 43, hence 88 bytes, and
// gets 87.
const TecRefusedCase kTecRefused[] = {
    {"null line", 2, nullptr, 240, false, ITA_NULL_PTR_ERR},
    {"null record", 2, tecA, -1, true, ITA_NULL_PTR_ERR},
    {"length 0", 2, tecA, 0, false, ITA_ARG_OUT_OF_RANGE},
    {"product 1", 1, tecA, -1, false, ITA_UNSUPPORT_OPERATION},
    {"one byte", 2, tecA, 1, false, ITA_INVALIDE_PARAMLINE},
    {"layout A short of its gear word", 2, tecA, 2 * 43 + 1, false, ITA_INVALIDE_PARAMLINE},
    {"mark A with another count", 2, [] { return tecA().set(1, 57); }, -1, false, ITA_INVALIDE_PARAMLINE},
    {"unknown mark", 2, [] { return tecA().set(0, 0x1234); }, -1, false, ITA_INVALIDE_PARAMLINE},
    // Cut before its marks, B and C are no layout of their own: as framed lines
    // their payload does not fit.
    {"layout B cut before its mark", 2, [] { return tecB().set(1, 200); }, 2 * 128, false, ITA_INVALIDE_PARAMLINE},
    {"layout C cut before its lens byte", 2, [] { return tecC().set(1, 200); }, 241, false,
     ITA_INVALIDE_PARAMLINE},
    {"framed status record shorter than read", 2, [] { return framed({record(2, 16)}); }, -1, false,
     ITA_INVALIDE_PARAMLINE},
    {"framed state record shorter than read", 2, [] { return framed({record(4, 15)}); }, -1, false,
     ITA_INVALIDE_PARAMLINE},
    {"framed payload past the line", 2, [] { return framed({record(2, 17)}, 34).set(1, 40); }, -1, false,
     ITA_INVALIDE_PARAMLINE},
};

class TecRefused : public ::testing::TestWithParam<TecRefusedCase> {};

TEST_P(TecRefused, TakesNothing)
{
    const TecRefusedCase &c = GetParam();
    LineParser lp(ITA_Y16, c.product);
    IMAGE_MEASURE_STRUCT t = tec_default_params();
    const IMAGE_MEASURE_STRUCT before = t;
    // An empty line fills in where the row has none; the call below then passes a null pointer
    // with the row's length of 240.
    Line line = c.line ? c.line() : Line(0);
    const int bytes = c.bytes < 0 ? line.bytes() : c.bytes;
    Line cut = lineOf(line, (bytes + 1) / 2);
    EXPECT_EQ(lp.parser.parseTECLine(c.line ? cut.data() : nullptr, bytes, c.nullRecord ? nullptr : &t),
              c.expected);
    EXPECT_EQ(std::memcmp(&t, &before, sizeof t), 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, TecRefused, ::testing::ValuesIn(kTecRefused), CaseName());

// ---- Range words no package has ---------------------------------------------

// Refused like ITA_SetMeasureRange refuses such a range: the range in force
// stays and the refusal is reported, while the line's other values are taken.
struct RangeWordCase {
    const char *name;
    ITAProductType product;
    ITAMode mode;
    Line (*line)();
    int word;      // the range word, as logged
    float taken;   // the FPA temperature (TEC: the shutter temperature) the line carries
};

// Each row takes a line that parses and changes only its range word. In framed lines that is line
// word 16, where the lens and gear bits are kept and just the low four bits change. Layout C
// counts from zero, so 7 in its three bits is logged as range 8.
const RangeWordCase kRangeWords[] = {
    {"product1 MCU -1", 1, ITA_MCU_X16, [] { return mcu1Range1().set(48, -1); }, -1, 371.29f - 201.0f},
    {"product1 MCU 7", 1, ITA_MCU_X16, [] { return mcu1Range1().set(48, 7); }, 7, 371.29f - 201.0f},
    {"product0 Y16 framed 9", 0, ITA_Y16, [] { return y16Framed().set(16, 0x8000 | (3 << 8) | 9); }, 9, 33.33f},
    {"TEC layout A 9", 2, ITA_Y16, [] { return tecA().set(18, 9); }, 9, 25.12f},
    {"TEC layout C 8", 2, ITA_Y16, [] { return tecC().set(26, (3 << 3) | 7); }, 8, 29.0f},
    {"TEC framed 15", 2, ITA_Y16, [] { return tecFramed().set(16, (4 << 8) | (3 << 4) | 15); }, 15, 26.0f},
};

class RangeWord : public ::testing::TestWithParam<RangeWordCase> {};

TEST_P(RangeWord, IsRefusedAndTheRestTaken)
{
    const RangeWordCase &c = GetParam();
    LineParser lp(c.mode, c.product);
    Line line = c.line();
    // Differs from kept's sources on purpose: the final comparison can only pass after both values
    // were set from the record.
    int range = -100;
    int kept = -100;
    float taken = 0.0f;
    if (c.product > 1) {
        IMAGE_MEASURE_STRUCT t = tec_default_params();
        kept = t.range;
        // The call still returns 0, because only the range is refused. The -2 appears in the log
        // and through isLineRangeRefused().
        ASSERT_EQ(lp.parser.parseTECLine(line.data(), line.bytes(), &t), 0);
        range = t.range;
        taken = t.shutterTemp;
    } else {
        // Starts in range 1, which none of the refused words equals, so a range that was taken
        // after all cannot pass as kept.
        Mt_Params p = startParams(1);
        kept = p.mtType;
        ASSERT_EQ(lp.parser.parseParamLine(line.data(), line.bytes(), &p, true), 0);
        range = p.mtType;
        taken = p.realTimeFpaTemp;
    }
    EXPECT_EQ(range, kept);
    EXPECT_NEAR(taken, c.taken, 1e-3);
    EXPECT_TRUE(lp.parser.isLineRangeRefused());
    EXPECT_TRUE(lp.logged("paramLine range=" + std::to_string(c.word) + " ret=-2"));
}

INSTANTIATE_TEST_SUITE_P(Lines, RangeWord, ::testing::ValuesIn(kRangeWords), CaseName());

}  // namespace
