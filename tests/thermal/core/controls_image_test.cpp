// ITA_ImageControl and ITA_Debugger: the geometry controls' wait for a running
// frame, value checks of the tuning operations, the log file's path.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "cycle_fixture.h"

namespace {

using ImageControl = CycleFixture;

// One call of ITA_ImageControl with the code it must return. The argument is either the int or the
// float: a NaN in floatValue picks the int.
struct ImageCase {
    const char *name;
    ITAICType op;
    int intValue;
    float floatValue;  // used when not NaN
    int result;
};

// The InForce rows expect ITA_INACTIVE_CALL for values set at start-up, so they depend on an
// instance whose settings no other row has changed.
class ImageValues : public InstanceFixture, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(ImageValues, AreCheckedBeforeTheyReachTheProcessor)
{
    const ImageCase &c = GetParam();
    int i = c.intValue;
    float f = c.floatValue;
    // The control takes an untyped pointer, so the operation decides how the bytes are read. Scale
    // and Laplace rows must pass a float, the integer operations an int. The test is isnan because
    // NaN compares unequal even to itself.
    void *arg = std::isnan(c.floatValue) ? static_cast<void *>(&i) : static_cast<void *>(&f);
    EXPECT_EQ(ITA_ImageControl(handle, c.op, arg), c.result);
}

// Marks a row whose argument is the int. A plain number such as 0 could not do this, as it might
// be a float value under test.
constexpr float kInt = std::numeric_limits<float>::quiet_NaN();

// Most rows sit just outside a limit: 0.5 and 20.5 for the scale, 1001 for the HSM weight, 65536
// for the stay threshold. Accepted values return 0, a value already in force returns
// ITA_INACTIVE_CALL. Row names become test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageValues,
    ::testing::Values(ImageCase{"Format12", ITA_SET_FORMAT, 12, kInt, ITA_ARG_OUT_OF_RANGE},
                      ImageCase{"FormatInForce", ITA_SET_FORMAT, ITA_RGB888, kInt, ITA_INACTIVE_CALL},
                      ImageCase{"FormatRgba", ITA_SET_FORMAT, ITA_RGBA8888, kInt, 0},
                      ImageCase{"ScaleInForce", ITA_SET_SCALE, 0, 1.0f, ITA_INACTIVE_CALL},
                      ImageCase{"ScaleBelowOne", ITA_SET_SCALE, 0, 0.5f, ITA_ARG_OUT_OF_RANGE},
                      ImageCase{"ScaleAbove20", ITA_SET_SCALE, 0, 20.5f, ITA_ARG_OUT_OF_RANGE},
                      ImageCase{"Scale27", ITA_SET_SCALE, 0, 2.7f, 0},
                      ImageCase{"PaletteInForce", ITA_SET_PALETTE, 0, kInt, ITA_INACTIVE_CALL},
                      ImageCase{"RotateInForce", ITA_SET_ROTATE, 0, kInt, ITA_INACTIVE_CALL},
                      ImageCase{"HsmWeightAbove1000", ITA_SET_HSM_WEIGHT, 1001, kInt, ITA_ARG_OUT_OF_RANGE},
                      ImageCase{"HsmWeightMinus1000", ITA_SET_HSM_WEIGHT, -1000, kInt, 0},
                      ImageCase{"StayThrAbove65535", ITA_SET_HSM_STAYTHR, 65536, kInt, ITA_ARG_OUT_OF_RANGE},
                      ImageCase{"MidfilterWindow0", ITA_HSM_MIDFILTER_WINSIZE, 0, kInt, ITA_ARG_OUT_OF_RANGE},
                      ImageCase{"MidfilterWindow21", ITA_HSM_MIDFILTER_WINSIZE, 21, kInt, ITA_ARG_OUT_OF_RANGE},
                      ImageCase{"DeltaDownPositive", ITA_HSM_DELTA_DOWNTHR, 1, kInt, ITA_ARG_OUT_OF_RANGE},
                      ImageCase{"IntervalNegative", ITA_HSM_INTERVAL, -1, kInt, ITA_ARG_OUT_OF_RANGE},
                      ImageCase{"ZoomType3", ITA_SET_ZOOM, 3, kInt, ITA_ARG_OUT_OF_RANGE},
                      ImageCase{"LaplaceAbove10", ITA_SET_LAPLACE_WEIGHT, 0, 10.5f, ITA_ARG_OUT_OF_RANGE},
                      ImageCase{"OpAbove44", static_cast<ITAICType>(45), 0, kInt, ITA_UNSUPPORT_OPERATION}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ImageControl, TuningValueReachesTheProcessor)
{
    int weight = 321;
    ASSERT_EQ(ITA_ImageControl(handle, ITA_SET_HSM_WEIGHT, &weight), ITA_OK);
    // Reads the processor's own parameters, so a control that returned ITA_OK without passing the
    // value on would fail here.
    EXPECT_EQ(instance()->processor()->getISPParam().hsmWeight, 321);
    // The time filter's argument is an unsigned char, not an int as for the weight above.
    unsigned char off = 0;
    ASSERT_EQ(ITA_ImageControl(handle, ITA_TIME_FILTER, &off), ITA_OK);
    EXPECT_FALSE(instance()->processor()->getISPParam().isTimeFilter);
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_HSM_WEIGHT, nullptr), ITA_NULL_PTR_ERR);
}

