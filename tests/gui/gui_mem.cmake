add_gtest(gui_mem_test SOURCES gui_mem_test.cpp LIBS gui)
