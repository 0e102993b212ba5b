/*
 * Checks how key records from two input devices end up in two latches, one per device. The
 * KeyLatch tests pass records straight to the handlers, the record test reads from a pipe, and the
 * fixture tests run the real reader threads on FIFOs under a temporary device root. The latches
 * are global and outlive a test, so clear_latches() runs before the checks that depend on their
 * contents. A consumer scans a latch first and acknowledges it afterwards, and several tests put
 * other records between those two calls.
 */
#include "input.h"

#include <fcntl.h>
#include <linux/input.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "board_input.h"
#include "gui/device_root.h"

namespace {

// Negative so that it cannot collide with a record type; those start at EV_SYN, which is 0.
constexpr int kAck = -1;  // a step that takes the latch and acknowledges it

struct Step {
    int device;  // 1 event1, 0 event0
    int type;
    int code;
    int value;
};

struct LatchCase {
    const char *name;
    std::vector<Step> steps;
    int device;  // the latch checked afterwards
    KeyEvent expected;
};

// Runs one step. An acknowledgement step scans first because the acknowledgement applies to the
// press that the last scan copied.
void apply(const Step &s)
{
    if (s.type == kAck) {
        if (s.device == 1) {
            key_scan();
            key_scan_set_ok_event();
        } else {
            key_scan_event_0();
            key_scan_set_ok_event_0();
        }
    } else if (s.device == 1) {
        input_handle_event1(s.type, s.code, s.value);
    } else {
        input_handle_event0(s.type, s.code, s.value);
    }
}

// Brings both latches to a known state: the releases set code and state, and key_scan_set_ok()
// then clears ready on both without needing a scan. Afterwards event1 holds {139, 0, 0} and event0
// holds {220, 0, 0}, which is what the "ignored" cases expect to find unchanged.
void clear_latches()
{
    input_handle_event1(EV_KEY, KEY_CODE_MULTIMETER, 0);
    input_handle_event0(EV_KEY, KEY_CODE_CAPTURE, 0);
    key_scan_set_ok();
}

TEST(KeyLatch, RecordsAsTheReadersHandleThem)
{
    const Step ack1{1, kAck, 0, 0}, ack0{0, kAck, 0, 0};
    // The expected triple is code, state, ready. In "press and release" the release turns {139, 1,
    // 1} into {139, 0, 1}: the state follows the key, while ready stays set so that a short press
    // is not lost. Code 193 differs from the others, because its release sets ready again even
    // after an acknowledgement. Value 2 is the kernel's auto-repeat and changes nothing.
    const LatchCase cases[] = {
        {"press", {{1, EV_KEY, 139, 1}}, 1, {139, 1, 1}},
        {"press and release", {{1, EV_KEY, 139, 1}, {1, EV_KEY, 139, 0}}, 1, {139, 0, 1}},
        {"release after acknowledgement stays acknowledged", {{1, EV_KEY, 141, 1}, ack1, {1, EV_KEY, 141, 0}}, 1, {141, 0, 0}},
        {"gallery key", {{1, EV_KEY, 212, 1}}, 1, {212, 1, 1}},
        {"auto-repeat ignored", {{1, EV_KEY, 141, 1}, ack1, {1, EV_KEY, 141, 2}}, 1, {141, 1, 0}},
        {"second press overwrites the first", {{1, EV_KEY, 139, 1}, {1, EV_KEY, 212, 1}}, 1, {212, 1, 1}},
        {"other codes on event1 ignored", {{1, EV_KEY, 220, 1}, {1, EV_KEY, 193, 1}, {1, EV_KEY, 330, 1}}, 1, {139, 0, 0}},
        {"pointer records latch nothing", {{1, EV_ABS, ABS_X, 100}, {1, EV_SYN, 0, 0}}, 1, {139, 0, 0}},
        {"capture press", {{0, EV_KEY, 220, 1}}, 0, {220, 1, 1}},
        {"capture release keeps ready as it was", {{0, EV_KEY, 220, 1}, ack0, {0, EV_KEY, 220, 0}}, 0, {220, 0, 0}},
        {"power press", {{0, EV_KEY, 193, 1}}, 0, {193, 1, 1}},
        {"power release is ready too", {{0, EV_KEY, 193, 1}, ack0, {0, EV_KEY, 193, 0}}, 0, {193, 0, 1}},
        {"power auto-repeat ignored", {{0, EV_KEY, 193, 1}, ack0, {0, EV_KEY, 193, 2}}, 0, {193, 1, 0}},
        {"other codes on event0 ignored", {{0, EV_KEY, 139, 1}, {0, EV_KEY, 141, 1}}, 0, {220, 0, 0}},
    };
    for (const LatchCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, "other codes on event1 ignored" would still find the 212 that the case
        // before it latched.
        clear_latches();
        for (const Step &s : c.steps)
            apply(s);
        KeyEvent got = c.device == 1 ? key_scan() : key_scan_event_0();
        EXPECT_EQ(got.code, c.expected.code);
        EXPECT_EQ(got.state, c.expected.state);
        EXPECT_EQ(got.ready, c.expected.ready);
    }
}

// Both latches are ready when only event0 is taken and acknowledged; the press on event1 must
// survive that.
TEST(KeyLatch, AcknowledgingOneLatchKeepsTheOther)
{
    clear_latches();
    input_handle_event1(EV_KEY, KEY_CODE_SETTINGS, 1);
    input_handle_event0(EV_KEY, KEY_CODE_CAPTURE, 1);
    EXPECT_EQ(key_scan_event_0().code, KEY_CODE_CAPTURE);
    key_scan_set_ok_event_0();
    EXPECT_EQ(key_scan_event_0().ready, 0);
    KeyEvent kept = key_scan();
    EXPECT_EQ(kept.code, KEY_CODE_SETTINGS);
    EXPECT_EQ(kept.ready, 1);
}

// An acknowledgement covers the copied press, not whatever the latch holds when it is made. Here
// capture is copied, power overwrites it, and the acknowledgement must leave power ready; it takes
// a second scan and acknowledgement to clear that one. Otherwise a key pressed while the first is
// being processed would be lost.
TEST(KeyLatch, KeyLatchedAfterTheCopyIsNotAcknowledged)
{
    clear_latches();
    input_handle_event0(EV_KEY, KEY_CODE_CAPTURE, 1);
    ASSERT_EQ(key_scan_event_0().code, KEY_CODE_CAPTURE);
    input_handle_event0(EV_KEY, KEY_CODE_POWER, 1);  // arrives before the acknowledgement
    key_scan_set_ok_event_0();
    KeyEvent next = key_scan_event_0();
    EXPECT_EQ(next.code, KEY_CODE_POWER);
    EXPECT_EQ(next.ready, 1);
    key_scan_set_ok_event_0();
    EXPECT_EQ(key_scan_event_0().ready, 0);

    // A plain release in between does not make the taken press count twice.
    input_handle_event1(EV_KEY, KEY_CODE_GALLERY, 1);
    ASSERT_EQ(key_scan().ready, 1);
    // The release changes the state from 1 to 0 after the copy was taken, so an acknowledgement
    // that required the latch to equal the copy in full would wrongly leave ready set.
    input_handle_event1(EV_KEY, KEY_CODE_GALLERY, 0);
    key_scan_set_ok_event();
    EXPECT_EQ(key_scan().ready, 0);
}

TEST(KeyLatch, SetOkAcknowledgesBoth)
{
    clear_latches();
    input_handle_event1(EV_KEY, KEY_CODE_MULTIMETER, 1);
    input_handle_event0(EV_KEY, KEY_CODE_POWER, 1);
    key_scan_set_ok();
    EXPECT_EQ(key_scan().ready, 0);
    EXPECT_EQ(key_scan_event_0().ready, 0);
}

TEST(KeyLatch, EveryRecordRestartsTheIdleCount)
{
    // Includes records that latch nothing, such as ABS_X and code 330 on event1, because the idle
    // count must restart on them as well. The 17 is just a non-zero start that makes the reset
    // visible.
    const Step records[] = {
        {1, EV_ABS, ABS_X, 10}, {1, EV_SYN, 0, 0}, {1, EV_KEY, 330, 1}, {0, EV_KEY, 100, 1}, {0, EV_MSC, 4, 1},
    };
    for (const Step &s : records) {
        idle_count = 17;
        apply(s);
        EXPECT_EQ(idle_count.load(), 0) << "type " << s.type << " code " << s.code;
    }
}

// One record read from a pipe fed in steps: what the readers get for each way
// the bytes can arrive.
TEST(KeyRecordRead, WholeRecordsOnlyWhateverTheReadsReturn)
{
    struct input_event want;
    // Clears the timestamp too, since the result is compared byte by byte with memcmp().
    std::memset(&want, 0, sizeof want);
    want.type = EV_KEY;
    want.code = KEY_CODE_POWER;
    want.value = 1;
    const auto *bytes = reinterpret_cast<const unsigned char *>(&want);
    const size_t whole = sizeof want;
    // Result 1 is a full record, 0 an end of file on a record boundary, and -1 an end of file
    // inside a record. The three cuts add up to one record: 3 + 9 + 12 where input_event has 24
    // bytes.
    struct {
        const char *name;
        bool nonblocking;          // the descriptor finds no data yet: EAGAIN
        std::vector<size_t> cuts;  // bytes written per step, 20 ms apart
        bool close_after;          // the writer goes away after the last step
        int result;
    } const cases[] = {
        {"whole record", false, {whole}, false, 1},
        {"record in three pieces", false, {3, 9, whole - 12}, false, 1},
        {"no data yet on a non-blocking descriptor", true, {whole}, false, 1},
        {"pieces on a non-blocking descriptor", true, {1, whole - 1}, false, 1},
        {"end of file before a record", false, {}, true, 0},
        {"end of file inside a record", false, {5}, true, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int p[2];
        ASSERT_EQ(pipe(p), 0);
        if (c.nonblocking) {
            ASSERT_EQ(fcntl(p[0], F_SETFL, O_NONBLOCK), 0);
        }
        // Sleeping before each write lets the reader run dry first, so it meets an empty pipe or a
        // partial record. The thread uses p and c by reference and must be joined before either
        // goes out of scope.
        std::thread writer([&] {
            size_t at = 0;
            for (size_t n : c.cuts) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                EXPECT_EQ(write(p[1], bytes + at, n), static_cast<ssize_t>(n));
                at += n;
            }
            if (c.close_after) {
                // End of file reaches the reader only when the last write end is closed. The main
                // thread skips its own close in this case, so the descriptor is not closed twice.
                close(p[1]);
            }
        });
        struct input_event got;
        // A fill that differs from the expected record, so bytes the reader failed to store show
        // up in the comparison.
        std::memset(&got, 0xAA, sizeof got);
        EXPECT_EQ(board_input_read_event(p[0], &got), c.result);
        writer.join();
        if (c.result == 1) {
            EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0);
        }
        close(p[0]);
        if (!c.close_after)
            close(p[1]);
    }
}

