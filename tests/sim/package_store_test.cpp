// The in-memory package store behind the registry's package and private-data
// callbacks. Parser and instance suites rely on it reproducing a short file read,
// logging every access exactly and failing exactly the call it was told to.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "PackageStore.h"

namespace {

using Kind = PackageStore::Kind;
using Access = PackageStore::Access;

// Decimal 238, which lies outside both package patterns (0 to 15 and 100 to 115), so a byte copied
// from a package cannot be mistaken for one left alone.
constexpr uint8_t kUntouched = 0xEE;
constexpr int kPackageLen = 16;

// Each byte depends on its position, so data copied from or to a wrong offset shows. Values wrap
// after 255: 64 bytes from 200 run up to 255 and go on with 0 to 7.
std::vector<uint8_t> pattern(int len, uint8_t first)
{
    std::vector<uint8_t> v(static_cast<size_t>(len));
    std::iota(v.begin(), v.end(), first);
    return v;
}

// A low package of bytes 0..15 and a high one of bytes 100..115, attached to a
// registry the way an instance sees them.
class Store : public ::testing::Test {
protected:
    void SetUp() override { attach(false); }

    // SetUp has already attached once, and a test calls this again to switch modes. Clearing the
    // registry first removes the callbacks of the earlier mode. Both packages go back to their
    // patterns, while nothing here resets the log, pending failures or private area.
    void attach(bool useEx, bool privateData = true)
    {
        registry = ITA_REGISTRY{};
        store.setPackage(ITA_INDUSTRY_LOW, pattern(kPackageLen, 0));
        store.setPackage(ITA_INDUSTRY_HIGH, pattern(kPackageLen, 100));
        store.attach(registry, useEx, privateData);
    }

    // One access of `kind` through the registry's callbacks.
    int call(Kind kind, int range, unsigned char *buffer, int offset, int length)
    {
        const auto r = static_cast<ITA_RANGE>(range);
        // The kind must fit the last attach: attach(true) leaves ReadPackageData null and
        // attach(false) leaves ReadPackageDataEx null, and calling a null entry would crash. The
        // private kinds ignore range and offset, so their callers pass -1 and 0. The last
        // argument, userParam, leads the callback back to its store.
        switch (kind) {
        case Kind::Read:
            // The 7 is arbitrary. Tests that call the registry directly pass 0, and no expectation
            // depends on it.
            return registry.ReadPackageData(7, buffer, offset, length, r, registry.userParam);
        case Kind::ReadEx:
            return registry.ReadPackageDataEx(7, buffer, offset, length, r, ITA_ANGLE_25, nullptr,
                                              0, registry.userParam);
        case Kind::Write:
            return registry.WritePackageData(7, buffer, offset, length, r, registry.userParam);
        case Kind::ReadPrivate:
            return registry.ReadPrivateData(7, buffer, length, registry.userParam);
        case Kind::WritePrivate:
            return registry.WritePrivateData(7, buffer, length, registry.userParam);
        }
        // Reached only with a value outside the enum; not 0, so that it cannot pass for success.
        return 1;
    }

    // The registry keeps this object's address in userParam, so the store must stay in place while
    // callbacks are in use.
    PackageStore store;
    ITA_REGISTRY registry{};
};

const char *kind_name(Kind k)
{
    switch (k) {
    case Kind::Read: return "Read";
    case Kind::ReadEx: return "ReadEx";
    case Kind::Write: return "Write";
    case Kind::ReadPrivate: return "ReadPrivate";
    case Kind::WritePrivate: return "WritePrivate";
    }
    // gtest allows only letters, digits and underscores in generated test names, so a kind missing
    // from the switch would be rejected when used in one.
    return "?";
}

// ----------------------------------------------------------------------------
// Which package a range reads.

struct RangeCase {
    int range;
    uint8_t firstByte;  // 0: the low package, 100: the high one
};

// Store is already a gtest Test, so the parameter comes in through WithParamInterface.
// TestWithParam would add a second Test base.
class RangeMapping : public Store, public ::testing::WithParamInterface<std::tuple<bool, RangeCase>> {};

TEST_P(RangeMapping, RangeReadsItsPackage)
{
    const auto [useEx, c] = GetParam();
    attach(useEx);
    unsigned char buf[kPackageLen];
    // ASSERT, because the buffer is not initialised and may be compared only after a read has
    // filled it.
    ASSERT_EQ(call(useEx ? Kind::ReadEx : Kind::Read, c.range, buf, 0, kPackageLen), 0);
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + kPackageLen), pattern(kPackageLen, c.firstByte));
    // The store's own accessors must map a range to its package the same way as the callbacks do.
    EXPECT_TRUE(store.hasPackage(c.range));
    EXPECT_EQ(store.package(c.range), pattern(kPackageLen, c.firstByte));
}

