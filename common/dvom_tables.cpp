/*
 * Lookup tables read by unit index, display state or gear number, so entries must keep their
 * order: index 4 shows MΩ only while that text stays fifth.
 */
#include "dvom_types.h"

const char *const unit_str[DVOM_UNITS_COUNT] = {
    "mV", "V",  "Ω",  "kΩ", "MΩ", "nH", "uH", "mH", "H",  "nF",  "uF",
    "mF", "F",  "uA", "mA", "A",  "℃",  "℉",  "Hz", "kHz", "MHz", " ",
};

const char *const numerical_state_str[DVOM_STATES_COUNT] = {
    "正常显示", "AUTO", ".OL", " ", "CAL", "PAS", "Er1", "Er2", "Er3", "ErC", "LIVE",
};

const char *const gears_str[DVOM_GEARS_COUNT] = {
    "自动",     "直流电压",   "电阻",       "通断",       "二极管",         "电容",
    "温度",     "频率",       "直流电流 mA", "直流电流 A", "零火线检测",     "非接触电压检测",
    "交流电压", "交流电流 mA", "交流电流 A", "内部自检",
};

// Auto, gear 0, gives 0x14 and so command 0x0514.
const uint8_t frame_function[DVOM_SELECTABLE_GEARS] = {
    0x14, 0x0C, 0x0B, 0x17, 0x0E, 0x0A, 0x12, 0x0F, 0x11, 0x10, 0x13, 0x09, 0x0D, 0x15, 0x16,
};
