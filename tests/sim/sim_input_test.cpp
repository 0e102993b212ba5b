// The simulated input devices: every opener of a device gets every record (the
// key reader and the pointer driver share "/dev/input/event1"), buttons reach
// their own device only, the pointer driver sees the touches, and the sender
// never waits for a reader.
#include "sim_input.h"

#include "board_drv_io.h"
#include "board_input.h"
#include "evdev.h"
#include "gui/device_root.h"
#include "gui_backend.h"
#include "input.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The fixture enters a root of its own before the simulated devices are installed, and leaves it
// only after they are uninstalled. Tests open devices through board_input_open, as the readers do,
// and feed them with the sim_input calls.
class SimInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = enter_device_root("sim_input");
        lv_drv_io_set(&lv_drv_io_host);
        sim_input_install();
    }
    void TearDown() override
    {
        // Descriptors go back through board_input_close while the simulated devices are still
        // installed.
        for (int fd : fds)
            board_input_close(fd);
        sim_input_uninstall();
        leave_device_root(root);
    }
    // Keeps the descriptor for TearDown to close. A test that closes a device itself calls
    // board_input_open directly, so that no descriptor is closed twice.
    int open_device(const char *path)
    {
        int fd = board_input_open(path);
        EXPECT_GE(fd, 0) << path;
        fds.push_back(fd);
        return fd;
    }
    // The records waiting on `fd` (none when nothing arrives within 50 ms).
    static std::vector<input_event> pending(int fd)
    {
        std::vector<input_event> got;
        struct pollfd p = {fd, POLLIN, 0};
        // Only the first record is waited for. Once one has arrived the timeout drops to 0, so the
        // loop takes what is already queued and ends at the first empty poll.
        while (poll(&p, 1, got.empty() ? 50 : 0) == 1) {
            input_event ev;
            // Anything but one whole record ends the drain, so a closed or failing descriptor
            // cannot keep the loop running.
            if (board_input_read_event(fd, &ev) != 1)
                break;
            got.push_back(ev);
        }
        return got;
    }
    fs::path root;
    std::vector<int> fds;
};

// One button: `name` only labels the test, `lookup` is what sim_button_find is given, and `device`
// is the N of "/dev/input/eventN", either 0 or 1.
struct ButtonCase {
    const char *name;
    const char *lookup;  // as a script or the window names it
    int device;
    int code;
};

class SimInputButtons : public SimInput, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(SimInputButtons, ReachEveryOpenerOfTheirDeviceOnly)
{
    const int event0 = open_device("/dev/input/event0");
    const int keys1 = open_device("/dev/input/event1");
    const int pointer1 = open_device("/dev/input/event1");
    EXPECT_EQ(sim_input_openers(0), 1);
    EXPECT_EQ(sim_input_openers(1), 2);
    const SimButton *b = sim_button_find(GetParam().lookup);
    ASSERT_NE(b, nullptr);
    sim_input_button(*b, true);
    sim_input_button(*b, false);
    // Device 1 has two openers here and device 0 has one, so for device 0 the second slot holds -1
    // and the loop passes over it.
    const int own[2] = {GetParam().device == 0 ? event0 : keys1, GetParam().device == 0 ? -1 : pointer1};
    for (int fd : own) {
        if (fd < 0)
            continue;
        const std::vector<input_event> got = pending(fd);
        // Press and release each send an EV_KEY record followed by an EV_SYN one, so two calls
        // leave four records with every opener.
        ASSERT_EQ(got.size(), 4u);
        EXPECT_EQ(got[0].type, EV_KEY);
        EXPECT_EQ(got[0].code, GetParam().code);
        EXPECT_EQ(got[0].value, 1);
        EXPECT_EQ(got[1].type, EV_SYN);
        EXPECT_EQ(got[2].code, GetParam().code);
        EXPECT_EQ(got[2].value, 0);
    }
    // Silence on the other device is proved by waiting out the 50 ms of pending().
    const int other = GetParam().device == 0 ? keys1 : event0;
    EXPECT_TRUE(pending(other).empty());
}

INSTANTIATE_TEST_SUITE_P(Table, SimInputButtons,
                         ::testing::Values(ButtonCase{"multimeter", "multimeter", 1, KEY_CODE_MULTIMETER},
                                           ButtonCase{"meter_short", "meter", 1, KEY_CODE_MULTIMETER},
                                           ButtonCase{"settings_digit", "2", 1, KEY_CODE_SETTINGS},
                                           ButtonCase{"gallery", "gallery", 1, KEY_CODE_GALLERY},
                                           ButtonCase{"capture", "capture", 0, KEY_CODE_CAPTURE},
                                           ButtonCase{"power_digit", "5", 0, KEY_CODE_POWER}),
                         CaseName());