// Each of the five ranges runs with the plain and the extended read, ten cases in all. The custom
// ranges share the high package.
INSTANTIATE_TEST_SUITE_P(Ranges, RangeMapping,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(RangeCase{ITA_HUMAN_BODY, 0},
                                                              RangeCase{ITA_INDUSTRY_LOW, 0},
                                                              RangeCase{ITA_INDUSTRY_HIGH, 100},
                                                              RangeCase{ITA_CUSTOM_RANGE1, 100},
                                                              RangeCase{ITA_CUSTOM_RANGE4, 100})));

TEST_F(Store, HumanBodyAndIndustryLowShareOnePackage)
{
    // This replaces the 16-byte low package by one of 4 bytes, set through one range and read
    // through the other.
    store.setPackage(ITA_HUMAN_BODY, pattern(4, 50));
    unsigned char buf[4];
    ASSERT_EQ(call(Kind::Read, ITA_INDUSTRY_LOW, buf, 0, 4), 0);
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + 4), pattern(4, 50));

    // A write through range 1 is what range 0 reads next.
    const unsigned char w[2] = {0xA1, 0xA2};
    // Two bytes at offset 1 replace 51 and 52, so 50 to 53 becomes 50, 0xA1, 0xA2, 53. The cast is
    // needed because call() takes one non-const buffer type for reads and writes alike.
    ASSERT_EQ(call(Kind::Write, ITA_INDUSTRY_LOW, const_cast<unsigned char *>(w), 1, 2), 0);
    ASSERT_EQ(call(Kind::Read, ITA_HUMAN_BODY, buf, 0, 4), 0);
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + 4), (std::vector<uint8_t>{50, 0xA1, 0xA2, 53}));
    EXPECT_EQ(store.package(ITA_INDUSTRY_HIGH), pattern(kPackageLen, 100));
}

// ----------------------------------------------------------------------------
// Reads and writes at offsets, as a file read or write of the package would.

struct SpanCase {
    // A failed access may still have moved bytes, so ok and copied are separate. With offset 12
    // and length 8, only 16 - 12 = 4 bytes exist: those are copied and the call still reports an
    // error.
    const char *name;
    int offset;
    int length;
    bool ok;
    int copied;  // bytes that reach the buffer or the package
};

// Reads and writes share this table. An offset equal to the package's length is fine for a length
// of 0 but fails for 4 bytes.
const SpanCase kSpans[] = {
    {"Whole", 0, kPackageLen, true, kPackageLen},
    {"Middle", 4, 8, true, 8},
    {"LastByte", kPackageLen - 1, 1, true, 1},
    {"Empty", 5, 0, true, 0},
    {"EmptyAtEnd", kPackageLen, 0, true, 0},
    {"PastTheEnd", 12, 8, false, 4},
    {"AtTheEnd", kPackageLen, 4, false, 0},
    {"FarPastTheEnd", 1000, 4, false, 0},
    {"NegativeOffset", -1, 4, false, 0},
    {"NegativeLength", 4, -1, false, 0},
};

// Gives names such as "ReadEx_PastTheEnd", which keep the two read kinds apart for the same span.
std::string span_name(const ::testing::TestParamInfo<std::tuple<Kind, SpanCase>> &i)
{
    return std::string(kind_name(std::get<0>(i.param))) + "_" + std::get<1>(i.param).name;
}

class Spans : public Store, public ::testing::WithParamInterface<std::tuple<Kind, SpanCase>> {};

