// The exported interface's front: handle test, argument checks in front of the
// instance, and the handle / callback-table decisions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ITADTD.h"
#include "ITAHandle.h"
#include "ITAWrapper.h"
#include "porting.h"

namespace {

// Checks how the exported ITA_ functions treat handles, from creation to release. allCalls builds
// one table of calls that two parameterized suites run with zero, never issued and released
// handles, and a further test compares the table's names with the declarations read from the
// interface header. The tests of ITA_Init and ITA_Uninit cover refused frame sizes, repeated
// release and default state, using snapshots of the per-tag memory counters to show that nothing
// stays allocated. The last tests cover enum values beyond the named ones and the conversion
// between address and handle.
struct FrontCall {
    const char *name;
    std::function<ITA_RESULT(HANDLE_T)> call;
};

// Makes a failing parameter appear under its function name, since a std::function has no readable
// form of its own.
void PrintTo(const FrontCall &call, std::ostream *os)
{
    *os << call.name;
}

// These callbacks only supply addresses that are not null. The handles used with the table are all
// refused, so none of them should ever run.
void collectDone(int, void *) {}
void reviewDone(int, bool, float, float, void *) {}
void kDone(int, int, unsigned short *, int, void *) {}
void intercept(int) {}

// Every exported function that takes a handle, with arguments that pass every
// front check, so that only the handle decides.
std::vector<FrontCall> allCalls()
{
    // Static, because the lambdas run long after allCalls has returned and name these buffers
    // without capturing them. The furthest offset used is 2048, for the output of ITA_SrBicubic,
    // well within the 4096 bytes.
    static unsigned char bytes[4096];
    // Holds a full 8 x 8 image. ITA_ZoomY16 takes a 4 x 4 image from the first 16 values and
    // writes from the 17th on.
    static short y16[64];
    static float temps[64];
    static int outInt;
    static float outFloat;
    static ITA_REGISTRY registry;
    static ITA_ISP_RES res;
    static ITA_IMG_INFO info;
    static ITA_VERSION_INFO version;
    static ITA_PARAM_INFO params;
    static ITA_MEASURE_INFO measure;
    static ITA_DRT_PARAM drt;
    static ITACalibrateResult calib;
    static ITA_TEC_INFO tec;
    static ITA_POT_COVER_MODEL potModel;
    static char text[16];
    // The static struct starts as zeros, and the front refuses an emissivity or a distance of
    // zero, so both are set before ITA_SetTECInfo can pass its argument checks.
    tec.emiss = 1.0f;
    tec.distance = 1.0f;
    // A local, so the ITA_SetScene row captures it by copy. The pointers inside refer to the
    // static bytes and stay valid. The null pointer with length 0 at the end is allowed by the
    // front.
    ITA_SCENE_PARAM scene{bytes, 8, bytes, 8, nullptr, 0};
    // A refused handle and a null argument share the code ITA_NULL_PTR_ERR, so a row with an
    // argument the front refuses would pass without showing anything about the handle. ITA_SaveK
    // and ITA_StartReview therefore get a user pointer, while ITA_CollectK can do without. Lengths
    // are chosen to fit as well: 240 bytes for the parameter line, 64 values for the 8 x 8 matrix.
    return {
        {"ITA_Register", [](HANDLE_T h) { return ITA_Register(h, &registry); }},
        {"ITA_ConfigureDetector", [](HANDLE_T h) { return ITA_ConfigureDetector(h, 6000000); }},
        {"ITA_DetectorControl", [](HANDLE_T h) { return ITA_DetectorControl(h, ITA_DETECTOR_OPTION0, &outInt); }},
        {"ITA_Prepare", [](HANDLE_T h) { return ITA_Prepare(h, &info); }},
        {"ITA_Version", [](HANDLE_T h) { return ITA_Version(h, &version); }},
        {"ITA_GetParamInfo", [](HANDLE_T h) { return ITA_GetParamInfo(h, &params); }},
        {"ITA_SetMeasureRange", [](HANDLE_T h) { return ITA_SetMeasureRange(h, ITA_INDUSTRY_HIGH); }},
        {"ITA_Debugger", [](HANDLE_T h) { return ITA_Debugger(h, ITA_SET_DEBUGGING, &outInt); }},
        {"ITA_ISP", [](HANDLE_T h) { return ITA_ISP(h, bytes, sizeof bytes, &res); }},
        {"ITA_ISP_Y8", [](HANDLE_T h) { return ITA_ISP_Y8(h, bytes, sizeof bytes, &res, bytes, 16); }},
        {"ITA_UpdateParamLine", [](HANDLE_T h) { return ITA_UpdateParamLine(h, bytes, 240); }},
        {"ITA_BaseControl", [](HANDLE_T h) { return ITA_BaseControl(h, ITA_SHUTTER_NOW, nullptr); }},
        {"ITA_MeasureControl", [](HANDLE_T h) { return ITA_MeasureControl(h, ITA_GET_FPA_TEMP, &outFloat); }},
        {"ITA_ImageControl", [](HANDLE_T h) { return ITA_ImageControl(h, ITA_SET_PALETTE, &outInt); }},
        {"ITA_CorrectBadPoints", [](HANDLE_T h) { return ITA_CorrectBadPoints(h, ITA_SAVE_POINTS, &outInt); }},
        {"ITA_CustomPalette", [](HANDLE_T h) { return ITA_CustomPalette(h, ITA_PALETTE_OP_ADD, nullptr); }},
        {"ITA_DimmingType", [](HANDLE_T h) { return ITA_DimmingType(h, ITA_DRT_MANUAL, &drt); }},
        {"ITA_EqualLine", [](HANDLE_T h) { return ITA_EqualLine(h, ITA_EQUAL_HIGH, ITA_EQUAL_LINE_PARAM{}); }},
        {"ITA_PotCoverRestrain", [](HANDLE_T h) { return ITA_PotCoverRestrain(h, ITA_POTCOVER_GET_MODEL, &potModel); }},
        {"ITA_MeasureTempPoint", [](HANDLE_T h) { return ITA_MeasureTempPoint(h, 100, &outFloat); }},
        {"ITA_MeasureTempMatrix",
         [](HANDLE_T h) { return ITA_MeasureTempMatrix(h, y16, 8, 8, 0, 0, 8, 8, 0.5f, ITA_NORMAL_MATRIX, temps, 64); }},
        {"ITA_CalcY16ByTemp", [](HANDLE_T h) { return ITA_CalcY16ByTemp(h, 25.0f, y16); }},
        {"ITA_CalcY16MatrixByTemp", [](HANDLE_T h) { return ITA_CalcY16MatrixByTemp(h, temps, 8, 8, y16, 64); }},
        {"ITA_MeasureBody", [](HANDLE_T h) { return ITA_MeasureBody(h, 34.0f, 25.0f, &outFloat); }},
        {"ITA_IsChangeRange",
         [](HANDLE_T h) { return ITA_IsChangeRange(h, y16, 8, 8, 1, 0.1f, 0.2f, 10, 20, &outInt); }},
        {"ITA_IsMultiChangeRange",
         [](HANDLE_T h) { return ITA_IsMultiChangeRange(h, y16, 8, 8, 1, 0.1f, 0.2f, 1, 2, 3, 4, &outInt); }},
        {"ITA_SetMeasureInfo", [](HANDLE_T h) { return ITA_SetMeasureInfo(h, measure); }},
        {"ITA_GetMeasureInfo", [](HANDLE_T h) { return ITA_GetMeasureInfo(h, &measure); }},
        {"ITA_GetScene", [](HANDLE_T h) {
             // The output struct is local to the call, so the row needs no static of its own.
             ITA_SCENE_PARAM out{};
             return ITA_GetScene(h, &out);
         }},
        {"ITA_SetScene", [scene](HANDLE_T h) { return ITA_SetScene(h, scene); }},
        {"ITA_AutoCorrectTemp", [](HANDLE_T h) { return ITA_AutoCorrectTemp(h, temps, y16, 4); }},
        {"ITA_GetColorImage",
         [](HANDLE_T h) { return ITA_GetColorImage(h, bytes, 4, 4, bytes, 1024, bytes + 1024, 48); }},
        {"ITA_ZoomY16", [](HANDLE_T h) { return ITA_ZoomY16(h, y16, 4, 4, y16 + 16, 8, 4); }},
        {"ITA_SrBicubic", [](HANDLE_T h) { return ITA_SrBicubic(h, bytes, bytes + 2048, 4, 4, 2, ITA_DATA_Y8); }},
        {"ITA_ConvertY8",
         [](HANDLE_T h) { return ITA_ConvertY8(h, bytes, 4, 4, bytes + 64, 4, 4, 48, ITA_Y8_FULL_RANGE); }},
        {"ITA_StartCollect",
         [](HANDLE_T h) { return ITA_StartCollect(h, ITA_COLLECT_PARAM{0, 1.0f, 35.0f}, collectDone, nullptr); }},
        {"ITA_StartCollectEx",
         [](HANDLE_T h) { return ITA_StartCollectEx(h, ITA_COLLECT_PARAM_EX{0, 35.0f}, collectDone, nullptr); }},
        {"ITA_StartCalibrate", [](HANDLE_T h) { return ITA_StartCalibrate(h, &outFloat, &outFloat, &calib); }},
        {"ITA_StartCalibrateEx", [](HANDLE_T h) { return ITA_StartCalibrateEx(h, &outInt); }},
        {"ITA_CalibrateByUser", [](HANDLE_T h) { return ITA_CalibrateByUser(h, ITA_INDUSTRY_LOW, ITA_KF, 1.0f); }},
        {"ITA_CalibrateWithTemp", [](HANDLE_T h) { return ITA_CalibrateWithTemp(h, temps, temps + 3); }},
        {"ITA_StartReview", [](HANDLE_T h) { return ITA_StartReview(h, 35.0f, reviewDone, &outInt); }},
        {"ITA_CollectK", [](HANDLE_T h) { return ITA_CollectK(h, 0, 20.0f, kDone, nullptr); }},
        {"ITA_SaveK", [](HANDLE_T h) { return ITA_SaveK(h, 0, kDone, &outInt); }},
        {"ITA_GetSRInitParam", [](HANDLE_T h) { return ITA_GetSRInitParam(h, text, text + 8); }},
        {"ITA_SetTECInfo", [](HANDLE_T h) { return ITA_SetTECInfo(h, tec); }},
        {"ITA_GetTECInfo", [](HANDLE_T h) { return ITA_GetTECInfo(h, &tec); }},
        {"ITA_AddInterceptor", [](HANDLE_T h) { return ITA_AddInterceptor(h, intercept); }},
    };
}

class ZeroHandle : public testing::TestWithParam<FrontCall> {};

TEST_P(ZeroHandle, IsRefusedBeforeAnythingElse)
{
    EXPECT_EQ(GetParam().call(0), ITA_NULL_PTR_ERR);
}

// The function names double as test names, so a failure points straight at the export that let the
// handle through.
INSTANTIATE_TEST_SUITE_P(EveryFunction, ZeroHandle, testing::ValuesIn(allCalls()),
                         [](const testing::TestParamInfo<FrontCall> &info) { return std::string(info.param.name); });

// A value that is not a live instance is refused like zero, never dereferenced:
// one never issued, and one already released by ITA_Uninit.
class NotALiveInstance : public testing::TestWithParam<FrontCall> {};

TEST_P(NotALiveInstance, IsRefusedLikeZero)
{
    // Creates and releases an instance in each test, which yields a handle that was valid a moment
    // ago.
    const HANDLE_T released = ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 120, 90, 1);
    // Without this, a failed ITA_Init would put 0 in the list and the released case would pass
    // without being tested.
    ASSERT_NE(released, 0u);
    // No instance may be created between this release and the loop: it could get the same address,
    // and the handle would then be live again.
    ITA_Uninit(released);
    const HANDLE_T handles[] = {1, 0xdeadbeef, released};
    for (HANDLE_T h : handles) {
        EXPECT_EQ(GetParam().call(h), ITA_NULL_PTR_ERR) << std::hex << h;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFunction, NotALiveInstance, testing::ValuesIn(allCalls()),
                         [](const testing::TestParamInfo<FrontCall> &info) { return std::string(info.param.name); });

// Names of the exported functions as the interface header declares them.
std::set<std::string> declaredFunctions()
{
    // The environment variable takes precedence over the path compiled in, so the tests can run
    // against a source tree that has moved.
    const char *root = std::getenv("TEST_SOURCE_DIR");
    // If the header cannot be opened, the loop reads nothing and the set stays empty. The count of
    // 50 in the calling test then fails, so a wrong path does not go unnoticed.
    std::ifstream header(std::string(root ? root : TEST_SOURCE_DIR_DEFAULT) + "/CV/include/ITADTD.h");
    std::set<std::string> names;
    // Takes the ITA_ word that stands directly before the first parenthesis. In a line starting
    // with ITA_API ITA_RESULT ITA_Register( the return type is followed by a space, so
    // ITA_Register is the word captured. A declaration is found only if ITA_API starts the line
    // and the name and its parenthesis are on that same line.
    const std::regex declaration(R"(^ITA_API [^(]*\b(ITA_\w+)\()");
    std::string line;
    std::smatch m;
    while (std::getline(header, line)) {
        if (std::regex_search(line, m, declaration)) {
            // The match refers into line, so the name is copied into the set before the next
            // getline overwrites it.
            names.insert(m[1]);
        }
    }
    return names;
}

TEST(ZeroHandleTable, CoversEveryExportedFunction)
{
    // ITA_Init takes no handle and ITA_Uninit returns nothing; every other
    // declared function is in the table.
    std::set<std::string> covered{"ITA_Init", "ITA_Uninit"};
    for (const FrontCall &c : allCalls()) {
        covered.insert(c.name);
    }
    const std::set<std::string> declared = declaredFunctions();
    // The 48 rows of allCalls plus ITA_Init and ITA_Uninit. A new export needs a row there and a
    // higher number here.
    EXPECT_EQ(declared.size(), 50u);
    // Comparing whole sets catches both directions: a declared function without a row, and a row
    // whose name the header does not declare.
    EXPECT_EQ(covered, declared);
}

TEST(Init, RefusesEmptyGeometryAndUninitOfZeroDoesNothing)
{
    // A snapshot of the counters of all tags, so memory left behind under any of them shows at the
    // end.
    std::vector<int32_t> before(g_memArray, g_memArray + PORTING_TAG_COUNT);
    // Each of the four calls has one bad dimension and one good one, so width and height are each
    // shown to be tested for zero and for negative values.
    EXPECT_EQ(ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 0, 90, 1), 0u);
    EXPECT_EQ(ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 120, -1, 1), 0u);
    EXPECT_EQ(ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, -120, 90, 1), 0u);
    EXPECT_EQ(ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 120, 0, 1), 0u);
    ITA_Uninit(0);
    // Nothing was created: no library memory is in use.
    EXPECT_EQ(std::vector<int32_t>(g_memArray, g_memArray + PORTING_TAG_COUNT), before);
}

