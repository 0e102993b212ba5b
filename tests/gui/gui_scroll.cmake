add_gtest(gui_scroll_test SOURCES gui_scroll_test.cpp LIBS gui_backend gui)
