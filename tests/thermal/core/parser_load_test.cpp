// Loading packages and switching gears: what is read, in which order, and what
// stays in force when a package is refused.
#include <gtest/gtest.h>

#include <tuple>

#include "parser_fixture.h"

namespace {

using Kind = PackageStore::Kind;
using mkpackage::Corruption;

// Copies the parser's state by value instead of keeping its pointers: a gear change rewrites the
// curve buffer in place, so a kept pointer would show the new contents on both sides of a
// comparison.
struct Snapshot {
    std::vector<uint8_t> head;
    std::vector<uint8_t> detector;
    std::vector<int16_t> fpa;
    std::vector<int16_t> curves;
    std::vector<uint16_t> k;
    int gearPoints;

    static Snapshot of(Parser &p)
    {
        Snapshot s;
        // Taken as raw bytes, so a change in any header field shows, also in fields that are not
        // compared by name.
        const auto *h = reinterpret_cast<const uint8_t *>(p.getPH());
        s.head.assign(h, h + sizeof(DATA_HEAD));
        const auto *d = reinterpret_cast<const uint8_t *>(p.getDP());
        s.detector.assign(d, d + sizeof(DATA_DETECTOR));
        s.gearPoints = p.getGearPoints();
        if (p.getFPArray())
            s.fpa.assign(p.getFPArray(), p.getFPArray() + s.gearPoints);
        s.curves.assign(p.getCurves(), p.getCurves() + p.getCurvesLen());
        // K is null in Y16 mode and the vector then stays empty. Otherwise one slice of kPixels
        // values is in force, not the whole matrix.
        if (p.getCurrentK())
            s.k.assign(p.getCurrentK(), p.getCurrentK() + kPixels);
        return s;
    }
    // A member added to the struct joins this comparison by itself, but it has a meaningful value
    // only once of() fills it.
    bool operator==(const Snapshot &) const = default;
};

// Marks each K slice of the package in the store with its index in pixel 0.
void mark_slices(std::vector<uint8_t> &bytes, const mkpackage::PackageDesign &design)
{
    // Slices lie back to back from o.k, so slice i starts at o.k + i * sliceBytes. Three gear
    // points get the marks 8192, 8292 and 8392.
    const mkpackage::PackageOffsets o = mkpackage::package_offsets(design);
    for (int i = 0; i < design.gearPoints(); ++i)
        mkpackage::put_u16(bytes, o.k + i * o.sliceBytes, static_cast<uint16_t>(8192 + 100 * i));
}

class ParserLoad : public ParserFixture {};

// A valid Low and High package load through ReadPackageData and through
// ReadPackageDataEx.
class ParserLoadBoth : public ParserFixture,
                       public ::testing::WithParamInterface<std::tuple<bool, ITARange>> {};

// Everything is checked after the load alone, with no gear change, so the curves and slice seen
// are those a load picks by itself: blocks 0 and 1, and slice 0.
TEST_P(ParserLoadBoth, LoadsHeaderTablesCurvesAndFirstSlice)
{
    const auto [useEx, range] = GetParam();
    store.attach(registry, useEx);
    // Has to precede the load, because ReadPackageDataEx is handed this value: 0x0102 must arrive
    // as the bytes 0x02, 0x01, low byte first.
    parser->setLensType(0x0102);
    const mkpackage::PackageDesign &design = range == ITA_INDUSTRY_HIGH ? highDesign : lowDesign;

    ASSERT_EQ(load(range), 0);

    const DATA_HEAD *h = parser->getPH();
    EXPECT_EQ(h->HeaderLen, design.headerLen);
    EXPECT_EQ(h->ucFocusNumber, 3);
    EXPECT_EQ(h->ucDistanceNumber, 2);
    EXPECT_EQ(h->usCurveLength, design.curveLength);
    EXPECT_EQ(h->sCurveStartTemp, design.curveStartTemp);
    EXPECT_EQ(h->ucGain, design.gain);
    EXPECT_EQ(h->ucRes, design.res);
    EXPECT_EQ(h->usDistance[1], 15);
    EXPECT_EQ(std::string(h->cModuleCode, design.moduleCode.size()), design.moduleCode);
    EXPECT_EQ(parser->getDP()->ucRegister[6], 0xC9);
    EXPECT_EQ(std::vector<int16_t>(parser->getFPArray(), parser->getFPArray() + 3), design.fpaTemps);

    // The two blocks follow each other in the buffer. Each holds a curve for both distances, which
    // makes 4 * curveLength values in all.
    std::vector<int16_t> expected = block(design, 0);
    const std::vector<int16_t> upper = block(design, 1);
    expected.insert(expected.end(), upper.begin(), upper.end());
    EXPECT_EQ(curvesNow(), expected);
    EXPECT_EQ(parser->getCurvesLen(), 4 * design.curveLength);
    for (int i = 0; i < kPixels; ++i)
        ASSERT_EQ(parser->getCurrentK()[i], 8192) << i;

    // A load must keep to the callback that was attached, so no access of the other kind may
    // appear.
    for (const PackageStore::Access &a : store.trace())
        EXPECT_EQ(a.kind, useEx ? Kind::ReadEx : Kind::Read);
    if (useEx) {
        EXPECT_EQ(store.lastLens(), ITA_ANGLE_25);
        EXPECT_EQ(store.lastLensInfo(), (std::vector<uint8_t>{0x02, 0x01}));
    }
    EXPECT_TRUE(logged("parsePackageData range="));
    EXPECT_TRUE(logged("read jwTableNumber = 3"));
}

INSTANTIATE_TEST_SUITE_P(Callbacks, ParserLoadBoth,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(ITA_INDUSTRY_LOW, ITA_INDUSTRY_HIGH)));

