add_gtest(gui_slider_test SOURCES gui_slider_test.cpp LIBS gui_backend gui)
