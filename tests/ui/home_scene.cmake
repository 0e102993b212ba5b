add_gtest(test_ui_home_scene SOURCES home_scene_test.cpp
  LIBS ui ir_glue thermal gui_backend sim_devices sim_scene sim_board common camera board)
