add_gtest(test_core_monitor SOURCES monitor_test.cpp LIBS thermal_core)
