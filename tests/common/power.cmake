add_gtest(test_common_power
  SOURCES battery_test.cpp beep_test.cpp backlight_test.cpp gpio_test.cpp
  LIBS common sim_board board)
