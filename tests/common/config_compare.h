/*
 * Lets the loader tests and the loader fuzz target decide whether two settings records hold the
 * same values.
 */
#pragma once
// Field-by-field equality of two settings records (memcmp would compare padding).
#include "system_config.h"

// A setting added to SystemConfig has to be added here as well; until then two records that differ
// only in it compare equal, and the round-trip check of the fuzz target cannot notice that it was
// lost.
inline bool config_equal(const SystemConfig &a, const SystemConfig &b)
{
    const AlarmSettings &x = a.temperature.alarms, &y = b.temperature.alarms;
    return a.color_mode == b.color_mode && a.measurement.emissivity == b.measurement.emissivity &&
           a.measurement.distance == b.measurement.distance &&
           a.measurement.reflect_temp == b.measurement.reflect_temp &&
           a.temperature.temp_range == b.temperature.temp_range && a.temperature.unit == b.temperature.unit &&
           a.temperature.max_temp_mark == b.temperature.max_temp_mark &&
           a.temperature.min_temp_mark == b.temperature.min_temp_mark && x.enable_high == y.enable_high &&
           x.high_temp == y.high_temp && x.enable_low == y.enable_low && x.low_temp == y.low_temp &&
           a.system.first_set_language == b.system.first_set_language && a.system.language == b.system.language &&
           a.system.auto_shutdown == b.system.auto_shutdown &&
           a.system.screen_brightness == b.system.screen_brightness &&
           a.system.distance_unit == b.system.distance_unit;
}
