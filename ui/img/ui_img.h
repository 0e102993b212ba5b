#pragma once
// The interface's images, rendered at build time from the vector descriptions
// beside this file (*.vec, drawn by tools/uiimg). All are true colour with
// alpha, 4 bytes a pixel (blue, green, red, alpha).
#include "lvgl.h"

// Boot screen, 321x240.
LV_IMG_DECLARE(boot_logo)
// Battery symbols, 24x12, and the low-battery warning's battery, 50x26.
LV_IMG_DECLARE(battery_icon)
LV_IMG_DECLARE(battery_75_icon)
LV_IMG_DECLARE(battery_50_icon)
LV_IMG_DECLARE(battery_25_icon)
LV_IMG_DECLARE(battery_0_icon)
LV_IMG_DECLARE(battery_charge_icon)
LV_IMG_DECLARE(low_power_icon)

// Thermal view: centre and spot mark 24x24, hottest and coldest marks 16x16,
// alarm icons 24x24, meter button 32x24, meter bar icon 30x30.
LV_IMG_DECLARE(mark_icon)
LV_IMG_DECLARE(max_temp_icon)
LV_IMG_DECLARE(min_temp_icon)
LV_IMG_DECLARE(high_temp_icon)
LV_IMG_DECLARE(low_temp_icon)
LV_IMG_DECLARE(MM_icon)
LV_IMG_DECLARE(MM_icon_blue)
LV_IMG_DECLARE(A_icon)
// Palette swatches of the top bar, 84x16, in ColorMode order.
LV_IMG_DECLARE(arctic_icon)
LV_IMG_DECLARE(iron_hot_icon)
LV_IMG_DECLARE(iron_red_icon)
LV_IMG_DECLARE(rainbow_icon)
LV_IMG_DECLARE(lava_icon)
LV_IMG_DECLARE(black_hot_icon)
LV_IMG_DECLARE(white_hot_icon)

// Thermal view toolbars: palette buttons 22x30 in toolbar order, the two bottom
// buttons 28x28 with the tool button's badge 12x12, tool buttons 28x28.
LV_IMG_DECLARE(left_btn1_bg)
LV_IMG_DECLARE(left_btn2_bg)
LV_IMG_DECLARE(left_btn3_bg)
LV_IMG_DECLARE(left_btn4_bg)
LV_IMG_DECLARE(left_btn5_bg)
LV_IMG_DECLARE(left_btn6_bg)
LV_IMG_DECLARE(left_btn7_bg)
LV_IMG_DECLARE(bottom_left_bg)
LV_IMG_DECLARE(bottom_right_bg)
LV_IMG_DECLARE(new_icon)
LV_IMG_DECLARE(right_btn1_bg)
LV_IMG_DECLARE(right_btn2_bg)
LV_IMG_DECLARE(right_btn3_bg)
LV_IMG_DECLARE(right_btn4_bg)

// Multimeter page: function icons (white, recoloured by the page) and the
// separator 52x3.
LV_IMG_DECLARE(m_auto_icon)      // 36x30
LV_IMG_DECLARE(resistor_icon)    // 22x23
LV_IMG_DECLARE(diode_icon)       // 26x20
LV_IMG_DECLARE(voltage_icon)     // 18x28
LV_IMG_DECLARE(voltage_AC_icon)  // 36x30
LV_IMG_DECLARE(capacitor_icon)   // 26x18
LV_IMG_DECLARE(buzzer_icon)      // 24x23
LV_IMG_DECLARE(line_icon)

// Gallery and every return button: pager arrows 14x20, return 28x16, ticked
// box 12x12.
LV_IMG_DECLARE(left_img)
LV_IMG_DECLARE(right_img)
LV_IMG_DECLARE(return_icon)
LV_IMG_DECLARE(selected_icon)

// Settings: tab icons 24x24 (white, recoloured by the page), minus and plus
// 16x16.
LV_IMG_DECLARE(measure_para_icon)
LV_IMG_DECLARE(temp_set_icon)
LV_IMG_DECLARE(sys_set_icon)
LV_IMG_DECLARE(about_icon)
LV_IMG_DECLARE(sub_icon)
LV_IMG_DECLARE(add_icon)
// The USB-sharing window's picture, 314x200.
LV_IMG_DECLARE(img_usb)