// Frame sizes whose byte counts would wrap the library's ints give no instance,
// as an empty frame does, and leave no memory held.
TEST(Init, RefusesGeometryItCannotRepresent)
{
    struct Size {
        int width, height;
    };
    // 46341 is the smallest side whose square, 2147488281, exceeds the int maximum of 2147483647,
    // and 65536 squared wraps to 0 in 32 bits. The other limit is bytes and not pixels: 8000 x
    // 6000 is only 48000000 pixels, but at 45 bytes for each pixel the total is 2160000000 and no
    // longer fits.
    const Size sizes[] = {{46341, 46341}, {20000, 20000}, {65536, 65536}, {INT32_MAX, 1}, {1, INT32_MAX},
                          {INT32_MAX, INT32_MAX}, {8000, 6000}};
    std::vector<int32_t> before(g_memArray, g_memArray + PORTING_TAG_COUNT);
    for (const Size &s : sizes) {
        EXPECT_EQ(ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, s.width, s.height, 1), 0u) << s.width << "x" << s.height;
    }
    // Compared once after all the sizes, so memory held by any one of the refused calls would
    // show.
    EXPECT_EQ(std::vector<int32_t>(g_memArray, g_memArray + PORTING_TAG_COUNT), before);
}

TEST(Uninit, ASecondReleaseOfTheSameHandleDoesNothing)
{
    // This allocation makes the node table exist before the snapshot. Otherwise ITA_Init could be
    // the first to create it, and the counters would not return to their starting values.
    porting_free_mem(porting_calloc_mem(1, 1, 0));  // the node table is made once and kept
    std::vector<int32_t> before(g_memArray, g_memArray + PORTING_TAG_COUNT);
    const HANDLE_T h = ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 120, 90, 1);
    ASSERT_NE(h, 0u);
    ITA_Uninit(h);
    // Repeats the release with a handle that is no longer live. A second free would also disturb
    // the counters compared below.
    ITA_Uninit(h);
    ITA_Uninit(0xdeadbeef);
    EXPECT_EQ(std::vector<int32_t>(g_memArray, g_memArray + PORTING_TAG_COUNT), before);
    // The allocator may hand the same address to the next instance, whose
    // handle then works as any other.
    const HANDLE_T again = ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 120, 90, 1);
    ASSERT_NE(again, 0u);
    ITA_PARAM_INFO info{};
    // A successful call shows that the earlier double release left nothing behind that blocks a
    // new handle, even one with the same value.
    EXPECT_EQ(ITA_GetParamInfo(again, &info), ITA_OK);
    ITA_Uninit(again);
}

