// Argument checks the exported functions apply in front of the instance, and
// the copy of the callback table made by registration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ITADTD.h"
#include "ITAHandle.h"
#include "ITAWrapper.h"
#include "porting.h"

namespace {

// Calls the exported ITA_ functions on a live instance with bad or borderline arguments and
// compares the result codes. Two tables of calls feed two parameterized suites: a row of kChecks
// must return its listed code, while a row of kAccepted must return anything but its listed code.
// Both suites build on the Instance fixture, which creates an instance before each test and
// releases it afterwards. The remaining tests look behind the result code: at an output buffer
// after a refusal, and at the instance's own callback table and the memory counted for it after
// registration.
void reviewDone(int, bool, float, float, void *) {}
// Gives the K calls a callback that is not null, so SaveK_NullUser can be refused for its user
// pointer alone.
void kDone(int, int, unsigned short *, int, void *) {}

// One call and the code it is compared with. The handle is a parameter of call because the tables
// are built before any fixture has created an instance.
struct Check {
    const char *name;
    std::function<ITA_RESULT(HANDLE_T)> call;
    // In kChecks this is the code the call must return; in kAccepted it is the code the front
    // would refuse with, which the call must not return.
    ITA_RESULT expected;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Check. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Check &check, std::ostream *os)
{
    *os << check.name;
}

// Gives each test its own instance, so state left by one call cannot change the result of the next
// test.
class Instance : public ::testing::Test {
protected:
    void SetUp() override
    {
        handle = ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 120, 90, 1);
        // A failed assertion here skips the test body, but TearDown still runs and then passes 0
        // to ITA_Uninit.
        ASSERT_NE(handle, 0u);
    }
    void TearDown() override { ITA_Uninit(handle); }
    HANDLE_T handle = 0;
};

class FrontCheck : public ::testing::WithParamInterface<Check>, public Instance {};

TEST_P(FrontCheck, RefusesWithItsCode)
{
    EXPECT_EQ(GetParam().call(handle), GetParam().expected);
}

// Shared by the rows as image, parameter line, curve and output. The longest length passed with it
// is 240, within its 512 bytes.
unsigned char g_bytes[512];
// Holds the 8 x 8 image, 64 values, that the matrix and change-range rows describe.
short g_y16[64];
// Room for eight temperatures, which is also the largest length the matrix rows declare.
float g_temps[8];
// Serves as result pointer and, where a call wants a user pointer, as an address that is not null.
int g_out;

// Starts from settings inside the tested limits, so a case that edits one member is refused
// because of that member. The members not set here are zero, which the front accepts for mtType
// and lensType: their rows use -1 as the bad value.
ITA_TEC_INFO validTec()
{
    ITA_TEC_INFO tec{};
    tec.humidity = 60;
    tec.emiss = 0.95f;
    tec.distance = 2.0f;
    tec.windowTransmit = 1.0f;
    return tec;
}

// Turns an edit of the settings into a call for the table. The edit is captured by copy and
// applied to a fresh validTec() on each call, so no case sees the change made by another.
template <typename Edit>
std::function<ITA_RESULT(HANDLE_T)> setTec(Edit edit)
{
    return [edit](HANDLE_T h) {
        ITA_TEC_INFO tec = validTec();
        edit(tec);
        return ITA_SetTECInfo(h, tec);
    };
}

// The lambda copies the pointers and not the data behind them, so the buffers must outlive the
// table; the rows pass globals or null. The thresholds stay fixed, leaving image, size, range and
// result pointer as the things a row can get wrong.
std::function<ITA_RESULT(HANDLE_T)> changeRange(short *y16, int w, int h, int range, int *out)
{
    return [=](HANDLE_T handle) { return ITA_IsChangeRange(handle, y16, w, h, range, 0.1f, 0.2f, 1, 2, out); };
}

// Same scheme as changeRange, with two more fixed integer arguments before the result pointer.
std::function<ITA_RESULT(HANDLE_T)> multiChangeRange(short *y16, int w, int h, int range, int *out)
{
    return [=](HANDLE_T handle) {
        return ITA_IsMultiChangeRange(handle, y16, w, h, range, 0.1f, 0.2f, 1, 2, 3, 4, out);
    };
}

// Asks for a w x h area at the corner of the 8 x 8 image, with len as the declared room in
// g_temps. The product decides: 3 x 3 needs 9 values and is refused for a length of 8, while 2 x 4
// needs exactly 8 and passes.
std::function<ITA_RESULT(HANDLE_T)> matrix(int w, int h, int len)
{
    return [=](HANDLE_T handle) {
        return ITA_MeasureTempMatrix(handle, g_y16, 8, 8, 0, 0, w, h, 0.5f, ITA_NORMAL_MATRIX, g_temps, len);
    };
}

