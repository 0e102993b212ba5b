add_gtest(test_core_flash SOURCES flash_driver_test.cpp flash_package_test.cpp
  LIBS thermal_core sim_spi_flash package_store mkpackage)
add_fuzzer(fuzz_core_flash_info SOURCES flash_info_fuzz.cpp LIBS thermal_core sim_spi_flash)
