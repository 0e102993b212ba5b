// Arbitrary settings files into the loader: nothing may crash, and whatever it
// accepts must satisfy every range the rest of the program relies on.
#include "config_compare.h"
#include "system_config.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SystemConfig c;
    set_default_config(&c);
    config_from_json(reinterpret_cast<const char *>(data), size, &c);
    const AlarmSettings &a = c.temperature.alarms;
    bool ok = c.color_mode >= COLOR_ARCTIC && c.color_mode <= COLOR_WHITE_HOT &&
              c.measurement.emissivity >= 1 && c.measurement.emissivity <= 100 &&
              c.temperature.temp_range >= TEMP_RANGE_NEG20_150 && c.temperature.temp_range <= TEMP_RANGE_ATUO &&
              (c.temperature.unit == TEMP_CELSIUS || c.temperature.unit == TEMP_FAHRENHEIT) &&
              a.low_temp >= ALARM_TEMP_MIN && a.high_temp <= ALARM_TEMP_MAX && a.low_temp < a.high_temp &&
              (c.system.language == LANGUAGE_CHINESE || c.system.language == LANGUAGE_ENGLISH) &&
              c.system.auto_shutdown >= SHUTDOWN_OFF && c.system.auto_shutdown <= SHUTDOWN_AFTER_20_MIN &&
              c.system.screen_brightness >= 1 && c.system.screen_brightness <= 100 &&
              (c.system.distance_unit == DISTANCE_METER || c.system.distance_unit == DISTANCE_FEET);
    if (!ok)
        abort();
    // The text of an accepted record must load back to the same record.
    char *text = config_to_json(&c);
    if (text) {
        SystemConfig again;
        set_default_config(&again);
        if (config_from_json(text, __builtin_strlen(text), &again) != 0 ||
            !config_equal(again, c))
            abort();
        free(text);
    }
    return 0;
}
