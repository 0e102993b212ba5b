find_package(PNG REQUIRED)
add_gtest(picture_palettes_test SOURCES picture_palettes_test.cpp picture_stage_fixture.cpp
          LIBS thermal_isp palette_curves PNG::PNG)
