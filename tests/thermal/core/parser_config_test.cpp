// Configuration text: decryption, sections, keys, presence bytes, entries,
// malformed lines and texts.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "ConfigKeys.h"
#include "Parser.h"
#include "config_fixture.h"
#include "porting.h"
#include "support/captured_log.h"
#include "support/case_name.h"

namespace {

// Feeds configuration text to Parser::parseConfig and checks the record it fills: function values,
// presence bytes and the MT and ISP entry arrays. A test gives plain text to parseEnciphered,
// which enciphers it and hands it to parseRaw, or calls parseRaw directly with text that is
// foreign, broken or left unencrypted. One parser and one config record last for a whole test, so
// a second parse adds to the first. TearDown releases both and compares the memory counter with
// its starting value. The line reader is static and is tested at the end without this fixture.
class ConfigText : public ::testing::Test, protected CapturedLog {
protected:
    void SetUp() override
    {
        // The parser member is built before SetUp runs and destroyed after TearDown, so whatever
        // its constructor counts is in this baseline and still held when the two are compared.
        tag2AtStart = g_memArray[2];
        parser.setLogger(&logger);
    }
    void TearDown() override
    {
        // Both releases have to come before the check. They also run in tests that built no record
        // or never asked for the input buffer, so they must accept an empty state.
        Parser::releaseConfig(&config);
        parser.releaseConfBuf();
        EXPECT_EQ(g_memArray[2], tag2AtStart) << "every block of the record comes back";
    }

    int parseEnciphered(const std::string &plain) { return parseRaw(encipher_config(plain)); }
    int parseRaw(const std::string &text)
    {
        // The text is copied because parseConfig takes a pointer to writable bytes. The 0 behind
        // it is not counted in the length passed, and the copy is gone on return, so the record
        // must own what it keeps.
        std::vector<unsigned char> bytes(text.begin(), text.end());
        bytes.push_back(0);
        return parser.parseConfig(bytes.data(), static_cast<int>(text.size()), &config);
    }
    // Has no null check: the text must hold at least one valid function line, or there is no
    // record, as NoFunctionKeyMakesNoRecord shows.
    const ITA_FUNCTION_CONFIG &function() const { return *config.functionConfig; }

