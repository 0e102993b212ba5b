add_gtest(test_board_path SOURCES board_path_test.cpp LIBS board)
