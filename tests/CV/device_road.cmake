add_gtest(test_cv_device_road
  SOURCES device_road_test.cpp
  LIBS ir_glue common camera sim_devices sim_scene sim_board board thermal)
