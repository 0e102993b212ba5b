add_gtest(gui_roller_test SOURCES gui_roller_test.cpp LIBS gui_backend gui)