    int32_t tag2AtStart = 0;
    Parser parser{ITA_X16, 120, 90, 1};
    ITA_CONFIG config{};
};

TEST_F(ConfigText, TextFromAnIndependentEncryptorParses)
{
    // encipher_config is left out here, so an error that it shared with the parser could not
    // cancel itself out.
    ASSERT_EQ(parseRaw(kForeignConfig), 0);
    ASSERT_NE(config.functionConfig, nullptr);
    const ITA_FUNCTION_CONFIG &f = function();
    EXPECT_STREQ(f.versionNumber, "CFG-2.4");
    EXPECT_EQ(f.productType, 0);
    EXPECT_FLOAT_EQ(f.shutterTempUpper, 1.5f);
    EXPECT_FLOAT_EQ(f.nucTempUpper, 3.0f);
    EXPECT_EQ(f.nucIntervalBottom, 20);
    EXPECT_EQ(f.shutterIntervalBottom, 8);
    EXPECT_EQ(f.isSubAvgB, 1);
    EXPECT_EQ(f.maxFramerate, 15);
    const int periods[] = {f.bootTimeToNow1, f.shutterPeriod1, f.bootTimeToNow2,
                           f.shutterPeriod2, f.bootTimeToNow3, f.shutterPeriod3};
    EXPECT_EQ(std::vector<int>(periods, periods + 6), (std::vector<int>{600, 20, 1200, 40, 2400, 80}));
    // Every key of the text but the collection ones and the flash switch; the
    // unknown key changes nothing.
    for (int k = 0; k < FUNC_CONF_KEY_COUNT; ++k) {
        const bool absent = k == FUNC_CONF_SHUTTER_COLLECT_INTERVAL || k == FUNC_CONF_COLLECT_INTERVAL ||
                            k == FUNC_CONF_COLLECT_NUMBER_OF_TIMES || k == FUNC_CONF_INTERNAL_FLASH;
        EXPECT_EQ(f.present[k], absent ? 0 : 1) << kFunctionKeys[k].name;
    }

    ASSERT_EQ(config.mtConfigCount, 1);
    const ITA_MT_CONFIG &mt = config.mtConfig[0];
    EXPECT_EQ(mt.lensType, 1);
    EXPECT_EQ(mt.mtType, 1);
    EXPECT_FLOAT_EQ(mt.mtDistanceRange[0], 0.5f);
    EXPECT_FLOAT_EQ(mt.mtDistanceRange[1], 3.0f);
    EXPECT_FLOAT_EQ(mt.distance, 2.5f);
    EXPECT_FLOAT_EQ(mt.coefA1, 0.25f);
    for (int k = 0; k < MT_CONFIG_KEY_COUNT; ++k)
        EXPECT_EQ(mt.present[k], k == MT_CONFIG_DISTANCE || k == MT_CONFIG_COEF_A1) << k;

    ASSERT_EQ(config.ispConfigCount, 1);
    const ITA_ISP_CONFIG &isp = config.ispConfig[0];
    EXPECT_EQ(isp.lensType, 1);
    EXPECT_EQ(isp.mtType, 1);
    EXPECT_EQ(isp.tffStd, 12);
    EXPECT_FLOAT_EQ(isp.gmcGamma, 1.6f);
    for (int k = 0; k < ISP_CONF_KEY_COUNT; ++k)
        EXPECT_EQ(isp.present[k], k == ISP_CONF_TFF_STD || k == ISP_CONF_GMC_GAMMA) << k;
}

// One FUNCTION line and what it gives for one key.
struct FunctionLineCase {
    const char *name;
    const char *line;
    int key;
    bool present;
    double value;
};

class ConfigFunctionLine : public ConfigText, public ::testing::WithParamInterface<FunctionLineCase> {};

// The text has no section heading, so parsing starts in the function section. The leading
// collectInterval=1 is also a probe: the shutterCollectInterval=4 case expects collectInterval to
// stay 1, and it would read 4 if the longer name also matched the shorter one.
TEST_P(ConfigFunctionLine, ValueAndPresence)
{
    const FunctionLineCase &c = GetParam();
    // A known first line makes the record, so an ignored line shows as presence 0.
    ASSERT_EQ(parseEnciphered(std::string("collectInterval=1;\n") + c.line + "\n"), 0);
    ASSERT_NE(config.functionConfig, nullptr);
    EXPECT_EQ(function().present[c.key], c.present ? 1 : 0);
    if (!c.present)
        return;
    const ConfigKey &k = kFunctionKeys[c.key];
    const auto *at = reinterpret_cast<const unsigned char *>(config.functionConfig) + k.offset;
    if (k.type == ConfigValue::Int) {
        int v = 0;
        std::memcpy(&v, at, sizeof v);
        EXPECT_EQ(v, static_cast<int>(c.value));
    } else {
        // A key that is not Int is read as a float, so versionNumber, a character array, cannot be
        // a case here.
        float v = 0;
        std::memcpy(&v, at, sizeof v);
        EXPECT_FLOAT_EQ(v, static_cast<float>(c.value));
    }
}

// Presence does not vouch for the value: "fast" gives 0 and "12fps" gives 12, both present, and
// 99999999999 stops at INT_MAX. An empty value, a missing ";" or "=" and a float that is not
// finite leave presence at 0.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConfigFunctionLine,
    ::testing::Values(
        FunctionLineCase{"plain int", "maxFramerate=9;", FUNC_CONF_MAX_FRAMERATE, true, 9},
        FunctionLineCase{"comment", "//maxFramerate=9;", FUNC_CONF_MAX_FRAMERATE, false, 0},
        FunctionLineCase{"no semicolon", "maxFramerate=9", FUNC_CONF_MAX_FRAMERATE, false, 0},
        FunctionLineCase{"empty value", "maxFramerate=;", FUNC_CONF_MAX_FRAMERATE, false, 0},
        FunctionLineCase{"no equals", "maxFramerate 9;", FUNC_CONF_MAX_FRAMERATE, false, 0},
        FunctionLineCase{"trailing text", "maxFramerate=12fps;", FUNC_CONF_MAX_FRAMERATE, true, 12},
        FunctionLineCase{"no digits", "maxFramerate=fast;", FUNC_CONF_MAX_FRAMERATE, true, 0},
        FunctionLineCase{"negative", "productType=-3;", FUNC_CONF_PRODUCT_TYPE, true, -3},
        FunctionLineCase{"beyond int", "maxFramerate=99999999999;", FUNC_CONF_MAX_FRAMERATE, true, INT_MAX},
        FunctionLineCase{"blanks and CR", "  nucTempUpper = 2.25 ;\r", FUNC_CONF_NUC_TEMP_UPPER, true, 2.25},
        FunctionLineCase{"float", "shutterTempUpper=0.75;", FUNC_CONF_SHUTTER_TEMP_UPPER, true, 0.75},
        FunctionLineCase{"infinite float", "shutterTempUpper=inf;", FUNC_CONF_SHUTTER_TEMP_UPPER, false, 0},
        FunctionLineCase{"nan float", "shutterTempUpper=nan;", FUNC_CONF_SHUTTER_TEMP_UPPER, false, 0},
        // The ";" that ends a value is the first one after its "=".
        FunctionLineCase{"semicolon before equals", "a;maxFramerate=7;", FUNC_CONF_MAX_FRAMERATE, true, 7},
        // A key named in a remark after the value does not take the line.
        FunctionLineCase{"key in remark", "maxFramerate=25; was isSubAvgB", FUNC_CONF_MAX_FRAMERATE, true, 25},
        FunctionLineCase{"key only in remark", "maxFramerate=25; was isSubAvgB", FUNC_CONF_IS_SUB_AVG_B, false, 0},
        FunctionLineCase{"key only in value", "colour=isSubAvgB;", FUNC_CONF_IS_SUB_AVG_B, false, 0},
        // Names that contain another key's name with other letter case.
        FunctionLineCase{"collect interval", "shutterCollectInterval=4;", FUNC_CONF_COLLECT_INTERVAL, true, 1},
        FunctionLineCase{"shutter collect", "shutterCollectInterval=4;", FUNC_CONF_SHUTTER_COLLECT_INTERVAL, true, 4},
        FunctionLineCase{"flash switch", "internalFlash=1;", FUNC_CONF_INTERNAL_FLASH, true, 1}),
    CaseName());