TEST_P(Spans, ReadCopiesWhatExists)
{
    const auto [kind, c] = GetParam();
    attach(kind == Kind::ReadEx);
    // Much longer than the package, so that bytes written beyond the requested length are seen
    // too.
    std::vector<uint8_t> buf(64, kUntouched);
    EXPECT_EQ(call(kind, ITA_INDUSTRY_HIGH, buf.data(), c.offset, c.length),
              c.ok ? 0 : ITA_READ_PACKAGE_ERROR);
    for (int i = 0; i < static_cast<int>(buf.size()); ++i) {
        // For "PastTheEnd" the first four bytes must be 112 to 115 and the other 60 still 0xEE. A
        // refused offset or length has copied 0, so the entire buffer must be unchanged.
        const uint8_t want = i < c.copied ? static_cast<uint8_t>(100 + c.offset + i) : kUntouched;
        ASSERT_EQ(buf[i], want) << "buffer byte " << i;
    }
    EXPECT_EQ(store.package(ITA_INDUSTRY_HIGH), pattern(kPackageLen, 100));
}

INSTANTIATE_TEST_SUITE_P(Reads, Spans,
                         ::testing::Combine(::testing::Values(Kind::Read, Kind::ReadEx),
                                            ::testing::ValuesIn(kSpans)),
                         span_name);

class WriteSpans : public Store, public ::testing::WithParamInterface<SpanCase> {};

TEST_P(WriteSpans, WriteStoresWhatFitsAndNeverGrows)
{
    const SpanCase c = GetParam();
    // The source starts at 200, so the bytes that can be stored differ from those in both
    // packages.
    std::vector<uint8_t> data = pattern(64, 200);
    EXPECT_EQ(call(Kind::Write, ITA_INDUSTRY_HIGH, data.data(), c.offset, c.length),
              c.ok ? 0 : ITA_WRITE_PACKAGE_ERROR);
    // For "PastTheEnd" bytes 12 to 15 become 200 to 203 and the rest stays. Comparing vectors also
    // compares their sizes, so a package that grew to take the other four bytes would fail.
    std::vector<uint8_t> want = pattern(kPackageLen, 100);
    for (int i = 0; i < c.copied; ++i)
        want[c.offset + i] = static_cast<uint8_t>(200 + i);
    EXPECT_EQ(store.package(ITA_INDUSTRY_HIGH), want);
    EXPECT_EQ(store.package(ITA_INDUSTRY_LOW), pattern(kPackageLen, 0));
}

INSTANTIATE_TEST_SUITE_P(Writes, WriteSpans, ::testing::ValuesIn(kSpans),
                         [](const ::testing::TestParamInfo<SpanCase> &i) { return std::string(i.param.name); });

// ----------------------------------------------------------------------------
// A range without a package, and null buffers.

struct MissingCase {
    Kind kind;
    int range;
    int result;
};

class Missing : public ::testing::TestWithParam<MissingCase> {};

TEST_P(Missing, AccessFailsAndIsLogged)
{
    const MissingCase c = GetParam();
    // A store of its own and not the Store fixture, which would already have set the high package.
    PackageStore store;
    store.setPackage(ITA_INDUSTRY_LOW, pattern(kPackageLen, 0));
    EXPECT_FALSE(store.hasPackage(ITA_INDUSTRY_HIGH));
    std::vector<uint8_t> buf(8, kUntouched);
    // The store is called directly, without a registry. A read is told its kind, so that plain and
    // extended reads can be told apart in the log.
    const int r = c.kind == Kind::Write ? store.write(c.range, buf.data(), 0, 8)
                                        : store.read(c.kind, c.range, buf.data(), 0, 8);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(buf, std::vector<uint8_t>(8, kUntouched));
    // Asking for a package that was not set gives an empty one; hasPackage is what tells it from a
    // package set with no bytes.
    EXPECT_TRUE(store.package(ITA_INDUSTRY_HIGH).empty());
    // The log keeps the range as the caller gave it: a read of ITA_CUSTOM_RANGE2 is logged as that
    // range, not as the high one it maps to.
    EXPECT_EQ(store.trace(), (std::vector<Access>{{c.kind, c.range, 0, 8}}));
}

