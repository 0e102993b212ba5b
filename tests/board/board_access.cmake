add_gtest(test_board_access SOURCES board_sysfs_test.cpp board_command_test.cpp LIBS board)
add_fuzzer(fuzz_board_int SOURCES sysfs_int_fuzz.cpp LIBS board)