TEST(Init, HandleIsTheInstanceAndKeepsTheDefaults)
{
    const HANDLE_T h = ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 120, 90, 1);
    ASSERT_NE(h, 0u);
    const ITAWrapper *self = instanceOf(h);
    // The two conversions must be inverse to each other. The cast is needed because handleOf takes
    // a pointer that is not const.
    EXPECT_EQ(handleOf(const_cast<ITAWrapper *>(self)), h);
    EXPECT_EQ(self->mode(), ITA_X16);
    EXPECT_EQ(self->range(), ITA_INDUSTRY_LOW);
    EXPECT_EQ(self->width(), 120);
    EXPECT_EQ(self->height(), 90);
    EXPECT_EQ(self->cameraID(), 1);
    // Follows from the width of 120; the 160-wide module below gets 0.
    EXPECT_EQ(self->productType(), 1);
    // There is no callback table until ITA_Register has made its copy.
    EXPECT_EQ(self->registry(), nullptr);
    ITA_Uninit(h);

    // Any other width is a module driven over I2C.
    const HANDLE_T other = ITA_Init(ITA_Y16, ITA_HUMAN_BODY, 160, 120, 7);
    ASSERT_NE(other, 0u);
    EXPECT_EQ(instanceOf(other)->productType(), 0);
    ITA_Uninit(other);
}

