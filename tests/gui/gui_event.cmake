add_gtest(gui_event_test SOURCES gui_event_test.cpp LIBS gui_backend gui)
