#pragma once
// The meter chip's reading as the rest of the firmware sees it: one reading,
// the meter record, the measuring functions ("gears") and the text tables the
// user interface and the debug dump show.
#include <cstdint>

// One reading. `value` NaN means "empty".
typedef struct {
    float value;
    uint8_t decimal_point;  // decimals shown, 0..4
    uint8_t unit;           // power of 1,000 over the gear's base unit (compares ranges)
    uint8_t unit_;          // index into unit_str; DVOM_UNIT_BLANK is no unit
} _dvom_numerical_content_obj;

typedef enum {
    eGears_Auto = 0,
    eGears_DCV = 1,
    eGears_Res = 2,
    eGears_OnOff = 3,
    eGears_Diode = 4,
    eGears_Cap = 5,
    eGears_Temp = 6,
    eGears_Frequency = 7,
    eGears_DCmA = 8,
    eGears_DCA = 9,
    eGears_LIVE = 10,
    eGears_NCV = 11,
    eGears_ACV = 12,
    eGears_ACmA = 13,
    eGears_ACA = 14,
    eGears_CAL = 15,
} eGears;

#define DVOM_GEARS_COUNT 16
#define DVOM_SELECTABLE_GEARS 15  // the ones with a function-select command (all but CAL)

// numerical_state: 0 a number, else the special display shown.
#define DVOM_STATE_NUMBER 0
#define DVOM_STATE_AUTO 1
#define DVOM_STATE_OL 2
#define DVOM_STATE_BLANK 3
#define DVOM_STATE_CAL 4
#define DVOM_STATE_PAS 5
#define DVOM_STATE_ER1 6
#define DVOM_STATE_ER2 7
#define DVOM_STATE_ER3 8
#define DVOM_STATE_ERC 9
#define DVOM_STATE_LIVE 10
#define DVOM_STATES_COUNT 11

// `message` bits: what changed since the user interface last redrew it.
#define DVOM_MSG_LIVE (1u << 0)
#define DVOM_MSG_GEARS (1u << 1)
#define DVOM_MSG_CURVE (1u << 2)
#define DVOM_MSG_VALUE (1u << 3)
#define DVOM_MSG_RECORD (1u << 4)
#define DVOM_MSG_REL (1u << 5)
#define DVOM_MSG_HOLD (1u << 6)
#define DVOM_MSG_MAXMIN (1u << 7)

#define DVOM_UNITS_COUNT 22
#define DVOM_UNIT_BLANK 21

typedef struct {
    uint8_t message;          // DVOM_MSG_* bits
    uint8_t response;         // 1 once a frame has been decoded
    uint8_t gears;            // the selected gear
    uint8_t gears_;           // the function the reading belongs to
    uint8_t numerical_state;  // DVOM_STATE_*
    _dvom_numerical_content_obj current;
    uint8_t temperature_range;  // 0 °C, else °F
    uint16_t AC_V_frequency;
    uint8_t HOLD;                      // 1: frames are not interpreted
    _dvom_numerical_content_obj *REL;  // relative reference, null when off
    _dvom_numerical_content_obj max;
    _dvom_numerical_content_obj min;
    uint16_t history_width;
    uint16_t history_height;
    uint8_t *history_curve_u8;    // curve points when the height is at most 255
    uint16_t *history_curve_u16;  // ... else these
    _dvom_numerical_content_obj *history;  // ring of history_width readings, null when off
    _dvom_numerical_content_obj *record;   // record list, null when off
    uint8_t record_quantity;
} _dvom_obj;

extern const char *const unit_str[DVOM_UNITS_COUNT];
extern const char *const numerical_state_str[DVOM_STATES_COUNT];
extern const char *const gears_str[DVOM_GEARS_COUNT];
// Low byte of each selectable gear's select command 0x05xx.
extern const uint8_t frame_function[DVOM_SELECTABLE_GEARS];
