add_gtest(lv_indev_evdev_test SOURCES evdev_test.cpp LIBS lv_indev gui_backend gui)
add_fuzzer(fuzz_input_events SOURCES input_events_fuzz.cpp LIBS lv_indev common board gui)
