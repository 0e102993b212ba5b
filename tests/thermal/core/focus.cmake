add_gtest(test_core_focus
  SOURCES autofocus_test.cpp laser_af_test.cpp instance_focus_test.cpp
  LIBS thermal_core sim_focus
  LABELS tsan)
