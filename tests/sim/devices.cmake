add_gtest(test_sim_devices SOURCES devices_test.cpp LIBS sim_devices board)