TEST_F(ImageControl, FormatAndScaleGiveTheNextFrameNewBuffers)
{
    passFirstNuc();
    // 120 * 90 * 3 = 32400 bytes: the format at the start has three bytes per pixel and the scale
    // is 1.
    EXPECT_EQ(res.info.imgDataLen, 120 * 90 * 3);
    float scale = 2.7f;
    int format = ITA_RGBA8888;
    ASSERT_EQ(ITA_ImageControl(handle, ITA_SET_SCALE, &scale), ITA_OK);
    ASSERT_EQ(ITA_ImageControl(handle, ITA_SET_FORMAT, &format), ITA_OK);
    // The repeat is refused before a frame has run, so the comparison is with the format last set,
    // not with the one of the last picture.
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_FORMAT, &format), ITA_INACTIVE_CALL);
    ASSERT_EQ(frame(), ITA_OK);
    // 120 * 2.7 = 324 and 90 * 2.7 = 243. With four bytes per pixel the picture takes 324 * 243 *
    // 4 = 314928 bytes.
    EXPECT_EQ(res.info.imgW, 324);
    EXPECT_EQ(res.info.imgH, 243);
    EXPECT_EQ(res.info.imgDataLen, 324 * 243 * 4);
    EXPECT_EQ(res.info.w, 120) << "the 16-bit image keeps the frame size";
}

TEST_F(ImageControl, GeometryControlsGiveUpOnAFrameLongerThan200Ms)
{
    // From here to releaseHeldFrame the checks must not leave the test early: destroying heldFrame
    // while it is still joinable would end the program. That is why they are EXPECT and not
    // ASSERT.
    startHeldFrame();
    float scale = 2.7f;
    float same = 1.0f;
    int format = ITA_RGBA8888;
    int rotate = ITA_ROTATE_90;
    int palette = 3;
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_SCALE, &same), ITA_INACTIVE_CALL) << "answered without waiting";
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_SCALE, &scale), ITA_WAIT_TIMEOUT);
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_FORMAT, &format), ITA_WAIT_TIMEOUT);
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_ROTATE, &rotate), ITA_WAIT_TIMEOUT);
    EXPECT_TRUE(logged("ITA_SET_SCALE:Waiting to end a process."));
    // Other settings wait for the frame instead of giving up.
    std::atomic<int> paletteResult{1};
    // The call may start before or after the release; both orders must end in ITA_OK. The lambda
    // writes to locals by reference, so the thread has to be joined before they are read.
    std::thread control([&] { paletteResult = ITA_ImageControl(handle, ITA_SET_PALETTE, &palette); });
    releaseHeldFrame();
    control.join();
    EXPECT_EQ(paletteResult, ITA_OK);
    ITA_PARAM_INFO info{};
    ASSERT_EQ(ITA_GetParamInfo(handle, &info), ITA_OK);
    // The scale request that timed out must leave no trace, not even a change applied once the
    // frame has ended.
    EXPECT_FLOAT_EQ(info.scale, 1.0f) << "unchanged";
    EXPECT_EQ(ITA_ImageControl(handle, ITA_SET_SCALE, &scale), ITA_OK) << "no frame running";
}