// A load takes five reads: header, detector block, FPA table, two curve blocks in one go and K
// slice 0. Later slices are read only when a gear needs them.
TEST_F(ParserLoad, ReadTraceOfLoadAndEveryGearForThreeGearPoints)
{
    mark_slices(store.package(ITA_INDUSTRY_LOW), lowDesign);
    const mkpackage::PackageOffsets o = mkpackage::package_offsets(lowDesign);
    const int s = o.blockBytes;
    const int L = ITA_INDUSTRY_LOW;

    ASSERT_EQ(load(), 0);
    EXPECT_EQ(store.trace(), (std::vector<PackageStore::Access>{
                                 {Kind::Read, L, 0, 512},
                                 {Kind::Read, L, 512, 30},
                                 {Kind::Read, L, 542, 6},
                                 {Kind::Read, L, o.curves, 2 * s},
                                 {Kind::Read, L, o.k, o.sliceBytes},
                             }));
    // 512 header bytes, 30 detector bytes and 6 bytes for three int16_t temperatures put the
    // curves at 548.
    EXPECT_EQ(o.curves, 548);

    // With n gear points the gears run from 0 to n. Gear g uses blocks max(g - 1, 0) and min(g, n
    // - 1) and the K slice of the upper one. For n = 3, gear 2 takes blocks 1 and 2 with slice 2,
    // and gear 3 takes block 2 twice, again with slice 2.
    struct GearCase {
        int gear;
        int lower, upper, slice;
        std::vector<PackageStore::Access> reads;
    };
    // Neighbouring blocks come in one read of 2 * s bytes. At both ends, where lower and upper are
    // the same block, it is read twice with s bytes each.
    const GearCase cases[] = {
        {0, 0, 0, 0, {{Kind::Read, L, o.curves, s}, {Kind::Read, L, o.curves, s}, {Kind::Read, L, o.k, o.sliceBytes}}},
        {1, 0, 1, 1, {{Kind::Read, L, o.curves, 2 * s}, {Kind::Read, L, o.k + o.sliceBytes, o.sliceBytes}}},
        {2, 1, 2, 2, {{Kind::Read, L, o.curves + s, 2 * s}, {Kind::Read, L, o.k + 2 * o.sliceBytes, o.sliceBytes}}},
        {3, 2, 2, 2, {{Kind::Read, L, o.curves + 2 * s, s}, {Kind::Read, L, o.curves + 2 * s, s}, {Kind::Read, L, o.k + 2 * o.sliceBytes, o.sliceBytes}}},
    };
    for (const GearCase &c : cases) {
        SCOPED_TRACE(c.gear);
        store.clearTrace();
        ASSERT_EQ(parser->changeGear(0, &registry, c.gear, ITA_ANGLE_25), 0);
        EXPECT_EQ(store.trace(), c.reads);
        std::vector<int16_t> expected = block(lowDesign, c.lower);
        const std::vector<int16_t> upper = block(lowDesign, c.upper);
        expected.insert(expected.end(), upper.begin(), upper.end());
        EXPECT_EQ(curvesNow(), expected);
        // The mark in pixel 0 tells which slice arrived: gears 2 and 3 must both show 8392.
        EXPECT_EQ(parser->getCurrentK()[0], 8192 + 100 * c.slice);
    }
    EXPECT_TRUE(logged("changgeGear to gear=3"));
}