TEST_F(ConfigText, SixLinesGiveTheFunctionRecordAndOneEntry)
{
    ASSERT_EQ(parseEnciphered("FUNCTION\nproductType=2;\nMTOPTION\nlensType=1;\nmtType=1;\ndistance=2.5;\n"), 0);
    ASSERT_NE(config.functionConfig, nullptr);
    EXPECT_EQ(function().productType, 2);
    EXPECT_EQ(function().present[FUNC_CONF_PRODUCT_TYPE], 1);
    EXPECT_EQ(function().present[FUNC_CONF_MAX_FRAMERATE], 0);
    ASSERT_EQ(config.mtConfigCount, 1);
    EXPECT_EQ(config.mtConfig[0].lensType, 1);
    EXPECT_EQ(config.mtConfig[0].mtType, 1);
    EXPECT_FLOAT_EQ(config.mtConfig[0].distance, 2.5f);
    for (int k = 0; k < MT_CONFIG_KEY_COUNT; ++k)
        EXPECT_EQ(config.mtConfig[0].present[k], k == MT_CONFIG_DISTANCE) << k;
    EXPECT_EQ(config.ispConfigCount, 0);
}

TEST_F(ConfigText, NoFunctionKeyMakesNoRecord)
{
    // Without its ";" the maxFramerate line is ignored, and the FUNCTION heading alone makes no
    // record. The record comes with the first function key accepted, while a lensType line is
    // enough for an ISP entry.
    ASSERT_EQ(parseEnciphered("FUNCTION\nmaxFramerate=9\nISP\nlensType=2;\n"), 0);
    EXPECT_EQ(config.functionConfig, nullptr);
    EXPECT_EQ(config.ispConfigCount, 1);
}

// Sections, entries and the lines around them: (text, MT lens list, ISP lens
// list, distance of MT entry 0 when there is one).
struct EntryCase {
    const char *name;
    const char *text;
    std::vector<int> mtLenses;
    std::vector<int> ispLenses;
    // 0 stands for "no distance read", since the presence check derives its expectation from it,
    // so a text that sets distance=0 for its first entry cannot be a case here.
    float firstDistance;
};