INSTANTIATE_TEST_SUITE_P(HighAbsent, Missing,
                         ::testing::Values(MissingCase{Kind::Read, ITA_INDUSTRY_HIGH, ITA_READ_PACKAGE_ERROR},
                                           MissingCase{Kind::ReadEx, ITA_CUSTOM_RANGE2, ITA_READ_PACKAGE_ERROR},
                                           MissingCase{Kind::Write, ITA_INDUSTRY_HIGH, ITA_WRITE_PACKAGE_ERROR}));

TEST(PackageStoreEmpty, NoPackageUntilSet)
{
    PackageStore store;
    // Relies on the range constants being consecutive from the human body range to the last custom
    // one.
    for (int range = ITA_HUMAN_BODY; range <= ITA_CUSTOM_RANGE4; ++range)
        EXPECT_FALSE(store.hasPackage(range)) << range;
    // An empty package is still a package: a zero-length read of it succeeds.
    store.setPackage(ITA_INDUSTRY_HIGH, {});
    EXPECT_TRUE(store.hasPackage(ITA_INDUSTRY_HIGH));
    EXPECT_FALSE(store.hasPackage(ITA_INDUSTRY_LOW));
    unsigned char b = 0;
    // The buffer is real although nothing is copied, so that the result depends on the length
    // alone: 0 bytes succeed and 1 byte fails.
    EXPECT_EQ(store.read(Kind::Read, ITA_INDUSTRY_HIGH, &b, 0, 0), 0);
    EXPECT_EQ(store.read(Kind::Read, ITA_INDUSTRY_HIGH, &b, 0, 1), ITA_READ_PACKAGE_ERROR);
}

TEST_F(Store, NullBuffersFail)
{
    EXPECT_EQ(call(Kind::Read, ITA_INDUSTRY_LOW, nullptr, 0, 4), ITA_READ_PACKAGE_ERROR);
    EXPECT_EQ(call(Kind::Write, ITA_INDUSTRY_LOW, nullptr, 0, 4), ITA_WRITE_PACKAGE_ERROR);
    // The private area has error codes of its own, separate from those of the packages, and a null
    // buffer must yield the one for its operation.
    EXPECT_EQ(call(Kind::ReadPrivate, -1, nullptr, 0, 4), ITA_READ_CALIBRATE_ERROR);
    EXPECT_EQ(call(Kind::WritePrivate, -1, nullptr, 0, 4), ITA_WRITE_CALIBRATE_ERROR);
    EXPECT_EQ(store.package(ITA_INDUSTRY_LOW), pattern(kPackageLen, 0));
}

// ----------------------------------------------------------------------------
// The access log.

TEST_F(Store, TraceLogsEveryCallInOrderFailedOnesToo)
{
    attach(true);
    // A second store with the plain read, next to the fixture's extended one, shows that the logs
    // are not shared.
    PackageStore plain;
    plain.setPackage(ITA_INDUSTRY_LOW, pattern(kPackageLen, 0));
    ITA_REGISTRY plainRegistry{};
    plain.attach(plainRegistry);

    unsigned char buf[64] = {};
    // Only the next write is to fail. The two reads before it do not use this up, and the write
    // after it succeeds again.
    store.failCall(Kind::Write, -9);
    EXPECT_EQ(call(Kind::ReadEx, ITA_INDUSTRY_LOW, buf, 3, 5), 0);
    // Logged with the requested length of 8, although only 4 bytes exist at offset 12.
    EXPECT_EQ(call(Kind::ReadEx, ITA_INDUSTRY_HIGH, buf, 12, 8), ITA_READ_PACKAGE_ERROR);
    EXPECT_EQ(call(Kind::Write, ITA_HUMAN_BODY, buf, 0, 2), -9);
    EXPECT_EQ(call(Kind::Write, ITA_INDUSTRY_HIGH, buf, 1, 2), 0);
    // call() does not pass range or offset on for the private kinds, so the -1 and 0 expected in
    // the log are filled in by the store itself.
    EXPECT_EQ(call(Kind::ReadPrivate, -1, buf, 0, 40), 0);
    EXPECT_EQ(call(Kind::WritePrivate, -1, buf, 0, 30), 0);
    EXPECT_EQ(store.trace(), (std::vector<Access>{{Kind::ReadEx, ITA_INDUSTRY_LOW, 3, 5},
                                                   {Kind::ReadEx, ITA_INDUSTRY_HIGH, 12, 8},
                                                   {Kind::Write, ITA_HUMAN_BODY, 0, 2},
                                                   {Kind::Write, ITA_INDUSTRY_HIGH, 1, 2},
                                                   {Kind::ReadPrivate, -1, 0, 40},
                                                   {Kind::WritePrivate, -1, 0, 30}}));

    // The plain read is logged as such, and each store keeps its own log.
    EXPECT_EQ(plainRegistry.ReadPackageData(0, buf, 2, 6, ITA_INDUSTRY_LOW, plainRegistry.userParam), 0);
    EXPECT_EQ(plain.trace(), (std::vector<Access>{{Kind::Read, ITA_INDUSTRY_LOW, 2, 6}}));
    EXPECT_EQ(store.trace().size(), 6u);

    store.clearTrace();
    EXPECT_TRUE(store.trace().empty());
    EXPECT_EQ(call(Kind::ReadEx, ITA_INDUSTRY_LOW, buf, 0, 1), 0);
    EXPECT_EQ(store.trace(), (std::vector<Access>{{Kind::ReadEx, ITA_INDUSTRY_LOW, 0, 1}}));
}

