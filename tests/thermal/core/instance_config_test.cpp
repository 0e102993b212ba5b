// The configuration text at registration: what each key changes in the
// instance, the scheduler, the measurement and the image processor, and the
// texts that change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Monitor.h"
#include "PackageModel.h"
#include "config_fixture.h"
#include "instance_fixture.h"
#include "support/case_name.h"

namespace {

// What the module's ReadConfig hands over next.
struct ConfigReply {
    std::string text;
    // Kept as int and cast in readConfig, so a case can hand over any code.
    int result = ITA_OK;
    // Lets a case claim a length that differs from the bytes copied, such as 0x20001 for a short
    // text.
    int length = -1;  // -1: the text's own length
};
// File-wide because the registry takes a plain function, which cannot capture the fixture. SetUp
// resets it for each test.
ConfigReply g_reply;

// Plays the module's side of ReadConfig: it copies the prepared text, then reports the prepared
// length and result, even when these contradict the copy.
ITA_RESULT readConfig(int, unsigned char *buffer, int bufferLen, int *length, void *)
{
    // Never copies more than the buffer holds, so an overlong claimed length tests the reader
    // without an overrun here.
    const int n = std::min<int>(static_cast<int>(g_reply.text.size()), bufferLen);
    std::memcpy(buffer, g_reply.text.data(), static_cast<size_t>(n));
    *length = g_reply.length >= 0 ? g_reply.length : n;
    return static_cast<ITA_RESULT>(g_reply.result);
}

class InstanceConfig : public InstanceFixture {
protected:
    void SetUp() override
    {
        InstanceFixture::SetUp();
        // The global outlives a test, so a reply left by the previous one would leak in without
        // this.
        g_reply = ConfigReply{};
        // Installed after the base SetUp so that nothing done there to the registry can replace
        // it. It takes effect at the next ITA_Register.
        registry.ReadConfig = readConfig;
    }

    ITA_PARAM_INFO paramInfo()
    {
        ITA_PARAM_INFO info{};
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(ITA_GetParamInfo(handle, &info), ITA_OK);
        return info;
    }
};

TEST_F(InstanceConfig, ForeignTextReachesEveryPart)
{
    // The text makes the 120x90 module one of product type 0, whose packages
    // carry the 1,400-byte detector area.
    mkpackage::PackageDesign low = mkpackage::default_design(mkpackage::RANGE_INDUSTRY_LOW);
    mkpackage::PackageDesign high = mkpackage::default_design(mkpackage::RANGE_INDUSTRY_HIGH);
    low.productType = high.productType = 0;
    // Must come before ITA_Register, which loads the package: the product type in the text and the
    // one in the package have to agree.
    bench.usePackages(low, high);
    g_reply.text = kForeignConfig;

    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    EXPECT_EQ(instance()->productType(), 0);
    EXPECT_EQ(instance()->getMaxFramerate(), 15);
    EXPECT_TRUE(logged("ReadConfig OK. product=0"));
    // The three pairs are a time since boot and the interval used with it, taken from the text.
    EXPECT_TRUE(logged("setShutterParam:600 20 1200 40 2400 80"));
    EXPECT_FALSE(logged("setShutterParam:3600")) << "the text's periods replace the defaults";

    const ITA_PARAM_INFO info = paramInfo();
    EXPECT_TRUE(info.isSubAvgB);
    EXPECT_FLOAT_EQ(info.distance, 2.5f);  // MT entry of lens 1, range 1
    EXPECT_EQ(info.tffStd, 12);            // ISP entry of lens 1, range 1
    EXPECT_FLOAT_EQ(info.gmcGamma, 1.6f);

    ITA_VERSION_INFO version{};
    EXPECT_EQ(ITA_Version(handle, &version), ITA_OK);
    EXPECT_STREQ(version.confVersion, "CFG-2.4");
}

// Replies that leave every default in force.
struct NoConfigCase {
    const char *name;
    ConfigReply reply;
    const char *line;
};

class InstanceNoConfig : public InstanceConfig, public ::testing::WithParamInterface<NoConfigCase> {};

// Registration succeeds for each of these replies. The log line proves that the intended path was
// taken, and the checks after it that product type, frame rate, shutter periods and version are
// still the defaults.
TEST_P(InstanceNoConfig, DefaultsStay)
{
    g_reply = GetParam().reply;
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    EXPECT_TRUE(logged(GetParam().line));
    EXPECT_EQ(instance()->productType(), 1);
    EXPECT_NE(instance()->detectorSPI(), nullptr) << "the module's driver is made";
    EXPECT_EQ(instance()->getMaxFramerate(), 25);
    // Also expected for the refused periods, whose own values, 600 then 10, are logged as well.
    EXPECT_TRUE(logged("setShutterParam:3600 30 7200 60 7200 90"));
    EXPECT_FALSE(paramInfo().isSubAvgB);
    ITA_VERSION_INFO version{};
    ITA_Version(handle, &version);
    EXPECT_STREQ(version.confVersion, "");
}

// The failure line carries the callback's result and length: -1 and 24 for the failing callback, 0
// and 0 for the empty reply. A failing callback is refused although its text is valid and would
// have set product type 0.
INSTANTIATE_TEST_SUITE_P(
    Replies, InstanceNoConfig,
    ::testing::Values(
        NoConfigCase{"callback fails", {encipher_config("productType=0;\n"), ITA_ERROR, -1},
                     "ReadConfig failed. product=1 -1 24 1"},
        NoConfigCase{"nothing read", {"", ITA_OK, 0}, "ReadConfig failed. product=1 0 0 1"},
        NoConfigCase{"longer than the buffer", {encipher_config("productType=0;\n"), ITA_OK, 0x20001},
                     "parseConfig ret=-19"},
        NoConfigCase{"not enciphered", {"productType=0;\nisSubAvgB=1;\n", ITA_OK, -1},
                     "no plain text after decryption"},
        NoConfigCase{"refused periods", {encipher_config("bootTimeToNow1=600;\nbootTimeToNow2=10;\n"), ITA_OK, -1},
                     "setShutterParam:600 0 10 0 0 0"},
        NoConfigCase{"unknown product type", {encipher_config("productType=-1;\n"), ITA_OK, -1},
                     "ReadConfig ignored productType=-1"},
        NoConfigCase{"negative counts", {encipher_config("shutterIntervalBottom=-5;\nbootTimeToNow1=-1;\n"), ITA_OK, -1},
                     "ReadConfig ignored shutterIntervalBottom=-5"}),
    CaseName());

TEST_F(InstanceConfig, RegisteringAgainReplacesTheText)
{
    // The ISP entry applies because its lensType and mtType match the lens and range of the
    // handle.
    g_reply.text = encipher_config("isSubAvgB=1;\nISP\nlensType=1;\nmtType=1;\ntffStd=12;\n");
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    EXPECT_EQ(paramInfo().tffStd, 12);
    // Appended entries would leave the first text's entry winning.
    g_reply.text = encipher_config("ISP\nlensType=1;\nmtType=1;\ntffStd=20;\n");
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    EXPECT_EQ(paramInfo().tffStd, 20);
    // A failed read keeps what the last text set.
    g_reply.result = ITA_ERROR;
    // Still ITA_OK: a failed read is logged but does not fail the registration.
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    EXPECT_EQ(paramInfo().tffStd, 20);
    // The second text left isSubAvgB out and the third was never read, so the 1 from the first
    // text is still in force.
    EXPECT_TRUE(paramInfo().isSubAvgB) << "stored settings are not undone by a new text";
}

}  // namespace
