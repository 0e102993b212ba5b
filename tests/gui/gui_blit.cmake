add_gtest(gui_blit_test SOURCES gui_blit_test.cpp LIBS gui)
