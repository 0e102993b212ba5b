add_gtest(gui_font_test SOURCES gui_font_test.cpp LIBS gui_backend gui)