class ConfigEntries : public ConfigText, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(ConfigEntries, EntriesAsExpected)
{
    const EntryCase &c = GetParam();
    ASSERT_EQ(parseEnciphered(c.text), 0);
    std::vector<int> mt, isp;
    for (int i = 0; i < config.mtConfigCount; ++i)
        mt.push_back(config.mtConfig[i].lensType);
    for (int i = 0; i < config.ispConfigCount; ++i)
        isp.push_back(config.ispConfig[i].lensType);
    EXPECT_EQ(mt, c.mtLenses);
    EXPECT_EQ(isp, c.ispLenses);
    if (!mt.empty()) {
        EXPECT_FLOAT_EQ(config.mtConfig[0].distance, c.firstDistance);
        EXPECT_EQ(config.mtConfig[0].present[MT_CONFIG_DISTANCE], c.firstDistance != 0.0f);
    }
}

// Keys go to the entry opened by the last lensType line. distance=9 ahead of the first lens is
// dropped. After "lensType=x" without a ";" no entry is open, so distance=2 does not reach lens 1,
// and leaving MTOPTION and coming back does not reopen lens 1 either. "lensType=wide;" has its ";"
// and does open an entry, with lens 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConfigEntries,
    ::testing::Values(
        EntryCase{"two ISP entries", "ISP\nlensType=1;\ntffStd=3;\nlensType=2;\ntffStd=4;\n", {}, {1, 2}, 0},
        EntryCase{"keys before the first lens", "MTOPTION\ndistance=9;\nlensType=3;\n", {3}, {}, 0},
        EntryCase{"last line without newline", "MTOPTION\nlensType=1;\ndistance=1.5;", {1}, {}, 1.5f},
        EntryCase{"blank line inside an entry", "MTOPTION\nlensType=1;\n\ndistance=1.5;\n", {1}, {}, 1.5f},
        EntryCase{"section changes close the entry", "MTOPTION\nlensType=1;\nISP\nMTOPTION\ndistance=2;\n",
                  {1}, {}, 0},
        EntryCase{"unreadable lens drops its lines", "MTOPTION\nlensType=1;\nlensType=x\ndistance=2;\n", {1}, {}, 0},
        EntryCase{"lens with no digits is lens 0", "MTOPTION\nlensType=wide;\ndistance=2;\n", {0}, {}, 2.0f},
        // Only a line without a value switches the section.
        EntryCase{"section name in a value", "MTOPTION\nlensType=1;\ndistance=4;\nversionNumber=ISP;\n",
                  {1}, {}, 4.0f},
        EntryCase{"section name in a comment", "MTOPTION\nlensType=1;\n// ISP below\ndistance=4;\n", {1}, {}, 4.0f},
        EntryCase{"section heading with decoration", "[ MTOPTION ]\nlensType=5;\n[ISP]\nlensType=6;\n", {5}, {6}, 0},
        EntryCase{"CRLF lines", "MTOPTION\r\nlensType=1;\r\ndistance=3;\r\n", {1}, {}, 3.0f}),
    CaseName());

// mtDistanceRange: both numbers around the first "-", or the entry keeps its values.
struct RangeCase {
    const char *name;
    const char *value;
    bool taken;
    float low;
    float high;
};

class ConfigDistanceRange : public ConfigText, public ::testing::WithParamInterface<RangeCase> {};

// The first range line sets 1 and 2, so a refused second line shows as both numbers kept. With
// "0.5-", storing each side as soon as it was read would leave 0.5 and 2, and the low check would
// fail.
TEST_P(ConfigDistanceRange, TakenOrKept)
{
    const RangeCase &c = GetParam();
    ASSERT_EQ(parseEnciphered(std::string("MTOPTION\nlensType=1;\nmtDistanceRange=1-2;\nmtDistanceRange=") +
                              c.value + ";\n"),
              0);
    ASSERT_EQ(config.mtConfigCount, 1);
    EXPECT_FLOAT_EQ(config.mtConfig[0].mtDistanceRange[0], c.taken ? c.low : 1.0f);
    EXPECT_FLOAT_EQ(config.mtConfig[0].mtDistanceRange[1], c.taken ? c.high : 2.0f);
}

// Trailing text is refused here, unlike in an int value: "0.5-3m" is dropped whole where "12fps"
// gives 12. In "-3" nothing stands before the first "-", so the low side is missing and no
// negative number is read.
INSTANTIATE_TEST_SUITE_P(Values, ConfigDistanceRange,
                         ::testing::Values(RangeCase{"low high", "0.5-3", true, 0.5f, 3.0f},
                                           RangeCase{"blanks", " 0.5 - 3 ", true, 0.5f, 3.0f},
                                           RangeCase{"one number", "0.5", false, 0, 0},
                                           RangeCase{"missing high", "0.5-", false, 0, 0},
                                           RangeCase{"missing low", "-3", false, 0, 0},
                                           RangeCase{"text", "near-far", false, 0, 0},
                                           RangeCase{"trailing text", "0.5-3m", false, 0, 0}),
                         CaseName());

