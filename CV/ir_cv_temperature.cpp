// Readout of the newest temperature matrix for the thermal view, the picture
// trailer and the alarms: extremes, centre, spot and box, as numbers and as
// texts in the chosen unit, and the automatic switch between the low and the
// high measuring range.
#include "ir_cv_120_90.h"

#include "ringfifo.h"
#include "system_config.h"

#include <cstring>
#include <utility>

namespace {

constexpr float kMaxStart = -50.0f;
constexpr float kMinStart = 65535.0f;
constexpr float kHotC = 130.0f;
constexpr float kColdC = 110.0f;
constexpr int kHotCells = 54;
constexpr int kColdCells = 10778;
constexpr int kStreak = 3;
constexpr int kCooldownCalls = 30;

// Hottest and coldest cell of a scan; ties go to the cell scanned last.
struct Extremes {
    float max_t = kMaxStart;
    float min_t = kMinStart;
    int max_c = 0, max_r = 0, min_c = 0, min_r = 0;
    void take(float t, int c, int r)
    {
        if (t >= max_t) {
            max_t = t;
            max_c = c;
            max_r = r;
        }
        if (t <= min_t) {
            min_t = t;
            min_c = c;
            min_r = r;
        }
    }
};

int auto_high_streak = 0;
int auto_low_streak = 0;
int auto_cooldown = 0;

// Screen coordinate to sensor cell, truncating toward zero. 64-bit products:
// a point far off screen must not overflow.
int to_cell(int v, int cells, int screen) { return static_cast<int>(static_cast<long long>(v) * cells / screen); }

int spot_cell(int v, int cells, int screen)
{
    const long long p = static_cast<long long>(v) * cells;
    if (p < -(screen - 1))
        return 0;
    if (p >= static_cast<long long>(cells) * screen)
        return cells - 1;
    return to_cell(v, cells, screen);
}

Point to_screen(int c, int r)
{
    return {static_cast<int>(static_cast<unsigned>(c) * IR_SCREEN_W / IR_WIDTH),
            static_cast<int>(static_cast<unsigned>(r) * IR_SCREEN_H / IR_HEIGHT)};
}

void switch_range(int range)
{
    const ITA_RESULT ret = ITA_SetMeasureRange(instance, static_cast<ITARange>(range));
    // Recorded and cooled down whatever the answer, so that a range the library
    // cannot load (its package missing) is not asked for again every few calls;
    // the library keeps measuring in the range whose curves it holds.
    auto_temp_range = range;
    auto_cooldown = kCooldownCalls;
    auto_high_streak = 0;
    auto_low_streak = 0;
    const char *name = range == ITA_INDUSTRY_HIGH ? "high" : "low";
    if (ret == ITA_OK || ret == ITA_INACTIVE_CALL)
        std::printf("auto range: switched to the %s range\n", name);
    else
        std::printf("auto range: the %s range is not available (%d)\n", name, ret);
}

void auto_range(int hot, int cold)
{
    if (auto_cooldown > 0) {
        auto_cooldown--;
        auto_high_streak = 0;
        auto_low_streak = 0;
        return;
    }
    if (hot >= kHotCells) {
        auto_low_streak = 0;
        if (auto_high_streak < kStreak)
            auto_high_streak++;
        if (auto_high_streak == kStreak && auto_temp_range != ITA_INDUSTRY_HIGH)
            switch_range(ITA_INDUSTRY_HIGH);
        return;
    }
    auto_high_streak = 0;
    if (cold < kColdCells) {
        auto_low_streak = 0;
        return;
    }
    if (auto_low_streak < kStreak)
        auto_low_streak++;
    if (auto_low_streak == kStreak && auto_temp_range != ITA_INDUSTRY_LOW)
        switch_range(ITA_INDUSTRY_LOW);
}

// What a measuring range can measure, degrees C.
struct Limits {
    float lo, hi;
};
constexpr Limits kLowRange{-20.0f, 150.0f};
constexpr Limits kHighRange{100.0f, 400.0f};
constexpr Limits kEitherRange{-20.0f, 400.0f};

// The limits of the range the matrix was measured in, and without that of the
// range the setting puts in force: the automatic setting measures in the range
// it last chose (the low one until it chose). A value the range cannot measure
// is out of range in every setting: under the automatic one the low range's
// saturated value was shown as a reading of a hotter scene.
Limits limits_of(int measured_range, int setting)
{
    if (measured_range == ITA_INDUSTRY_LOW)
        return kLowRange;
    if (measured_range == ITA_INDUSTRY_HIGH)
        return kHighRange;
    switch (setting) {
    case TEMP_RANGE_NEG20_150: return kLowRange;
    case TEMP_RANGE_100_400: return kHighRange;
    case TEMP_RANGE_ATUO: return auto_temp_range == ITA_INDUSTRY_HIGH ? kHighRange : kLowRange;
    default: return kEitherRange;
    }
}

void format_temp(char (&text)[20], float c, float lo, float hi, int unit)
{
    if (c < lo || c > hi)
        std::snprintf(text, sizeof text, "%s", TEMP_TEXT_OVER);
    else if (unit == TEMP_FAHRENHEIT)
        std::snprintf(text, sizeof text, "%.1f%s", celsius_to_fahrenheit(c), "℉");
    else
        std::snprintf(text, sizeof text, "%.1f%s", c, "℃");
}

}  // namespace

