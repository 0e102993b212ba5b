#pragma once
// A simulated meter chip on the master side of a pseudo-terminal. The firmware
// opens the slave as its serial port (place_at() puts it where the firmware
// looks, e.g. "$DEVICE_ROOT/dev/ttyS1"). Once started, the chip streams the
// display frame of its current function every period, answers each command
// frame it understands with an acknowledgement (switching function for a
// function select, entering calibration only from resistance) and logs every
// command it received. Tests and the simulator program script the display of
// each function and push raw bytes (noise, hand-made frames) in between.
#include "SimMeterFrame.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SimMeter {
public:
    static constexpr int FUNCTIONS = 16;     // function numbers of the firmware's gears
    static constexpr int CAL_FUNCTION = 15;  // self-calibration
    static constexpr int RES_FUNCTION = 2;

    SimMeter();  // opens the pseudo-terminal; check ok()
    ~SimMeter();
    SimMeter(const SimMeter &) = delete;
    SimMeter &operator=(const SimMeter &) = delete;

    bool ok() const { return master_ >= 0; }
    const std::string &slave_path() const { return slave_path_; }
    // A symbolic link at `path` to the slave (parent folders created, an old
    // link replaced); 0 or -1.
    int place_at(const std::string &path) const;

    // The chip's thread: answers commands and streams frames until stop().
    int start();
    void stop();
    void set_period_ms(int ms);
    void set_streaming(bool on);
    // While set, the chip is silent (no frames, no answers) whenever it returns false.
    void set_power_probe(std::function<bool()> powered);

    // What the display shows in `function` (defaults: a zero reading with the
    // function's indicators, "AUto" in Auto, " CAL" in calibration).
    void set_display(int function, const SimMeterDisplay &d);
    SimMeterDisplay display(int function) const;
    int function() const;
    void set_function(int function);

    // Bytes written to the firmware now, never inside a frame; false when the
    // pseudo-terminal did not take them all.
    bool write_raw(const std::vector<uint8_t> &bytes);
    bool write_display(const SimMeterDisplay &d) { return write_raw(sim_meter_encode(d)); }

    // Valid command frames received, as 16-bit commands, oldest first.
    std::vector<uint16_t> commands() const;
    // Every byte the firmware wrote, oldest first.
    std::vector<uint8_t> received() const;
    void clear_log();
    // Waits until at least `count` commands were received; false on timeout.
    bool wait_for_commands(size_t count, int timeout_ms) const;
    uint64_t frames_sent() const { return frames_sent_.load(); }

private:
    void run();
    void take_bytes(const uint8_t *p, size_t n);
    // A command's effect on the chip, with mutex_ held; true when the chip
    // acknowledges it.
    bool obey(uint16_t command);
    bool powered();

    int master_ = -1;
    int slave_ = -1;  // kept open so the master never sees a hang-up
    std::string slave_path_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> streaming_{true};
    std::atomic<int> period_ms_{20};
    std::atomic<uint64_t> frames_sent_{0};

    mutable std::mutex mutex_;  // everything below, and writes to the master
    std::function<bool()> powered_;
    SimMeterDisplay displays_[FUNCTIONS];
    int function_ = 0;
    std::vector<uint8_t> pending_;  // command bytes not yet a whole frame
    std::vector<uint16_t> commands_;
    std::vector<uint8_t> received_;
};
