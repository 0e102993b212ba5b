add_gtest(picture_gray_test SOURCES picture_gray_test.cpp LIBS thermal_isp)
