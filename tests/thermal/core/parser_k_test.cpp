// Writing gain data and bad pixels back into a package, and marking pixels in
// the live gain matrix.
#include <gtest/gtest.h>

#include "parser_fixture.h"

namespace {

using Kind = PackageStore::Kind;

// Saves bad pixels and gain matrices through Parser into in-memory packages and checks the stored
// bytes, then marks single pixels in the gain matrix that the parser holds. A package has to be
// loaded first: without one, saveK and saveBadPoints answer ITA_NO_PACKAGE. Expected positions
// come from mkpackage::package_offsets, not from the parser, and the store's trace shows which
// accesses were made. A bad pixel is bit 15 of its 16-bit gain, so a gain of 8192 becomes 40960.
class ParserK : public ParserFixture {
protected:
    // Byte positions at which two package images differ.
    static std::vector<int> diff(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
    {
        std::vector<int> at;
        // Covers the length both images share, so a change of size alone would not show. Positions
        // come out ascending, and expected lists must be built in that order.
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (a[i] != b[i])
                at.push_back(static_cast<int>(i));
        return at;
    }
};

TEST_F(ParserK, BadPointsSetBit15InEverySliceAndNothingElse)
{
    ASSERT_EQ(load(), 0);
    const std::vector<uint8_t> before = store.package(ITA_INDUSTRY_LOW);
    ITA_POINT points[] = {{0, 0}, {119, 89}};

    ASSERT_EQ(parser->saveBadPoints(points, 2, 0, &registry, ITA_INDUSTRY_LOW), 0);

    const std::vector<uint8_t> &after = store.package(ITA_INDUSTRY_LOW);
    const mkpackage::PackageOffsets o = mkpackage::package_offsets(lowDesign);
    std::vector<int> expected;
    // Values are stored low byte first, so bit 15 lies in the byte at +1. Marking 8192 turns
    // 0x2000 into 0xA000: one byte differs for each pixel and slice, six in all.
    for (int s = 0; s < 3; ++s)
        for (int pixel : {0, kPixels - 1})
            expected.push_back(o.k + s * o.sliceBytes + 2 * pixel + 1);
    EXPECT_EQ(diff(before, after), expected);
    for (int at : expected)
        EXPECT_EQ(mkpackage::get_u16(after, at - 1), 8192 | 0x8000);
    EXPECT_TRUE(logged("saveBadPoints end. ret=0"));

    // The marks come back with every gear's gain matrix.
    for (int gear = 0; gear <= 3; ++gear) {
        ASSERT_EQ(parser->changeGear(0, &registry, gear, ITA_ANGLE_25), 0);
        EXPECT_EQ(parser->getCurrentK()[0], 40960);
        EXPECT_EQ(parser->getCurrentK()[1], 8192);
        EXPECT_EQ(parser->getCurrentK()[kPixels - 1], 40960);
    }
}

TEST_F(ParserK, BadPointsOutsideTheFrameWriteNothing)
{
    ASSERT_EQ(load(), 0);
    const ITA_POINT outside[] = {{-1, 0}, {120, 0}, {0, 90}, {0, -1}, {119, 90}};
    for (const ITA_POINT p : outside) {
        // The valid point comes first, so an empty trace proves that the whole list is checked
        // before the package is read or written.
        ITA_POINT points[] = {{5, 5}, p};
        store.clearTrace();
        EXPECT_EQ(parser->saveBadPoints(points, 2, 0, &registry, ITA_INDUSTRY_LOW),
                  ITA_ARG_OUT_OF_RANGE);
        EXPECT_TRUE(store.trace().empty());
    }
}

TEST_F(ParserK, BadPointRefusals)
{
    ITA_POINT points[] = {{1, 1}};
    EXPECT_EQ(parser->saveBadPoints(points, 1, 0, &registry, ITA_INDUSTRY_LOW), ITA_NO_PACKAGE);
    ASSERT_EQ(load(), 0);
    // Works on a copy, so the fixture's registry keeps its write callback for the calls below.
    ITA_REGISTRY readOnly = registry;
    readOnly.WritePackageData = nullptr;
    EXPECT_EQ(parser->saveBadPoints(points, 1, 0, &readOnly, ITA_INDUSTRY_LOW), ITA_HAL_UNREGISTER);
    EXPECT_EQ(parser->saveBadPoints(nullptr, 1, 0, &registry, ITA_INDUSTRY_LOW), ITA_NULL_PTR_ERR);

    store.clearTrace();
    store.failCall(Kind::Read, -55, 1);
    EXPECT_EQ(parser->saveBadPoints(points, 1, 0, &registry, ITA_INDUSTRY_LOW), -55);
    // A failed read must end the save before anything is written.
    for (const PackageStore::Access &a : store.trace())
        EXPECT_NE(a.kind, Kind::Write);
}

// The target package is laid out by its own header: saving into the high
// package while the low one is loaded marks the high package's K section.
TEST_F(ParserK, BadPointsIntoTheOtherRangeUseThatPackagesLayout)
{
    ASSERT_EQ(load(ITA_INDUSTRY_LOW), 0);
    const std::vector<uint8_t> lowBefore = store.package(ITA_INDUSTRY_LOW);
    const std::vector<uint8_t> highBefore = store.package(ITA_INDUSTRY_HIGH);
    ITA_POINT points[] = {{10, 20}};

    ASSERT_EQ(parser->saveBadPoints(points, 1, 0, &registry, ITA_INDUSTRY_HIGH), 0);

    EXPECT_EQ(store.package(ITA_INDUSTRY_LOW), lowBefore);
    const mkpackage::PackageOffsets o = mkpackage::package_offsets(highDesign);
    std::vector<int> expected;
    // Pixel (10, 20) is number 10 + 20 * 120 = 2410, so its high byte lies 4821 bytes into each
    // slice.
    for (int s = 0; s < 3; ++s)
        expected.push_back(o.k + s * o.sliceBytes + 2 * (10 + 20 * kWidth) + 1);
    EXPECT_EQ(diff(highBefore, store.package(ITA_INDUSTRY_HIGH)), expected);
}

TEST_F(ParserK, SaveKWritesTheSliceAndFpaEntryOfTheGear)
{
    ASSERT_EQ(load(), 0);
    std::vector<unsigned short> k(kPixels);
    for (int i = 0; i < kPixels; ++i)
        k[i] = static_cast<unsigned short>(8000 + i % 300);
    const mkpackage::PackageOffsets o = mkpackage::package_offsets(lowDesign);

    struct Case {
        int gear;
        int slice;
    };
    // The package has slices 0 to 2, so gears 3 and 7 both write the last one. The fpa value
    // depends on the gear, so what gear 3 left cannot pass for the result of gear 7.
    for (const Case c : {Case{1, 1}, Case{3, 2}, Case{7, 2}}) {
        SCOPED_TRACE(c.gear);
        store.clearTrace();
        const short fpa = static_cast<short>(2345 + c.gear);
        ASSERT_EQ(parser->saveK(0, k.data(), &registry, c.gear, fpa), 0);
        EXPECT_EQ(store.trace(), (std::vector<PackageStore::Access>{
                                     {Kind::Write, 1, o.k + c.slice * o.sliceBytes, o.sliceBytes},
                                     {Kind::Write, 1, o.fpa + 2 * c.slice, 2}}));
        const std::vector<uint8_t> &p = store.package(ITA_INDUSTRY_LOW);
        EXPECT_EQ(mkpackage::get_i16(p, o.fpa + 2 * c.slice), fpa);
        // Samples 0, 997 and 1994 expect 8000, 8097 and 8194. The pattern repeats after 300
        // pixels, so a step that is a multiple of 300 would compare the same value each time.
        for (int i = 0; i < kPixels; i += 997)
            EXPECT_EQ(mkpackage::get_u16(p, o.k + c.slice * o.sliceBytes + 2 * i), k[i]);
    }
    EXPECT_TRUE(logged("WritePackageData success!"));

    // K round trip: the saved slice is what the gear loads.
    ASSERT_EQ(parser->changeGear(0, &registry, 1, ITA_ANGLE_25), 0);
    EXPECT_EQ(std::vector<unsigned short>(parser->getCurrentK(), parser->getCurrentK() + kPixels), k);
}

TEST_F(ParserK, SaveKReportsAFailedSliceWrite)
{
    std::vector<unsigned short> k(kPixels, 8192);
    EXPECT_EQ(parser->saveK(0, k.data(), &registry, 0, 2500), ITA_NO_PACKAGE);
    ASSERT_EQ(load(), 0);
    store.clearTrace();
    store.failCall(Kind::Write, -66);
    EXPECT_EQ(parser->saveK(0, k.data(), &registry, 0, 2500), -66);
    // The failed slice write is the only access: no fpa entry is written for a slice that was not
    // stored.
    EXPECT_EQ(store.trace().size(), 1u);
    EXPECT_TRUE(logged("WritePackageData failed!"));
}

TEST_F(ParserK, CorrectBadPointMarksTheLiveMatrix)
{
    ASSERT_EQ(load(), 0);
    EXPECT_EQ(parser->correctBadPoint({3, 2}), 0);
    EXPECT_EQ(parser->getCurrentK()[3 + 2 * kWidth], 40960);
    const std::vector<unsigned short> before(parser->getCurrentK(), parser->getCurrentK() + kPixels);
    for (const ITA_POINT p : {ITA_POINT{-1, 0}, ITA_POINT{120, 0}, ITA_POINT{0, 90}})
        EXPECT_EQ(parser->correctBadPoint(p), ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(std::vector<unsigned short>(parser->getCurrentK(), parser->getCurrentK() + kPixels),
              before);

    // A parser in Y16 mode has no gain matrix to mark. The missing load is not the reason, since a
    // fresh X16 parser already holds one, as the next test shows.
    makeParser(ITA_Y16);
    EXPECT_EQ(parser->correctBadPoint({3, 2}), ITA_NULL_PTR_ERR);
}

TEST_F(ParserK, FreshParserHoldsUnityGain)
{
    // ASSERT ends the test at the first wrong pixel instead of reporting up to 10,800 of them.
    for (int i = 0; i < kPixels; ++i)
        ASSERT_EQ(parser->getCurrentK()[i], 8192);
}

}  // namespace
