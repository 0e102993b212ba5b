add_gtest(lv_indev_evdev_test SOURCES evdev_test.cpp LIBS lv_indev gui_backend gui)
