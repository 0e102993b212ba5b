// The pointer driver reading input_event records from a FIFO standing in for the
// touch device: press, move, release, several slots, clamping, partial records.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "board_drv_io.h"
#include "evdev.h"
#include "gui_backend.h"
#include "gui/device_root.h"

namespace fs = std::filesystem;

// The driver's raw-range mapping; not in its header.
int map(int x, int in_min, int in_max, int out_min, int out_max);

namespace {

// An input event without its time stamp, so the tables below stay short; send() leaves the time
// zero.
struct ev {
    uint16_t type, code;
    int32_t value;
};

struct reading {
    lv_coord_t x, y;
    bool pressed;
};

// Each test gets a fresh device root with its own FIFO and writer. Events pile up in the FIFO
// until read_once() calls evdev_read() directly, so a test decides which events fall into one
// read.
class Evdev : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = enter_device_root("evdev");
        fs::create_directories(root / "dev/input");
        ASSERT_EQ(mkfifo((root / "dev/input/event1").c_str(), 0600), 0);
        lv_drv_io_set(&lv_drv_io_host);
        gui_backend_init();
        // This driver is passed to evdev_read() by hand and never registered, so the display that
        // registration would fill in has to be set here, after the backend has created it.
        lv_indev_drv_init(&drv);
        drv.type = LV_INDEV_TYPE_POINTER;
        drv.disp = gui_backend_disp();
        evdev_init();
        // A non-blocking open for writing fails with ENXIO while a FIFO has no reader. It must
        // therefore follow evdev_init(), and its success also shows that the driver opened the
        // device.
        writer = open((root / "dev/input/event1").c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(writer, 0);
    }
    void TearDown() override
    {
        close(writer);
        gui_backend_deinit();
        leave_device_root(root);
    }
    // Writes the events as full records and closes them with one EV_SYN. It returns void because
    // ASSERT_EQ needs that; a failed write leaves this function only, not the calling test.
    void send(std::initializer_list<ev> events)
    {
        for (const ev &e : events) {
            struct input_event in = {};
            in.type = e.type;
            in.code = e.code;
            in.value = e.value;
            ASSERT_EQ(write(writer, &in, sizeof in), (ssize_t)sizeof in);
        }
        struct input_event syn = {};
        syn.type = EV_SYN;
        ASSERT_EQ(write(writer, &syn, sizeof syn), (ssize_t)sizeof syn);
    }
    reading read_once()
    {
        lv_indev_data_t data = {};
        evdev_read(&drv, &data);
        return reading{data.point.x, data.point.y, data.state == LV_INDEV_STATE_PRESSED};
    }
    fs::path root;
    lv_indev_drv_t drv;
    // -1 until SetUp() gets that far: TearDown() runs even after a failed assertion there, and
    // closing -1 does no harm.
    int writer = -1;
};

void expect_reading(reading got, reading want)
{
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.pressed, want.pressed);
}

TEST_F(Evdev, PressMoveRelease)
{
    send({{EV_ABS, ABS_MT_TRACKING_ID, 0}, {EV_ABS, ABS_MT_POSITION_X, 100}, {EV_ABS, ABS_MT_POSITION_Y, 50},
          {EV_KEY, BTN_TOUCH, 1}});
    expect_reading(read_once(), {100, 50, true});
    // Only x is sent, so y must keep its 50 from the earlier read.
    send({{EV_ABS, ABS_MT_POSITION_X, 120}});
    expect_reading(read_once(), {120, 50, true});
    send({{EV_ABS, ABS_MT_TRACKING_ID, -1}, {EV_KEY, BTN_TOUCH, 0}});
    expect_reading(read_once(), {120, 50, false}); // a release reports the last position
    expect_reading(read_once(), {120, 50, false}); // nothing pending
}

struct batch_case {
    const char *name;
    std::vector<ev> events;
    reading want;
};