// The BeforeLength and BeforeRange rows break two rules at once to fix the order of the tests: a
// null output with length 0 must give ITA_NULL_PTR_ERR, so the pointer has to be tested before the
// length. Swapping two checks in the front changes the code a caller sees and fails these rows.
const Check kChecks[] = {
    {"Register_NullTable", [](HANDLE_T h) { return ITA_Register(h, nullptr); }, ITA_NULL_PTR_ERR},
    {"IspY8_NullOutput", [](HANDLE_T h) { return ITA_ISP_Y8(h, g_bytes, 16, nullptr, nullptr, 16); }, ITA_NULL_PTR_ERR},
    {"IspY8_NullOutputBeforeLength", [](HANDLE_T h) { return ITA_ISP_Y8(h, g_bytes, 16, nullptr, nullptr, 0); },
     ITA_NULL_PTR_ERR},
    {"IspY8_ZeroLength", [](HANDLE_T h) { return ITA_ISP_Y8(h, g_bytes, 16, nullptr, g_bytes, 0); },
     ITA_ILLEGAL_PAPAM_ERR},
    {"IspY8_NegativeLength", [](HANDLE_T h) { return ITA_ISP_Y8(h, g_bytes, 16, nullptr, g_bytes, -5); },
     ITA_ILLEGAL_PAPAM_ERR},
    {"ParamLine_Null", [](HANDLE_T h) { return ITA_UpdateParamLine(h, nullptr, 240); }, ITA_NULL_PTR_ERR},
    {"ParamLine_NullBeforeLength", [](HANDLE_T h) { return ITA_UpdateParamLine(h, nullptr, 239); }, ITA_NULL_PTR_ERR},
    {"ParamLine_239Bytes", [](HANDLE_T h) { return ITA_UpdateParamLine(h, g_bytes, 239); }, ITA_ILLEGAL_PAPAM_ERR},
    {"PotCover_NullArgument", [](HANDLE_T h) { return ITA_PotCoverRestrain(h, ITA_POTCOVER_SET_SWITCH, nullptr); },
     ITA_NULL_PTR_ERR},
    {"Matrix_ZeroWidth", matrix(0, 2, 8), ITA_ILLEGAL_PAPAM_ERR},
    {"Matrix_ZeroHeight", matrix(2, 0, 8), ITA_ILLEGAL_PAPAM_ERR},
    {"Matrix_OneMoreThanLength", matrix(3, 3, 8), ITA_ILLEGAL_PAPAM_ERR},
    // 65536 x 65536 wraps to 0 in 32 bits and would slip past the length test.
    {"Matrix_ProductBeyondInt", matrix(65536, 65536, 8), ITA_ILLEGAL_PAPAM_ERR},
    {"ChangeRange_NullImage", changeRange(nullptr, 8, 8, 1, &g_out), ITA_NULL_PTR_ERR},
    {"ChangeRange_NullResult", changeRange(g_y16, 8, 8, 1, nullptr), ITA_NULL_PTR_ERR},
    {"ChangeRange_NullBeforeRange", changeRange(nullptr, 8, 8, 6, &g_out), ITA_NULL_PTR_ERR},
    {"ChangeRange_Range6", changeRange(g_y16, 8, 8, 6, &g_out), ITA_ARG_OUT_OF_RANGE},
    {"ChangeRange_ZeroWidth", changeRange(g_y16, 0, 8, 1, &g_out), ITA_ARG_OUT_OF_RANGE},
    {"ChangeRange_ZeroHeight", changeRange(g_y16, 8, 0, 1, &g_out), ITA_ARG_OUT_OF_RANGE},
    {"MultiChangeRange_NullImage", multiChangeRange(nullptr, 8, 8, 1, &g_out), ITA_NULL_PTR_ERR},
    {"MultiChangeRange_NullResult", multiChangeRange(g_y16, 8, 8, 1, nullptr), ITA_NULL_PTR_ERR},
    {"MultiChangeRange_Range6", multiChangeRange(g_y16, 8, 8, 6, &g_out), ITA_ARG_OUT_OF_RANGE},
    {"MultiChangeRange_ZeroWidth", multiChangeRange(g_y16, 0, 8, 1, &g_out), ITA_ARG_OUT_OF_RANGE},
    {"MultiChangeRange_ZeroHeight", multiChangeRange(g_y16, 8, 0, 1, &g_out), ITA_ARG_OUT_OF_RANGE},
    {"GetMeasureInfo_Null", [](HANDLE_T h) { return ITA_GetMeasureInfo(h, nullptr); }, ITA_NULL_PTR_ERR},
    {"GetScene_Null", [](HANDLE_T h) { return ITA_GetScene(h, nullptr); }, ITA_NULL_PTR_ERR},
    {"SetScene_NullParameters",
     [](HANDLE_T h) { return ITA_SetScene(h, ITA_SCENE_PARAM{nullptr, 8, g_bytes, 8, nullptr, 0}); }, ITA_NULL_PTR_ERR},
    {"SetScene_NullCurves",
     [](HANDLE_T h) { return ITA_SetScene(h, ITA_SCENE_PARAM{g_bytes, 8, nullptr, 8, g_bytes, 8}); }, ITA_NULL_PTR_ERR},
    {"ConvertY8_NullSource",
     [](HANDLE_T h) { return ITA_ConvertY8(h, nullptr, 4, 4, g_bytes, 4, 4, 48, ITA_Y8_FULL_RANGE); }, ITA_NULL_PTR_ERR},
    {"ConvertY8_NullOutput",
     [](HANDLE_T h) { return ITA_ConvertY8(h, g_bytes, 4, 4, nullptr, 4, 4, 48, ITA_Y8_FULL_RANGE); }, ITA_NULL_PTR_ERR},
    {"SrBicubic_OutputBeyondInt",
     [](HANDLE_T h) { return ITA_SrBicubic(h, g_bytes, g_bytes, 70000, 4, 70000, ITA_DATA_Y8); }, ITA_ILLEGAL_PAPAM_ERR},
    {"CalibrateWithTemp_NullReference", [](HANDLE_T h) { return ITA_CalibrateWithTemp(h, nullptr, g_temps); },
     ITA_NULL_PTR_ERR},
    {"CalibrateWithTemp_NullMeasured", [](HANDLE_T h) { return ITA_CalibrateWithTemp(h, g_temps, nullptr); },
     ITA_NULL_PTR_ERR},
    {"StartReview_NullCallback", [](HANDLE_T h) { return ITA_StartReview(h, 35.0f, nullptr, &g_out); },
     ITA_NULL_PTR_ERR},
    {"StartReview_NullUser", [](HANDLE_T h) { return ITA_StartReview(h, 35.0f, reviewDone, nullptr); },
     ITA_NULL_PTR_ERR},
    {"CollectK_NullCallback", [](HANDLE_T h) { return ITA_CollectK(h, 0, 20.0f, nullptr, &g_out); },
     ITA_NULL_PTR_ERR},
    {"SaveK_NullCallback", [](HANDLE_T h) { return ITA_SaveK(h, 0, nullptr, &g_out); }, ITA_NULL_PTR_ERR},
    {"SaveK_NullUser", [](HANDLE_T h) { return ITA_SaveK(h, 0, kDone, nullptr); }, ITA_NULL_PTR_ERR},
    {"Tec_NegativeFirstMember", setTec([](ITA_TEC_INFO &t) { t.mtType = -1; }), ITA_ARG_OUT_OF_RANGE},
    {"Tec_NegativeSecondMember", setTec([](ITA_TEC_INFO &t) { t.lensType = -1; }), ITA_ARG_OUT_OF_RANGE},
    {"Tec_Humidity101", setTec([](ITA_TEC_INFO &t) { t.humidity = 101; }), ITA_ARG_OUT_OF_RANGE},
    {"Tec_Emissivity0005", setTec([](ITA_TEC_INFO &t) { t.emiss = 0.005f; }), ITA_ARG_OUT_OF_RANGE},
    {"Tec_EmissivityAboveOne", setTec([](ITA_TEC_INFO &t) { t.emiss = 1.01f; }), ITA_ARG_OUT_OF_RANGE},
    {"Tec_EmissivityNaN", setTec([](ITA_TEC_INFO &t) { t.emiss = std::nanf(""); }), ITA_ARG_OUT_OF_RANGE},
    {"Tec_DistanceZero", setTec([](ITA_TEC_INFO &t) { t.distance = 0.0f; }), ITA_ARG_OUT_OF_RANGE},
    {"Tec_DistanceAbove10000", setTec([](ITA_TEC_INFO &t) { t.distance = 10000.5f; }), ITA_ARG_OUT_OF_RANGE},
    {"Tec_TransmitNegative", setTec([](ITA_TEC_INFO &t) { t.windowTransmit = -0.1f; }), ITA_ARG_OUT_OF_RANGE},
    {"Tec_TransmitAboveOne", setTec([](ITA_TEC_INFO &t) { t.windowTransmit = 1.1f; }), ITA_ARG_OUT_OF_RANGE},
    // The limits themselves pass the front; on this 120x90 module (no TEC
    // parameters) the instance answers unsupported.
    {"Tec_LimitsAccepted", setTec([](ITA_TEC_INFO &t) {
         // One above this, 101, is refused by Tec_Humidity101, so the limit is inclusive.
         t.humidity = 100;
         t.emiss = 0.01f;
         // The upper distance limit is inclusive too, since 10000.5 is refused. At the lower end 0
         // is refused.
         t.distance = 10000.0f;
         // Zero is allowed here, unlike for distance. A front that refused any of these four
         // values would answer ITA_ARG_OUT_OF_RANGE and not ITA_UNSUPPORT_OPERATION.
         t.windowTransmit = 0.0f;
     }),
     ITA_UNSUPPORT_OPERATION},
};

