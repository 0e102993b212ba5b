add_gtest(test_core_golden_road SOURCES golden_road_test.cpp LIBS sim_road)
