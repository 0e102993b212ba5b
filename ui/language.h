#pragma once
// The two-language text table of the user interface. A page asks for a fixed
// text by identifier and gets the string of the interface's current language
// (interface_flags.language_flag).

// Row of the table; the same numbers as the settings' language.
typedef enum {
    LANG_CN = 0,  // Chinese
    LANG_EN = 1,  // English
} UiLanguage;

// Column of the table.
typedef enum TextId {
    TEXT_ID_RAINBOW = 0,
    TEXT_ID_IRON_RED = 1,
    TEXT_ID_HOT_IRON = 2,
    TEXT_ID_ARCTIC = 3,
    TEXT_ID_BLACK_HOT = 4,
    TEXT_ID_WHITE_HOT = 5,
    TEXT_ID_LAVA = 6,
    TEXT_ID_IMAGE_SAVED = 7,
    TEXT_ID_CLEAR_MARKS = 8,
    TEXT_ID_CANCEL = 9,
    TEXT_ID_CONFIRM = 10,
    TEXT_ID_DC_VOLTAGE = 11,
    TEXT_ID_AC_VOLTAGE = 12,
    TEXT_ID_DIODE = 13,
    TEXT_ID_CAPACITANCE = 14,
    TEXT_ID_RESISTANCE = 15,
    TEXT_ID_BUZZER = 16,
    TEXT_ID_MIN_VALUE = 17,
    TEXT_ID_MAX_VALUE = 18,
    TEXT_ID_GALLERY = 19,
    TEXT_ID_SELECT = 20,
    TEXT_ID_DELETE = 21,
    TEXT_ID_DETAILS = 22,
    TEXT_ID_DELETE_IMAGE = 23,
    TEXT_ID_IMAGE_INFO = 24,
    TEXT_ID_DATE = 25,
    TEXT_ID_TIME = 26,
    TEXT_ID_EMISSIVITY = 27,
    TEXT_ID_DISTANCE = 28,
    TEXT_ID_CENTER_TEMP = 29,
    TEXT_ID_MAX_TEMP = 30,
    TEXT_ID_MIN_TEMP = 31,
    TEXT_ID_RESOLUTION = 32,
    TEXT_ID_MEASUREMENT = 33,
    TEXT_ID_REFLECTED_TEMP = 34,
    TEXT_ID_TEMP_SETTINGS = 35,
    TEXT_ID_TEMP_RANGE = 36,
    TEXT_ID_AUTO_SELECT = 37,
    TEXT_ID_TEMP_UNIT = 38,
    TEXT_ID_HIGH_TEMP = 39,
    TEXT_ID_LOW_TEMP = 40,
    TEXT_ID_ALARM_SETTINGS = 41,
    TEXT_ID_HIGH_ALARM = 42,
    TEXT_ID_LOW_ALARM = 43,
    TEXT_ID_SYSTEM_SETTINGS = 44,
    TEXT_ID_LANGUAGE = 45,
    TEXT_ID_SIMPLIFIED_CHINESE = 46,
    TEXT_ID_AUTO_OFF = 47,
    TEXT_ID_BRIGHTNESS = 48,
    TEXT_ID_USB_MODE = 49,
    TEXT_ID_ON = 50,
    TEXT_ID_DISTANCE_UNIT = 51,
    TEXT_ID_METERS = 52,
    TEXT_ID_INCHES = 53,
    TEXT_ID_DATE_TIME = 54,
    TEXT_ID_EDIT = 55,
    TEXT_ID_USB_SHARING = 56,
    TEXT_ID_ABOUT = 57,
    TEXT_ID_MODEL = 58,
    TEXT_ID_VERSION = 59,
    TEXT_ID_RESET_DEVICE = 60,
    TEXT_ID_CONFIRM_RESET = 61,
    TEXT_ID_HIGH_TEMP_ALARM = 62,
    TEXT_ID_LOW_TEMP_ALARM = 63,
    TEXT_ID_CONFIRM_SHUTDOWN = 64,
    TEXT_ID_NO_SDCARD = 65,
    TEXT_ID_DELETE_2 = 66,
    TEXT_ID_SDCARD_IN = 67,
    TEXT_ID_SDCARD_OUT = 68,
    TEXT_ID_AUTO = 69,
    TEXT_ID_CALI = 70,
    TEXT_ID_RADIANCE_CUSTOMIZE = 71,
    TEXT_ID_RADIANCE_MATERIAL = 72,
} TEXT_ID;

#define LANG_COUNT 2
#define TEXT_ID_COLUMNS 80

// Rows LANG_CN and LANG_EN; columns 73..79 hold no text (null).
extern const char *const lang_strings[LANG_COUNT][TEXT_ID_COLUMNS];

// The text of `id` in the current language: a constant UTF-8 string, never to be
// freed or changed; null for a column without text and for an identifier or a
// language outside the table.
const char *get_label_text(TEXT_ID id);

// Stores the language (0 Chinese, 1 English) in the settings and saves them:
// what config_update returns, or -1 for any other value. The interface's
// language_flag is the caller's to set.
int set_language(int lang);
// The settings' language, 0 or 1.
int get_language(void);
