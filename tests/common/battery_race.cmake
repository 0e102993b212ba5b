add_gtest(test_common_battery_race SOURCES battery_race_test.cpp LIBS common sim_board board LABELS tsan)
