add_gtest(test_sim_board SOURCES sim_board_test.cpp LIBS sim_board board)