TEST(SimInputNames, UnknownNamesAreNotButtons)
{
    // The match is exact and minds the case: "Power" and "powerx" fail although "power" is a
    // button, and "12" is not read as its first digit.
    for (const char *name : {"", "6", "0", "Power", "powerx", "12"})
        EXPECT_EQ(sim_button_find(name), nullptr) << name;
    EXPECT_EQ(sim_button_names(), "multimeter, settings, gallery, capture, power");
}

TEST_F(SimInput, ThePointerDriverSeesTouchesThatTheKeyReaderAlsoGets)
{
    // The backend comes first because the driver record takes its display from it. evdev_init and
    // the key reader's open both precede the first touch, since records go to those who have the
    // device open when they are sent.
    gui_backend_init();
    lv_indev_drv_t drv;
    lv_indev_drv_init(&drv);
    drv.type = LV_INDEV_TYPE_POINTER;
    drv.disp = gui_backend_disp();
    evdev_init();
    const int keys1 = open_device("/dev/input/event1");
    auto read_pointer = [&] {
        lv_indev_data_t data = {};
        evdev_read(&drv, &data);
        return data;
    };
    sim_input_touch(160, 120, true);
    lv_indev_data_t d = read_pointer();
    EXPECT_EQ(d.state, LV_INDEV_STATE_PRESSED);
    EXPECT_EQ(d.point.x, 160);
    EXPECT_EQ(d.point.y, 120);
    // A move and a release are queued before a single read, so the driver has to work through both
    // to report the released state at 40,200.
    sim_input_touch(40, 200, true);
    sim_input_touch(40, 200, false);
    d = read_pointer();
    EXPECT_EQ(d.state, LV_INDEV_STATE_RELEASED);
    EXPECT_EQ(d.point.x, 40);
    EXPECT_EQ(d.point.y, 200);
    // The key reader got the same records: press, two moves, the release.
    const std::vector<input_event> got = pending(keys1);
    int touch_keys = 0;
    for (const input_event &ev : got)
        touch_keys += ev.type == EV_KEY && ev.code == BTN_TOUCH;
    // The press and the release each carry a BTN_TOUCH record and the move between them does not,
    // as the touch is already down: 4 + 3 + 4 = 11 records, two of them touch keys.
    EXPECT_EQ(got.size(), 4u + 3u + 4u);
    EXPECT_EQ(touch_keys, 2);
    evdev_set_file("/dev/null");  // gives the driver's pipe back
    gui_backend_deinit();
}

TEST_F(SimInput, ClosedOpenersAreDroppedAndOtherPathsAreFiles)
{
    const int a = open_device("/dev/input/event1");
    const int b = board_input_open("/dev/input/event1");
    ASSERT_GE(b, 0);
    // The result of a send is the number of openers it reached, here both `a` and `b`.
    EXPECT_EQ(sim_input_send(1, EV_SYN, SYN_REPORT, 0), 2);
    board_input_close(b);
    EXPECT_EQ(sim_input_openers(1), 1);
    EXPECT_EQ(sim_input_send(1, EV_SYN, SYN_REPORT, 0), 1);
    EXPECT_EQ(pending(a).size(), 2u);
    // A reader that closes its end behind the table's back is dropped too.
    const int c = board_input_open("/dev/input/event1");
    ::close(c);
    EXPECT_EQ(sim_input_send(1, EV_SYN, SYN_REPORT, 0), 1);
    EXPECT_EQ(sim_input_openers(1), 1);

    // Not an input device of the root: the host's files.
    fs::create_directories(root / "dev/input");
    std::ofstream(root / "dev/input/event1x") << "x";
    for (const char *path : {"/dev/input/event1x", "/dev/input/event"}) {
        const int fd = board_input_open(path);
        // `path + 1` drops the leading slash, because joining an absolute path with `/` would
        // replace the root. "event1x" was just written and must open; "event" does not exist and
        // must fail.
        EXPECT_EQ(fd >= 0, fs::exists(root / (path + 1))) << path;
        if (fd >= 0)
            board_input_close(fd);
    }
    EXPECT_EQ(sim_input_openers(1), 1);
}

TEST_F(SimInput, ASenderNeverWaitsForAReaderThatDoesNotRead)
{
    open_device("/dev/input/event0");
    int reached = 0;
    // Nobody reads, so a send that waited would hang the test here. With 24-byte records the loop
    // offers 2,400,000 bytes, far above the usual 65,536 of a Linux pipe, and a send that finds no
    // room adds 0 to `reached`.
    for (int i = 0; i < 100000; ++i)
        reached += sim_input_send(0, EV_SYN, SYN_REPORT, 0);
    // The pipe filled and the rest were dropped.
    EXPECT_GT(reached, 0);
    EXPECT_LT(reached, 100000);
}

}  // namespace
