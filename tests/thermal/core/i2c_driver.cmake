add_gtest(test_core_i2c_driver SOURCES i2c_bringup_test.cpp i2c_registers_test.cpp
  LIBS thermal_core sim_detector sim_i2c_detector)