// The row's name becomes part of the test name, so names must be unique within a table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Front, FrontCheck, ::testing::ValuesIn(kChecks),
                         [](const ::testing::TestParamInfo<Check> &info) { return std::string(info.param.name); });

// Values on the limit of each front check are the method's business: the
// front must not refuse them with its own code.
const Check kAccepted[] = {
    {"ParamLine_240Bytes", [](HANDLE_T h) { return ITA_UpdateParamLine(h, g_bytes, 240); }, ITA_ILLEGAL_PAPAM_ERR},
    {"Matrix_ExactLength", matrix(2, 4, 8), ITA_ILLEGAL_PAPAM_ERR},
    {"Matrix_OnePixel", matrix(1, 1, 1), ITA_ILLEGAL_PAPAM_ERR},
    {"ChangeRange_Range5OnePixel", changeRange(g_y16, 1, 1, 5, &g_out), ITA_ARG_OUT_OF_RANGE},
    {"MultiChangeRange_Range5OnePixel", multiChangeRange(g_y16, 1, 1, 5, &g_out), ITA_ARG_OUT_OF_RANGE},
    {"StartReview_CallbackAndUser", [](HANDLE_T h) { return ITA_StartReview(h, 35.0f, reviewDone, &g_out); },
     ITA_NULL_PTR_ERR},
    {"CollectK_NullUser", [](HANDLE_T h) { return ITA_CollectK(h, 0, 20.0f, kDone, nullptr); }, ITA_NULL_PTR_ERR},
    // Empty lengths are refused by the instance, after the front.
    {"SetScene_NullReservedEmptyLengths",
     [](HANDLE_T h) { return ITA_SetScene(h, ITA_SCENE_PARAM{g_bytes, 0, g_bytes, 0, nullptr, 0}); },
     ITA_NULL_PTR_ERR},
};

