// Calibration packages in the module's flash: the information block in both
// layouts, range selection, reads and writes of the images, the package
// parser on top of them, and blocks that announce impossible packages.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Flash120.h"
#include "PackageStore.h"
#include "PackageWriter.h"
#include "Parser.h"
#include "PortingTestHooks.h"
#include "SimSpiFlash.h"
#include "porting.h"
#include "support/captured_log.h"
#include "support/case_name.h"

namespace {

// One announced package of the information block.
struct Announced {
    // Only 1 announces a package; 0 and 2 both leave it unloaded.
    int flag;
    int32_t size;
    // Counted in units of 4,096 bytes: sector 80 is byte address 327,680.
    uint16_t sector;
};

// The 548-byte information block, written field by field.
std::vector<uint8_t> info_block(int layout, Announced low, Announced high, Announced human,
                                const float *factors = nullptr)
{
    // Everything not set below stays zero. The nine factors at 512 take 36 bytes and end exactly
    // at 548.
    std::vector<uint8_t> b(548, 0);
    std::memcpy(b.data(), "SIMULATED-MODULE1", 17);
    // Twelve characters from 243 fill the bytes up to 254, right before the layout number at 255;
    // a longer text would be overwritten by it.
    std::memcpy(b.data() + 243, "SECOND-TEXT.", 12);
    b[255] = static_cast<uint8_t>(layout);
    const Announced all[] = {low, high, human};
    for (int i = 0; i < 3; ++i) {
        // Three arrays side by side, each in the order low, high, human: flags of one byte from
        // 257, sizes of four bytes from 272 and sectors of two bytes from 284, low byte first. The
        // high package therefore has its flag at 258, its size at 276 and its sector at 286.
        b[257 + i] = static_cast<uint8_t>(all[i].flag);
        std::memcpy(b.data() + 272 + 4 * i, &all[i].size, 4);
        b[284 + 2 * i] = static_cast<uint8_t>(all[i].sector & 0xFF);
        b[285 + 2 * i] = static_cast<uint8_t>(all[i].sector >> 8);
    }
    if (factors != nullptr) {
        std::memcpy(b.data() + 512, factors, 9 * sizeof(float));
    }
    return b;
}

std::vector<uint8_t> pattern(int length, int seed)
{
    std::vector<uint8_t> b(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        // The product repeats every 256 bytes; the last term adds one for each further 512 bytes.
        // With seed 1, byte 0 is 1 and byte 512 is 2, so data from a wrong offset is noticed over
        // longer distances.
        b[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 13 + seed + (i >> 9));
    }
    return b;
}

// Runs a parser on a simulated flash. A test writes the information block and the packages with
// store(), has the parser load them through setBuiltInFlash(), and then reads the parser's images
// through read() or the flash contents directly. The load has to come after store(), as the parser
// works on the images it took at that time.
class FlashPackages : public ::testing::Test, protected CapturedLog {
protected:
    void SetUp() override
    {
        // Taken before the parser exists, so that the comparison in TearDown covers all it
        // allocates under this tag.
        tag2AtStart = g_memArray[2];
        std::memset(&registry, 0, sizeof registry);
        flash.attach(registry);
        parser = std::make_unique<Parser>(ITA_X16, 120, 90, 1);
        parser->setLogger(&logger);
    }
    void TearDown() override
    {
        // The parser has to go before the counter is compared, since it holds the images until
        // then.
        parser.reset();
        EXPECT_EQ(g_memArray[2], tag2AtStart) << "images and driver released with the parser";
    }

    // A flash holding the block and packages at their sectors.
    void store(const std::vector<uint8_t> &info, const std::vector<std::pair<uint16_t, std::vector<uint8_t>>> &packages)
    {
        flash.load(0, info);
        for (const auto &p : packages) {
            flash.load(p.first * 4096u, p.second);
        }
    }

