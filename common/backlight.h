#pragma once
// Display backlight through its sysfs "brightness" attribute.

// 0..100 percent of "max_brightness"; on success also stored in the settings
// and saved. 0, or 1 when refused or failed.
int set_backlight_percent(int percent);
// Brightness 0 for power-off; the settings are not changed. 0 or 1.
int perform_screen_blanking(void);