float celsius_to_fahrenheit(float c) { return c * 9.0f / 5.0f + 32.0f; }

s_temp_info GetTemperature(bool is_temp_on, bool is_region_on, Point temp_point, Point temp_point_topLeft,
                           Point bottomRight)
{
    s_temp_info info;
    std::memset(&info, 0, sizeof info);
    FrameBuffer *slot = LCD_Get_Ready_Buffer();
    if (!slot) {
        std::printf("The temp ringfifo is null\n");
        return info;
    }
    const SystemConfig *config = config_get();
    const int range = config->temperature.temp_range;
    const int unit = config->temperature.unit;

    const int spot_c = spot_cell(temp_point.x, IR_WIDTH, IR_SCREEN_W);
    const int spot_r = spot_cell(temp_point.y, IR_HEIGHT, IR_SCREEN_H);
    const long long tlx = static_cast<long long>(temp_point_topLeft.x) * IR_WIDTH;
    const long long tly = static_cast<long long>(temp_point_topLeft.y) * IR_HEIGHT;
    const long long brx = static_cast<long long>(bottomRight.x) * IR_WIDTH;
    const long long bry = static_cast<long long>(bottomRight.y) * IR_HEIGHT;
    int x0 = tlx < -(IR_SCREEN_W - 1) ? 0 : to_cell(temp_point_topLeft.x, IR_WIDTH, IR_SCREEN_W);
    int y0 = tly < -(IR_SCREEN_H - 1) ? 0 : to_cell(temp_point_topLeft.y, IR_HEIGHT, IR_SCREEN_H);
    int x1 = brx >= IR_SCREEN_W * (IR_WIDTH + 1) ? IR_WIDTH : to_cell(bottomRight.x, IR_WIDTH, IR_SCREEN_W);
    int y1 = bry >= IR_SCREEN_H * (IR_HEIGHT + 1) ? IR_HEIGHT : to_cell(bottomRight.y, IR_HEIGHT, IR_SCREEN_H);
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);

    Extremes whole, box;
    float spot = 0.0f;
    int hot = 0, cold = 0;
    const float *m = slot->tempdata;
    for (int c = 0; c < IR_WIDTH; ++c) {
        for (int r = 0; r < IR_HEIGHT; ++r) {
            const float t = m[r * IR_WIDTH + c];
            whole.take(t, c, r);
            if (is_temp_on && c == spot_c && r == spot_r)
                spot = t;
            if (is_region_on && c >= x0 && c < x1 && r >= y0 && r < y1)
                box.take(t, c, r);
            if (range == TEMP_RANGE_ATUO) {
                hot += t > kHotC ? 1 : 0;
                cold += t < kColdC ? 1 : 0;
            }
        }
    }

    // Before a switch this call may make: the matrix was measured before it.
    const Limits limits = limits_of(slot->range, range);
    if (range == TEMP_RANGE_ATUO) {
        auto_range(hot, cold);
    } else {
        auto_high_streak = 0;
        auto_low_streak = 0;
        auto_cooldown = 0;
    }

    const float lo = limits.lo, hi = limits.hi;
    info.max_temp = whole.max_t;
    info.min_temp = whole.min_t;
    info.center_temp = ir_center_temp;
    format_temp(info.max_temp_value, whole.max_t, lo, hi, unit);
    format_temp(info.min_temp_value, whole.min_t, lo, hi, unit);
    format_temp(info.center_temp_value, ir_center_temp, lo, hi, unit);
    format_temp(info.temp_value, spot, lo, hi, unit);
    format_temp(info.max_region_temp_value, box.max_t, lo, hi, unit);
    format_temp(info.min_region_temp_value, box.min_t, lo, hi, unit);
    info.max_temp_point = to_screen(whole.max_c, whole.max_r);
    info.min_temp_point = to_screen(whole.min_c, whole.min_r);
    info.max_region_temp_point = to_screen(box.max_c, box.max_r);
    info.min_region_temp_point = to_screen(box.min_c, box.min_r);
    info.center_temp_point = {IR_SCREEN_W / 2, IR_SCREEN_H / 2};
    info.temp_point = temp_point;

    // Given back unconsumed: a capture right after the view's refresh still
    // finds the newest matrix for its trailer.
    LCD_Unhold_Buffer(slot);
    return info;
}
