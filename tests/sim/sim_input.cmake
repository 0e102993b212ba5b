add_gtest(test_sim_input SOURCES sim_input_test.cpp LIBS sim_input lv_indev gui_backend gui board)
