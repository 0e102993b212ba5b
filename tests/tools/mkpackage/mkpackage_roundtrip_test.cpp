// The writer and the library's parser share no record: each field written at
// its offset must come back through the parser under the name it was given.
#include <gtest/gtest.h>

#include <cstring>

#include "PackageStore.h"
#include "PackageWriter.h"
#include "Parser.h"

namespace {

using namespace mkpackage;

class RoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(RoundTrip, EveryFieldComesBack)
{
    PackageDesign design = default_design(GetParam(), 4);
    // The sections follow the header, so 400 moves each of them: the FPA table starts at 430 (400
    // + 30), and a reader that took a fixed header length would miss it.
    design.headerLen = 400;
    design.gearMark = 3;
    design.secondTemp = -17;
    design.focusType = 5;
    design.lens = 4;
    design.byte188 = 77;
    design.distances = {7, 23};
    design.detectorBlock[20] = 0x99;
    // Pixel (60, 45) is entry 60 + 45 * 120 = 5460 of each gain slice. Its top bit must come back
    // set at every gear, while its right-hand neighbour keeps the plain gain.
    design.badPixels = {{60, 45}};

    PackageStore store;
    // The package has to be in the store before attach, since the parser reaches it only through
    // the registry filled there.
    store.setPackage(design.range, write_package(design));
    ITA_REGISTRY registry{};
    store.attach(registry);
    Parser parser(ITA_X16, design.width, design.height, design.productType);
    ASSERT_EQ(parser.parsePackageData(0, &registry, static_cast<ITARange>(design.range), ITA_ANGLE_25), 0);

    const DATA_HEAD &h = *parser.getPH();
    EXPECT_EQ(h.HeaderLen, design.headerLen);
    EXPECT_EQ(h.ucGearMark, design.gearMark);
    EXPECT_EQ(h.ucFocusNumber, design.gearPoints());
    EXPECT_EQ(h.sCurveStartTemp, design.curveStartTemp);
    EXPECT_EQ(h.sSecondTemp, design.secondTemp);
    EXPECT_EQ(h.ucGain, design.gain);
    EXPECT_EQ(h.ucIntegration, design.integration);
    EXPECT_EQ(h.ucRes, design.res);
    EXPECT_EQ(h.ucDistanceNumber, design.distanceCount());
    EXPECT_EQ(h.usWidth, design.width);
    EXPECT_EQ(h.usHeight, design.height);
    EXPECT_EQ(h.usCurveLength, design.curveLength);
    const PackageOffsets o = package_offsets(design);
    EXPECT_EQ(h.usFpaTableLen, o.fpaLen);
    EXPECT_EQ(h.nCurveDataLen, o.curveLen);
    EXPECT_EQ(h.nKDataLen, o.kLen);
    EXPECT_EQ(h.usDistance[0], design.distances[0]);
    EXPECT_EQ(h.usDistance[1], design.distances[1]);
    // The length is capped at 24, so a module code that fills its field without a terminating zero
    // is still read within bounds.
    EXPECT_EQ(std::string(h.cModuleCode, strnlen(h.cModuleCode, 24)), design.moduleCode);
    EXPECT_EQ(h.ucFocusType, design.focusType);
    EXPECT_EQ(h.ucLensType, design.lens);
    EXPECT_EQ(h.ucReserved188, design.byte188);
    // The 21 bytes compared end with index 20, the one set to 0x99 above.
    EXPECT_EQ(std::vector<uint8_t>(parser.getDP()->ucRegister, parser.getDP()->ucRegister + 21),
              std::vector<uint8_t>(design.detectorBlock.begin(), design.detectorBlock.begin() + 21));
    EXPECT_EQ(std::vector<int16_t>(parser.getFPArray(), parser.getFPArray() + 4), design.fpaTemps);

    // Every gear: both curve blocks and the gain slice.
    for (int gear = 0; gear <= design.gearPoints(); ++gear) {
        SCOPED_TRACE(gear);
        ASSERT_EQ(parser.changeGear(0, &registry, gear, ITA_ANGLE_25), 0);
        // A gear lies between two neighbouring FPA points, and both ends clamp. With 4 points,
        // gear 0 uses points 0 and 0, gear 2 uses 1 and 2, and gear 4 uses 3 and 3.
        const int lower = gear == 0 ? 0 : gear - 1;
        const int upper = std::min(gear, design.gearPoints() - 1);
        const short *c = parser.getCurves();
        const int L = design.curveLength;
        // The parser holds four curves of L entries back to back: lower point at distance 0, then
        // at distance 1, then the upper point in the same order.
        EXPECT_EQ(std::vector<int16_t>(c, c + L), make_curve(design, lower, 0));
        EXPECT_EQ(std::vector<int16_t>(c + L, c + 2 * L), make_curve(design, lower, 1));
        EXPECT_EQ(std::vector<int16_t>(c + 2 * L, c + 3 * L), make_curve(design, upper, 0));
        EXPECT_EQ(std::vector<int16_t>(c + 3 * L, c + 4 * L), make_curve(design, upper, 1));
        EXPECT_EQ(parser.getCurrentK()[60 + 45 * design.width], 0x8000 | design.kValue);
        EXPECT_EQ(parser.getCurrentK()[61 + 45 * design.width], design.kValue);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RoundTrip,
                         ::testing::Values(RANGE_INDUSTRY_LOW, RANGE_INDUSTRY_HIGH));

}  // namespace
