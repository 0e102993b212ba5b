add_gtest(test_ui_img SOURCES ui_img_test.cpp LIBS ui_img gui_backend gui thermal_isp)