TEST_F(Evdev, OneReadPeriodBatches)
{
    // The cases run in order on one driver state, and each starts from what the one before left.
    // The release at x 55 still reports y 40 from the first case, and the relative move starts
    // from x 7, giving 7 + 5 = 12.
    const batch_case cases[] = {
        {"last position wins",
         {{EV_ABS, ABS_MT_TRACKING_ID, 3}, {EV_ABS, ABS_MT_POSITION_X, 10}, {EV_ABS, ABS_MT_POSITION_Y, 20},
          {EV_ABS, ABS_MT_POSITION_X, 30}, {EV_ABS, ABS_MT_POSITION_Y, 40}},
         {30, 40, true}},
        {"release in the same batch", {{EV_ABS, ABS_MT_POSITION_X, 55}, {EV_ABS, ABS_MT_TRACKING_ID, -1}}, {55, 40, false}},
        {"clamped to the screen", {{EV_ABS, ABS_X, 400}, {EV_ABS, ABS_Y, 300}, {EV_KEY, BTN_TOUCH, 1}}, {319, 239, true}},
        {"negative clamps to 0", {{EV_ABS, ABS_X, -4}, {EV_ABS, ABS_Y, -1}}, {0, 0, true}},
        {"button release", {{EV_KEY, BTN_TOUCH, 0}}, {0, 0, false}},
        {"tracking id other than 0 presses", {{EV_ABS, ABS_MT_TRACKING_ID, 41}, {EV_ABS, ABS_MT_POSITION_X, 7}}, {7, 0, true}},
        {"its release", {{EV_ABS, ABS_MT_TRACKING_ID, -1}}, {7, 0, false}},
        {"relative motion", {{EV_REL, REL_X, 5}, {EV_REL, REL_Y, 9}}, {12, 8, false}}, // y was -1,
    };
    for (const batch_case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every event gets its own EV_SYN, so the single read below has to go on past the end of a
        // report until the FIFO is empty.
        for (const ev &e : c.events) send({e});
        expect_reading(read_once(), c.want);
    }
}

// Relative moves add up on the screen: the sum never leaves it, so extreme
// moves cannot overflow and a move back from an edge shows at once.
TEST_F(Evdev, RelativeMotionStaysOnTheScreen)
{
    // These cases build on each other too. From 0, the first INT32_MAX stops at 319 and the second
    // stays there, so -10 then gives 309. In the last case 300 + 100 stops at 319 and 4 - 100 at
    // 0. Motion alone never presses.
    const batch_case cases[] = {
        {"two largest moves right and down", {{EV_REL, REL_X, INT32_MAX}, {EV_REL, REL_X, INT32_MAX},
                                              {EV_REL, REL_Y, INT32_MAX}, {EV_REL, REL_Y, INT32_MAX}}, {319, 239, false}},
        {"back from the edge", {{EV_REL, REL_X, -10}, {EV_REL, REL_Y, -9}}, {309, 230, false}},
        {"two largest moves left and up", {{EV_REL, REL_X, INT32_MIN}, {EV_REL, REL_X, INT32_MIN},
                                           {EV_REL, REL_Y, INT32_MIN}, {EV_REL, REL_Y, INT32_MIN}}, {0, 0, false}},
        {"away from the other edge", {{EV_REL, REL_X, 3}, {EV_REL, REL_Y, 4}}, {3, 4, false}},
        {"absolute then relative", {{EV_ABS, ABS_X, 300}, {EV_REL, REL_X, 100}, {EV_REL, REL_Y, -100}}, {319, 0, false}},
    };
    for (const batch_case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const ev &e : c.events) send({e});
        expect_reading(read_once(), c.want);
    }
}

TEST_F(Evdev, EverySlotPressesAndReleases)
{
    // A second finger in slot 1 keeps the pointer pressed after slot 0 lifts.
    send({{EV_ABS, ABS_MT_SLOT, 0}, {EV_ABS, ABS_MT_TRACKING_ID, 10}, {EV_ABS, ABS_MT_POSITION_X, 50}});
    // Both slots feed one point: x 60 from slot 1 replaces the 50 of slot 0, while the press is
    // tracked for each slot.
    send({{EV_ABS, ABS_MT_SLOT, 1}, {EV_ABS, ABS_MT_TRACKING_ID, 11}, {EV_ABS, ABS_MT_POSITION_X, 60}});
    expect_reading(read_once(), {60, 0, true});
    send({{EV_ABS, ABS_MT_SLOT, 0}, {EV_ABS, ABS_MT_TRACKING_ID, -1}});
    expect_reading(read_once(), {60, 0, true});
    send({{EV_ABS, ABS_MT_SLOT, 1}, {EV_ABS, ABS_MT_TRACKING_ID, -1}});
    expect_reading(read_once(), {60, 0, false});
    // A touch only in slot 1.
    send({{EV_ABS, ABS_MT_SLOT, 1}, {EV_ABS, ABS_MT_TRACKING_ID, 12}});
    expect_reading(read_once(), {60, 0, true});
    // No slot event comes first, so the release applies to slot 1, which the previous batch
    // selected.
    send({{EV_ABS, ABS_MT_TRACKING_ID, -1}});
    expect_reading(read_once(), {60, 0, false});
}

