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
    PackageSpec spec = default_spec(GetParam(), 4);
    spec.headerLen = 400;
    spec.gearMark = 3;
    spec.secondTemp = -17;
    spec.focusType = 5;
    spec.lens = 4;
    spec.byte188 = 77;
    spec.distances = {7, 23};
    spec.detectorBlock[20] = 0x99;
    spec.badPixels = {{60, 45}};

    PackageStore store;
    store.setPackage(spec.range, write_package(spec));
    ITA_REGISTRY registry{};
    store.attach(registry);
    Parser parser(ITA_X16, spec.width, spec.height, spec.productType);
    ASSERT_EQ(parser.parsePackageData(0, &registry, static_cast<ITARange>(spec.range), ITA_ANGLE_25), 0);

    const DATA_HEAD &h = *parser.getPH();
    EXPECT_EQ(h.HeaderLen, spec.headerLen);
    EXPECT_EQ(h.ucGearMark, spec.gearMark);
    EXPECT_EQ(h.ucFocusNumber, spec.gearPoints());
    EXPECT_EQ(h.sCurveStartTemp, spec.curveStartTemp);
    EXPECT_EQ(h.sSecondTemp, spec.secondTemp);
    EXPECT_EQ(h.ucGain, spec.gain);
    EXPECT_EQ(h.ucIntegration, spec.integration);
    EXPECT_EQ(h.ucRes, spec.res);
    EXPECT_EQ(h.ucDistanceNumber, spec.distanceCount());
    EXPECT_EQ(h.usWidth, spec.width);
    EXPECT_EQ(h.usHeight, spec.height);
    EXPECT_EQ(h.usCurveLength, spec.curveLength);
    const PackageOffsets o = package_offsets(spec);
    EXPECT_EQ(h.usFpaTableLen, o.fpaLen);
    EXPECT_EQ(h.nCurveDataLen, o.curveLen);
    EXPECT_EQ(h.nKDataLen, o.kLen);
    EXPECT_EQ(h.usDistance[0], spec.distances[0]);
    EXPECT_EQ(h.usDistance[1], spec.distances[1]);
    EXPECT_EQ(std::string(h.cModuleCode, strnlen(h.cModuleCode, 24)), spec.moduleCode);
    EXPECT_EQ(h.ucFocusType, spec.focusType);
    EXPECT_EQ(h.ucLensType, spec.lens);
    EXPECT_EQ(h.ucReserved188, spec.byte188);
    EXPECT_EQ(std::vector<uint8_t>(parser.getDP()->ucRegister, parser.getDP()->ucRegister + 21),
              std::vector<uint8_t>(spec.detectorBlock.begin(), spec.detectorBlock.begin() + 21));
    EXPECT_EQ(std::vector<int16_t>(parser.getFPArray(), parser.getFPArray() + 4), spec.fpaTemps);

    // Every gear: both curve blocks and the gain slice.
    for (int gear = 0; gear <= spec.gearPoints(); ++gear) {
        SCOPED_TRACE(gear);
        ASSERT_EQ(parser.changeGear(0, &registry, gear, ITA_ANGLE_25), 0);
        const int lower = gear == 0 ? 0 : gear - 1;
        const int upper = std::min(gear, spec.gearPoints() - 1);
        const short *c = parser.getCurves();
        const int L = spec.curveLength;
        EXPECT_EQ(std::vector<int16_t>(c, c + L), make_curve(spec, lower, 0));
        EXPECT_EQ(std::vector<int16_t>(c + L, c + 2 * L), make_curve(spec, lower, 1));
        EXPECT_EQ(std::vector<int16_t>(c + 2 * L, c + 3 * L), make_curve(spec, upper, 0));
        EXPECT_EQ(std::vector<int16_t>(c + 3 * L, c + 4 * L), make_curve(spec, upper, 1));
        EXPECT_EQ(parser.getCurrentK()[60 + 45 * spec.width], 0x8000 | spec.kValue);
        EXPECT_EQ(parser.getCurrentK()[61 + 45 * spec.width], spec.kValue);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RoundTrip,
                         ::testing::Values(RANGE_INDUSTRY_LOW, RANGE_INDUSTRY_HIGH));

}  // namespace
