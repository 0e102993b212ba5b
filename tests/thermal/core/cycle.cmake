add_gtest(test_core_cycle
  SOURCES cycle_frames_test.cpp cycle_gears_test.cpp cycle_loop_test.cpp
  LIBS thermal_core sim_detector mkpackage)
