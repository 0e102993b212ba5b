add_gtest(test_common_config
  SOURCES config_load_test.cpp config_store_test.cpp config_setters_test.cpp ita_fake.cpp
  LIBS common sim_board board)
add_fuzzer(fuzz_config_loader SOURCES config_fuzz.cpp LIBS common board)
