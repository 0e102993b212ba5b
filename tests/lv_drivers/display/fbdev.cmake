add_gtest(lv_display_fbdev_test SOURCES fbdev_test.cpp LIBS lv_display gui)
