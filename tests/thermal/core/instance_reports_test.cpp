// Version, image geometry, parameter report and range selection.
#include <gtest/gtest.h>

#include <cstring>

#include "PackageWriter.h"
#include "instance_fixture.h"

namespace {

using InstanceReports = InstanceFixture;

// Registration is what loads the package, so the gear count and module code checked here come from
// the package the bench serves. The version text and palette count do not depend on it, as
// VersionWithoutPackageReportsNoGears shows.
TEST_F(InstanceReports, VersionOfTheDevicePackage)
{
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    ITA_VERSION_INFO v;
    std::memset(&v, 0x7F, sizeof v);  // no terminator comes from the caller
    EXPECT_EQ(ITA_Version(handle, &v), ITA_OK);
    EXPECT_STREQ(v.version, "2.1.0.20250428");
    EXPECT_EQ(v.totalNumberOfGears, 3);
    EXPECT_EQ(v.totalNumberOfPalettes, 26);
    EXPECT_STREQ(v.moduleCode, "SIM120-LOW");
    EXPECT_EQ(v.productType, 0);
    // No built-in flash: the correction factors are zero, not the caller's bytes.
    for (float f : v.correctionFactors) {
        EXPECT_EQ(f, 0.0f);
    }
}

TEST_F(InstanceReports, FullLengthModuleCodeStaysTerminated)
{
    auto design = mkpackage::default_design(mkpackage::RANGE_INDUSTRY_LOW);
    design.moduleCode = "ABCDEFGHIJKLMNOPQRSTUVWX";  // 24 characters, no room for a terminator
    // The replaced package must be in place before ITA_Register, which reads it through the
    // callbacks.
    bench.usePackages(design, mkpackage::default_design(mkpackage::RANGE_INDUSTRY_HIGH));
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    ITA_VERSION_INFO v;
    std::memset(&v, 0x7F, sizeof v);
    EXPECT_EQ(ITA_Version(handle, &v), ITA_OK);
    // strnlen bounds the read to the field, so a missing terminator would show as a wrong string
    // and not as a read past the array. Of the 24 letters A to X, the 23 up to W remain and the
    // last place holds the terminator.
    EXPECT_EQ(std::string(v.moduleCode, strnlen(v.moduleCode, sizeof v.moduleCode)), "ABCDEFGHIJKLMNOPQRSTUVW");
}

TEST_F(InstanceReports, VersionWithoutPackageReportsNoGears)
{
    ITA_VERSION_INFO v{};
    // Without a package the call reports an error yet still fills in what belongs to the library
    // itself, so a caller can show the version all the same.
    EXPECT_EQ(ITA_Version(handle, &v), ITA_WRONG_PACKAGE_HEADER);
    EXPECT_STREQ(v.version, "2.1.0.20250428");
    EXPECT_EQ(v.totalNumberOfPalettes, 26);
    EXPECT_EQ(ITA_Version(handle, nullptr), ITA_NULL_PTR_ERR);
}

// The expected sizes follow from the 120 x 90 frame: at scale 2.7 the image is 324 x 243, and four
// bytes a pixel make 314928 bytes; the defaults give 120 * 90 * 3 = 32400. y16Len is 10800, the
// number of pixels and not of bytes.
struct GeometryCase {
    const char *name;
    float scale;
    int format;
    ITA_IMG_INFO expected;
};

class InstanceGeometry : public InstanceFixture, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(InstanceGeometry, PrepareReportsTheOutputSizes)
{
    const GeometryCase &c = GetParam();
    float scale = c.scale;
    int format = c.format;
    // A case with the default value skips the control call: setting a value already in force
    // returns ITA_INACTIVE_CALL, which the ASSERT would take for a failure.
    if (c.scale != 1.0f) {
        ASSERT_EQ(ITA_ImageControl(handle, ITA_SET_SCALE, &scale), ITA_OK);
    }
    if (c.format != ITA_RGB888) {
        ASSERT_EQ(ITA_ImageControl(handle, ITA_SET_FORMAT, &format), ITA_OK);
    }
    ITA_IMG_INFO info{};
    EXPECT_EQ(ITA_Prepare(handle, &info), ITA_OK);
    EXPECT_EQ(info.imgW, c.expected.imgW);
    EXPECT_EQ(info.imgH, c.expected.imgH);
    EXPECT_EQ(info.imgDataLen, c.expected.imgDataLen);
    EXPECT_EQ(info.y16Len, c.expected.y16Len);
    EXPECT_EQ(info.w, c.expected.w);
    EXPECT_EQ(info.h, c.expected.h);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, InstanceGeometry,
    ::testing::Values(GeometryCase{"DeviceScale27Rgba", 2.7f, ITA_RGBA8888, {314928, 324, 243, 10800, 120, 90}},
                      GeometryCase{"Defaults", 1.0f, ITA_RGB888, {32400, 120, 90, 10800, 120, 90}},
                      GeometryCase{"FactoryScale2", 2.0f, ITA_RGBA8888, {172800, 240, 180, 10800, 120, 90}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(InstanceReports, ScaleAndFormatRefuseRepeatsAndBadValues)
{
    float scale = 2.7f;
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_SCALE, &scale), ITA_OK);
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_SCALE, &scale), ITA_INACTIVE_CALL);
    scale = 20.5f;
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_SCALE, &scale), ITA_ARG_OUT_OF_RANGE);
    scale = 0.5f;
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_SCALE, &scale), ITA_ARG_OUT_OF_RANGE);
    int format = ITA_RGBA8888;
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_FORMAT, &format), ITA_OK);
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_FORMAT, &format), ITA_INACTIVE_CALL);
    format = 12;
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_FORMAT, &format), ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_SCALE, nullptr), ITA_NULL_PTR_ERR);
    int rotate = ITA_ROTATE_90;
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_ROTATE, &rotate), ITA_OK);
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_ROTATE, &rotate), ITA_INACTIVE_CALL);
    ITA_PARAM_INFO info{};
    ASSERT_EQ(ITA_GetParamInfo(handle, &info), ITA_OK);
    // The refused 20.5 and 0.5 came after 2.7 was accepted, and format 12 after ITA_RGBA8888, so
    // these checks also show that a refused value does not replace the one in force.
    EXPECT_FLOAT_EQ(info.scale, 2.7f);
    EXPECT_EQ(info.format, ITA_RGBA8888);
    EXPECT_EQ(info.rotate, ITA_ROTATE_90);
}

