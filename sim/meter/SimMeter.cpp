/*
 * Plays the meter chip over a pseudo-terminal: a worker thread polls the master side for command
 * bytes and writes a display frame once per period. Incoming bytes collect in a buffer until a
 * 10-byte frame with a good checksum can be cut out; its command is logged, may switch the current
 * function and may be acknowledged. The current function picks the stored display that goes into
 * the next frame. One mutex guards the displays, the function, the logs and writes to the master,
 * so other threads can script the chip while it runs. The terminal is opened by the constructor,
 * and start() fails if that did not succeed.
 */
#include "SimMeter.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr size_t kCommandLen = 10;
// Low bytes of the function-select commands 0x05xx, by function number.
const uint8_t kSelectLow[15] = {0x14, 0x0C, 0x0B, 0x17, 0x0E, 0x0A, 0x12, 0x0F,
                                0x11, 0x10, 0x13, 0x09, 0x0D, 0x15, 0x16};
constexpr uint16_t kCalibrate = 0x02A0;
// Calibration steps K1, K2 and the temperature trim up and down.
const uint16_t kSteps[] = {0x0501, 0x0503, 0x0508, 0x0509};

SimMeterDisplay default_display(int function)
{
    switch (function) {
    case 0:
        return SimMeterDisplay::text("AUto");
    case 1:
        return SimMeterDisplay::number(0, 3, SIM_METER_DC);
    case 2:
        return SimMeterDisplay::text(" 0L ", SIM_METER_OHM | SIM_METER_MEGA);
    case 3:
        return SimMeterDisplay::text(" 0L ", SIM_METER_OHM | SIM_METER_CONTINUITY);
    case 4:
        return SimMeterDisplay::text(" 0L ", SIM_METER_DC);
    case 5:
        return SimMeterDisplay::number(0, 3, SIM_METER_NANO);
    case 6:
        // 25 with one decimal becomes 250 counts, shown as " 250" with the point before the last
        // digit: 25.0.
        return SimMeterDisplay::number(25, 1, SIM_METER_TEMPERATURE);
    case 7:
        return SimMeterDisplay::number(0, 2);
    case 8:
        return SimMeterDisplay::number(0, 2, SIM_METER_CURRENT | SIM_METER_MILLI | SIM_METER_DC);
    case 9:
        return SimMeterDisplay::number(0, 3, SIM_METER_CURRENT | SIM_METER_DC);
    case 12:
        return SimMeterDisplay::number(0, 3, SIM_METER_AC);
    case 13:
        return SimMeterDisplay::number(0, 2, SIM_METER_CURRENT | SIM_METER_MILLI | SIM_METER_AC);
    case 14:
        return SimMeterDisplay::number(0, 3, SIM_METER_CURRENT | SIM_METER_AC);
    case SimMeter::CAL_FUNCTION:
        return SimMeterDisplay::text(" CAL");
    default:  // live/neutral and non-contact voltage: nothing detected
        return SimMeterDisplay::text("    ");
    }
}

bool valid_function(int f) { return f >= 0 && f < SimMeter::FUNCTIONS; }

}  // namespace

SimMeter::SimMeter()
{
    // Filled before the terminal is opened, so the displays are usable even when the constructor
    // returns early.
    for (int f = 0; f < FUNCTIONS; ++f)
        displays_[f] = default_display(f);
    int m = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m < 0)
        return;
    char name[128];
    // The slave can be opened only after grantpt and unlockpt. ptsname_r writes into the local
    // buffer instead of a static one shared between threads.
    if (grantpt(m) != 0 || unlockpt(m) != 0 || ptsname_r(m, name, sizeof name) != 0) {
        ::close(m);
        return;
    }
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) {
        ::close(m);
        return;
    }
    // Raw from the start: until the firmware configures the port, a cooked
    // slave would echo the chip's frames back as if they were commands.
    struct termios t;
    if (tcgetattr(slave_, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
    }
    // Never block the chip on a firmware that does not read: frames are dropped.
    fcntl(m, F_SETFL, fcntl(m, F_GETFL) | O_NONBLOCK);
    // Set last, because ok() tests master_: an early return above leaves it at -1 and the object
    // reports failure.
    master_ = m;
    slave_path_ = name;
}

