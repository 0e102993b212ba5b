/*
 * Defines six shared working values; updata_config_ui overwrites them all at boot.
 */
#include "settings_values.h"

uint8_t radiance_value = 95;
uint16_t distance_value = 100;
int16_t reflect_temp_value = 25;
int16_t high_worn_value = 60;
int16_t low_worn_value = 10;
uint8_t brightness_value = 80;
