add_gtest(gui_switch_test SOURCES gui_switch_test.cpp LIBS gui_backend gui)
