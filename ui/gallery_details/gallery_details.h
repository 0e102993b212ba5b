#pragma once
// The details of a picture in the gallery: its measurement trailer (degrees
// Celsius and centimetres) in the units the user chose, one text a row.
#include "jpeg.h"
#include "system_config.h"

// The details' values in the units shown.
typedef struct {
    const char *unit_distance;
    const char *unit_temp;
    int distance;  // hundredths of the shown unit
    float center_temp;
    float max_temp;
    float min_temp;
} IMG_Message;

IMG_Message gallery_details_values(JPG_IMAGE_DATA data, TemperatureUnit unit, DistanceUnit distance_unit);

// One text a row: date, time, emissivity, distance, centre, maximum and
// minimum temperature, resolution. A temperature that is not a number reads as
// the thermal view's out-of-range text; a trailer without a month has no
// measurement ("--"). The resolution is the picture's `width` x `height`, "--"
// when its size could not be read (either is 0).
#define GALLERY_DETAIL_ROWS 8
#define GALLERY_DETAIL_TEXT 64
void gallery_details_texts(JPG_IMAGE_DATA data, TemperatureUnit unit, DistanceUnit distance_unit, int width,
                           int height, char texts[GALLERY_DETAIL_ROWS][GALLERY_DETAIL_TEXT]);
