add_gtest(test_core_instance_release SOURCES instance_release_test.cpp LIBS thermal_core sim_detector mkpackage
  LABELS tsan)