SimMeter::~SimMeter()
{
    // The thread polls and reads master_, so it has to be joined before the descriptors are
    // closed.
    stop();
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
}

int SimMeter::place_at(const std::string &path) const
{
    namespace fs = std::filesystem;
    if (!ok())
        return -1;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    // create_symlink fails when the name exists, so an old link is removed first. Each call
    // overwrites ec, so only the outcome of the link itself decides the result.
    fs::remove(path, ec);
    fs::create_symlink(slave_path_, path, ec);
    return ec ? -1 : 0;
}

int SimMeter::start()
{
    if (!ok())
        return -1;
    // The exchange lets one caller through when several start at once; a start while already
    // running returns 0 and leaves the thread alone.
    if (running_.exchange(true))
        return 0;
    thread_ = std::thread(&SimMeter::run, this);
    return 0;
}

void SimMeter::stop()
{
    if (!running_.exchange(false))
        return;
    // The wait is short: run() sleeps in poll no longer than until the next frame is due, then
    // sees the cleared flag.
    if (thread_.joinable())
        thread_.join();
}

// Zero and negative periods become 1 ms, since the frame schedule has to move forward on each
// round.
void SimMeter::set_period_ms(int ms) { period_ms_ = ms > 0 ? ms : 1; }

void SimMeter::set_streaming(bool on) { streaming_ = on; }

void SimMeter::set_power_probe(std::function<bool()> powered)
{
    std::lock_guard<std::mutex> lock(mutex_);
    powered_ = std::move(powered);
}

void SimMeter::set_display(int function, const SimMeterDisplay &d)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (valid_function(function))
        displays_[function] = d;
}

SimMeterDisplay SimMeter::display(int function) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return valid_function(function) ? displays_[function] : SimMeterDisplay{};
}

int SimMeter::function() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return function_;
}

void SimMeter::set_function(int function)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (valid_function(function))
        function_ = function;
}

bool SimMeter::write_raw(const std::vector<uint8_t> &bytes)
{
    // Holding the mutex for the whole write keeps a frame from the worker and bytes from another
    // thread from mixing. The master is non-blocking, so a full buffer gives a short count or -1,
    // and both compare unequal to the size.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ok())
        return false;
    ssize_t n = ::write(master_, bytes.data(), bytes.size());
    return n == static_cast<ssize_t>(bytes.size());
}

std::vector<uint16_t> SimMeter::commands() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_;
}

std::vector<uint8_t> SimMeter::received() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

void SimMeter::clear_log()
{
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.clear();
    received_.clear();
}

// Polls the log every 2 ms. The count is tested before the deadline, so a timeout of 0 still
// checks once; commands dropped by clear_log() no longer count.
bool SimMeter::wait_for_commands(size_t count, int timeout_ms) const
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (commands_.size() >= count)
                return true;
        }
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The probe runs with mutex_ held, so it must not call a method of this object that locks it.
// Without a probe the chip counts as powered.
bool SimMeter::powered()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return !powered_ || powered_();
}

