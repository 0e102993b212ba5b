add_gtest(test_common_sys_log SOURCES sys_log_test.cpp LIBS common board)
