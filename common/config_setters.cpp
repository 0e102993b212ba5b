// Setters of the settings page: apply, store, rewrite the file. All run on the
// main thread.
#include "system_config.h"

#include "config_numbers.h"
#include "ir_glue.h"

#include <cstdio>

namespace {

// The library's palette for each colour mode of the settings.
ITAPaletteType palette_of(ColorMode mode)
{
    // Without a default case, a compiler can warn when a colour mode is added but not mapped here.
    switch (mode) {
    case COLOR_ARCTIC: return ITA_ARCTIC;
    case COLOR_IRON_HOT: return ITA_HOT_IRON;
    case COLOR_IRON_RED: return ITA_IRON_RED;
    case COLOR_RAINBOW: return ITA_RAINBOW;
    case COLOR_LAVA: return ITA_LAVA;
    case COLOR_BLACK_HOT: return ITA_BLACK_HOT;
    case COLOR_WHITE_HOT: return ITA_WHITE_HEAT;
    }
    // Reached for a value that matches no case; it gets the same palette as COLOR_WHITE_HOT.
    return ITA_WHITE_HEAT;
}

}  // namespace

// Returns -1 with the record untouched when instance is 0. An invalid mode is not refused but
// replaced by white-hot, and can still end in success.
int set_pseudo_color(ColorMode mode)
{
    if (instance == 0) {
        std::fprintf(stderr, "ERROR(%s): instance is null,IAT not init\n", __func__);
        return -1;
    }
    if (mode < COLOR_ARCTIC || mode > COLOR_WHITE_HOT) {
        // Stored as what the library is given, so record and picture agree.
        std::fprintf(stderr, "ERROR(%s): palette_type is invalid\n", __func__);
        mode = COLOR_WHITE_HOT;
    }
    config_get()->color_mode = mode;
    // The control call takes the palette through a pointer, hence the int local.
    int index = palette_of(mode);
    ITA_RESULT rc = ITA_ImageControl(instance, ITA_SET_PALETTE, &index);
    // "Already in force" is success: refusing it left a white-hot choice unsaved on every start.
    if (rc < 0 && rc != ITA_INACTIVE_CALL) {
        // The mode stays in the record and reaches the file with the next save.
        std::fprintf(stderr, "ERROR(%s): 异常处理，未设置成功 set palette failed\n", __func__);
        return -1;
    }
    std::puts("set palette success");
    config_update();
    return 0;
}

// Takes a fraction, limits it to 0.01..1.0 and hands that to the library; the record keeps whole
// percent. 0.95 is stored as 95, and 0 becomes 0.01, stored as 1, which matches the 1..100 that
// config_from_json produces.
int set_emissivity(float emissivity)
{
    float e = emissivity;
    if (!(e >= 0.01f))  // also a NaN
        e = 0.01f;
    if (e > 1.0f)
        e = 1.0f;
    ITA_MeasureControl(instance, ITA_SET_EMISS, &e);
    config_get()->measurement.emissivity = static_cast<int>(e * 100.0f + 0.5f);
    config_update();
    return 0;
}

// Takes metres and records whole centimetres, so 1.5 is stored as 150. The record takes the
// distance whatever the library answers, while measure_distance_m changes only on the two accepted
// results.
int set_distance(float metres)
{
    float d = metres;
    const ITA_RESULT rc = ITA_MeasureControl(instance, ITA_SET_DISTANCE, &d);
    // The whole-frame matrix follows the distance the centre point is
    // converted at: the one the library holds.
    if (rc == ITA_OK || rc == ITA_INACTIVE_CALL)
        measure_distance_m.store(d);
    config_get()->measurement.distance = distance_m_to_cm(d);
    config_update();
    return 0;
}

// The library gets the full value, the record only its integer part: 23.7 is stored as 23, and
// -5.5 as -5.
int set_reflected_temperature(float celsius)
{
    float r = celsius;
    ITA_MeasureControl(instance, ITA_REFLECT_TEMP, &r);
    config_get()->measurement.reflect_temp = integer_part(r);
    config_update();
    return 0;
}

