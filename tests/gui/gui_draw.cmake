add_gtest(gui_draw_test SOURCES gui_draw_test.cpp LIBS gui_backend gui)
