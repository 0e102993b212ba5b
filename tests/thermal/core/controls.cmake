add_gtest(test_core_controls
  SOURCES controls_base_test.cpp controls_measure_test.cpp controls_image_test.cpp
  LIBS thermal_core sim_detector mkpackage)
