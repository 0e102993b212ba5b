#pragma once
// Working copies of the numeric settings that the settings page's tabs edit:
// filled from the settings at boot (updata_config_ui) and kept between visits;
// each tab writes its own and hands it to the settings setter at once.
#include <stdint.h>

extern uint8_t radiance_value;      // emissivity in hundredths, 1..100
extern uint16_t distance_value;     // distance in centimetres
extern int16_t reflect_temp_value;  // reflected temperature, whole degrees C
extern int16_t high_worn_value;     // high alarm limit, whole degrees C
extern int16_t low_worn_value;      // low alarm limit, whole degrees C
extern uint8_t brightness_value;    // screen brightness in percent
