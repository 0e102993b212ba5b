add_gtest(gui_pointer_test SOURCES gui_pointer_test.cpp LIBS gui_backend gui)