// ----------------------------------------------------------------------------
// Fault injection.

struct FailCase {
    const char *name;
    // The arguments of failCall in their order: the code to return, how many calls of that kind go
    // by first, and whether the failure stays in force.
    struct Plan {
        int result;
        int nth;
        bool always;
    };
    std::vector<Plan> plans;
    // Lists run past the last one-time failure where there is one, to show that it is used up and
    // later calls succeed.
    std::vector<int> results;  // of consecutive calls
};

// A call that fails still counts for the other pending failures. In "FirstThenThird" call 0
// returns -7, call 1 passes and call 2 returns -8. When two are due at once, the one set first
// wins: in "OnceBeforeAlways" the -7 comes first, and the lasting -8 takes every call after it.
const FailCase kFailCases[] = {
    {"Next", {{-7, 0, false}}, {-7, 0, 0}},
    {"Third", {{-7, 2, false}}, {0, 0, -7, 0}},
    {"Always", {{-7, 0, true}}, {-7, -7, -7, -7}},
    // nth counts from the time of the failCall, for every pending failure.
    {"NextAndSecond", {{-7, 0, false}, {-8, 1, false}}, {-7, -8, 0}},
    {"SecondAndNext", {{-8, 1, false}, {-7, 0, false}}, {-7, -8, 0}},
    {"FirstThenThird", {{-7, 0, false}, {-8, 2, false}}, {-7, 0, -8, 0}},
    {"OnceBeforeAlways", {{-7, 0, false}, {-8, 0, true}}, {-7, -8, -8}},
};

class FailCall : public Store, public ::testing::WithParamInterface<std::tuple<Kind, FailCase>> {
protected:
    // Data the call would have touched, to prove a failed call leaves it alone.
    std::vector<uint8_t> touched(const std::vector<uint8_t> &buf)
    {
        // Joins the caller's buffer, the low package and the first 8 private bytes, so one
        // comparison covers every place that the test's 8-byte calls could change, whichever kind
        // is tested.
        std::vector<uint8_t> all = buf;
        const auto &p = store.package(ITA_INDUSTRY_LOW);
        all.insert(all.end(), p.begin(), p.end());
        all.insert(all.end(), store.privateArea().begin(), store.privateArea().begin() + 8);
        return all;
    }
};