// Values beyond the named ones cross the interface: a sensor callback hands
// its raw reading back as the result, custom palettes follow the 26 built-in
// ones and any unnamed shape type is a polygon. Each must load unchanged.
TEST(Enumerations, CarryAnyInt)
{
    // The volatile forces a real store and load, so the value has to survive in the enum's storage
    // and is not simply folded into the comparison. An enum whose range stopped at its named
    // values would not have to keep it.
    volatile ITA_RESULT reading = static_cast<ITA_RESULT>(20000);
    // 26 + 40 gives 66, a palette number past the built-in ones.
    volatile ITAPaletteType palette = static_cast<ITAPaletteType>(26 + 40);
    volatile ITAShapeType polygon = static_cast<ITAShapeType>(-100);
    EXPECT_EQ(static_cast<int>(reading), 20000);
    EXPECT_EQ(static_cast<int>(palette), 66);
    EXPECT_EQ(static_cast<int>(polygon), -100);
}

TEST(Handle, WidensAddressesWithoutSignExtension)
{
    // A 32-bit address in the upper half must not become 0xFFFFFFFF8xxxxxxx.
    EXPECT_EQ(widenAddress(uint32_t{0x80000000u}), 0x0000000080000000ull);
    // Sign extension would turn this into 0xFFFFFFFFFFFFFFF0, a different handle for the same
    // address.
    EXPECT_EQ(widenAddress(uint32_t{0xFFFFFFF0u}), 0x00000000FFFFFFF0ull);
    // A 64-bit address keeps its upper bits, so widening must not cut it to 32 bits.
    EXPECT_EQ(widenAddress(uint64_t{0xFFFF800000001000ull}), 0xFFFF800000001000ull);
    int object = 0;
    // Only the address is used. The int is not an ITAWrapper, so p must never be dereferenced.
    auto *p = reinterpret_cast<ITAWrapper *>(&object);
    // A pointer must survive the way to a handle and back unchanged on the host that runs the
    // test.
    EXPECT_EQ(instanceOf(handleOf(p)), p);
}

}  // namespace
