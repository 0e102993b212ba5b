// The text table and the language setting.
#include "language.h"

#include <cstdint>

#include "interface_flags.h"
#include "system_config.h"

const char *const lang_strings[LANG_COUNT][TEXT_ID_COLUMNS] = {
    {
        "彩虹",  // TEXT_ID_RAINBOW
        "铁红",  // TEXT_ID_IRON_RED
        "热铁",  // TEXT_ID_HOT_IRON
        "北极",  // TEXT_ID_ARCTIC
        "黑热",  // TEXT_ID_BLACK_HOT
        "白热",  // TEXT_ID_WHITE_HOT
        "熔岩",  // TEXT_ID_LAVA
        "图片保存成功",  // TEXT_ID_IMAGE_SAVED
        "确认清除所有标记？",  // TEXT_ID_CLEAR_MARKS
        "取消",  // TEXT_ID_CANCEL
        "确认",  // TEXT_ID_CONFIRM
        "直流电压",  // TEXT_ID_DC_VOLTAGE
        "交流电压",  // TEXT_ID_AC_VOLTAGE
        "二极管",  // TEXT_ID_DIODE
        "电容",  // TEXT_ID_CAPACITANCE
        "电阻",  // TEXT_ID_RESISTANCE
        "通断",  // TEXT_ID_BUZZER
        "最小值",  // TEXT_ID_MIN_VALUE
        "最大值",  // TEXT_ID_MAX_VALUE
        "图库",  // TEXT_ID_GALLERY
        "选择",  // TEXT_ID_SELECT
        "删除",  // TEXT_ID_DELETE
        "详情",  // TEXT_ID_DETAILS
        "确认删除%d张图片？",  // TEXT_ID_DELETE_IMAGE
        "图片信息",  // TEXT_ID_IMAGE_INFO
        "拍摄日期",  // TEXT_ID_DATE
        "拍摄时间",  // TEXT_ID_TIME
        "发射率",  // TEXT_ID_EMISSIVITY
        "距离",  // TEXT_ID_DISTANCE
        "中心温度",  // TEXT_ID_CENTER_TEMP
        "最高温度",  // TEXT_ID_MAX_TEMP
        "最低温度",  // TEXT_ID_MIN_TEMP
        "分辨率",  // TEXT_ID_RESOLUTION
        "测量参数",  // TEXT_ID_MEASUREMENT
        "反射温度",  // TEXT_ID_REFLECTED_TEMP
        "温度设置",  // TEXT_ID_TEMP_SETTINGS
        "温度范围",  // TEXT_ID_TEMP_RANGE
        "自动选择",  // TEXT_ID_AUTO_SELECT
        "温度单位",  // TEXT_ID_TEMP_UNIT
        "最高温",  // TEXT_ID_HIGH_TEMP
        "最低温",  // TEXT_ID_LOW_TEMP
        "报警设置",  // TEXT_ID_ALARM_SETTINGS
        "高温预警",  // TEXT_ID_HIGH_ALARM
        "低温预警",  // TEXT_ID_LOW_ALARM
        "系统设置",  // TEXT_ID_SYSTEM_SETTINGS
        "语言选择",  // TEXT_ID_LANGUAGE
        "简体中文",  // TEXT_ID_SIMPLIFIED_CHINESE
        "自动关机",  // TEXT_ID_AUTO_OFF
        "屏幕亮度",  // TEXT_ID_BRIGHTNESS
        "USB模式",  // TEXT_ID_USB_MODE
        "开启",  // TEXT_ID_ON
        "距离单位",  // TEXT_ID_DISTANCE_UNIT
        "米",  // TEXT_ID_METERS
        "英寸",  // TEXT_ID_INCHES
        "日期与时间",  // TEXT_ID_DATE_TIME
        "编辑",  // TEXT_ID_EDIT
        "USB共享中",  // TEXT_ID_USB_SHARING
        "关于",  // TEXT_ID_ABOUT
        "型号",  // TEXT_ID_MODEL
        "版本",  // TEXT_ID_VERSION
        "恢复出厂设置",  // TEXT_ID_RESET_DEVICE
        "你确定恢复出厂设置吗？\n所有数据将被重置。",  // TEXT_ID_CONFIRM_RESET
        "高温报警！",  // TEXT_ID_HIGH_TEMP_ALARM
        "低温报警！",  // TEXT_ID_LOW_TEMP_ALARM
        "确认关机？",  // TEXT_ID_CONFIRM_SHUTDOWN
        "请插入SD卡",  // TEXT_ID_NO_SDCARD
        "确认删除图片？",  // TEXT_ID_DELETE_2
        "SD卡已插入",  // TEXT_ID_SDCARD_IN
        "SD卡已拔出",  // TEXT_ID_SDCARD_OUT
        "自动",  // TEXT_ID_AUTO
        "校准中",  // TEXT_ID_CALI
        "自定义",  // TEXT_ID_RADIANCE_CUSTOMIZE
        "选择材质",  // TEXT_ID_RADIANCE_MATERIAL
    },
    {
        "Rainbow",  // TEXT_ID_RAINBOW
        "Iron Red",  // TEXT_ID_IRON_RED
        "Hot Iron",  // TEXT_ID_HOT_IRON
        "Arctic",  // TEXT_ID_ARCTIC
        "Black Hot",  // TEXT_ID_BLACK_HOT
        "White Hot",  // TEXT_ID_WHITE_HOT
        "Lava",  // TEXT_ID_LAVA
        "Image Saved",  // TEXT_ID_IMAGE_SAVED
        "Clear All Marks?",  // TEXT_ID_CLEAR_MARKS
        "Cancel",  // TEXT_ID_CANCEL
        "Confirm",  // TEXT_ID_CONFIRM
        "DC Voltage",  // TEXT_ID_DC_VOLTAGE
        "AC Voltage",  // TEXT_ID_AC_VOLTAGE
        "Diode",  // TEXT_ID_DIODE
        "Capacitance",  // TEXT_ID_CAPACITANCE
        "Resistance",  // TEXT_ID_RESISTANCE
        "On-Off",  // TEXT_ID_BUZZER
        "Min",  // TEXT_ID_MIN_VALUE
        "Max",  // TEXT_ID_MAX_VALUE
        "Gallery",  // TEXT_ID_GALLERY
        "Select",  // TEXT_ID_SELECT
        "Delete",  // TEXT_ID_DELETE
        "Details",  // TEXT_ID_DETAILS
        "Delete %d Image?",  // TEXT_ID_DELETE_IMAGE
        "Image Info",  // TEXT_ID_IMAGE_INFO
        "Date",  // TEXT_ID_DATE
        "Time",  // TEXT_ID_TIME
        "Emissivity",  // TEXT_ID_EMISSIVITY
        "Distance",  // TEXT_ID_DISTANCE
        "Center Temp",  // TEXT_ID_CENTER_TEMP
        "Max Temp",  // TEXT_ID_MAX_TEMP
        "Min Temp",  // TEXT_ID_MIN_TEMP
        "Resolution",  // TEXT_ID_RESOLUTION
        "Measure",  // TEXT_ID_MEASUREMENT
        "Reflected Temp",  // TEXT_ID_REFLECTED_TEMP
        "Temp",  // TEXT_ID_TEMP_SETTINGS
        "Temp Range",  // TEXT_ID_TEMP_RANGE
        "Auto Select",  // TEXT_ID_AUTO_SELECT
        "Temp Unit",  // TEXT_ID_TEMP_UNIT
        "High Temp",  // TEXT_ID_HIGH_TEMP
        "Low Temp",  // TEXT_ID_LOW_TEMP
        "Alarm Settings",  // TEXT_ID_ALARM_SETTINGS
        "High Alarm",  // TEXT_ID_HIGH_ALARM
        "Low Alarm",  // TEXT_ID_LOW_ALARM
        "System",  // TEXT_ID_SYSTEM_SETTINGS
        "Language",  // TEXT_ID_LANGUAGE
        "Simplified Chinese",  // TEXT_ID_SIMPLIFIED_CHINESE
        "Auto Off",  // TEXT_ID_AUTO_OFF
        "Brightness",  // TEXT_ID_BRIGHTNESS
        "USB Mode",  // TEXT_ID_USB_MODE
        "On",  // TEXT_ID_ON
        "Distance Unit",  // TEXT_ID_DISTANCE_UNIT
        "Meters",  // TEXT_ID_METERS
        "Inches",  // TEXT_ID_INCHES
        "Date & Time",  // TEXT_ID_DATE_TIME
        "Edit",  // TEXT_ID_EDIT
        "USB Sharing",  // TEXT_ID_USB_SHARING
        "About",  // TEXT_ID_ABOUT
        "Model",  // TEXT_ID_MODEL
        "Version",  // TEXT_ID_VERSION
        "Reset Device",  // TEXT_ID_RESET_DEVICE
        "Reset All Settings?\nAll data will be erased.",  // TEXT_ID_CONFIRM_RESET
        "High Temp Alarm!",  // TEXT_ID_HIGH_TEMP_ALARM
        "Low Temp Alarm!",  // TEXT_ID_LOW_TEMP_ALARM
        "Confirm Shutdown?",  // TEXT_ID_CONFIRM_SHUTDOWN
        "No SD card",  // TEXT_ID_NO_SDCARD
        "Delete Image?",  // TEXT_ID_DELETE_2
        "SDCard plug in",  // TEXT_ID_SDCARD_IN
        "SDCard plug out",  // TEXT_ID_SDCARD_OUT
        "Auto",  // TEXT_ID_AUTO
        "Calibrating..",  // TEXT_ID_CALI
        "Custom",  // TEXT_ID_RADIANCE_CUSTOMIZE
        "Material",  // TEXT_ID_RADIANCE_MATERIAL
    },
};

const char *get_label_text(TEXT_ID id)
{
    const unsigned column = static_cast<unsigned>(id);
    const unsigned row = interface_flags.language_flag;
    // A stray identifier or language would read outside the table.
    if (column >= TEXT_ID_COLUMNS || row >= LANG_COUNT)
        return nullptr;
    return lang_strings[row][column];
}

int set_language(int lang)
{
    if (lang != LANGUAGE_CHINESE && lang != LANGUAGE_ENGLISH)
        return -1;
    config_get()->system.language = static_cast<SYSTEMLANGUAGE>(lang);
    return config_update();
}

int get_language(void) { return static_cast<uint8_t>(config_get()->system.language); }