// 63 characters and their terminator fit the field, 64 characters do not. The longer text is not
// cut to size: the field stays empty while the presence byte is set, so presence alone does not
// prove that there is a version to read.
TEST_F(ConfigText, LongVersionIsLoggedNotStoredButPresent)
{
    const std::string longest(63, 'v');
    ASSERT_EQ(parseEnciphered("versionNumber=" + longest + ";\n"), 0);
    EXPECT_EQ(std::string(function().versionNumber), longest);

    Parser::releaseConfig(&config);
    ASSERT_EQ(parseEnciphered("versionNumber=" + std::string(64, 'w') + ";\n"), 0);
    EXPECT_EQ(function().present[FUNC_CONF_VERSION_NUMBER], 1);
    EXPECT_STREQ(function().versionNumber, "");
    EXPECT_TRUE(logged("stringToCharArray error. 64 64 versionNumber"));
}

TEST_F(ConfigText, OverlongLineIsSkippedWhole)
{
    // Its tail must not come back as a line of its own.
    const std::string longLine = "remark=" + std::string(600, 'x') + " productType=4;";
    // The long line has 7 + 600 + 15 = 622 characters. Had reading resumed after the first 511,
    // the remaining 111 would hold a complete "productType=4;" and set that key.
    ASSERT_EQ(parseEnciphered(longLine + "\nmaxFramerate=5;\n"), 0);
    ASSERT_NE(config.functionConfig, nullptr);
    EXPECT_EQ(function().present[FUNC_CONF_PRODUCT_TYPE], 0);
    EXPECT_EQ(function().maxFramerate, 5);
    EXPECT_TRUE(logged("line longer than 511 characters ignored."));
}

// Entries go behind those already there, while the one function record is reused and its values
// are replaced. Calling releaseConfig between two texts gives a clean start.
TEST_F(ConfigText, SecondTextAppendsEntriesAndOverwritesValues)
{
    ASSERT_EQ(parseEnciphered("maxFramerate=5;\nISP\nlensType=1;\n"), 0);
    ASSERT_EQ(parseEnciphered("maxFramerate=7;\nISP\nlensType=2;\n"), 0);
    EXPECT_EQ(function().maxFramerate, 7);
    ASSERT_EQ(config.ispConfigCount, 2);
    EXPECT_EQ(config.ispConfig[0].lensType, 1);
    EXPECT_EQ(config.ispConfig[1].lensType, 2);
}

TEST_F(ConfigText, ManyEntriesGrowTheArray)
{
    std::string text = "MTOPTION\n";
    // Entry 1234 has to survive the later growth of the array, and entry 2999 is the last one
    // written. A higher count also lengthens the enciphered text, which must stay within
    // CONFIG_BUFFER_LEN to be accepted.
    for (int i = 0; i < 3000; ++i)
        text += "lensType=" + std::to_string(i) + ";\ndistance=" + std::to_string(i) + ";\n";
    ASSERT_EQ(parseEnciphered(text), 0);
    ASSERT_EQ(config.mtConfigCount, 3000);
    EXPECT_EQ(config.mtConfig[2999].lensType, 2999);
    EXPECT_FLOAT_EQ(config.mtConfig[1234].distance, 1234.0f);
}

TEST_F(ConfigText, RefusedArguments)
{
    unsigned char byte = 'A';
    EXPECT_EQ(parser.parseConfig(nullptr, 1, &config), ITA_ILLEGAL_PAPAM_ERR);
    EXPECT_EQ(parser.parseConfig(&byte, 1, nullptr), ITA_ILLEGAL_PAPAM_ERR);
    EXPECT_EQ(parser.parseConfig(&byte, 0, &config), ITA_ILLEGAL_PAPAM_ERR);
    // Longer than the callback's buffer: no text it can have written.
    std::vector<unsigned char> big(Parser::CONFIG_BUFFER_LEN + 1, 'A');
    EXPECT_EQ(parser.parseConfig(big.data(), static_cast<int>(big.size()), &config), ITA_CONF_FILE_TOO_LARGE);
    // Exactly the buffer length is still accepted, and a text that is no configuration counts as
    // success. Unlike in parseRaw there is no 0 behind the last byte, so the length alone must
    // bound the read.
    std::vector<unsigned char> full(Parser::CONFIG_BUFFER_LEN, 'A');
    EXPECT_EQ(parser.parseConfig(full.data(), static_cast<int>(full.size()), &config), 0);
}

