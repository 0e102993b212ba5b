// The settings file text <-> SystemConfig. Pure functions over bytes: the file
// itself is read and written in system_config.cpp.
#include "system_config.h"

#include "config_numbers.h"

#include <cjson/cJSON.h>

#include <cmath>
#include <cstdio>

namespace {

// Accepts a null obj and gives nullptr for a missing key. The cJSON_Is... tests are false for
// nullptr, so callers test the type without a separate null check.
const cJSON *child(const cJSON *obj, const char *key)
{
    return obj ? cJSON_GetObjectItemCaseSensitive(obj, key) : nullptr;
}

// Object members: a member of another JSON type counts as missing.
const cJSON *object(const cJSON *obj, const char *key)
{
    const cJSON *o = child(obj, key);
    return cJSON_IsObject(o) ? o : nullptr;
}

// Leaves *out as it was when the key is missing or holds another type, which is how
// config_from_json keeps the caller's earlier values. Fractions are cut, not rounded: 2.9 gives 2.
void take_int(const cJSON *obj, const char *key, int *out)
{
    const cJSON *n = child(obj, key);
    if (cJSON_IsNumber(n))
        *out = integer_part(n->valuedouble);
}

// Takes only JSON true and false. A number such as 1 is not a boolean to cJSON and leaves *out
// unchanged.
void take_bool(const cJSON *obj, const char *key, bool *out)
{
    const cJSON *b = child(obj, key);
    if (cJSON_IsBool(b))
        *out = cJSON_IsTrue(b);
}

// An enumeration: a value outside first..last is not one of ours and gives the
// default instead.
template <typename E>
void take_enum(const cJSON *obj, const char *key, E *out, int last, E fallback)
{
    const cJSON *n = child(obj, key);
    // A missing or non-numeric member keeps the current value; only a number out of range gives
    // the fallback.
    if (!cJSON_IsNumber(n))
        return;
    int v = integer_part(n->valuedouble);
    *out = (v >= 0 && v <= last) ? static_cast<E>(v) : fallback;
}

// Limits to 1..100: 0 and negative values become 1, 250 becomes 100.
int clamp_percent(int v) { return v <= 0 ? 1 : (v > 100 ? 100 : v); }

// False when cJSON could not allocate the item, so config_to_json can chain the calls with && and
// stop at the first failure.
bool add_int(cJSON *obj, const char *key, int v) { return cJSON_AddNumberToObject(obj, key, v) != nullptr; }

bool add_bool(cJSON *obj, const char *key, bool v) { return cJSON_AddBoolToObject(obj, key, v) != nullptr; }

}  // namespace

// Brings both limits into ALARM_TEMP_MIN..ALARM_TEMP_MAX, then makes low strictly less than high.
// The high limit wins: with both inside the range, high 50 and low 80 end as high 50 and low 49.
void config_fix_alarms(AlarmSettings *a)
{
    a->high_temp = clamp_int(a->high_temp, ALARM_TEMP_MIN, ALARM_TEMP_MAX);
    a->low_temp = clamp_int(a->low_temp, ALARM_TEMP_MIN, ALARM_TEMP_MAX);
    if (a->low_temp >= a->high_temp) {
        if (a->high_temp > ALARM_TEMP_MIN) {
            a->low_temp = a->high_temp - 1;
        } else {
            // High already sits at the minimum, so no value is left below it and high has to move
            // up by one instead.
            a->low_temp = ALARM_TEMP_MIN;
            a->high_temp = ALARM_TEMP_MIN + 1;
        }
    }
}

