add_gtest(test_sim_meter SOURCES sim_meter_test.cpp LIBS sim_meter)
