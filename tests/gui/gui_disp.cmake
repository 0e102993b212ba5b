add_gtest(gui_disp_test SOURCES gui_disp_test.cpp LIBS gui_backend gui)
