// The scene of an instance (measurement parameters, curves, package header
// with its FPA table and the background switch) handed out and restored, and
// the measurement settings record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "MTBase.h"
#include "Mt_Params.h"
#include "Parser.h"
#include "cycle_fixture.h"

namespace {

// A scene copied out of the instance: getScene hands out the live blocks.
struct SavedScene {
    std::vector<unsigned char> params, curves, reserved;

    explicit SavedScene(const ITA_SCENE_PARAM &s)
        : params(bytes(s.paramData, s.paramDataLen)),
          curves(bytes(s.curveData, s.curveDataLen)),
          reserved(bytes(s.reservedData, s.reservedDataLen))
    {
    }
    // The pointers lead into this object's vectors: it must outlive the use of the result, and an
    // edit through them changes the copy.
    ITA_SCENE_PARAM param()
    {
        return {params.data(), static_cast<int>(params.size()), curves.data(), static_cast<int>(curves.size()),
                reserved.data(), static_cast<int>(reserved.size())};
    }
    // Compares the vectors by length and content, so equal means byte for byte the same.
    bool operator==(const SavedScene &) const = default;

private:
    // A null pointer or a length of zero or less gives an empty vector, so no range is formed from
    // it.
    static std::vector<unsigned char> bytes(const void *p, int len)
    {
        const auto *b = static_cast<const unsigned char *>(p);
        return b != nullptr && len > 0 ? std::vector<unsigned char>(b, b + len) : std::vector<unsigned char>();
    }
};

class InstanceScene : public CycleFixture {
protected:
    SavedScene current()
    {
        ITA_SCENE_PARAM s{};
        EXPECT_EQ(ITA_GetScene(handle, &s), ITA_OK);
        return SavedScene(s);
    }
    short y16Of(float temp)
    {
        short y = 0;
        EXPECT_EQ(ITA_CalcY16ByTemp(handle, temp, &y), ITA_OK);
        return y;
    }
};

TEST_F(InstanceScene, NoSceneBeforeAPackage)
{
    // The fixture's own instance already has a package, so this needs one that was never
    // registered.
    HANDLE_T bare = ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 120, 90, 2);
    ASSERT_NE(bare, 0u);
    ITA_SCENE_PARAM s{};
    EXPECT_EQ(ITA_GetScene(bare, &s), ITA_NO_PACKAGE);
    EXPECT_EQ(s.curveDataLen, 0);
    std::vector<unsigned char> params(sizeof(Mt_Params)), curves(64);
    ITA_SCENE_PARAM restore{params.data(), static_cast<int>(params.size()), curves.data(), 64, nullptr, 0};
    EXPECT_EQ(ITA_SetScene(bare, restore), ITA_NO_PACKAGE) << "nothing says what the curves are";
    ITA_Uninit(bare);
}

TEST_F(InstanceScene, SceneHoldsParametersCurvesAndHeader)
{
    ITA_SCENE_PARAM s{};
    ASSERT_EQ(ITA_GetScene(handle, &s), ITA_OK);
    // The same address as the measurement's own block: the scene is a view of live data, not a
    // copy.
    EXPECT_EQ(s.paramData, instance()->measurement()->getMtParams());
    EXPECT_EQ(s.paramDataLen, 328);
    const DATA_HEAD *head = instance()->parser()->getPH();
    EXPECT_EQ(s.curveDataLen, 2 * 2 * head->ucDistanceNumber * head->usCurveLength);
    // A fixed 423 bytes plus two for each of the header's ucFocusNumber entries; with 3 the block
    // is 429 bytes.
    EXPECT_EQ(s.reservedDataLen, 2 * head->ucFocusNumber + 423);
    EXPECT_EQ(std::memcmp(s.reservedData, head, sizeof(DATA_HEAD)), 0);
}

TEST_F(InstanceScene, RestoredSceneIsByteIdenticalAndMeasuresAsBefore)
{
    const SavedScene saved = current();
    const short y30 = y16Of(30.0f);

    // Another range (header, FPA table, curves, range of the parameters),
    // another emissivity and the background mean switched on.
    ASSERT_EQ(ITA_SetMeasureRange(handle, ITA_INDUSTRY_HIGH), ITA_OK);
    // The range request only takes effect in a frame, so one must pass before the scene differs.
    frame();
    float emiss = 0.5f;
    ASSERT_EQ(ITA_MeasureControl(handle, ITA_SET_EMISS, &emiss), ITA_OK);
    unsigned sub = 1;
    ASSERT_EQ(ITA_MeasureControl(handle, ITA_SUB_AVGB, &sub), ITA_OK);
    // Guards the test itself: if the changes had not reached the scene, the equality after the
    // restore would prove nothing.
    ASSERT_FALSE(current() == saved);

    // saved stays const as the reference; param() hands out writable pointers and so needs a copy.
    SavedScene copy = saved;
    ASSERT_EQ(ITA_SetScene(handle, copy.param()), ITA_OK);
    EXPECT_TRUE(current() == saved) << "get, change, set, get gives the first scene back byte for byte";
    EXPECT_EQ(y16Of(30.0f), y30);
    ITA_PARAM_INFO info{};
    ASSERT_EQ(ITA_GetParamInfo(handle, &info), ITA_OK);
    EXPECT_FALSE(info.isSubAvgB) << "the background switch comes back with the scene";
}

