// Scene blob, replaced curves, TEC curve pages and calibration parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "parser_fixture.h"

namespace {

// The tests share the parser and callback registry of ParserFixture: load() gives the parser a
// package, registry supplies the curve and calibration callbacks, and logged() searches the
// captured log lines. Expected tables come from the designs the packages are built from.
class ParserScene : public ParserFixture {};

TEST_F(ParserScene, ReservedBlobLayout)
{
    // Starts at -1 so the test can tell that the length is written as 0 even when there is no
    // blob, here before any package is loaded.
    int len = -1;
    EXPECT_EQ(parser->getReservedData(&len, true, 7), nullptr);
    EXPECT_EQ(len, 0);
    ASSERT_EQ(load(), 0);

    const unsigned char *blob = parser->getReservedData(&len, true, -300);
    ASSERT_NE(blob, nullptr);
    // 429 bytes: header 216, count 4, three table entries 6, flag 1 and value 2 make 229, and the
    // remaining 200 are zero. The count sits at 216, the table at 220, the flag at 226 and the
    // value at 227, an odd offset, so it is read from bytes.
    ASSERT_EQ(len, 2 * 3 + 423);
    EXPECT_EQ(std::memcmp(blob, parser->getPH(), 216), 0);
    const std::vector<uint8_t> b(blob, blob + len);
    EXPECT_EQ(mkpackage::get_i32(b, 216), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mkpackage::get_i16(b, 220 + 2 * i), lowDesign.fpaTemps[i]);
    EXPECT_EQ(b[226], 1);
    EXPECT_EQ(mkpackage::get_i16(b, 227), -300);
    for (int i = 229; i < len; ++i)
        ASSERT_EQ(b[i], 0) << i;
}

TEST_F(ParserScene, FullBlobRestoresHeaderTableFlagAndValue)
{
    ASSERT_EQ(load(ITA_INDUSTRY_HIGH), 0);
    int len = 0;
    const unsigned char *blob = parser->getReservedData(&len, true, 1234);
    // Copied out before the next load, so the test does not depend on how long the parser's own
    // buffer stays valid.
    std::vector<uint8_t> saved(blob, blob + len);
    const DATA_HEAD highHead = *parser->getPH();

    // Puts another range's header and table in force. Without this load the comparisons below
    // would pass even if setReservedData did nothing.
    ASSERT_EQ(load(ITA_INDUSTRY_LOW), 0);
    bool flag = false;
    short value = 0;
    ASSERT_EQ(parser->setReservedData(saved.data(), len, &flag, &value), 0);
    EXPECT_EQ(std::memcmp(parser->getPH(), &highHead, sizeof highHead), 0);
    EXPECT_EQ(std::vector<int16_t>(parser->getFPArray(), parser->getFPArray() + 3), highDesign.fpaTemps);
    EXPECT_TRUE(flag);
    EXPECT_EQ(value, 1234);
    // The logged numbers are header size, table entries, flag, value and blob length.
    EXPECT_TRUE(logged("setReservedData 216 3 1 1234 429"));
}

TEST_F(ParserScene, ShortBlobLeavesFlagAndValueAlone)
{
    ASSERT_EQ(load(), 0);
    // The short form is the header followed directly by the table, 216 + 3 * 2 = 222 bytes, with
    // no count, flag or value.
    std::vector<uint8_t> blob(216 + 6);
    DATA_HEAD head = *parser->getPH();
    head.ucGearMark = 9;
    std::memcpy(blob.data(), &head, sizeof head);
    const int16_t table[3] = {500, 1500, 2600};
    std::memcpy(blob.data() + 216, table, sizeof table);
    // Neither start value is a default, so a parser that cleared the outputs for want of data
    // would be noticed.
    bool flag = true;
    short value = 42;
    ASSERT_EQ(parser->setReservedData(blob.data(), static_cast<int>(blob.size()), &flag, &value), 0);
    EXPECT_EQ(parser->getPH()->ucGearMark, 9);
    EXPECT_EQ(std::vector<int16_t>(parser->getFPArray(), parser->getFPArray() + 3),
              std::vector<int16_t>(table, table + 3));
    EXPECT_TRUE(flag);
    EXPECT_EQ(value, 42);
}

TEST_F(ParserScene, MalformedBlobsAreRefusedWithoutChange)
{
    ASSERT_EQ(load(), 0);
    int len = 0;
    const unsigned char *blob = parser->getReservedData(&len, false, 0);
    const std::vector<uint8_t> good(blob, blob + len);
    const DATA_HEAD head = *parser->getPH();

    // len is what the parser is told and the vector keeps its 429 bytes, so the short cases only
    // shorten the claim. patch is a plain function pointer, which the lambdas convert to because
    // they capture nothing.
    struct Case {
        const char *name;
        int len;
        void (*patch)(std::vector<uint8_t> &);
        int result;
    };
    // With N = 200 the table would run from 220 to 620, past 429. N = 2 would fit but contradicts
    // the header's three points. A length of 220 leaves 4 bytes after the header, two entries
    // where three are needed. The last two cases keep a valid layout and damage the header itself.
    const Case cases[] = {
        {"shorter than the header", 215, [](std::vector<uint8_t> &) {}, ITA_DATA_SIZE_ERROR},
        {"N beyond the blob", 429, [](std::vector<uint8_t> &b) { mkpackage::put_i32(b, 216, 200); }, ITA_DATA_SIZE_ERROR},
        {"negative N", 429, [](std::vector<uint8_t> &b) { mkpackage::put_i32(b, 216, -1); }, ITA_DATA_SIZE_ERROR},
        {"N disagrees with header", 429, [](std::vector<uint8_t> &b) { mkpackage::put_i32(b, 216, 2); }, ITA_DATA_SIZE_ERROR},
        {"short form with 2 entries", 220, [](std::vector<uint8_t> &) {}, ITA_DATA_SIZE_ERROR},
        {"header of another frame size", 429, [](std::vector<uint8_t> &b) { mkpackage::put_u16(b, 76, 160); }, ITA_WRONG_PACKAGE_HEADER},
        {"header with 11 gear points", 429, [](std::vector<uint8_t> &b) { b[65] = 11; }, ITA_WRONG_PACKAGE_HEADER},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so patches do not add up.
        std::vector<uint8_t> b = good;
        c.patch(b);
        bool flag = false;
        short value = 0;
        EXPECT_EQ(parser->setReservedData(b.data(), c.len, &flag, &value), c.result);
        // Checked after every refusal because the cases share one parser: a blob applied in part
        // would also spoil the starting state of the next case.
        EXPECT_EQ(std::memcmp(parser->getPH(), &head, sizeof head), 0);
        EXPECT_EQ(std::vector<int16_t>(parser->getFPArray(), parser->getFPArray() + 3), lowDesign.fpaTemps);
    }
    EXPECT_EQ(parser->setReservedData(nullptr, 429, nullptr, nullptr), ITA_NULL_PTR_ERR);
}

// Whatever the order of curve replacements, a gear change or a curve page never
// writes past the curve buffer (the sanitizer build checks every access).
TEST_F(ParserScene, CurveBufferNeverOverrun)
{
    // Ten entries are far fewer than a curve page holds, so the page read below has to enlarge the
    // buffer first.
    std::vector<short> small(10, 5);
    ASSERT_EQ(parser->setCurves(small.data(), 10), 0);
    EXPECT_GE(parser->getCurveCapacity(), 10);

    registry.ReadCurveData = [](int, unsigned char *buffer, int bufferLen, int *length,
                                ITA_FIELD_ANGLE, ITA_RANGE, int page, void *) -> ITA_RESULT {
        // Fills all the space it is offered, so a bufferLen larger than the real allocation
        // becomes a write the sanitizer sees.
        for (int i = 0; i < bufferLen / 2; ++i)
            reinterpret_cast<short *>(buffer)[i] = static_cast<short>(page + i);
        *length = bufferLen;
        return ITA_OK;
    };
    ASSERT_EQ(parser->parseCurveData(0, &registry, ITA_ANGLE_25, ITA_INDUSTRY_LOW, 3), 0);
    EXPECT_GE(parser->getCurveCapacity(), Parser::TEC_CURVE_ENTRIES);
    // The last entry written: 3 + 16383 = 16386 still fits a short, so the cast loses nothing.
    EXPECT_EQ(parser->getCurves()[16383], static_cast<short>(3 + 16383));

    ASSERT_EQ(parser->setCurves(small.data(), 10), 0);
    ASSERT_EQ(load(), 0);
    // Back to ten entries after the package load, so the gear changes start from the small curve
    // set and not from the one load() left.
    ASSERT_EQ(parser->setCurves(small.data(), 10), 0);
    for (int gear = 0; gear <= 3; ++gear)
        ASSERT_EQ(parser->changeGear(0, &registry, gear, ITA_ANGLE_25), 0);

    std::vector<short> big(150000, 9);
    ASSERT_EQ(parser->setCurves(big.data(), 150000), 0);
    EXPECT_EQ(parser->getCurveCapacity(), 150000);
    EXPECT_EQ(parser->getCurves()[149999], 9);
    EXPECT_EQ(parser->setCurves(nullptr, 5), ITA_NULL_PTR_ERR);
    // A length of 0 is an error, not a way to clear the curves.
    EXPECT_EQ(parser->setCurves(big.data(), 0), ITA_ARG_OUT_OF_RANGE);
}

TEST_F(ParserScene, CurvePageThroughTheExCallbackAndFailures)
{
    makeParser(ITA_Y16, 2);
    // With neither curve callback registered the call fails and leaves the curve length at 0.
    EXPECT_EQ(parser->parseCurveData(0, &registry, ITA_ANGLE_25, ITA_INDUSTRY_LOW, 0),
              ITA_HAL_UNREGISTER);
    EXPECT_EQ(parser->getCurvesLen(), 0);

    // Static because the registry takes plain function pointers: the lambda cannot capture locals,
    // but it can reach statics.
    static std::vector<uint8_t> seenInfo;
    static int calls = 0;
    registry.ReadCurveDataEx = [](int, unsigned char *buffer, int bufferLen, int *length,
                                  ITA_FIELD_ANGLE, ITA_RANGE, int, void *info, int infoLen,
                                  void *) -> ITA_RESULT {
        seenInfo.assign(static_cast<uint8_t *>(info), static_cast<uint8_t *>(info) + infoLen);
        // The second call fails before it touches the buffer, after recording the info bytes.
        if (++calls == 2)
            return ITA_READ_CALIBRATE_ERROR;
        std::memset(buffer, 0x11, static_cast<size_t>(bufferLen));
        *length = bufferLen;
        return ITA_OK;
    };
    parser->setLensType(0xA55A);
    ASSERT_EQ(parser->parseCurveData(0, &registry, ITA_ANGLE_25, ITA_INDUSTRY_LOW, 0), 0);
    // The lens type reaches the callback as two bytes, low byte first: 0xA55A becomes 5A A5.
    EXPECT_EQ(seenInfo, (std::vector<uint8_t>{0x5A, 0xA5}));
    EXPECT_EQ(parser->getCurvesLen(), Parser::TEC_CURVE_ENTRIES);
    EXPECT_EQ(parser->parseCurveData(0, &registry, ITA_ANGLE_25, ITA_INDUSTRY_LOW, 1),
              ITA_READ_CALIBRATE_ERROR);
    EXPECT_TRUE(logged("parseCurveData ret=-3003"));
    // Two 0x11 bytes make 0x1111: the first page's data is still there after the second read
    // failed.
    EXPECT_EQ(parser->getCurves()[0], 0x1111);
}

// The measurement keeps a pointer into the curve buffer: a curve page that
// cannot be read must not move it (the sanitizer build would catch a stale one).
TEST_F(ParserScene, FailedCurvePageKeepsTheCurveBuffer)
{
    makeParser(ITA_Y16, 2);
    std::vector<short> small(10, 5);
    ASSERT_EQ(parser->setCurves(small.data(), 10), 0);
    const short *before = parser->getCurves();
    registry.ReadCurveData = [](int, unsigned char *, int, int *, ITA_FIELD_ANGLE, ITA_RANGE, int,
                                void *) -> ITA_RESULT { return ITA_READ_CALIBRATE_ERROR; };
    EXPECT_EQ(parser->parseCurveData(0, &registry, ITA_ANGLE_25, ITA_INDUSTRY_LOW, 0),
              ITA_READ_CALIBRATE_ERROR);
    // Compares the address, not only the contents: a reallocation that copied the ten values would
    // still leave the measurement's pointer dangling.
    EXPECT_EQ(parser->getCurves(), before);
    EXPECT_EQ(parser->getCurvesLen(), 10);
    EXPECT_EQ(parser->getCurves()[9], 5);
}

TEST_F(ParserScene, CalibrationParametersLandInTheirFields)
{
    Mt_Params p{};
    EXPECT_EQ(parser->parseCalibrateParam(0, &registry, ITA_INDUSTRY_LOW, &p), ITA_HAL_UNREGISTER);
    EXPECT_TRUE(logged("ReadCalibrateParam Unregister."));

    // Type t answers 100 + t, except type 4 which fails and type 9 (the raw
    // offset) which answers -12.7.
    registry.ReadCalibrateParam = [](int, ITA_RANGE, ITA_CALIBRATE_TYPE t, float *v,
                                     void *) -> ITA_RESULT {
        if (t == ITA_NEAR_KF_MANUAL)
            return ITA_READ_CALIBRATE_ERROR;
        *v = t == ITA_DELTA_Y16Z ? -12.7f : 100.0f + static_cast<int>(t);
        return ITA_OK;
    };
    EXPECT_EQ(parser->parseCalibrateParam(0, &registry, ITA_INDUSTRY_LOW, nullptr), ITA_NULL_PTR_ERR);
    // Preset because its type is the one that fails; it must come through unchanged.
    p.nearKFManual = 10000.0f;
    // One unreadable type does not fail the whole call: the result is 0 and the other types are
    // still read.
    ASSERT_EQ(parser->parseCalibrateParam(0, &registry, ITA_INDUSTRY_LOW, &p), 0);
    // Indexed by calibration type, so the order must follow the enum. Slot 9 is a filler, since
    // that type goes to the integer sDeltaY16 and is checked separately. Type 17, for example,
    // must put 117 in tempB1.
    const float fields[] = {p.nearKFAuto, p.nearBAuto, p.farKFAuto, p.farBAuto, p.nearKFManual,
                            p.nearBManual, p.farKFManual, p.farBManual, p.fKf, 0.0f,
                            p.fDeltaY16jA, p.fDeltaY16jB, p.fDeltaY16jC, p.tempThr, p.tempA0,
                            p.tempB0, p.tempA1, p.tempB1};
    for (int t = 0; t <= ITA_B1; ++t) {
        if (t == ITA_NEAR_KF_MANUAL) {
            EXPECT_EQ(fields[t], 10000.0f);
        } else if (t != ITA_DELTA_Y16Z) {
            EXPECT_EQ(fields[t], 100.0f + t) << t;
        }
    }
    // Converting to an integer drops the fraction toward zero: -12.7 gives -12, where rounding
    // would give -13.
    EXPECT_EQ(p.sDeltaY16, -12);
    EXPECT_TRUE(logged("RCP:"));
}

// A calibration parameter that is not a number would turn every temperature
// into one: refused and logged, the field keeps its value (the raw offset too,
// which a NaN used to make 0).
TEST_F(ParserScene, NonFiniteCalibrationParametersAreRefused)
{
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        SCOPED_TRACE(bad);
        static float answer;
        // Assigned separately because a static's initialiser runs only once, and the later passes
        // would keep the first value.
        answer = bad;
        registry.ReadCalibrateParam = [](int, ITA_RANGE, ITA_CALIBRATE_TYPE, float *v, void *) -> ITA_RESULT {
            *v = answer;
            return ITA_OK;
        };
        Mt_Params p{};
        // Nonzero start values make a field overwritten with 0 show up in the comparison below.
        p.nearKFAuto = p.farKFAuto = p.nearKFManual = p.farKFManual = p.fKf = 10000.0f;
        p.sDeltaY16 = 7;
        p.tempA0 = p.tempA1 = 1.0f;
        const Mt_Params before = p;
        // Without this, lines logged for an earlier bad value would satisfy the checks of the next
        // one.
        lines.clear();
        ASSERT_EQ(parser->parseCalibrateParam(0, &registry, ITA_INDUSTRY_LOW, &p), 0);
        EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
        // Type 0 stands for the plain float fields, type 9 for the offset that is converted to an
        // integer.
        EXPECT_TRUE(logged("ReadCalibrateParam 0 not finite."));
        EXPECT_TRUE(logged("ReadCalibrateParam 9 not finite."));
    }
}

}  // namespace
