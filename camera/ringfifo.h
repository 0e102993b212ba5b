#pragma once
// The temperature readout that the frame thread's ring of temperature matrices
// feeds: the user interface's overlays and the picture trailer take it through
// GetTemperature.
#include <stdbool.h>

// Screen coordinates of the 320 x 240 picture.
typedef struct {
    int x;
    int y;
} Point;

// One readout. Texts are NUL-terminated, at most 19 characters, already in the
// chosen unit (or "OVER"); the floats are degrees Celsius. All zero when no
// matrix was available.
typedef struct {
    float max_temp;
    char max_temp_value[20];
    Point max_temp_point;
    float min_temp;
    char min_temp_value[20];
    Point min_temp_point;
    float center_temp;
    char center_temp_value[20];
    Point center_temp_point;
    char temp_value[20];
    Point temp_point;
    char max_region_temp_value[20];
    char min_region_temp_value[20];
    Point max_region_temp_point;
    Point min_region_temp_point;
} s_temp_info;

// The newest matrix's readout: global extremes and centre, the spot at
// `temp_point` when `is_temp_on`, the extremes of the box between the two
// corners when `is_region_on`.
s_temp_info GetTemperature(bool is_temp_on, bool is_region_on, Point temp_point, Point temp_point_topLeft,
                           Point bottomRight);

float celsius_to_fahrenheit(float c);