TEST_F(ParserLoad, GearChangeKeepsTheCurvePointer)
{
    ASSERT_EQ(load(), 0);
    // A caller may hold this pointer across gear changes, so new blocks have to land in the same
    // buffer.
    short *curves = parser->getCurves();
    ASSERT_EQ(parser->changeGear(0, &registry, 2, ITA_ANGLE_25), 0);
    EXPECT_EQ(parser->getCurves(), curves);
}

// Without K a load takes four reads instead of five, and gear 1, whose blocks are neighbours,
// takes one instead of two.
TEST_F(ParserLoad, Y16ModeReadsNoGainMatrix)
{
    makeParser(ITA_Y16);
    ASSERT_EQ(load(), 0);
    EXPECT_EQ(parser->getCurrentK(), nullptr);
    EXPECT_EQ(store.trace().size(), 4u);
    store.clearTrace();
    ASSERT_EQ(parser->changeGear(0, &registry, 1, ITA_ANGLE_25), 0);
    EXPECT_EQ(store.trace().size(), 1u);
}

TEST_F(ParserLoad, OtherProductTypesSkipTheLargeDetectorArea)
{
    makeParser(ITA_X16, 0);
    lowDesign.productType = 0;
    lowDesign.headerLen = 300;
    store.setPackage(ITA_INDUSTRY_LOW, mkpackage::write_package(lowDesign));
    ASSERT_EQ(load(), 0);
    // The detector block is not read here, so the second access is already the FPA table. It lies
    // 1400 bytes behind the 300-byte header, at 1700.
    EXPECT_EQ(store.trace()[1], (PackageStore::Access{Kind::Read, 1, 300 + 1400, 6}));
    EXPECT_EQ(std::vector<int16_t>(parser->getCurves(), parser->getCurves() + lowDesign.curveLength),
              mkpackage::make_curve(lowDesign, 0, 0));
}

// With a single gear point gears 0 and 1 both resolve to block 0, so the two halves of the buffer
// are equal and the gear change alters nothing.
TEST_F(ParserLoad, OneGearPointLoadsItsBlockTwice)
{
    lowDesign.fpaTemps = {2500};
    store.setPackage(ITA_INDUSTRY_LOW, mkpackage::write_package(lowDesign));
    ASSERT_EQ(load(), 0);
    std::vector<int16_t> expected = block(lowDesign, 0);
    expected.insert(expected.end(), expected.begin(), expected.end());
    EXPECT_EQ(curvesNow(), expected);
    EXPECT_EQ(parser->changeGear(0, &registry, 1, ITA_ANGLE_25), 0);
    EXPECT_EQ(curvesNow(), expected);
}

// The buffer must hold 4 * curveLength values. A length of 16384 needs 65536 and leaves the
// capacity at 100000, while 30000 needs 120000 and gets exactly that.
TEST_F(ParserLoad, CurveBufferGrowsOnlyForLongCurves)
{
    struct Case {
        int curveLength;
        int capacity;
    };
    for (const Case c : {Case{16384, 100000}, Case{30000, 120000}}) {
        SCOPED_TRACE(c.curveLength);
        // A fresh parser for each case keeps a buffer grown for one length from hiding the result
        // of the next.
        makeParser(ITA_X16);
        lowDesign.fpaTemps = {2500};
        lowDesign.curveLength = c.curveLength;
        store.setPackage(ITA_INDUSTRY_LOW, mkpackage::write_package(lowDesign));
        ASSERT_EQ(load(), 0);
        EXPECT_EQ(parser->getCurveCapacity(), c.capacity);
        EXPECT_EQ(parser->getCurvesLen(), 4 * c.curveLength);
    }
}