// One call of ITA_Debugger with an int argument and the code it must return.
struct DebugCase {
    const char *name;
    ITADebugType op;
    int value;
    int result;
};

class DebuggerValues : public InstanceFixture, public ::testing::WithParamInterface<DebugCase> {};

TEST_P(DebuggerValues, AreChecked)
{
    const DebugCase &c = GetParam();
    int value = c.value;
    EXPECT_EQ(ITA_Debugger(handle, c.op, &value), c.result);
}

// Modes 0 and 4 are refused and 3 is accepted; the two switches refuse 2. Unlike ITA_ImageControl,
// an operation number outside the known ones returns 0 here.
INSTANTIATE_TEST_SUITE_P(Cases, DebuggerValues,
                         ::testing::Values(DebugCase{"Debugging2", ITA_SET_DEBUGGING, 2, ITA_ARG_OUT_OF_RANGE},
                                           DebugCase{"DebuggingOn", ITA_SET_DEBUGGING, 1, 0},
                                           DebugCase{"Mode0", ITA_DEBUGGING_MODE, 0, ITA_ARG_OUT_OF_RANGE},
                                           DebugCase{"Mode4", ITA_DEBUGGING_MODE, 4, ITA_ARG_OUT_OF_RANGE},
                                           DebugCase{"Mode3", ITA_DEBUGGING_MODE, 3, 0},
                                           DebugCase{"CostSwitch2", ITA_SET_ALGORCOSTTIME, 2, ITA_ARG_OUT_OF_RANGE},
                                           DebugCase{"OtherOp", static_cast<ITADebugType>(9), 0, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ImageControl, DebuggerReports)
{
    int bytes = 0;
    ASSERT_EQ(ITA_Debugger(handle, ITA_MEMORY_USAGE, &bytes), ITA_OK);
    EXPECT_EQ(bytes, portingMemoryInUse());
    // Starts at -1 so that a call that wrote nothing cannot pass as a reading.
    int ms = -1;
    ASSERT_EQ(ITA_Debugger(handle, ITA_ISP_CONSUME, &ms), ITA_OK);
    EXPECT_EQ(ms, 15) << "before any frame";
    EXPECT_EQ(ITA_Debugger(handle, ITA_MEMORY_USAGE, nullptr), ITA_NULL_PTR_ERR);
    // The path has no directory separator, which is enough to refuse it. The log then shows the
    // same result as -25.
    EXPECT_EQ(ITA_Debugger(handle, ITA_DEBUGGING_PATH, const_cast<char *>("noslash.log")), ITA_ILLEGAL_PATH);
    EXPECT_TRUE(logged("ITA_DEBUGGING_PATH ret=-25"));
}

TEST(DebuggerPath, LibraryLogGoesWhereThePathOperationSays)
{
    porting_test::ScopedVirtualClock clock;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ita_debug_path_test";
    // Clears what an aborted run may have left, so that old log lines cannot satisfy the searches
    // below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "debugX16.log").string();
    HANDLE_T h = ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 120, 90, 1);
    ASSERT_NE(h, 0u);
    ASSERT_EQ(ITA_Debugger(h, ITA_DEBUGGING_PATH, const_cast<char *>(path.c_str())), ITA_OK);
    // Debugging is switched off before the shutter time is set, yet that call's line must still be
    // found in the file: the switch does not silence this log.
    int off = 0;
    ASSERT_EQ(ITA_Debugger(h, ITA_SET_DEBUGGING, &off), ITA_OK);
    int seconds = 45;
    ASSERT_EQ(ITA_BaseControl(h, ITA_SHUTTER_TIME, &seconds), ITA_OK);
    ITA_Uninit(h);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The line reporting the path operation is itself expected in the new file, so the path takes
    // effect before the call is logged.
    EXPECT_NE(text.str().find("debugger op=1 " + path), std::string::npos);
    EXPECT_NE(text.str().find("ITA_SHUTTER_TIME sec=45 ret=0"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