TEST_P(FailCall, FailsTheChosenCallsWithoutTouchingData)
{
    const auto [kind, c] = GetParam();
    // Must come before the calls below, since the extended read has no callback after SetUp.
    attach(kind == Kind::ReadEx);
    for (const auto &p : c.plans)
        store.failCall(kind, p.result, p.nth, p.always);

    // A call of another kind neither fails nor uses up the countdown.
    std::vector<uint8_t> spare = pattern(8, 0);
    EXPECT_EQ(kind == Kind::Write ? store.readPrivate(spare.data(), 8)
                                  : store.write(ITA_INDUSTRY_LOW, spare.data(), 0, 8),
              0);

    for (size_t i = 0; i < c.results.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "call " << i);
        std::vector<uint8_t> buf(8, kUntouched);
        // Taken anew for each call, because an earlier successful write may have changed the data.
        const std::vector<uint8_t> before = touched(buf);
        EXPECT_EQ(call(kind, ITA_INDUSTRY_LOW, buf.data(), 0, 8), c.results[i]);
        if (c.results[i] != 0) {
            EXPECT_EQ(touched(buf), before);
        } else if (kind == Kind::Read || kind == Kind::ReadEx || kind == Kind::ReadPrivate) {
            // A successful read brings the package's 0 to 7 or the private area's zeros, and
            // neither equals the 0xEE fill. This shows that the data check above would notice a
            // copy.
            EXPECT_NE(buf, std::vector<uint8_t>(8, kUntouched));
        }
    }
    // The extra entry is the call of the other kind. Calls made to fail are logged as well.
    EXPECT_EQ(store.trace().size(), c.results.size() + 1);

    // Matters for the rows with a lasting failure, which would otherwise make the final call fail
    // too.
    store.clearFailures();
    std::vector<uint8_t> buf(8, 3);
    EXPECT_EQ(call(kind, ITA_INDUSTRY_LOW, buf.data(), 0, 8), 0);
}

// Five kinds with seven plans give 35 cases, so the countdown is proved for each kind separately.
INSTANTIATE_TEST_SUITE_P(Kinds, FailCall,
                         ::testing::Combine(::testing::Values(Kind::Read, Kind::ReadEx, Kind::Write,
                                                              Kind::ReadPrivate, Kind::WritePrivate),
                                            ::testing::ValuesIn(kFailCases)),
                         [](const ::testing::TestParamInfo<std::tuple<Kind, FailCase>> &i) {
                             return std::string(kind_name(std::get<0>(i.param))) + "_" +
                                    std::get<1>(i.param).name;
                         });

// ----------------------------------------------------------------------------
// The private data area.

struct PrivateCase {
    const char *name;
    int length;
    // Unlike a package access, a private one is all or nothing: a length over the area's size
    // copies no bytes at all.
    bool ok;
};

class PrivateArea : public Store, public ::testing::WithParamInterface<PrivateCase> {};

TEST_P(PrivateArea, WriteThenReadBack)
{
    const PrivateCase c = GetParam();
    ASSERT_EQ(store.privateArea().size(), static_cast<size_t>(PackageStore::PRIVATE_AREA_LEN));
    EXPECT_EQ(store.privateArea(), std::vector<uint8_t>(PackageStore::PRIVATE_AREA_LEN, 0));

    // Longer than the area, so that the "TooLong" row has real memory behind each byte it asks
    // for. Starting at 9 makes the first bytes differ from the area's initial zeros.
    std::vector<uint8_t> data = pattern(PackageStore::PRIVATE_AREA_LEN + 16, 9);
    EXPECT_EQ(call(Kind::WritePrivate, -1, data.data(), 0, c.length),
              c.ok ? 0 : ITA_WRITE_CALIBRATE_ERROR);
    std::vector<uint8_t> want(PackageStore::PRIVATE_AREA_LEN, 0);
    // The guard also protects the copy itself, since a length of -1 or one past the area would
    // give iterators outside the vectors.
    if (c.ok)
        std::copy(data.begin(), data.begin() + c.length, want.begin());
    EXPECT_EQ(store.privateArea(), want);

    // The spare 16 bytes let the last check catch a read that goes beyond the requested length.
    std::vector<uint8_t> back(PackageStore::PRIVATE_AREA_LEN + 16, kUntouched);
    EXPECT_EQ(call(Kind::ReadPrivate, -1, back.data(), 0, c.length),
              c.ok ? 0 : ITA_READ_CALIBRATE_ERROR);
    // After a refused length the expected count is 0, so the check below demands that the entire
    // buffer is still 0xEE.
    const int copied = c.ok ? c.length : 0;
    EXPECT_TRUE(std::equal(back.begin(), back.begin() + copied, want.begin()));
    EXPECT_TRUE(std::all_of(back.begin() + copied, back.end(), [](uint8_t b) { return b == kUntouched; }));
}

