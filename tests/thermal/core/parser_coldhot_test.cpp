// Cold/hot start record in the 65,536-byte private data area.
#include <gtest/gtest.h>

#include "PortingTestHooks.h"
#include "parser_fixture.h"

namespace {

using Kind = PackageStore::Kind;

// Tests how a parser tells a cold start from a hot one by a small record in the private data area.
// The record takes 20 bytes: time in seconds, temperature, one further word, and a CRC-32 over the
// 16 bytes before it. putRecord and savedRecord write and read it directly in the simulated store,
// while isColdOrHot and saveColdOrHot reach it through the registry's callbacks. The wall clock is
// fixed at this value, so a record's age is exact, and the area beyond the record holds a pattern
// that shows stray writes.
constexpr int64_t kNow = 1'800'000'000;  // seconds since the epoch

int64_t fixed_wall_clock()
{
    // The clock reports microseconds while the record holds seconds; the product, 1.8e15, fits
    // easily into 64 bits.
    return kNow * 1'000'000;
}

// Bitwise CRC-32 (reflected 0xEDB88320, initial and final complement), written
// apart from the library's table-driven one.
uint32_t crc32_bitwise(const uint8_t *data, size_t n)
{
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= data[i];
        // Eight shifts per byte, lowest bit first. Subtracting the low bit from 0 gives a mask of
        // all ones or all zeros, so the polynomial is applied only when a 1 is shifted out.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

class ParserColdHot : public ParserFixture {
protected:
    void SetUp() override
    {
        ParserFixture::SetUp();
        porting_test::installWallClock(fixed_wall_clock);
        // Someone else's bytes fill the area beyond the record.
        std::vector<uint8_t> &area = store.privateArea();
        // Neighbouring bytes differ, so data written to the wrong offset does not go unnoticed as
        // it could in a uniform fill.
        for (size_t i = 0; i < area.size(); ++i)
            area[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    void TearDown() override
    {
        // The wall clock is installed globally, so leaving it fixed would carry over into tests
        // that run later.
        porting_test::restoreRealClock();
        ParserFixture::TearDown();
    }

    // Fields are copied one at a time at fixed offsets, because the compiler may pad this struct
    // beyond the 20 bytes of the stored layout.
    struct Record {
        int64_t time;
        float temp;
        int32_t word;
        uint32_t crc;
    };

    // The record as the area holds it now.
    Record savedRecord()
    {
        const std::vector<uint8_t> &a = store.privateArea();
        Record r{};
        std::memcpy(&r.time, a.data(), 8);
        std::memcpy(&r.temp, a.data() + 8, 4);
        std::memcpy(&r.word, a.data() + 12, 4);
        std::memcpy(&r.crc, a.data() + 16, 4);
        return r;
    }

    void putRecord(int64_t time, float temp, int32_t word)
    {
        std::vector<uint8_t> &a = store.privateArea();
        std::memcpy(a.data(), &time, 8);
        std::memcpy(a.data() + 8, &temp, 4);
        std::memcpy(a.data() + 12, &word, 4);
        // Must come after the three copies above, since it covers the 16 bytes they have just
        // filled.
        const uint32_t crc = crc32_bitwise(a.data(), 16);
        std::memcpy(a.data() + 16, &crc, 4);
    }

    Mt_Params params{};
};

TEST_F(ParserColdHot, ChecksumIsTheStandardCrc32)
{
    const uint8_t text[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // The published check value for these nine digits. It proves the local routine first, so that
    // the parser accepting a record signed with it shows that both compute the same CRC.
    ASSERT_EQ(crc32_bitwise(text, 9), 0xCBF43926u);
    putRecord(kNow - 10, 28.5f, 0);
    // 9 is neither of the two results, so a 0 afterwards must have been written by the call.
    unsigned char status = 9;
    EXPECT_EQ(parser->isColdOrHot(0, &registry, &params, 3600, &status), 0);
    EXPECT_EQ(status, 0);
}

TEST_F(ParserColdHot, DecisionByAgeTemperatureAndChecksum)
{
    struct Case {
        const char *name;
        int64_t age;
        float temp;
        bool flipBit;
        unsigned char status;
        float reference;
        const char *log;
    };
    // Hot needs an age from 0 up to but not including 3600 s, a plausible temperature and a
    // matching checksum. Zero and 100.5 degrees are refused, and their log line begins with "hot."
    // although the status is cold.
    const Case cases[] = {
        {"3599 s ago", 3599, 28.5f, false, 0, 28.5f, "isColdOrHot:hot.28.500000 3599"},
        {"3600 s ago", 3600, 28.5f, false, 1, 0.0f, "isColdOrHot:cold.3600"},
        {"in the future", -5, 28.5f, false, 1, 0.0f, "isColdOrHot:cold.-5"},
        {"zero temperature", 100, 0.0f, false, 1, 0.0f, "isColdOrHot:hot.Illegal temp:0.000000 time:100"},
        {"temperature 100.5", 100, 100.5f, false, 1, 0.0f, "Illegal temp"},
        {"flipped bit", 100, 28.5f, true, 1, 0.0f, "ReadPrivateData check failed."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new parser for each case, so that the status left by the one before cannot pass for a
        // result.
        makeParser(ITA_X16);
        lines.clear();
        params = {};
        putRecord(kNow - c.age, c.temp, 0);
        if (c.flipBit)
            store.privateArea()[3] ^= 0x10;
        unsigned char status = 9;
        EXPECT_EQ(parser->isColdOrHot(0, &registry, &params, 3600, &status), 0);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(parser->getChStatus(), c.status);
        // The stored temperature becomes the reference only on a hot start; otherwise the zero set
        // above stays.
        EXPECT_EQ(params.orinalShutterTemp, c.reference);
        EXPECT_TRUE(logged(c.log));
    }
}

// A valid record may carry any stamp: the age is taken without overflow (the
// subtraction overflowed for INT64_MIN), and a far-off one is a cold start.
TEST_F(ParserColdHot, ExtremeStampsAreColdWithoutOverflow)
{
    struct Case {
        int64_t time;
        const char *log;
    };
    // The first three ages exceed what 64 bits can hold; the third, INT64_MAX + 1, does so by just
    // one. The last is negative but fits. In the log each is limited to the 32-bit range.
    const Case cases[] = {
        {INT64_MIN, "isColdOrHot:cold.2147483647"},
        {INT64_MIN + 1, "isColdOrHot:cold.2147483647"},
        {kNow - INT64_C(1) - INT64_MAX, "isColdOrHot:cold.2147483647"},
        {INT64_MAX, "isColdOrHot:cold.-2147483648"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.time);
        makeParser(ITA_X16);
        lines.clear();
        params = {};
        putRecord(c.time, 28.5f, 0);
        unsigned char status = 9;
        EXPECT_EQ(parser->isColdOrHot(0, &registry, &params, 3600, &status), 0);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(params.orinalShutterTemp, 0.0f);
        EXPECT_TRUE(logged(c.log));
    }
}

TEST_F(ParserColdHot, SaveWritesRecordAndKeepsTheRestOfTheArea)
{
    putRecord(kNow - 5000, 40.0f, 0x12345678);
    // A copy, not a reference, as the area itself is about to change.
    const std::vector<uint8_t> before = store.privateArea();
    params.orinalShutterTemp = 31.5f;

    ASSERT_EQ(parser->saveColdOrHot(0, &registry, &params), 0);

    const std::vector<uint8_t> &a = store.privateArea();
    const Record r = savedRecord();
    EXPECT_EQ(r.time, kNow);
    EXPECT_EQ(r.temp, 31.5f);  // cold start: the current reference temperature
    EXPECT_EQ(r.word, 0x12345678);
    EXPECT_EQ(r.crc, crc32_bitwise(a.data(), 16));
    // Bytes from 20 on must come through untouched: the area is shared, and only the record
    // belongs to the parser.
    EXPECT_TRUE(std::equal(a.begin() + 20, a.end(), before.begin() + 20));
    EXPECT_TRUE(logged("WritePrivateData success."));
}

TEST_F(ParserColdHot, HotStartKeepsTheSavedTemperature)
{
    putRecord(kNow - 100, 28.5f, 7);
    unsigned char status = 1;
    ASSERT_EQ(parser->isColdOrHot(0, &registry, &params, 3600, &status), 0);
    // Set after the check, which itself stores 28.5 here; the differing 35.0 shows which of the
    // two temperatures is saved.
    params.orinalShutterTemp = 35.0f;
    ASSERT_EQ(parser->saveColdOrHot(0, &registry, &params), 0);
    EXPECT_EQ(savedRecord().temp, 28.5f);
}

TEST_F(ParserColdHot, CorruptRecordIsReplacedByAFreshOne)
{
    putRecord(kNow - 100, 28.5f, 7);
    // Changes the further word without renewing the CRC, so nothing in the old record can be
    // relied on and the save starts from zeros.
    store.privateArea()[12] ^= 1;
    params.orinalShutterTemp = 0.5f;  // not plausible: not taken
    ASSERT_EQ(parser->saveColdOrHot(0, &registry, &params), 0);
    const Record r = savedRecord();
    EXPECT_EQ(r.temp, 0.0f);
    EXPECT_EQ(r.word, 0);
}

TEST_F(ParserColdHot, FailedReadWritesNothing)
{
    const std::vector<uint8_t> before = store.privateArea();
    store.failCall(Kind::ReadPrivate, -44);
    // Saving reads the area first in order to keep the bytes around the record. Writing after a
    // failed read would overwrite them with unknown data, so the error is returned at once.
    EXPECT_EQ(parser->saveColdOrHot(0, &registry, &params), -44);
    for (const PackageStore::Access &x : store.trace())
        EXPECT_NE(x.kind, Kind::WritePrivate);
    EXPECT_EQ(store.privateArea(), before);
    EXPECT_TRUE(logged("ReadPrivateData error code:-44"));

    store.failCall(Kind::ReadPrivate, -45);
    unsigned char status = 9;
    EXPECT_EQ(parser->isColdOrHot(0, &registry, &params, 3600, &status), -45);
    // On a failed read the status falls back to cold, whereas a missing callback leaves it as it
    // was.
    EXPECT_EQ(status, 1);
}

TEST_F(ParserColdHot, FailedWriteIsReported)
{
    store.failCall(Kind::WritePrivate, -46);
    EXPECT_EQ(parser->saveColdOrHot(0, &registry, &params), -46);
    EXPECT_TRUE(logged("WritePrivateData error code:-46"));
}

TEST_F(ParserColdHot, MissingCallbacksAndParameters)
{
    ITA_REGISTRY none{};
    unsigned char status = 9;
    EXPECT_EQ(parser->isColdOrHot(0, &none, &params, 3600, &status), ITA_HAL_UNREGISTER);
    EXPECT_EQ(status, 9);
    EXPECT_EQ(parser->saveColdOrHot(0, &none, &params), ITA_HAL_UNREGISTER);
    ITA_REGISTRY readOnly = registry;
    // Saving needs both callbacks, so a registry that can only read is refused as well.
    readOnly.WritePrivateData = nullptr;
    EXPECT_EQ(parser->saveColdOrHot(0, &readOnly, &params), ITA_HAL_UNREGISTER);
    EXPECT_TRUE(logged("saveColdOrHot failed.-16"));
    EXPECT_EQ(parser->isColdOrHot(0, &registry, nullptr, 3600, &status), ITA_NULL_PTR_ERR);
    EXPECT_EQ(parser->saveColdOrHot(0, &registry, nullptr), ITA_NULL_PTR_ERR);
}

TEST_F(ParserColdHot, StatusControl)
{
    // A parser counts as cold until a record or a caller says otherwise. Of the values set below
    // only 1 means cold; 5 is taken as 0.
    EXPECT_EQ(parser->getChStatus(), 1);
    for (const auto &[in, out] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{5, 0}}) {
        parser->setChStatus(static_cast<unsigned char>(in));
        EXPECT_EQ(parser->getChStatus(), out);
    }
}

}  // namespace
