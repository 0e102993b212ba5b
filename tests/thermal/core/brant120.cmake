add_gtest(test_core_brant120 SOURCES brant120_test.cpp LIBS thermal_core sim_detector)