TEST_F(ParserLoad, MissingCallbacksAndNoPackage)
{
    ITA_REGISTRY empty{};
    EXPECT_EQ(parser->parsePackageData(0, nullptr, ITA_INDUSTRY_LOW, ITA_ANGLE_25), ITA_HAL_UNREGISTER);
    EXPECT_EQ(parser->parsePackageData(0, &empty, ITA_INDUSTRY_LOW, ITA_ANGLE_25), ITA_HAL_UNREGISTER);
    // Gear 0 is refused although the callbacks are in place, since no package is loaded. After the
    // load below, the codes can only come from the registry or the gear.
    EXPECT_EQ(parser->changeGear(0, &registry, 0, ITA_ANGLE_25), ITA_NO_PACKAGE);
    EXPECT_TRUE(logged("changeGear failed. ITA_NO_PACKAGE ret=-2001"));
    ASSERT_EQ(load(), 0);
    EXPECT_EQ(parser->changeGear(0, &empty, 0, ITA_ANGLE_25), ITA_HAL_UNREGISTER);
    // Three gear points allow gears 0 to 3, so -1 and 4 are the nearest values outside.
    EXPECT_EQ(parser->changeGear(0, &registry, -1, ITA_ANGLE_25), ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(parser->changeGear(0, &registry, 4, ITA_ANGLE_25), ITA_ARG_OUT_OF_RANGE);
}

// Packages at the edges of what is accepted load, and every gear of them reads.
TEST_F(ParserLoad, HeaderLimitsThatPass)
{
    struct Case {
        const char *name;
        std::vector<int16_t> fpa;
        int curveLength;
    };
    const Case cases[] = {
        {"ten gear points", {1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 5500}, 600},
        {"shortest curves", {1000, 2000}, 2},
        // Equal neighbours (a gear collected twice at one temperature) only make
        // the gear between them unreachable.
        {"equal FPA neighbours", {1000, 2000, 2000, 3000}, 600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeParser(ITA_X16);
        lowDesign.fpaTemps = c.fpa;
        lowDesign.curveLength = c.curveLength;
        store.setPackage(ITA_INDUSTRY_LOW, mkpackage::write_package(lowDesign));
        ASSERT_EQ(load(), 0);
        EXPECT_EQ(parser->getPH()->HeaderLen, 512);
        EXPECT_EQ(parser->getGearPoints(), static_cast<int>(c.fpa.size()));
        EXPECT_EQ(std::vector<int16_t>(parser->getFPArray(), parser->getFPArray() + c.fpa.size()), c.fpa);
        // The bound is inclusive because n gear points have n + 1 gears; ten points give gears 0
        // to 10.
        for (int gear = 0; gear <= parser->getGearPoints(); ++gear)
            EXPECT_EQ(parser->changeGear(0, &registry, gear, ITA_ANGLE_25), 0) << gear;
    }
}

// Each broken package returns its code, and the package loaded before stays in
// force: header, detector block, FPA table, curves and K are untouched, and
// gear changes still read the earlier package.
struct CorruptCase {
    Corruption corruption;
    int result;
};

class ParserCorrupt : public ParserFixture, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(ParserCorrupt, RefusedPackageLeavesTheEarlierOneInForce)
{
    ASSERT_EQ(load(ITA_INDUSTRY_LOW), 0);
    // Moves to blocks 1 and 2 and slice 2, a state no fresh load has, so a refused load that reset
    // the gear would show up.
    ASSERT_EQ(parser->changeGear(0, &registry, 2, ITA_ANGLE_25), 0);
    const Snapshot before = Snapshot::of(*parser);
    // Kept apart from the snapshot, which compares contents and would miss a buffer replaced by an
    // equal one.
    short *curves = parser->getCurves();

    // The broken package goes under the High range, so the Low one stays readable for the gear
    // change below.
    store.setPackage(ITA_INDUSTRY_HIGH, mkpackage::write_corrupt(highDesign, GetParam().corruption));
    EXPECT_EQ(load(ITA_INDUSTRY_HIGH), GetParam().result);
    EXPECT_EQ(Snapshot::of(*parser), before);
    EXPECT_EQ(parser->getCurves(), curves);
    if (GetParam().result == ITA_WRONG_PACKAGE_HEADER) {
        EXPECT_TRUE(logged("ReadPackageData: "));
    }

    store.clearTrace();
    ASSERT_EQ(parser->changeGear(0, &registry, 1, ITA_ANGLE_25), 0);
    for (const PackageStore::Access &a : store.trace())
        EXPECT_EQ(a.range, ITA_INDUSTRY_LOW);
}

// Missing data ends in ITA_READ_PACKAGE_ERROR, contradictory or out-of-limit contents in
// ITA_WRONG_PACKAGE_HEADER. Several values sit right at a limit: 11 gear points where ten load, a
// curve length of 1 where 2 loads, a HeaderLen of 513 where 512 loads. TruncatedLastSlice has its
// own test, because such a package does load.
const CorruptCase kCorruptCases[] = {
    {Corruption::TruncatedHeader, ITA_READ_PACKAGE_ERROR},
    {Corruption::TruncatedCurves, ITA_READ_PACKAGE_ERROR},
    {Corruption::TruncatedFirstSlice, ITA_READ_PACKAGE_ERROR},
    {Corruption::HeaderLenZero, ITA_WRONG_PACKAGE_HEADER},
    {Corruption::HeaderLen513, ITA_WRONG_PACKAGE_HEADER},
    {Corruption::GearPointsZero, ITA_WRONG_PACKAGE_HEADER},
    {Corruption::GearPoints11, ITA_WRONG_PACKAGE_HEADER},
    {Corruption::GearPoints101, ITA_WRONG_PACKAGE_HEADER},
    {Corruption::WrongWidth, ITA_WRONG_PACKAGE_HEADER},
    {Corruption::WrongHeight, ITA_WRONG_PACKAGE_HEADER},
    {Corruption::OneDistance, ITA_WRONG_PACKAGE_HEADER},
    {Corruption::FourDistances, ITA_WRONG_PACKAGE_HEADER},
    {Corruption::CurveLengthOne, ITA_WRONG_PACKAGE_HEADER},
    {Corruption::FpaLenMismatch, ITA_WRONG_PACKAGE_HEADER},
    {Corruption::CurveLenMismatch, ITA_WRONG_PACKAGE_HEADER},
    {Corruption::KLenMismatch, ITA_WRONG_PACKAGE_HEADER},
    {Corruption::NegativeCurveLen, ITA_WRONG_PACKAGE_HEADER},
    {Corruption::ZeroKLen, ITA_WRONG_PACKAGE_HEADER},
    {Corruption::FpaNotAscending, ITA_WRONG_PACKAGE_HEADER},
};

INSTANTIATE_TEST_SUITE_P(Variants, ParserCorrupt, ::testing::ValuesIn(kCorruptCases),
                         [](const ::testing::TestParamInfo<CorruptCase> &i) {
                             // GoogleTest requires unique names made of letters, digits and
                             // underscores, so corruption_name has to keep to that.
                             return std::string(mkpackage::corruption_name(i.param.corruption));
                         });

TEST_F(ParserLoad, ShortLastSliceFailsOnlyTheGearThatNeedsIt)
{
    store.setPackage(ITA_INDUSTRY_LOW,
                     mkpackage::write_corrupt(lowDesign, Corruption::TruncatedLastSlice));
    // A load reads slice 0 and gear 1 reads slice 1, so the short end goes unnoticed until gear 3
    // asks for slice 2.
    ASSERT_EQ(load(), 0);
    ASSERT_EQ(parser->changeGear(0, &registry, 1, ITA_ANGLE_25), 0);
    const Snapshot before = Snapshot::of(*parser);
    // The curve reads of gear 3 come first and succeed, yet the curves in force must not change:
    // new data counts only once every read is through.
    EXPECT_EQ(parser->changeGear(0, &registry, 3, ITA_ANGLE_25), ITA_READ_PACKAGE_ERROR);
    EXPECT_EQ(Snapshot::of(*parser), before);
}

// A failing callback at any step of a load: its code comes back and nothing of
// the new package is taken.
TEST_F(ParserLoad, FailedReadAtEachStepKeepsTheEarlierPackage)
{
    ASSERT_EQ(load(ITA_INDUSTRY_LOW), 0);
    const Snapshot before = Snapshot::of(*parser);
    // One step for each of the five reads of a load, from the header to the K slice.
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        store.clearFailures();
        store.failCall(Kind::Read, -77, step);
        EXPECT_EQ(load(ITA_INDUSTRY_HIGH), -77);
        EXPECT_EQ(Snapshot::of(*parser), before);
    }
    store.clearFailures();
    // Gear 0 takes three reads, block 0 twice and then slice 0, so every step hits one of them.
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        store.failCall(Kind::Read, -78, step);
        EXPECT_EQ(parser->changeGear(0, &registry, 0, ITA_ANGLE_25), -78);
        EXPECT_EQ(Snapshot::of(*parser), before);
    }
}

}  // namespace
