#pragma once
// The meter chip's serial frames as pure functions over bytes: the framer that
// finds 12-byte display frames (and the chip's 10-byte acknowledgements) in the
// received stream, the 7-segment decoder, the unit rules of each gear, and the
// 10-byte command frames. Nothing here keeps state of its own or does I/O; the
// meter record (dvom_7502.h) and the receive thread feed it.
#include "dvom_types.h"

#include <cstdint>

#define DVOM_RX_LEN 12   // display frame
#define DVOM_ACK_LEN 10  // the chip's acknowledgement of a command
#define DVOM_TX_LEN 10   // command frame

// Commands besides the function selects 0x0500 + frame_function[g].
#define DVOM_CMD_SELECT 0x0500
#define DVOM_CMD_CAL 0x02A0          // enter self-calibration (only from resistance)
#define DVOM_CMD_K1 0x0501
#define DVOM_CMD_K2 0x0503
#define DVOM_CMD_TEMP_PLUS 0x0508
#define DVOM_CMD_TEMP_MINUS 0x0509

// Symbol codes of nixietube_data_analysis: 0..9 the digits, then these.
#define DVOM_SYM_A 10
#define DVOM_SYM_U 11
#define DVOM_SYM_t 12
#define DVOM_SYM_o 13
#define DVOM_SYM_L 14
#define DVOM_SYM_DASH 15
#define DVOM_SYM_BLANK 16
#define DVOM_SYM_C 17
#define DVOM_SYM_P 18
#define DVOM_SYM_E 19
#define DVOM_SYM_r 20
#define DVOM_SYM_INVALID 255

// A segment pattern (bit 4 clear) -> its symbol code, DVOM_SYM_INVALID when unlisted.
uint8_t nixietube_data_analysis(uint8_t segments);
// The inverse, for encoders: the pattern of a symbol code (0 for an unknown code).
uint8_t dvom_symbol_segments(uint8_t symbol);
// Segment pattern of digit k (1..4) of a display frame, flag bit 4 cleared.
uint8_t dvom_digit_segments(const uint8_t frame[DVOM_RX_LEN], int k);

// ---- Framing ----------------------------------------------------------------

typedef enum {
    DVOM_FRAME_NONE,     // nothing complete yet
    DVOM_FRAME_DISPLAY,  // `out` holds a 12-byte display frame
    DVOM_FRAME_ACK,      // `out` holds a 10-byte acknowledgement (dropped by the caller)
    // `out` holds 12 bytes inside which the next frame's header starts: the
    // frame was cut short. Nothing in it is read; the framer goes on from that header.
    DVOM_FRAME_CUT,
    // The display frame completed by the previous byte had lost a byte: its
    // last byte and this one are the next frame's header. The caller takes
    // back what that frame did; the framer goes on from the header.
    DVOM_FRAME_SHORT,
} dvom_frame_event;

// True for the two header pairs 5A A5 and AA 55.
bool dvom_is_header(uint8_t first, uint8_t second);

// Low bytes of the commands whose acknowledgement may still arrive (the last
// one sent first).
#define DVOM_ACKS_MAX 4
typedef struct {
    uint8_t low[DVOM_ACKS_MAX];
    uint8_t count;
} dvom_ack_set;

// The framer's state, zero at start.
typedef struct {
    uint8_t rx[DVOM_RX_LEN];  // the partial frame
    uint8_t rx_len;           // its fill count
    uint8_t after_display;    // 1 right after a display frame: rx[11] is still its last byte
} dvom_framer;

// Appends one received byte and says what it completed. A frame is decoded at
// its 12th byte, but a header inside those 12 bytes (from the third byte on)
// shows a frame cut short, and a header formed by its last byte and the next
// byte shows a frame that lost one byte: a header pair never occurs inside a
// display frame of listed segment patterns, so either can only be the next
// frame's start. (The last two bytes carry the AC frequency: a frame that
// reports 0x5AA5 or 0xAA55 Hz there is taken as cut and dropped.) An AA 55 frame whose byte 3 is the low byte of a command
// in `acks` and whose byte 7 is 0xAA is the chip's 10-byte acknowledgement
// when a header follows its tenth byte.
dvom_frame_event dvom_frame_push(dvom_framer *f, uint8_t byte, const dvom_ack_set *acks, uint8_t out[DVOM_RX_LEN]);

// ---- Decoding ---------------------------------------------------------------

#define DVOM_STATE_KEEP 255  // the frame shows nothing readable: the previous reading stays

typedef struct {
    uint8_t state;          // DVOM_STATE_* or DVOM_STATE_KEEP
    uint8_t sets_value;     // `value` replaces the reading's
    float value;
    uint8_t sets_decimals;  // `decimal_point` replaces the reading's
    uint8_t decimal_point;
    uint8_t blank_unit;     // "AUTO": the reading has no unit
    uint8_t shows_cal;      // " CAL": the chip is in self-calibration
} dvom_display;

// The digits, decimal point and sign of a display frame as the selected gear
// reads them (outside the LIVE gear). `temperature_range` non-zero gives the
// temperature gear's value in °F.
dvom_display dvom_decode_display(const uint8_t frame[DVOM_RX_LEN], uint8_t gears, uint8_t temperature_range);

// LIVE gear: DVOM_STATE_LIVE when the chip shows the live-wire pattern, else
// DVOM_STATE_BLANK.
uint8_t dvom_decode_live(const uint8_t frame[DVOM_RX_LEN]);

typedef struct {
    uint8_t sets_unit;   // `unit` (power of 1,000) replaces the reading's
    uint8_t unit;
    uint8_t sets_unit_;  // `unit_` (index into unit_str) replaces the reading's
    uint8_t unit_;
    uint8_t sets_gears_;  // the function the chip reports (Auto and CAL gears)
    uint8_t gears_;
    uint8_t sets_frequency;
    uint16_t frequency;  // AC voltage frequency
} dvom_unit_rule;

// The unit indicators of a display frame as the gear `gears` reads them.
dvom_unit_rule dvom_decode_unit(const uint8_t frame[DVOM_RX_LEN], uint8_t gears, uint8_t temperature_range);

// ---- Commands ---------------------------------------------------------------

// AA 55, command high and low byte, five zero bytes, (high + low) & 0xFF.
void dvom_command_frame(uint16_t command, uint8_t out[DVOM_TX_LEN]);
// The command that selects `gear`: 0x0500 + frame_function[gear], DVOM_CMD_CAL
// for the calibration gear, -1 for a number outside the table.
int dvom_gear_command(int gear);
