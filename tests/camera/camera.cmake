add_gtest(test_camera_visible
  SOURCES camera_common_test.cpp visible_camera_test.cpp
  LIBS camera sim_devices board)