    // Passes on the parser's result code. With out given, length must not be negative, as that
    // many bytes are copied even when the read fails.
    int read(ITARange range, int offset, int length, std::vector<uint8_t> *out = nullptr)
    {
        // At least one byte, so that the parser gets a valid pointer for a zero or negative length
        // too and refuses the request for its length alone.
        std::vector<unsigned char> b(static_cast<size_t>(length > 0 ? length : 1));
        const int ret = parser->readFlashPackage(b.data(), offset, length, range);
        if (out != nullptr) {
            out->assign(b.begin(), b.begin() + length);
        }
        return ret;
    }

    porting_test::ScopedVirtualClock clock;
    int32_t tag2AtStart = 0;
    SimSpiFlash flash;
    ITA_REGISTRY registry{};
    std::unique_ptr<Parser> parser;
};

// The low package takes 74 sectors from sector 2, up to 75, and so stays clear of the high one at
// 80. The human package has a usable size and sector, but its flag of 0 keeps it out.
TEST_F(FlashPackages, SecondLayoutLoadsTheAnnouncedPackages)
{
    const float factors[9] = {1.5f, -2, 3, 4, 5, 6, 7, 8, 9.25f};
    const auto low = pattern(300000, 1);
    const auto high = pattern(5000, 2);
    store(info_block(2, {1, 300000, 2}, {1, 5000, 80}, {0, 7000, 90}, factors), {{2, low}, {80, high}});
    ASSERT_EQ(parser->setBuiltInFlash(1, &registry, 0), 0);
    EXPECT_TRUE(logged("setBuiltInFlash 1."));
    EXPECT_TRUE(logged("readBuiltInFlash versionV=2"));
    EXPECT_TRUE(logged("readBuiltInFlash:No human package.0 7000"));

    std::vector<uint8_t> got;
    EXPECT_EQ(read(ITA_INDUSTRY_LOW, 0, 300000, &got), 0);
    EXPECT_EQ(got, low);
    // The last 1,000 bytes of the 5,000, so the read ends exactly at the end of the image.
    EXPECT_EQ(read(ITA_INDUSTRY_HIGH, 4000, 1000, &got), 0);
    EXPECT_EQ(got, std::vector<uint8_t>(high.begin() + 4000, high.end()));
    // Two different refusals: a range that can have a package but has none loaded, and a range
    // that the flash does not serve at all.
    EXPECT_EQ(read(ITA_HUMAN_BODY, 0, 16), ITA_READ_PACKAGE_ERROR) << "no human-body image";
    EXPECT_EQ(read(ITA_CUSTOM_RANGE1, 0, 16), ITA_UNSUPPORT_OPERATION);

    float nine[9] = {};
    EXPECT_EQ(parser->getCorrectionFactors(nine), 0);
    EXPECT_EQ(std::vector<float>(nine, nine + 9), std::vector<float>(factors, factors + 9));
}

// In this layout the low package is at sector 1 and the high one at sector 64. The block names
// sector 99 for all of them, so a parser that followed it would not find the data.
TEST_F(FlashPackages, FirstLayoutHasFixedPlaces)
{
    const auto low = pattern(2000, 5);
    const auto high = pattern(3000, 6);
    // Sectors and the human-body flag of the block are not read in this layout.
    store(info_block(1, {1, 2000, 99}, {1, 3000, 99}, {1, 100, 99}), {{1, low}, {64, high}});
    ASSERT_EQ(parser->setBuiltInFlash(1, &registry, 0), 0);
    std::vector<uint8_t> got;
    EXPECT_EQ(read(ITA_HUMAN_BODY, 0, 2000, &got), 0);
    EXPECT_EQ(got, low) << "ranges 0 and 1 share the low package";
    EXPECT_EQ(read(ITA_INDUSTRY_LOW, 0, 2000, &got), 0);
    EXPECT_EQ(got, low);
    EXPECT_EQ(read(ITA_INDUSTRY_HIGH, 0, 3000, &got), 0);
    EXPECT_EQ(got, high);
    // Starts at 1, so the 0 checked below must have been written by the call.
    float nine[9] = {1};
    parser->getCorrectionFactors(nine);
    EXPECT_EQ(nine[0], 0.0f);
}

// Requests that do not fit the image are refused without touching the flash.
struct SpanCase {
    const char *name;
    int offset;
    int length;
    int read;
    int write;
};

class FlashSpans : public FlashPackages, public ::testing::WithParamInterface<SpanCase> {};

TEST_P(FlashSpans, RefusedOrServed)
{
    store(info_block(2, {1, 400, 3}, {0, 0, 0}, {0, 0, 0}), {{3, pattern(400, 1)}});
    ASSERT_EQ(parser->setBuiltInFlash(1, &registry, 0), 0);
    // Drops the commands of the load, so that an empty list afterwards speaks for the read and the
    // write alone.
    flash.clearCommands();
    const SpanCase &c = GetParam();
    EXPECT_EQ(read(ITA_INDUSTRY_LOW, c.offset, c.length), c.read);
    std::vector<unsigned char> src(static_cast<size_t>(c.length > 0 ? c.length : 1), 0x11);
    EXPECT_EQ(parser->writeFlashPackage(src.data(), c.offset, c.length, ITA_INDUSTRY_LOW), c.write);
    // The read and write columns refuse the same spans, so an empty list here covers both
    // requests. A served write does reach the flash and is left out.
    if (c.write != 0) {
        EXPECT_TRUE(flash.commands().empty());
    }
}

// The image has 400 bytes: offset 399 with length 1 ends at 400 and fits, with length 2 it ends at
// 401 and does not. In the last case 0x7FFFFF00 + 0x200 is 0x80000100, above the largest int; a
// check on the plain sum could see a negative number and let the request through.
INSTANTIATE_TEST_SUITE_P(
    Spans, FlashSpans,
    ::testing::Values(SpanCase{"512 from a 400-byte image", 0, 512, ITA_READ_PACKAGE_ERROR, ITA_WRITE_PACKAGE_ERROR},
                      SpanCase{"whole image", 0, 400, 0, 0},
                      SpanCase{"last byte", 399, 1, 0, 0},
                      SpanCase{"one past the end", 399, 2, ITA_READ_PACKAGE_ERROR, ITA_WRITE_PACKAGE_ERROR},
                      SpanCase{"negative offset", -1, 10, ITA_READ_PACKAGE_ERROR, ITA_WRITE_PACKAGE_ERROR},
                      SpanCase{"negative length", 0, -1, ITA_READ_PACKAGE_ERROR, ITA_WRITE_PACKAGE_ERROR},
                      SpanCase{"sum past int", 0x7FFFFF00, 0x200, ITA_READ_PACKAGE_ERROR, ITA_WRITE_PACKAGE_ERROR}),
    CaseName());

TEST_F(FlashPackages, WriteRewritesTheWholePackage)
{
    const auto low = pattern(30000, 7);
    store(info_block(2, {1, 30000, 10}, {0, 0, 0}, {0, 0, 0}), {{10, low}});
    ASSERT_EQ(parser->setBuiltInFlash(1, &registry, 0), 0);
    // The load has sent commands of its own; only those of the write are to be counted.
    flash.clearCommands();
    const auto patch = pattern(4000, 99);
    std::vector<unsigned char> src(patch.begin(), patch.end());
    ASSERT_EQ(parser->writeFlashPackage(src.data(), 10000, 4000, ITA_INDUSTRY_LOW), 0);

    // 30,000 bytes: eight sectors from the first, 117 full pages and 48 bytes.
    EXPECT_EQ(flash.count(0x20), 8);
    std::vector<uint32_t> erased;
    for (const auto &c : flash.commands()) {
        if (c.code == 0x20) {
            erased.push_back(c.address / 4096);
        }
    }
    EXPECT_EQ(erased, (std::vector<uint32_t>{10, 11, 12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(flash.count(0x02), 118);
    std::vector<uint8_t> expected = low;
    // Only these 4,000 bytes differ from the old package. The rest must come back from the image
    // in memory, since the erases remove it from the flash.
    std::copy(patch.begin(), patch.end(), expected.begin() + 10000);
    EXPECT_EQ(flash.bytes(10 * 4096, 30000), expected);
    // Reading through the parser shows that its image has taken over the patch along with the
    // flash.
    std::vector<uint8_t> got;
    EXPECT_EQ(read(ITA_INDUSTRY_LOW, 0, 30000, &got), 0);
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(logged("writeFlashPackage range=1 ret=0"));
}

TEST_F(FlashPackages, LargePackageWritesWithoutTimeout)
{
    // 300 KiB are 1,200 pages, so programming alone takes at least 2,400 ms. The 16 bytes changed
    // below still cost a rewrite of the whole package, and no single limit may span all of it.
    flash.setPageMs(2);
    store(info_block(2, {1, 300 * 1024, 1}, {0, 0, 0}, {0, 0, 0}), {{1, pattern(300 * 1024, 3)}});
    ASSERT_EQ(parser->setBuiltInFlash(1, &registry, 0), 0);
    const uint32_t start = porting_get_ms();
    std::vector<unsigned char> src(16, 0x42);
    ASSERT_EQ(parser->writeFlashPackage(src.data(), 100000, 16, ITA_INDUSTRY_LOW), 0);
    EXPECT_GT(porting_get_ms() - start, 1000u) << "the write takes longer than one page may";
    EXPECT_EQ(flash.bytes(4096 + 100000, 16), std::vector<uint8_t>(16, 0x42));
}

TEST_F(FlashPackages, FailedFlashWriteIsReported)
{
    store(info_block(2, {0, 0, 0}, {1, 600, 20}, {0, 0, 0}), {{20, pattern(600, 1)}});
    ASSERT_EQ(parser->setBuiltInFlash(1, &registry, 0), 0);
    // Bit 7 stays set whatever is programmed: the byte at 256 should be 0x01 and reads back as
    // 0x81. The mask is set after the load, and the failure has to pass from the driver through
    // the parser to the caller.
    flash.setProgramMask(0x7F);
    std::vector<unsigned char> src(4, 0x00);
    EXPECT_EQ(parser->writeFlashPackage(src.data(), 0, 4, ITA_INDUSTRY_HIGH), ITA_WRITE_PACKAGE_ERROR);
    EXPECT_TRUE(logged("P25QWriteHighCurve error. -3002"));
}

// Blocks announcing packages that do not fit: such a package is not loaded.
struct PlaceCase {
    const char *name;
    int layout;
    Announced low;
    Announced high;
    bool lowLoaded;
    bool highLoaded;
};

// Where two packages overlap, the low one is loaded and the high one is dropped. A package refused
// for its own values does not keep the other from loading, and the load as a whole still succeeds.
class FlashPlaces : public FlashPackages, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(FlashPlaces, OnlyWhatFits)
{
    const PlaceCase &c = GetParam();
    // Only the block is written. Whether a package loads depends on its announced place and not on
    // its contents, so a read of one byte is enough to tell.
    store(info_block(c.layout, c.low, c.high, {0, 0, 0}), {});
    ASSERT_EQ(parser->setBuiltInFlash(1, &registry, 0), 0);
    EXPECT_EQ(read(ITA_INDUSTRY_LOW, 0, 1), c.lowLoaded ? 0 : ITA_READ_PACKAGE_ERROR);
    EXPECT_EQ(read(ITA_INDUSTRY_HIGH, 0, 1), c.highLoaded ? 0 : ITA_READ_PACKAGE_ERROR);
}

// Ends are exclusive: 8,192 bytes from sector 2 fill sectors 2 and 3, so a package at 4 still
// fits, while 300,000 bytes reach sector 75 and cover the one at 40. Sector 0 holds the
// information block itself. In the first layout the low package starts at sector 1: 63 sectors end
// at 63, and 64 run into the high package at 64. A size of 1 << 24 fills the whole three-byte
// address space and cannot start at sector 100.
INSTANTIATE_TEST_SUITE_P(
    Blocks, FlashPlaces,
    ::testing::Values(PlaceCase{"side by side", 2, {1, 8192, 2}, {1, 100, 4}, true, true},
                      PlaceCase{"high inside low", 2, {1, 300000, 2}, {1, 100, 40}, true, false},
                      PlaceCase{"same sector", 2, {1, 100, 7}, {1, 100, 7}, true, false},
                      PlaceCase{"sector 0", 2, {1, 100, 0}, {1, 100, 5}, false, true},
                      PlaceCase{"sector 128", 2, {1, 100, 128}, {1, 100, 5}, false, true},
                      PlaceCase{"flag 2", 2, {2, 100, 3}, {1, 100, 5}, false, true},
                      PlaceCase{"size 0", 2, {1, 0, 3}, {1, 100, 5}, false, true},
                      PlaceCase{"negative size", 2, {1, -5, 3}, {1, 100, 5}, false, true},
                      PlaceCase{"past the addresses", 2, {1, 1 << 24, 100}, {1, 100, 5}, false, true},
                      PlaceCase{"first layout low reaching the high", 1, {1, 64 * 4096, 0}, {1, 100, 0}, true, false},
                      PlaceCase{"first layout", 1, {1, 63 * 4096, 0}, {1, 100, 0}, true, true}),
    CaseName());

TEST_F(FlashPackages, SinglePackageIsLoadedOnce)
{
    store(info_block(2, {0, 0, 0}, {1, 600, 20}, {0, 0, 0}), {{20, pattern(600, 1)}});
    ASSERT_EQ(parser->setBuiltInFlash(1, &registry, 0), 0);
    // Memory in use after the load; the reads, refused ones included, must not add to it.
    const int32_t held = g_memArray[2];
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(read(ITA_INDUSTRY_HIGH, 0, 600), 0);
        EXPECT_EQ(read(ITA_INDUSTRY_LOW, 0, 10), ITA_READ_PACKAGE_ERROR);
    }
    // The driver sends 0x66 when it is initialised, so the count tells how often the flash was
    // loaded. A missing low package must not start another load at each read.
    EXPECT_EQ(flash.count(0x66), 1) << "no reload on later reads";
    EXPECT_EQ(g_memArray[2], held);
}

TEST_F(FlashPackages, ReloadReplacesTheImages)
{
    store(info_block(2, {1, 5000, 2}, {1, 600, 20}, {0, 0, 0}), {});
    ASSERT_EQ(parser->setBuiltInFlash(1, &registry, 0), 0);
    const int32_t held = g_memArray[2];
    ASSERT_EQ(parser->setBuiltInFlash(1, &registry, 0), 0);
    // Equal use after the second load shows that the first images were released; keeping them
    // would add their sizes again.
    EXPECT_EQ(g_memArray[2], held);
}

TEST_F(FlashPackages, FirstAccessLoadsAFlashThatFailedAtRegistration)
{
    store(info_block(2, {1, 64, 2}, {0, 0, 0}, {0, 0, 0}), {{2, pattern(64, 4)}});
    // Only the first callback call fails, so the load at registration ends with -5 and a later
    // attempt can succeed.
    flash.failAt(0, -5);
    EXPECT_EQ(parser->setBuiltInFlash(1, &registry, 0), -5);
    EXPECT_TRUE(logged("readBuiltInFlash:P25QInit failed.-5"));
    // The registration was kept in spite of the error, and this read makes up for the load before
    // it serves the data.
    EXPECT_EQ(read(ITA_INDUSTRY_LOW, 0, 64), 0);
}

TEST_F(FlashPackages, SwitchValueBelowOneIsIgnored)
{
    EXPECT_EQ(parser->setBuiltInFlash(0, &registry, 0), 0);
    EXPECT_TRUE(logged("setBuiltInFlash ignore.0"));
    EXPECT_TRUE(flash.commands().empty());
    // No flash was registered, so the read finds no image and has nothing to load one from.
    EXPECT_EQ(read(ITA_INDUSTRY_LOW, 0, 1), ITA_READ_PACKAGE_ERROR);
}

// The package parser over flash images gives what it gives over the callbacks.
class FlashParse : public FlashPackages {
protected:
    void SetUp() override
    {
        // Has to come first: it creates the parser and attaches the flash that the lines below
        // use.
        FlashPackages::SetUp();
        design = mkpackage::default_design(mkpackage::RANGE_INDUSTRY_LOW, 3);
        design.curveLength = 300;
        bytes = mkpackage::write_package(design);
        const auto size = static_cast<int32_t>(bytes.size());
        // The block announces the package at sector 1, right behind its own sector, with its exact
        // size.
        store(info_block(2, {1, size, 1}, {0, 0, 0}, {0, 0, 0}), {{1, bytes}});
        ASSERT_EQ(parser->setBuiltInFlash(1, &registry, 0), 0);
    }

    mkpackage::PackageDesign design;
    std::vector<uint8_t> bytes;
};

TEST_F(FlashParse, SameStateAsThroughTheCallbacks)
{
    ASSERT_EQ(parser->parseFlashPackage(0, &registry, ITA_INDUSTRY_LOW), 0);
    EXPECT_TRUE(logged("parseFlashPackage range=1"));
    PackageStore packages;
    packages.setPackage(ITA_INDUSTRY_LOW, bytes);
    // The reference parser gets the same bytes through a registry with the package callbacks only,
    // so a difference in state can come only from the way the data was read.
    ITA_REGISTRY viaCallbacks{};
    packages.attach(viaCallbacks);
    Parser reference(ITA_X16, 120, 90, 1);
    ASSERT_EQ(reference.parsePackageData(0, &viaCallbacks, ITA_INDUSTRY_LOW, ITA_ANGLE_25), 0);
    EXPECT_EQ(std::memcmp(parser->getPH(), reference.getPH(), sizeof(DATA_HEAD)), 0);
    EXPECT_EQ(std::memcmp(parser->getDP(), reference.getDP(), sizeof(DATA_DETECTOR)), 0);
    EXPECT_EQ(std::memcmp(parser->getFPArray(), reference.getFPArray(), 3 * sizeof(short)), 0);
    // Compared before the curves, since the length of the reference sets how many bytes are
    // compared there.
    EXPECT_EQ(parser->getCurvesLen(), reference.getCurvesLen());
    EXPECT_EQ(std::memcmp(parser->getCurves(), reference.getCurves(), sizeof(short) * reference.getCurvesLen()), 0);
    EXPECT_EQ(std::memcmp(parser->getCurrentK(), reference.getCurrentK(), 120 * 90 * 2), 0);

    // Gear changes read the flash images too, without the package callbacks.
    ASSERT_EQ(parser->changeGear(0, &registry, 2, ITA_ANGLE_25), 0);
    ASSERT_EQ(reference.changeGear(0, &viaCallbacks, 2, ITA_ANGLE_25), 0);
    EXPECT_EQ(std::memcmp(parser->getCurves(), reference.getCurves(), sizeof(short) * reference.getCurvesLen()), 0);
}

TEST_F(FlashParse, KAndBadPointsGoToTheFlash)
{
    ASSERT_EQ(parser->parseFlashPackage(0, &registry, ITA_INDUSTRY_LOW), 0);
    const mkpackage::PackageOffsets o = mkpackage::package_offsets(design);
    std::vector<unsigned short> k(120 * 90, 5000);
    ASSERT_EQ(parser->saveK(0, k.data(), &registry, 1, 2345), 0);
    EXPECT_TRUE(logged("WriteFlashPackage success!"));
    const uint32_t base = 4096;
    // The K values went to slice 1 of the package: one slice further than o.k, and 200 bytes into
    // it is pixel 100, at two bytes each. The temperature belonging to this slice is the second
    // 16-bit entry at o.fpa.
    EXPECT_EQ(mkpackage::get_u16(flash.bytes(base, o.total), o.k + o.sliceBytes + 200), 5000);
    EXPECT_EQ(mkpackage::get_i16(flash.bytes(base, o.total), o.fpa + 2), 2345);

    ITA_POINT points[] = {{3, 4}};
    ASSERT_EQ(parser->saveBadPoints(points, 1, 0, &registry, ITA_INDUSTRY_LOW), 0);
    const auto now = flash.bytes(base, o.total);
    for (int slice = 0; slice < 3; ++slice) {
        // The point {3, 4} is pixel 3 + 4 * 120 = 483, at byte 966 of a slice. The top bit of its
        // K value marks it as bad, and the mark must be in all three slices, whichever of them is
        // used later.
        EXPECT_TRUE(mkpackage::get_u16(now, o.k + slice * o.sliceBytes + (3 + 4 * 120) * 2) & 0x8000) << slice;
    }
}

// Images an interrupted package write leaves behind read as erased flash
// (0xFF) where programming stopped: the header page, which a rewrite programs
// last, or the end, where a writer that went front to back stopped. They are
// refused for what they are; a complete image of the same package loads.
struct ImageCase {
    const char *name;
    int erasedFrom;   // the first byte erased; negative: from the end
    int erased;       // bytes erased
    int announcedLess;   // the information block announces this many bytes less
    int result;
};

class FlashImages : public FlashParse, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(FlashImages, CutShortImagesAreRefused)
{
    const ImageCase &c = GetParam();
    const int size = static_cast<int>(bytes.size());
    std::vector<uint8_t> image = bytes;
    // A negative start counts from the end: -16 with 16 bytes erased covers exactly the last
    // sixteen. A case with nothing erased leaves the image whole.
    const int from = c.erasedFrom < 0 ? size + c.erasedFrom : c.erasedFrom;
    std::fill(image.begin() + from, image.begin() + from + c.erased, 0xFF);
    const int32_t announced = size - c.announcedLess;
    store(info_block(2, {1, announced, 1}, {0, 0, 0}, {0, 0, 0}), {{1, image}});
    // SetUp has already loaded the complete package, so the changed flash must be read again, or
    // the parser would go on with the old image.
    ASSERT_EQ(parser->readBuiltInFlash(), 0);
    EXPECT_EQ(parser->parseFlashPackage(0, &registry, ITA_INDUSTRY_LOW), c.result);
    // The message must appear in exactly the cases that end in a checksum error, so the cases that
    // load also check that it is absent.
    EXPECT_EQ(logged("readFlashPackage: Incomplete package. range=1 ret=-9"), c.result == ITA_CHECKSUM_ERROR);
}

INSTANTIATE_TEST_SUITE_P(
    Images, FlashImages,
    ::testing::Values(ImageCase{"complete", 0, 0, 0, ITA_OK},
                      ImageCase{"header page erased", 0, 256, 0, ITA_CHECKSUM_ERROR},
                      ImageCase{"end erased", -5000, 5000, 0, ITA_CHECKSUM_ERROR},
                      ImageCase{"last sixteen bytes erased", -16, 16, 0, ITA_CHECKSUM_ERROR},
                      // An image shorter than its package ends in package data.
                      ImageCase{"announced short of its package", 0, 0, 100, ITA_OK}),
    CaseName());

TEST_F(FlashParse, RefusedLoads)
{
    // The copy lacks one callback. The parse is refused for that, although the images are already
    // in memory and the complete registry was used to load them.
    ITA_REGISTRY partial = registry;
    partial.InternalFlashDone = nullptr;
    EXPECT_EQ(parser->parseFlashPackage(0, &partial, ITA_INDUSTRY_LOW), ITA_HAL_UNREGISTER);
    EXPECT_EQ(parser->parseFlashPackage(0, &registry, ITA_INDUSTRY_HIGH), ITA_READ_PACKAGE_ERROR);
    EXPECT_TRUE(logged("readFlashPackage ret=-3001"));
    // A header of another frame size.
    std::vector<unsigned char> wide = {160, 0};
    // 160 with its low byte first, in the header field at offset 76, for a parser built for frames
    // 120 wide. The write changes the loaded image as well, so the next parse meets the new header
    // without a reload.
    ASSERT_EQ(parser->writeFlashPackage(wide.data(), 76, 2, ITA_INDUSTRY_LOW), 0);
    EXPECT_EQ(parser->parseFlashPackage(0, &registry, ITA_INDUSTRY_LOW), ITA_WRONG_PACKAGE_HEADER);
    EXPECT_TRUE(logged("readFlashPackage: Wrong header data."));
}

}  // namespace
