add_gtest(gui_dropdown_test SOURCES gui_dropdown_test.cpp LIBS gui_backend gui)
