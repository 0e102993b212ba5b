add_gtest(gui_img_file_test SOURCES gui_img_file_test.cpp gui_img_hostile_test.cpp LIBS gui_backend gui JPEG::JPEG)
