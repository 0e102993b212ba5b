#pragma once
// The meter chip's side of its serial frames: what its 4-digit 7-segment
// display shows, encoded as the 12-byte display frame, and the 10-byte frames
// it receives and acknowledges. Written from the chip's point of view, apart
// from the firmware's decoder, so that tests compare two implementations.
#include <cstdint>
#include <string>
#include <vector>

// Indicators of the display besides the digits.
enum SimMeterFlag : uint32_t {
    SIM_METER_AC = 1u << 0,
    SIM_METER_DC = 1u << 1,
    SIM_METER_MICRO = 1u << 2,
    SIM_METER_NANO = 1u << 3,
    SIM_METER_KILO = 1u << 4,
    SIM_METER_MILLI = 1u << 5,
    SIM_METER_MEGA = 1u << 6,
    SIM_METER_CONTINUITY = 1u << 7,
    SIM_METER_OHM = 1u << 8,
    SIM_METER_CURRENT = 1u << 9,
    SIM_METER_MILLIVOLT = 1u << 10,
    SIM_METER_TEMPERATURE = 1u << 11,
};

struct SimMeterDisplay {
    // Four positions, each one of "0123456789AUtoL- CPEr" ('S' shows as '5');
    // anything else lights an unlisted pattern (one segment).
    std::string symbols = "    ";
    int decimals = 0;         // digits after the point, 0..4
    bool negative = false;    // the minus sign
    bool over_10000 = false;  // the leading "1" of a five-digit reading
    uint32_t flags = 0;       // SimMeterFlag bits
    uint16_t frequency = 0;   // reported with AC voltage
    bool alt_header = false;  // AA 55 instead of 5A A5

    // A reading as the chip shows it: |value| rounded to `decimals` digits,
    // leading zeros before the units digit blank, up to 19999 counts.
    static SimMeterDisplay number(double value, int decimals, uint32_t flags = 0);
    // A status word such as "AUto", " 0L ", " CAL", " PA5", " Er1", "----", "    ".
    static SimMeterDisplay text(const std::string &symbols, uint32_t flags = 0);
};

// The 12 bytes of a display frame.
std::vector<uint8_t> sim_meter_encode(const SimMeterDisplay &d);

// The live-wire pattern the chip shows in its live/neutral function.
SimMeterDisplay sim_meter_live_display(void);

// A command frame received by the chip: AA 55, high, low, five bytes, checksum.
std::vector<uint8_t> sim_meter_command_bytes(uint16_t command);
// The chip's acknowledgement of a command (10 bytes, byte 7 = 0xAA).
std::vector<uint8_t> sim_meter_ack_bytes(uint16_t command);
