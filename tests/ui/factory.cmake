add_gtest(test_ui_factory SOURCES factory_page_test.cpp
  LIBS ui ir_glue thermal gui_backend sim_board common camera board mkpackage)
add_gtest(test_ui_bad_points SOURCES calibadpoint_page_test.cpp
  LIBS ui ir_glue thermal gui_backend sim_devices sim_scene sim_board common camera board)