INSTANTIATE_TEST_SUITE_P(Lengths, PrivateArea,
                         ::testing::Values(PrivateCase{"Empty", 0, true}, PrivateCase{"Record", 40, true},
                                           PrivateCase{"Whole", PackageStore::PRIVATE_AREA_LEN, true},
                                           PrivateCase{"TooLong", PackageStore::PRIVATE_AREA_LEN + 1, false},
                                           PrivateCase{"Negative", -1, false}),
                         [](const ::testing::TestParamInfo<PrivateCase> &i) { return std::string(i.param.name); });

TEST_F(Store, PrivateAreaIsTheTestsToSeed)
{
    // privateArea() gives access to the store's own bytes, not a copy, so a test can place data
    // there without a write that would show in the log.
    store.privateArea()[3] = 0x5A;
    unsigned char buf[4] = {};
    ASSERT_EQ(call(Kind::ReadPrivate, -1, buf, 0, 4), 0);
    EXPECT_EQ(buf[3], 0x5A);
}

// ----------------------------------------------------------------------------
// What attach puts in the registry.

struct AttachCase {
    bool useEx;
    bool privateData;
};

class Attach : public ::testing::TestWithParam<AttachCase> {};

TEST_P(Attach, FillsOnlyTheChosenEntries)
{
    const AttachCase c = GetParam();
    PackageStore store;
    // Zeroed first, so that an entry which attach does not fill is null and can be checked as
    // such.
    ITA_REGISTRY registry{};
    store.attach(registry, c.useEx, c.privateData);
    EXPECT_EQ(registry.userParam, &store);
    // Exactly one of the two package reads is present, depending on useEx. Writing has a single
    // entry, which is filled in both modes.
    EXPECT_EQ(registry.ReadPackageData != nullptr, !c.useEx);
    EXPECT_EQ(registry.ReadPackageDataEx != nullptr, c.useEx);
    EXPECT_NE(registry.WritePackageData, nullptr);
    EXPECT_EQ(registry.ReadPrivateData != nullptr, c.privateData);
    EXPECT_EQ(registry.WritePrivateData != nullptr, c.privateData);
    // The store does not serve configuration or curve data, so attach must leave these entries
    // alone.
    EXPECT_EQ(registry.ReadConfig, nullptr);
    EXPECT_EQ(registry.ReadCurveData, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, Attach,
                         ::testing::Values(AttachCase{false, true}, AttachCase{true, true},
                                           AttachCase{false, false}, AttachCase{true, false}));

TEST_F(Store, ExReadRecordsLensAndLensInfo)
{
    attach(true);
    // The value before the first extended read, so a test can tell that no lens has been passed
    // yet.
    EXPECT_EQ(store.lastLens(), -1);
    const unsigned char info[3] = {0x11, 0x22, 0x33};
    unsigned char buf[4];
    // Calls the registry directly, because call() always passes ITA_ANGLE_25 and no lens info.
    ASSERT_EQ(registry.ReadPackageDataEx(0, buf, 0, 4, ITA_INDUSTRY_LOW, ITA_ANGLE_90,
                                         const_cast<unsigned char *>(info), 3, registry.userParam),
              0);
    EXPECT_EQ(store.lastLens(), ITA_ANGLE_90);
    EXPECT_EQ(store.lastLensInfo(), (std::vector<uint8_t>{0x11, 0x22, 0x33}));

    // A null pointer with length 0 must empty the recorded info; keeping the three bytes of the
    // previous read would make it look as if they had been passed again.
    ASSERT_EQ(registry.ReadPackageDataEx(0, buf, 0, 4, ITA_INDUSTRY_LOW, ITA_ANGLE_6, nullptr, 0,
                                         registry.userParam),
              0);
    EXPECT_EQ(store.lastLens(), ITA_ANGLE_6);
    EXPECT_TRUE(store.lastLensInfo().empty());
}

}  // namespace
