add_gtest(gui_layout_test SOURCES gui_layout_test.cpp LIBS gui_backend gui)
