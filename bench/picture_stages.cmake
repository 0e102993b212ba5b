# The device picture stages one by one, and the table zoom side by side with
# libyuv's bilinear plane scaler on the same 8-bit image.
find_library(PICTURE_YUV_LIB yuv REQUIRED)
add_bench(picture_stages_bench SOURCES picture_stages_bench.cpp ../tests/thermal/isp/picture_stage_fixture.cpp
          LIBS thermal_isp ${PICTURE_YUV_LIB})