TEST_F(InstanceReports, PaletteControlAcceptsTheBuiltInRange)
{
    int palette = ITA_IRON_RED;
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_PALETTE, &palette), ITA_OK);
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_PALETTE, &palette), ITA_INACTIVE_CALL);
    // Palettes count from 0, so 26 is the first index past the 26 that ITA_Version reports.
    palette = 26;
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_PALETTE, &palette), ITA_ARG_OUT_OF_RANGE);
    ITA_PARAM_INFO info{};
    ASSERT_EQ(ITA_GetParamInfo(handle, &info), ITA_OK);
    EXPECT_EQ(info.palette, ITA_IRON_RED);
}

TEST_F(InstanceReports, ParameterReportAfterRegistration)
{
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    ITA_PARAM_INFO info{};
    EXPECT_EQ(ITA_GetParamInfo(handle, &info), ITA_OK);
    EXPECT_EQ(info.range, ITA_INDUSTRY_LOW);
    EXPECT_TRUE(info.isAutoGear);
    EXPECT_FALSE(info.isReverse);
    EXPECT_FALSE(info.isDebug);
    EXPECT_FALSE(info.isSubAvgB);
    EXPECT_EQ(info.coldHotStatus, 1) << "no private data area: cold start";
    EXPECT_EQ(ITA_GetParamInfo(handle, nullptr), ITA_NULL_PTR_ERR);
}

// pending tells whether the request is accepted and waits for a frame; it is false both for the
// range already in force and for values out of range.
struct RangeCase {
    const char *name;
    int range;
    ITA_RESULT result;
    bool pending;
};

class InstanceRange : public InstanceFixture, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(InstanceRange, RequestIsCheckedAndLeftToTheNextFrame)
{
    const RangeCase &c = GetParam();
    // The cast carries 7 and -1 into the enum type, so the range check inside the call is what has
    // to catch them.
    EXPECT_EQ(ITA_SetMeasureRange(handle, static_cast<ITARange>(c.range)), c.result);
    EXPECT_EQ(instance()->isRangeChangePending(), c.pending);
    ITA_PARAM_INFO info{};
    ASSERT_EQ(ITA_GetParamInfo(handle, &info), ITA_OK);
    // The report gives the requested range as soon as the request is accepted, while the change
    // itself is still pending; a refused request leaves ITA_INDUSTRY_LOW.
    EXPECT_EQ(info.range, c.pending ? c.range : ITA_INDUSTRY_LOW);
}

INSTANTIATE_TEST_SUITE_P(Ranges, InstanceRange,
                         ::testing::Values(RangeCase{"Current", ITA_INDUSTRY_LOW, ITA_INACTIVE_CALL, false},
                                           RangeCase{"High", ITA_INDUSTRY_HIGH, ITA_OK, true},
                                           RangeCase{"Body", ITA_HUMAN_BODY, ITA_OK, true},
                                           RangeCase{"LastCustom", ITA_CUSTOM_RANGE4, ITA_OK, true},
                                           RangeCase{"Seven", 7, ITA_ARG_OUT_OF_RANGE, false},
                                           RangeCase{"Negative", -1, ITA_ARG_OUT_OF_RANGE, false}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
