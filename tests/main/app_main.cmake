add_gtest(test_app_main SOURCES app_main_test.cpp
  LIBS app_main sim_devices sim_scene sim_board JPEG::JPEG)