// The readers on FIFOs standing in for the two devices.
class KeyReaderThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The device root has to be in place before input_init() runs, because the FIFOs created
        // under it take the place of the event devices.
        root_ = enter_device_root("keys");
        std::filesystem::create_directories(root_ / "dev/input");
        for (int i = 0; i < 2; ++i) {
            std::string p = (root_ / ("dev/input/event" + std::to_string(i))).string();
            ASSERT_EQ(mkfifo(p.c_str(), 0600), 0);
            // Read-write, so the readers' blocking open returns at once.
            writer_[i] = open(p.c_str(), O_RDWR);
            ASSERT_GE(writer_[i], 0);
        }
        clear_latches();
    }
    void TearDown() override
    {
        // Order matters here. Closing the write ends gives the readers end of file, which lets the
        // joins return; joining first would wait forever on blocked reads. input_close() comes
        // last so that no descriptor is closed under a running reader.
        for (int &w : writer_)
            if (w >= 0)
                close(w);
        for (pthread_t t : threads_)
            pthread_join(t, nullptr);
        input_close();
        leave_device_root(root_);
    }
    // Opens the devices before starting the threads that read them. threads_[0] reads event1 and
    // threads_[1] reads event0, an order that ReaderEndsWhenItsDeviceCloses relies on.
    void start()
    {
        ASSERT_EQ(input_init(), 1);
        pthread_t t;
        ASSERT_EQ(pthread_create(&t, nullptr, input_read, nullptr), 0);
        threads_.push_back(t);
        ASSERT_EQ(pthread_create(&t, nullptr, input_read_event_0, nullptr), 0);
        threads_.push_back(t);
    }
    // Returns the raw bytes of a record with a zero timestamp, so that a test can send it whole or
    // in parts.
    static std::vector<unsigned char> record(int type, int code, int value)
    {
        struct input_event ev;
        std::memset(&ev, 0, sizeof ev);
        ev.type = static_cast<unsigned short>(type);
        ev.code = static_cast<unsigned short>(code);
        ev.value = value;
        const auto *b = reinterpret_cast<const unsigned char *>(&ev);
        return std::vector<unsigned char>(b, b + sizeof ev);
    }
    // Writes the bytes from `from` up to but not including `to`. The default end is cut to the
    // size of the record, so send(0, r, 5) sends everything after the first five bytes.
    void send(int device, const std::vector<unsigned char> &bytes, size_t from = 0, size_t to = SIZE_MAX)
    {
        to = std::min(to, bytes.size());
        ASSERT_EQ(write(writer_[device], bytes.data() + from, to - from), static_cast<ssize_t>(to - from));
    }
    // Waits up to 2 s for the latch of `device` to hold a ready `code`.
    static bool latched(int device, int code)
    {
        // 400 tries, 5 ms apart, make up the 2 s. Polling does not acknowledge, so the caller can
        // still inspect the latch.
        for (int i = 0; i < 400; ++i) {
            KeyEvent e = device == 1 ? key_scan() : key_scan_event_0();
            if (e.ready && e.code == code)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::filesystem::path root_;
    // Indexed by device number; -1 marks an end that is not open and that TearDown() must skip.
    int writer_[2] = {-1, -1};
    // Readers still to be joined. A test that joins one itself has to take it out of this list.
    std::vector<pthread_t> threads_;
};

TEST_F(KeyReaderThreads, KeysOfBothDevicesReachTheirLatches)
{
    start();
    send(1, record(EV_KEY, KEY_CODE_GALLERY, 1));
    send(0, record(EV_KEY, KEY_CODE_POWER, 1));
    EXPECT_TRUE(latched(1, KEY_CODE_GALLERY));
    EXPECT_TRUE(latched(0, KEY_CODE_POWER));
}

TEST_F(KeyReaderThreads, RecordArrivingInPiecesIsJoined)
{
    start();
    std::vector<unsigned char> r = record(EV_KEY, KEY_CODE_CAPTURE, 1);
    // Five bytes are less than a record. The pause gives the reader time to pick them up, and
    // nothing may be latched until the rest arrives.
    send(0, r, 0, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(key_scan_event_0().ready);
    send(0, r, 5);
    EXPECT_TRUE(latched(0, KEY_CODE_CAPTURE));
}

// Has to be a real handler: an ignored signal would not interrupt the read, and the default action
// of SIGUSR1 would end the process.
void on_signal(int) {}

TEST_F(KeyReaderThreads, InterruptedReadIsRetried)
{
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_signal;  // no SA_RESTART: the blocked read fails with EINTR
    struct sigaction old;
    ASSERT_EQ(sigaction(SIGUSR1, &sa, &old), 0);
    start();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // both readers blocked in read
    for (pthread_t t : threads_)
        pthread_kill(t, SIGUSR1);
    // Gives the signals time to interrupt both reads before any data arrives, so a latched key
    // proves that the reader went back to reading.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    send(1, record(EV_KEY, KEY_CODE_MULTIMETER, 1));
    send(0, record(EV_KEY, KEY_CODE_CAPTURE, 1));
    EXPECT_TRUE(latched(1, KEY_CODE_MULTIMETER));
    EXPECT_TRUE(latched(0, KEY_CODE_CAPTURE));
    // Signal handlers belong to the whole process, so the previous one is put back for later
    // tests.
    sigaction(SIGUSR1, &old, nullptr);
}

TEST_F(KeyReaderThreads, ReaderEndsWhenItsDeviceCloses)
{
    start();
    // Starts before the close so that the reader's message is caught; it is read back only after
    // the join, when the message must have been printed.
    testing::internal::CaptureStdout();
    close(writer_[1]);
    // Keeps TearDown() from closing this number again, and erasing the thread below keeps it from
    // being joined twice.
    writer_[1] = -1;
    pthread_join(threads_[0], nullptr);  // returns only because the reader ended
    threads_.erase(threads_.begin());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("input read error"), std::string::npos);
    // The other device still works.
    send(0, record(EV_KEY, KEY_CODE_POWER, 1));
    EXPECT_TRUE(latched(0, KEY_CODE_POWER));
}

// input_init() must report -1 for one missing device and still open the other. fb_input belongs to
// event1 and fb_input_0 to event0, so with event0 missing only fb_input is valid.
TEST_F(KeyReaderThreads, MissingDeviceFailsTheOpenAndLeavesTheOtherOpen)
{
    for (int missing : {0, 1}) {
        SCOPED_TRACE(missing);
        // Closes the descriptor that the previous round left open.
        input_close();
        const std::filesystem::path dev = root_ / ("dev/input/event" + std::to_string(missing));
        const std::filesystem::path away = root_ / "away";
        std::filesystem::rename(dev, away);
        testing::internal::CaptureStderr();
        EXPECT_EQ(input_init(), -1);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("open failed"), std::string::npos);
        EXPECT_EQ(fb_input >= 0, missing != 1);
        EXPECT_EQ(fb_input_0 >= 0, missing != 0);
        // Puts the FIFO back so that the next round misses only its own device.
        std::filesystem::rename(away, dev);
    }
}

// A result of -1 from input_init() does not rule out reading: the reader of the device that did
// open can still be started. Only that thread is listed for TearDown() to join.
TEST_F(KeyReaderThreads, KeysOfTheRemainingDeviceWorkWhenTheOtherIsMissing)
{
    std::filesystem::remove(root_ / "dev/input/event1");
    testing::internal::CaptureStderr();
    EXPECT_EQ(input_init(), -1);
    testing::internal::GetCapturedStderr();
    pthread_t t;
    ASSERT_EQ(pthread_create(&t, nullptr, input_read_event_0, nullptr), 0);
    threads_.push_back(t);
    send(0, record(EV_KEY, KEY_CODE_POWER, 1));
    EXPECT_TRUE(latched(0, KEY_CODE_POWER));
}

} // namespace
