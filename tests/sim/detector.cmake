add_gtest(test_sim_detector
  SOURCES detector_registers_test.cpp detector_frames_test.cpp detector_glue_test.cpp
  LIBS sim_detector mkpackage thermal_support)