// Overlays the file's values on *config: a key that is absent keeps what the caller had there.
// Work is done on a copy, so *config is untouched whenever the result is -1.
int config_from_json(const char *text, size_t len, SystemConfig *config)
{
    if (!text || !config)
        return -1;
    const char *end = nullptr;
    // The length bounds the parse, so text needs no final NUL; the false argument also lets other
    // bytes follow the JSON value.
    cJSON *root = cJSON_ParseWithLengthOpts(text, len, &end, false);
    if (!root) {
        // The parser's position may be anywhere in a buffer without a final NUL.
        size_t at = (end && end >= text && end <= text + len) ? static_cast<size_t>(end - text) : len;
        // At most 32 bytes from the error position, and no more than remain in the buffer; the
        // precision in the format keeps printf inside text.
        int shown = static_cast<int>(len - at < 32 ? len - at : 32);
        std::fprintf(stderr, "JSON parse error: %.*s\n", shown, text + at);
        return -1;
    }
    // The one mandatory key: without a numeric color_mode the whole text is refused, while other
    // missing keys are tolerated.
    const cJSON *mode = child(root, "color_mode");
    if (!cJSON_IsNumber(mode)) {
        std::fprintf(stderr, "Missing or invalid color_mode\n");
        std::fprintf(stderr, "Failed to convert JSON to config\n");
        cJSON_Delete(root);
        return -1;
    }
    SystemConfig c = *config;
    int m = integer_part(mode->valuedouble);
    c.color_mode = (m >= COLOR_ARCTIC && m <= COLOR_WHITE_HOT) ? static_cast<ColorMode>(m) : COLOR_IRON_RED;

    if (const cJSON *meas = object(root, "measurement")) {
        const cJSON *e = child(meas, "emissivity");
        if (cJSON_IsNumber(e)) {
            double v = e->valuedouble;
            // A value strictly between 0 and 1 was written as a fraction.
            int pct = (v > 0.0 && v < 1.0) ? static_cast<int>(v * 100.0 + 0.5) : integer_part(v);
            // Stored as a percentage: 0.95 gives 95.5, cut to 95, and 95 is taken as it is. A tiny
            // fraction such as 0.004 rounds to 0 and is raised to 1 here.
            c.measurement.emissivity = clamp_percent(pct);
        }
        take_int(meas, "distance", &c.measurement.distance);
        take_int(meas, "reflect_temp", &c.measurement.reflect_temp);
    }
    if (const cJSON *temp = object(root, "temperature")) {
        take_enum(temp, "temp_range", &c.temperature.temp_range, TEMP_RANGE_ATUO, TEMP_RANGE_ATUO);
        take_enum(temp, "unit", &c.temperature.unit, TEMP_FAHRENHEIT, TEMP_CELSIUS);
        take_bool(temp, "max_temp_mark", &c.temperature.max_temp_mark);
        take_bool(temp, "min_temp_mark", &c.temperature.min_temp_mark);
        if (const cJSON *al = object(temp, "alarms")) {
            AlarmSettings *a = &c.temperature.alarms;
            take_bool(al, "enable_high", &a->enable_high);
            take_int(al, "high_temp", &a->high_temp);
            take_bool(al, "enable_low", &a->enable_low);
            take_int(al, "low_temp", &a->low_temp);
            // Runs after both limits are read, because they are checked as a pair; if the file
            // gives only one, it is checked against the value kept for the other.
            config_fix_alarms(a);
        }
    }
    if (const cJSON *sys = object(root, "system")) {
        take_bool(sys, "first_set_language", &c.system.first_set_language);
        take_enum(sys, "language", &c.system.language, LANGUAGE_ENGLISH, LANGUAGE_CHINESE);
        take_enum(sys, "auto_shutdown", &c.system.auto_shutdown, SHUTDOWN_AFTER_20_MIN, SHUTDOWN_OFF);
        if (cJSON_IsNumber(child(sys, "screen_brightness")))
            c.system.screen_brightness = clamp_percent(integer_part(child(sys, "screen_brightness")->valuedouble));
        take_enum(sys, "distance_unit", &c.system.distance_unit, DISTANCE_FEET, DISTANCE_METER);
    }
    // The members read are copied out as numbers and flags, so c holds nothing from the tree when
    // it is freed.
    cJSON_Delete(root);
    *config = c;
    return 0;
}

// Writes the same keys and nesting that config_from_json reads, so a key renamed in one must be
// renamed in the other. The returned text is allocated by cJSON_Print and belongs to the caller;
// nullptr means a null config or a failed allocation.
char *config_to_json(const SystemConfig *config)
{
    if (!config)
        return nullptr;
    cJSON *root = cJSON_CreateObject();
    if (!root) {
        std::fprintf(stderr, "Failed to create JSON object\n");
        return nullptr;
    }
    bool ok = add_int(root, "color_mode", config->color_mode);
    cJSON *meas = cJSON_AddObjectToObject(root, "measurement");
    // Once ok is false the && chains skip the remaining additions, and no later object is created
    // under a null parent.
    ok = ok && meas && add_int(meas, "emissivity", config->measurement.emissivity) &&
         add_int(meas, "distance", config->measurement.distance) &&
         add_int(meas, "reflect_temp", config->measurement.reflect_temp);
    cJSON *temp = ok ? cJSON_AddObjectToObject(root, "temperature") : nullptr;
    ok = ok && temp && add_int(temp, "temp_range", config->temperature.temp_range) &&
         add_int(temp, "unit", config->temperature.unit) &&
         add_bool(temp, "max_temp_mark", config->temperature.max_temp_mark) &&
         add_bool(temp, "min_temp_mark", config->temperature.min_temp_mark);
    cJSON *al = ok ? cJSON_AddObjectToObject(temp, "alarms") : nullptr;
    const AlarmSettings &a = config->temperature.alarms;
    ok = ok && al && add_bool(al, "enable_high", a.enable_high) && add_int(al, "high_temp", a.high_temp) &&
         add_bool(al, "enable_low", a.enable_low) && add_int(al, "low_temp", a.low_temp);
    cJSON *sys = ok ? cJSON_AddObjectToObject(root, "system") : nullptr;
    ok = ok && sys && add_bool(sys, "first_set_language", config->system.first_set_language) &&
         add_int(sys, "language", config->system.language) &&
         add_int(sys, "auto_shutdown", config->system.auto_shutdown) &&
         add_int(sys, "screen_brightness", config->system.screen_brightness) &&
         add_int(sys, "distance_unit", config->system.distance_unit);
    if (!ok) {
        std::fprintf(stderr, "Failed to create JSON object\n");
        // The nested objects were attached to root when they were created, so this frees the
        // partly built tree as well.
        cJSON_Delete(root);
        return nullptr;
    }
    char *text = cJSON_Print(root);
    cJSON_Delete(root);
    if (!text)
        std::fprintf(stderr, "Failed to print JSON\n");
    return text;
}

// Rounds before converting, since a float often lies just under the decimal value: 1.15f times 100
// is about 114.999998, which a plain cast would turn into 114 instead of 115. Not-a-number gives
// 0.
int distance_m_to_cm(float metres)
{
    double cm = std::round(static_cast<double>(metres) * 100.0);
    return integer_part(cm);
}

float distance_cm_to_m(int centimetres) { return static_cast<float>(centimetres) / 100.0f; }
