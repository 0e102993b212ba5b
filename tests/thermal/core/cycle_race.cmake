add_gtest(test_core_cycle_race SOURCES cycle_race_test.cpp LIBS thermal_core sim_detector mkpackage LABELS tsan)
