# The device picture stages one by one, side by side on the same images with
# what libraries do for the same work: the table zoom against libyuv's bilinear
# plane scaler and, when its image-processing part is installed (scripts/bench
# installs it), OpenCV's bilinear resize; the palette lookup against a plain
# loop over a word table.
find_library(PICTURE_YUV_LIB yuv REQUIRED)
add_bench(picture_stages_bench SOURCES picture_stages_bench.cpp ../tests/thermal/isp/picture_stage_fixture.cpp
          LIBS thermal_isp ${PICTURE_YUV_LIB})
find_path(PICTURE_OPENCV_INCLUDE opencv2/imgproc.hpp PATH_SUFFIXES opencv4)
find_library(PICTURE_OPENCV_CORE opencv_core)
find_library(PICTURE_OPENCV_IMGPROC opencv_imgproc)
if(PICTURE_OPENCV_INCLUDE AND PICTURE_OPENCV_CORE AND PICTURE_OPENCV_IMGPROC)
  target_include_directories(picture_stages_bench SYSTEM PRIVATE ${PICTURE_OPENCV_INCLUDE})
  target_link_libraries(picture_stages_bench PRIVATE ${PICTURE_OPENCV_IMGPROC} ${PICTURE_OPENCV_CORE})
  target_compile_definitions(picture_stages_bench PRIVATE PICTURE_BENCH_OPENCV=1)
else()
  message(STATUS "OpenCV imgproc not found: picture_stages_bench runs without its resize")
endif()
