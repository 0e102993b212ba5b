#pragma once
// The user settings record and its file "/mnt/system_config.json". The whole
// file is rewritten after every change.
#include <cstddef>
#include <string>

#define CONFIG_FILE "/mnt/system_config.json"
// A settings file is a few hundred bytes; anything far larger is not ours and
// is refused before it is read into memory.
#define CONFIG_FILE_MAX_BYTES (64 * 1024)

typedef enum {
    COLOR_ARCTIC = 0,
    COLOR_IRON_HOT = 1,
    COLOR_IRON_RED = 2,
    COLOR_RAINBOW = 3,
    COLOR_LAVA = 4,
    COLOR_BLACK_HOT = 5,
    COLOR_WHITE_HOT = 6,
} ColorMode;

typedef enum {
    TEMP_RANGE_NEG20_150 = 0,
    TEMP_RANGE_100_400 = 1,
    TEMP_RANGE_ATUO = 2,  // automatic switching between the two
} TemperatureRange;

typedef enum { TEMP_CELSIUS = 0, TEMP_FAHRENHEIT = 1 } TemperatureUnit;
typedef enum { DISTANCE_METER = 0, DISTANCE_FEET = 1 } DistanceUnit;
typedef enum { LANGUAGE_CHINESE = 0, LANGUAGE_ENGLISH = 1 } SYSTEMLANGUAGE;

typedef enum {
    SHUTDOWN_OFF = 0,
    SHUTDOWN_AFTER_5_MIN = 1,
    SHUTDOWN_AFTER_10_MIN = 2,
    SHUTDOWN_AFTER_20_MIN = 3,
} AutoShutdownTimer;

// Alarm limits in whole degrees Celsius; after any load or setter
// -20 <= low_temp < high_temp <= 400.
typedef struct {
    bool enable_high;
    int high_temp;
    bool enable_low;
    int low_temp;
} AlarmSettings;

#define ALARM_TEMP_MIN (-20)
#define ALARM_TEMP_MAX 400

typedef struct {
    ColorMode color_mode;
    struct {
        int emissivity;    // percent, 1..100
        int distance;      // centimetres
        int reflect_temp;  // whole degrees Celsius
    } measurement;
    struct {
        TemperatureRange temp_range;
        TemperatureUnit unit;
        bool max_temp_mark;  // show the hottest-point mark
        bool min_temp_mark;  // show the coldest-point mark
        AlarmSettings alarms;
    } temperature;
    struct {
        bool first_set_language;  // true until a language was chosen at first start
        SYSTEMLANGUAGE language;
        AutoShutdownTimer auto_shutdown;
        int screen_brightness;  // percent, 1..100
        DistanceUnit distance_unit;
    } system;
} SystemConfig;

// Store.
int config_init(void);
int load_config(const char *filename, SystemConfig *config);
int save_config(const char *filename, const SystemConfig *config);
// Forces the folder entry of `path` (a file just renamed into place) to
// storage; without it the rename itself may be lost on power failure. A
// failure is reported on standard error.
void sync_parent_dir(const std::string &path);
int config_update(void);
SystemConfig *config_get(void);
SystemConfig *set_default_config(SystemConfig *config);
int config_uinit(void);
void print_config(const SystemConfig *config);

// The loader proper: settings text (not necessarily NUL-terminated) into
// `config`, whose current values stand for keys that are missing or of another
// type. 0, or -1 when the text does not parse or has no numeric "color_mode".
int config_from_json(const char *text, size_t len, SystemConfig *config);
// The file text of `config` (formatted, tab-indented), to be released with
// free(); null (with a line on standard error) when it cannot be built.
char *config_to_json(const SystemConfig *config);

// The alarm rule of the loader: both limits into [-20, 400], low below high.
void config_fix_alarms(AlarmSettings *alarms);

// Distance conversions. Centimetres are rounded to the nearest, so a stored
// value survives any number of centimetre -> metre -> centimetre trips through
// float.
int distance_m_to_cm(float metres);
float distance_cm_to_m(int centimetres);

// Setters: apply the value (to the library where it has one), store it and
// rewrite the file.
int set_pseudo_color(ColorMode mode);
int set_emissivity(float emissivity);
int set_distance(float metres);
int set_reflected_temperature(float celsius);
int set_temp_range(int range);
int set_temp_unit(int unit);
int set_distance_unit(int unit);
int set_temp_max_temp_mark(int on);
int set_temp_min_temp_mark(int on);
int set_alarms_enable(int index, bool enable);  // 0 low, 1 high
int set_alarms_value(int index, int value);     // 0 low, 1 high; whole degrees
int set_auto_poweroff_time(int timer);

// First start: bring an unset clock to a plausible date and apply the
// brightness. 1 when a language has been chosen already (nothing done), else 0.
int updata_config_to_dev(void);

// Newly allocated 100-byte text of `value` with `precision` decimals (also
// printed); null when memory runs out.
char *float_to_string(int precision, float value);
