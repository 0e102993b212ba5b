add_gtest(test_core_toolbox
  SOURCES toolbox_pixels_test.cpp toolbox_fits_test.cpp
  LIBS thermal_core)
