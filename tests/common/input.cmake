add_gtest(test_common_input SOURCES input_test.cpp auto_shutdown_test.cpp LIBS common board)
