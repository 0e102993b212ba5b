/*
 * Prints a meter record as readable text on standard output, turning its numeric codes into names
 * through lookup tables. Codes are checked against their table's size first, so an unknown one
 * prints a fallback text instead of reading past the end. Nothing in the record is changed.
 */
#include "multimeter.h"

#include <cstdio>

namespace {

// Indexed by bit number in the message mask, so the order must follow the bits.
const char *const kMessageNames[8] = {
    "零火线检测显示更新", "档位显示更新", "曲线显示更新", "数值显示更新",
    "记录显示更新",       "REL显示更新",  "HOLD显示更新", "最大最小值显示更新",
};

const char *unit_text(uint8_t unit_) { return unit_ < DVOM_UNITS_COUNT ? unit_str[unit_] : "未知单位"; }

void print_reading(const _dvom_numerical_content_obj &r)
{
    // decimal_point also sets the precision: 12.5 with 2 decimals prints as 12.50.
    std::printf("{ value=%.*f, decimals=%d, unit=%s }", r.decimal_point, r.value, r.decimal_point,
                unit_text(r.unit_));
}

}  // namespace

void print_numerical_content(const _dvom_numerical_content_obj *r)
{
    if (!r) {
        std::printf("NULL");
        return;
    }
    print_reading(*r);
}

void print_dvom_obj(const _dvom_obj *obj)
{
    if (!obj) {
        std::printf("NULL\n");
        return;
    }
    std::printf("_dvom_obj {\n  message: ");
    bool first = true;
    for (int b = 0; b < 8; ++b) {
        // Several bits may be set at once: 0x09 prints entries 0 and 3, separated by a comma.
        if (!(obj->message & (1u << b)))
            continue;
        std::printf("%s%s", first ? "" : ", ", kMessageNames[b]);
        first = false;
    }
    std::printf("\n");
    std::printf("  response: %s\n", obj->response ? "已响应" : "无响应");
    std::printf("  gears: %d\n", obj->gears);
    std::printf("  gears_: %d\n", obj->gears_);
    std::printf("  gears_: %s\n", obj->gears_ < DVOM_GEARS_COUNT ? gears_str[obj->gears_] : "未知档位");
    std::printf("  numerical_state: %s\n",
                obj->numerical_state < DVOM_STATES_COUNT ? numerical_state_str[obj->numerical_state] : "未知状态");
    std::printf("  current: ");
    print_reading(obj->current);
    std::printf("\n");
    std::printf("  temperature_range: %s\n", obj->temperature_range ? "℉" : "℃");
    std::printf("  AC_V_frequency: %d Hz\n", obj->AC_V_frequency);
    std::printf("  HOLD: %s\n", obj->HOLD ? "ON" : "OFF");
    std::printf("  REL: ");
    // REL is a pointer and may be null, which prints NULL; the current, max and min readings are
    // part of the record itself.
    print_numerical_content(obj->REL);
    std::printf("\n  max: ");
    print_reading(obj->max);
    std::printf("\n  min: ");
    print_reading(obj->min);
    std::printf("\n");
    // Only the buffer addresses are printed; the curve and history contents are not read, so null
    // pointers are harmless here.
    std::printf("  history: 尺寸=%dx%d, 曲线地址=[u8:%p, u16:%p], 数值地址=%p\n", obj->history_width,
                obj->history_height, static_cast<void *>(obj->history_curve_u8),
                static_cast<void *>(obj->history_curve_u16), static_cast<void *>(obj->history));
    std::printf("  record: 数量=%d, 地址=%p\n", obj->record_quantity, static_cast<void *>(obj->record));
    std::printf("}\n");
}