// Records the choice and switches the library's measuring range with it. Automatic is recorded as
// such, although the library is given a concrete range, the low one.
int set_temp_range(int range)
{
    SystemConfig *c = config_get();
    switch (range) {
    case TEMP_RANGE_NEG20_150:
        c->temperature.temp_range = TEMP_RANGE_NEG20_150;
        ITA_SetMeasureRange(instance, ITA_INDUSTRY_LOW);
        break;
    case TEMP_RANGE_100_400:
        c->temperature.temp_range = TEMP_RANGE_100_400;
        ITA_SetMeasureRange(instance, ITA_INDUSTRY_HIGH);
        break;
    case TEMP_RANGE_ATUO:
        // The automatic switch starts again from the low range.
        c->temperature.temp_range = TEMP_RANGE_ATUO;
        auto_temp_range = 0;
        ITA_SetMeasureRange(instance, ITA_INDUSTRY_LOW);
        break;
    // An unknown range changes neither the record nor the library, but the file is still rewritten
    // and the result is still 0.
    default:
        std::fprintf(stderr, "ERROR(%s): temp_range is invalid\n", __func__);
        break;
    }
    config_update();
    return 0;
}

int set_temp_unit(int unit)
{
    // Compared as an int before the cast, so only a listed unit enters the record; otherwise the
    // old unit stays.
    if (unit == TEMP_CELSIUS || unit == TEMP_FAHRENHEIT)
        config_get()->temperature.unit = static_cast<TemperatureUnit>(unit);
    else
        std::fprintf(stderr, "ERROR(%s): temp_unit is invalid\n", __func__);
    config_update();
    return 0;
}

int set_distance_unit(int unit)
{
    if (unit == DISTANCE_METER || unit == DISTANCE_FEET)
        config_get()->system.distance_unit = static_cast<DistanceUnit>(unit);
    else
        std::fprintf(stderr, "ERROR(%s): distance_unit is invalid\n", __func__);
    config_update();
    return 0;
}

int set_temp_max_temp_mark(int on)
{
    // Only 0 and 1 count: another non-zero value is reported and ignored, not taken as on.
    if (on == 0 || on == 1)
        config_get()->temperature.max_temp_mark = on;
    else
        std::fprintf(stderr, "ERROR(%s): max_temp_mark is invalid\n", __func__);
    config_update();
    return 0;
}

int set_temp_min_temp_mark(int on)
{
    if (on == 0 || on == 1)
        config_get()->temperature.min_temp_mark = on;
    else
        std::fprintf(stderr, "ERROR(%s): min_temp_mark is invalid\n", __func__);
    config_update();
    return 0;
}

// Index 0 is the low alarm and 1 the high one, the same numbering as in set_alarms_value. The
// limits themselves are not touched.
int set_alarms_enable(int index, bool enable)
{
    AlarmSettings *a = &config_get()->temperature.alarms;
    if (index == 0)
        a->enable_low = enable;
    else if (index == 1)
        a->enable_high = enable;
    else
        std::fprintf(stderr, "错误：报警序号错误\n");
    config_update();
    return 0;
}

// Keeps low strictly less than high. The requested limit is the one that gives way; the other
// moves only when it sits at the end of the range and leaves no room.
int set_alarms_value(int index, int value)
{
    AlarmSettings *a = &config_get()->temperature.alarms;
    value = clamp_int(value, ALARM_TEMP_MIN, ALARM_TEMP_MAX);
    if (index == 0) {
        int h = a->high_temp;
        if (value < h || h - 1 >= ALARM_TEMP_MIN) {
            // With high at 50, a request of 30 is stored as 30, but 80 is held at 49, one less
            // than high.
            a->low_temp = value < h - 1 ? value : h - 1;
        } else {
            // High is at the minimum, so low takes the minimum and high is pushed up by one.
            a->low_temp = ALARM_TEMP_MIN;
            if (h < ALARM_TEMP_MIN + 1)
                a->high_temp = ALARM_TEMP_MIN + 1;
        }
    } else if (index == 1) {
        int l = a->low_temp;
        if (l < value || l + 1 <= ALARM_TEMP_MAX) {
            // The mirror case: with low at 20, a request of 10 for high is stored as 21.
            a->high_temp = value > l + 1 ? value : l + 1;
        } else {
            a->high_temp = ALARM_TEMP_MAX;
            a->low_temp = ALARM_TEMP_MAX - 1;
        }
    } else {
        std::fprintf(stderr, "错误：报警序号错误\n");
    }
    config_update();
    return 0;
}

int set_auto_poweroff_time(int timer)
{
    // The argument is an enumerator's number, not minutes. The range test relies on the timer
    // values being consecutive from SHUTDOWN_OFF to SHUTDOWN_AFTER_20_MIN.
    if (timer >= SHUTDOWN_OFF && timer <= SHUTDOWN_AFTER_20_MIN)
        config_get()->system.auto_shutdown = static_cast<AutoShutdownTimer>(timer);
    else
        std::fprintf(stderr, "ERROR(%s): auto_shutdown is invalid\n", __func__);
    config_update();
    return 0;
}
