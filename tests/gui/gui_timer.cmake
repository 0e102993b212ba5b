add_gtest(gui_timer_test SOURCES gui_timer_test.cpp LIBS gui_backend gui)
