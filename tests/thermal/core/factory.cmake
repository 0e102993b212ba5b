# The factory operations on the simulated module: black-body collections and
# calibrations, gain-matrix collection and the accuracy review.
add_gtest(test_core_factory
  SOURCES factory_collect_test.cpp factory_calibrate_test.cpp factory_gain_test.cpp factory_review_test.cpp
  LIBS thermal_core sim_detector mkpackage)