TEST_F(InstanceScene, RefusedScenesChangeNothing)
{
    const SavedScene good = current();
    ASSERT_EQ(ITA_SetMeasureRange(handle, ITA_INDUSTRY_HIGH), ITA_OK);
    frame();
    // good is the scene of the low range and before that of the high one. A refused scene that was
    // partly taken over would therefore show up as a difference from before; with two equal scenes
    // it could pass unnoticed.
    const SavedScene before = current();

    struct Case {
        const char *what;
        void (*edit)(ITA_SCENE_PARAM &);
        ITA_RESULT expected;
    };
    const Case cases[] = {
        {"no parameter bytes", [](ITA_SCENE_PARAM &s) { s.paramDataLen = 0; }, ITA_ARG_OUT_OF_RANGE},
        {"no curve bytes", [](ITA_SCENE_PARAM &s) { s.curveDataLen = 0; }, ITA_ARG_OUT_OF_RANGE},
        {"negative curve length", [](ITA_SCENE_PARAM &s) { s.curveDataLen = -4; }, ITA_ARG_OUT_OF_RANGE},
        {"parameters one byte short", [](ITA_SCENE_PARAM &s) { s.paramDataLen = 327; }, ITA_ARG_OUT_OF_RANGE},
        {"curves one entry short", [](ITA_SCENE_PARAM &s) { s.curveDataLen -= 2; }, ITA_ARG_OUT_OF_RANGE},
        {"header cut short", [](ITA_SCENE_PARAM &s) { s.reservedDataLen = 100; }, ITA_DATA_SIZE_ERROR},
        {"header of another frame size",
         [](ITA_SCENE_PARAM &s) {
             auto *head = static_cast<DATA_HEAD *>(s.reservedData);
             head->usWidth = 160;
         },
         ITA_WRONG_PACKAGE_HEADER},
        {"gear count beyond the blob",
         [](ITA_SCENE_PARAM &s) {
             // The length stays as it was while the count in the header grows to 200, so the block
             // no longer has room for the table it announces.
             int32_t n = 200;
             std::memcpy(static_cast<unsigned char *>(s.reservedData) + 216, &n, sizeof n);
         },
         ITA_DATA_SIZE_ERROR},
    };
    for (const Case &c : cases) {
        // A fresh copy for each row, since an edit of the header writes into the vector while an
        // edit of a length touches only s.
        SavedScene copy = good;
        ITA_SCENE_PARAM s = copy.param();
        c.edit(s);
        EXPECT_EQ(ITA_SetScene(handle, s), c.expected) << c.what;
        EXPECT_TRUE(current() == before) << c.what;
    }
}

TEST_F(InstanceScene, MeasureInfoRoundTrip)
{
    ITA_MEASURE_INFO info{};
    ASSERT_EQ(ITA_GetMeasureInfo(handle, &info), ITA_OK);
    EXPECT_FLOAT_EQ(info.emiss, instance()->measurement()->getMtParams()->emiss);
    info.emiss = 0.8f;
    info.reflectTemp = 31.5f;
    ASSERT_EQ(ITA_SetMeasureInfo(handle, info), ITA_OK);
    ITA_MEASURE_INFO back{};
    ASSERT_EQ(ITA_GetMeasureInfo(handle, &back), ITA_OK);
    // Bytewise over the whole struct, so fields that were not changed are checked too.
    EXPECT_EQ(std::memcmp(&back, &info, sizeof info), 0);

    // NaN compares false with every bound, so a plain less-than or greater-than check would let it
    // through.
    info.distance = std::nanf("");
    EXPECT_EQ(ITA_SetMeasureInfo(handle, info), ITA_ARG_OUT_OF_RANGE);
    ASSERT_EQ(ITA_GetMeasureInfo(handle, &back), ITA_OK);
    EXPECT_FALSE(std::isnan(back.distance));
}

}  // namespace
