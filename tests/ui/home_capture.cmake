add_gtest(test_ui_home_capture SOURCES home_capture_test.cpp
  LIBS ui ir_glue thermal gui_backend sim_board common camera board JPEG::JPEG)
