add_gtest(test_ui_home_toolbar SOURCES home_toolbar_test.cpp
  LIBS ui ir_glue thermal gui_backend sim_board common camera board)