// Texts that are no configuration leave the record as it was.
struct ForeignTextCase {
    const char *name;
    std::string text;
};

class ConfigNotDecrypted : public ConfigText, public ::testing::WithParamInterface<ForeignTextCase> {};

TEST_P(ConfigNotDecrypted, CountsAsNoConfiguration)
{
    // A good text goes first, so that the record has something to lose. Both parses return 0, so
    // only the record tells them apart. Two of the foreign texts name an MT lens, which would
    // raise mtConfigCount if they were taken.
    ASSERT_EQ(parseEnciphered("maxFramerate=5;\nISP\nlensType=1;\n"), 0);
    EXPECT_EQ(parseRaw(GetParam().text), 0);
    EXPECT_EQ(function().maxFramerate, 5);
    EXPECT_EQ(config.ispConfigCount, 1);
    EXPECT_EQ(config.mtConfigCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ConfigNotDecrypted,
    ::testing::Values(ForeignTextCase{"other key pair", EncryptionAESEx("MTOPTION\nlensType=1;\ndistance=2;\n")},
                      ForeignTextCase{"plain text", "MTOPTION\nlensType=1;\n"},
                      ForeignTextCase{"partial block", "QUJDREVGR0g="},
                      ForeignTextCase{"not base64", "%%%%"}),
    CaseName());

TEST_F(ConfigText, PlainTextWhenDecryptionIsOff)
{
    // Needs to come before the parse: with decryption on, unencrypted text counts as no
    // configuration, as the "plain text" case shows.
    parser.setConfEncrypt(false);
    EXPECT_TRUE(logged("setConfEncrypt 0"));
    ASSERT_EQ(parseRaw("productType=3;\n"), 0);
    EXPECT_EQ(function().productType, 3);
}

TEST_F(ConfigText, InputBufferIsMadeOnceAndReleased)
{
    const int32_t before = g_memArray[2];
    unsigned char *b = parser.getConfBuf();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(parser.getConfBuf(), b);
    EXPECT_EQ(g_memArray[2] - before, Parser::CONFIG_BUFFER_LEN);
    // TearDown releases the buffer once more, so a repeated release must change nothing.
    parser.releaseConfBuf();
    EXPECT_EQ(g_memArray[2], before);
}

// readLine: characters consumed, the line kept and whether it was cut.
struct ReadLineCase {
    const char *name;
    std::string text;
    int lineSize;
    int consumed;
    std::string line;
    bool truncated;
};

class ConfigReadLine : public ::testing::TestWithParam<ReadLineCase> {};

// A cut line is still consumed to its end. For "abcdef\nx" with size 4 the line kept is "abc" and
// 7 characters are consumed, so the next call begins at "x" and not in the middle of the line.
TEST_P(ConfigReadLine, ConsumesWholeLines)
{
    const ReadLineCase &c = GetParam();
    // The fill is not zero, so a missing terminator would show as "#" characters in the
    // comparison.
    std::vector<char> line(static_cast<size_t>(c.lineSize), '#');
    bool cut = false;
    EXPECT_EQ(Parser::readLine(c.text.data(), static_cast<int>(c.text.size()), line.data(), c.lineSize, &cut),
              c.consumed);
    EXPECT_EQ(std::string(line.data()), c.line);
    EXPECT_EQ(cut, c.truncated);
}

// "abc\n" with size 4 loses only its newline and is not reported as cut, so a line without a
// newline need not be the last one.
INSTANTIATE_TEST_SUITE_P(Lines, ConfigReadLine,
                         ::testing::Values(ReadLineCase{"with newline", "ab\ncd", 8, 3, "ab\n", false},
                                           ReadLineCase{"last line", "cd", 8, 2, "cd", false},
                                           ReadLineCase{"empty line", "\nx", 8, 1, "\n", false},
                                           ReadLineCase{"fits exactly", "abc\n", 4, 4, "abc", false},
                                           ReadLineCase{"cut", "abcdef\nx", 4, 7, "abc", true},
                                           ReadLineCase{"cut at the end", "abcdef", 4, 6, "abc", true}),
                         CaseName());

}  // namespace
