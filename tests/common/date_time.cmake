add_gtest(test_common_date_time SOURCES date_time_test.cpp LIBS common board)