// Needs its own class: googletest runs all TEST_P bodies of a suite with all its instantiations,
// so sharing FrontCheck would run both tables through both opposite comparisons.
class FrontPasses : public ::testing::WithParamInterface<Check>, public Instance {};

TEST_P(FrontPasses, ReachesTheInstance)
{
    // Any other result will do, even another error. A 240-byte parameter line may fail in the
    // instance, but not with ITA_ILLEGAL_PAPAM_ERR, the code that 239 bytes get.
    EXPECT_NE(GetParam().call(handle), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Front, FrontPasses, ::testing::ValuesIn(kAccepted),
                         [](const ::testing::TestParamInfo<Check> &info) { return std::string(info.param.name); });

// The area of 3 x 3 needs 9 values and out has 8, so the call must be refused before it writes
// even the part that would fit.
TEST_F(Instance, RefusedMatrixIsLeftUntouched)
{
    float out[8];
    // The marker differs from zero, so a buffer that was cleared before the refusal would show up
    // as well.
    std::fill(std::begin(out), std::end(out), -99.0f);
    EXPECT_EQ(ITA_MeasureTempMatrix(handle, g_y16, 8, 8, 0, 0, 3, 3, 0.5f, ITA_NORMAL_MATRIX, out, 8),
              ITA_ILLEGAL_PAPAM_ERR);
    for (float v : out) {
        EXPECT_EQ(v, -99.0f);
    }
}

// Every callback of the test tables: reports failure (or does nothing), so a
// registration that calls it takes its ordinary failure paths.
template <typename R, typename... Args>
R refuse(Args...)
{
    // Assigning refuse to a function pointer member deduces R and Args from that member's type, so
    // one template serves all the entries. Where R is void the cast discards the value and the
    // return is still valid.
    return static_cast<R>(ITA_ERROR);
}

// Only the addresses of these two matter: they differ, so the second registration has a user
// pointer that can be told from the first.
int g_user1;
int g_user2;

// Every entry set, up to the user pointer at the very end, so a copy that
// stops short (a fixed 108 bytes on a 64-bit host) leaves a visible difference.
std::unique_ptr<ITA_REGISTRY> fullTable()
{
    // Allocated on the heap so that the test can free the table after registering it. make_unique
    // value-initializes it, so an entry added to the struct but not set below is not left
    // indeterminate.
    auto t = std::make_unique<ITA_REGISTRY>();
    t->ReadConfig = refuse;
    t->OutputLog = refuse;
    t->ShutterControl = refuse;
    t->DoNUC = refuse;
    t->GetSensorTemp = refuse;
    t->I2COpen = refuse;
    t->I2CClose = refuse;
    t->I2CRead = refuse;
    t->I2CWrite = refuse;
    t->SPITransmit = refuse;
    t->SPIWrite = refuse;
    t->InternalFlashPrepare = refuse;
    t->InternalFlashDone = refuse;
    t->ReadPackageData = refuse;
    t->ReadPackageDataEx = refuse;
    t->WritePackageData = refuse;
    t->ReadCalibrateParam = refuse;
    t->WriteCalibrateParam = refuse;
    t->ReadCurveData = refuse;
    t->ReadCurveDataEx = refuse;
    t->PWMDrive = refuse;
    t->EEPROMWrite = refuse;
    t->EEPROMRead = refuse;
    t->NotifyEvent = refuse;
    t->ReadPrivateData = refuse;
    t->WritePrivateData = refuse;
    t->userParam = &g_user1;
    return t;
}

TEST_F(Instance, RegistrationCopiesTheWholeTable)
{
    // Taken while the fixture's instance already exists, so the differences below count only what
    // registration adds under this tag.
    const int32_t tag3Before = g_memArray[3];
    ITA_REGISTRY expected{};
    {
        auto table = fullTable();
        // Copies the bytes, padding included, because the later comparison is a memcmp. A
        // member-wise copy need not preserve padding.
        std::memcpy(&expected, table.get(), sizeof expected);
        // The result is not checked, because the callbacks in this table report failure and
        // registration may pass that on. The copy has to be there either way.
        ITA_Register(handle, table.get());
        // The caller's table goes away; the instance keeps its own copy.
    }
    const ITA_REGISTRY *copy = instanceOf(handle)->registry();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::memcmp(copy, &expected, sizeof expected), 0);
    EXPECT_EQ(copy->userParam, expected.userParam);
    // The growth is exactly one table, so the copy is counted under tag 3 at its full size.
    EXPECT_EQ(g_memArray[3] - tag3Before, static_cast<int32_t>(sizeof(ITA_REGISTRY)));

    // Registering again overwrites the same copy.
    auto second = std::make_unique<ITA_REGISTRY>();
    // The other callbacks stay unset, so an entry left over from the first table would show in the
    // comparison.
    second->WritePrivateData = refuse;
    second->userParam = &g_user2;
    ITA_Register(handle, second.get());
    // The same address must come back, which also keeps copy valid for the comparison that
    // follows.
    EXPECT_EQ(instanceOf(handle)->registry(), copy);
    EXPECT_EQ(std::memcmp(copy, second.get(), sizeof(ITA_REGISTRY)), 0);
    // Still one table and not two: the second registration must reuse the memory of the first.
    EXPECT_EQ(g_memArray[3] - tag3Before, static_cast<int32_t>(sizeof(ITA_REGISTRY)));

    ITA_Uninit(handle);
    // A new instance replaces the released one for two reasons: the baseline was taken with an
    // instance alive, so the counts compare like with like, and TearDown gets a live handle to
    // release.
    handle = ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 120, 90, 1);
    EXPECT_EQ(g_memArray[3], tag3Before);
}

TEST_F(Instance, RefusedRegistrationCreatesNoCopy)
{
    EXPECT_EQ(ITA_Register(handle, nullptr), ITA_NULL_PTR_ERR);
    // A null registry also tells a refusal from a copy that was allocated first and then left
    // empty.
    EXPECT_EQ(instanceOf(handle)->registry(), nullptr);
}

}  // namespace