TEST_F(Evdev, PartialRecordsWaitForTheirRest)
{
    struct input_event in = {};
    in.type = EV_ABS;
    in.code = ABS_X;
    in.value = 77;
    const char *bytes = reinterpret_cast<const char *>(&in);
    // Five bytes are less than one record. The driver has to report no change yet keep them, or
    // the rest would be read out of step.
    ASSERT_EQ(write(writer, bytes, 5), 5);
    expect_reading(read_once(), {0, 0, false});
    ASSERT_EQ(write(writer, bytes + 5, sizeof in - 5), (ssize_t)(sizeof in - 5));
    // A position without a touch or tracking event moves the point but leaves it released.
    expect_reading(read_once(), {77, 0, false});
}

TEST_F(Evdev, KeypadReaderReportsKeysAtOnce)
{
    drv.type = LV_INDEV_TYPE_KEYPAD;
    send({{EV_KEY, KEY_ENTER, 1}, {EV_KEY, KEY_UP, 0}});
    lv_indev_data_t data = {};
    evdev_read(&drv, &data);
    EXPECT_EQ(data.key, (uint32_t)LV_KEY_ENTER);
    EXPECT_EQ(data.state, LV_INDEV_STATE_PRESSED);
    // The key-up record is still waiting, and this flag asks the caller to read again at once. A
    // keypad read hands over one key event, where a pointer read merges all that are pending.
    EXPECT_TRUE(data.continue_reading);
    // Cleared so that the second key and state must come from the driver, not from the first read.
    data = {};
    evdev_read(&drv, &data);
    EXPECT_EQ(data.key, (uint32_t)LV_KEY_UP);
    EXPECT_EQ(data.state, LV_INDEV_STATE_RELEASED);
}

TEST_F(Evdev, DrivesTheLibrarysPointer)
{
    // Static because a lambda with captures cannot become the plain function pointer LVGL takes;
    // reset below in case the test is repeated in one process.
    static int clicks;
    clicks = 0;
    lv_obj_t *scr = lv_obj_create(nullptr);
    lv_disp_load_scr(scr);
    lv_obj_t *btn = lv_btn_create(scr);
    lv_obj_set_pos(btn, 200, 150);
    lv_obj_set_size(btn, 60, 40);
    lv_obj_add_event_cb(btn, [](lv_event_t *) { clicks++; }, LV_EVENT_CLICKED, nullptr);
    lv_indev_drv_t pointer;
    lv_indev_drv_init(&pointer);
    pointer.type = LV_INDEV_TYPE_POINTER;
    pointer.read_cb = evdev_read;
    lv_indev_drv_register(&pointer);
    send({{EV_ABS, ABS_MT_TRACKING_ID, 0}, {EV_ABS, ABS_MT_POSITION_X, 230}, {EV_ABS, ABS_MT_POSITION_Y, 170}});
    // The library must poll between press and release. If both were pending in one read, only the
    // release would be reported and no click would follow. The point 230,170 lies inside the
    // button, which starts at 200,150 and measures 60 by 40.
    gui_backend_run(40);
    send({{EV_ABS, ABS_MT_TRACKING_ID, -1}});
    gui_backend_run(40);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Evdev, MapAndMissingDevice)
{
    EXPECT_EQ(map(50, 0, 100, 0, 320), 160);
    // An empty input range gives the lower output bound instead of dividing by zero.
    EXPECT_EQ(map(5, 3, 3, 10, 20), 10);
    fs::remove(root / "dev/input/event1");
    testing::internal::CaptureStderr();
    // SetUp() already opened the FIFO, but this call opens by path again and the name is gone. The
    // driver then has to report a released pointer at 0,0 rather than fail.
    evdev_init();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("unable to open evdev interface:"), std::string::npos);
    expect_reading(read_once(), {0, 0, false});
    EXPECT_FALSE(evdev_set_file("/dev/input/missing"));
}

} // namespace