void SimMeter::run()
{
    using clock = std::chrono::steady_clock;
    auto next_frame = clock::now();
    while (running_) {
        int wait_ms = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(next_frame - clock::now()).count());
        struct pollfd p = {master_, POLLIN, 0};
        // An overdue frame makes wait_ms negative. It is passed as 0, because poll takes a
        // negative timeout as an endless wait.
        if (poll(&p, 1, wait_ms > 0 ? wait_ms : 0) > 0 && (p.revents & POLLIN)) {
            uint8_t buf[256];
            ssize_t n = ::read(master_, buf, sizeof buf);
            // Bytes that arrive while the power is off are still read, but then dropped: they
            // reach neither the log nor the frame buffer, and do not turn up as commands later.
            if (n > 0 && powered())
                take_bytes(buf, static_cast<size_t>(n));
        }
        // Command bytes wake poll early; without this check each command would also bring a
        // display frame forward.
        if (clock::now() < next_frame)
            continue;
        // Counted from the planned time, not from now, so small delays do not add up: with a 20 ms
        // period, a frame sent 3 ms late is followed by the next one 17 ms later.
        next_frame += std::chrono::milliseconds(period_ms_.load());
        if (clock::now() > next_frame)
            next_frame = clock::now();  // a stalled host does not cause a burst
        if (!streaming_ || !powered())
            continue;
        SimMeterDisplay d;
        {
            // The display is copied out and the lock released, because write_display() takes the
            // same mutex.
            std::lock_guard<std::mutex> lock(mutex_);
            d = displays_[function_];
        }
        if (write_display(d))
            ++frames_sent_;
    }
}

void SimMeter::take_bytes(const uint8_t *p, size_t n)
{
    // Collected here and sent after the block, since write_raw() locks mutex_ itself.
    std::vector<uint16_t> acknowledged;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.insert(received_.end(), p, p + n);
        pending_.insert(pending_.end(), p, p + n);
        for (;;) {
            // Resynchronise on the header (or a last byte that may start one); a
            // frame with a bad checksum is skipped from its second byte on.
            size_t start = 0;
            while (start < pending_.size() &&
                   !(pending_[start] == 0xAA && (start + 1 == pending_.size() || pending_[start + 1] == 0x55)))
                ++start;
            // With 00 13 AA pending, start stops at 2 and the lone AA is kept until the next read
            // shows whether 55 follows. Without a possible header everything is dropped.
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(start));
            if (pending_.size() < kCommandLen)
                break;
            uint8_t hi = pending_[2], lo = pending_[3];
            // The checksum covers the two command bytes only, modulo 256: 05 0C needs 11 in the
            // last byte. The five bytes between are not looked at.
            if (pending_[9] != static_cast<uint8_t>(hi + lo)) {
                pending_.erase(pending_.begin());
                continue;
            }
            uint16_t command = static_cast<uint16_t>(hi << 8 | lo);
            // Logged together with its effect: whoever sees the command sees
            // the function it chose.
            commands_.push_back(command);
            // A command that is not understood stays in the log but gets no answer.
            if (obey(command))
                acknowledged.push_back(command);
            pending_.erase(pending_.begin(), pending_.begin() + kCommandLen);
        }
    }
    // The acknowledgement goes out after the switch: every frame after it shows
    // the new function.
    for (uint16_t c : acknowledged)
        write_raw(sim_meter_ack_bytes(c));
}

bool SimMeter::obey(uint16_t command)
{
    bool step = false;
    for (uint16_t s : kSteps)
        step = step || command == s;
    if (function_ == CAL_FUNCTION && step) {
        // While calibrating, 0x0509 is the temperature trim, not the
        // non-contact voltage function it selects otherwise.
        return true;
    }
    if ((command >> 8) == 0x05) {
        // Outside calibration the step commands are still acknowledged. 0x0501, 0x0503 and 0x0508
        // match no entry of kSelectLow and leave the function as it is, while 0x0509 selects
        // function 11.
        bool known = step;
        for (int f = 0; f < 15; ++f) {
            // The index of the matching byte is the function number: 0x050C matches index 1. Such
            // a select also leaves calibration, as 0x0514 does for function 0.
            if (kSelectLow[f] == (command & 0xFF)) {
                function_ = f;
                known = true;
            }
        }
        return known;
    }
    // Accepted from resistance only. Sent again while already calibrating it falls through and is
    // not acknowledged.
    if (command == kCalibrate && function_ == RES_FUNCTION) {
        function_ = CAL_FUNCTION;
        return true;
    }
    return false;
}
