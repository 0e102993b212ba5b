add_gtest(gui_api_test SOURCES gui_api_test.cpp LIBS gui)
