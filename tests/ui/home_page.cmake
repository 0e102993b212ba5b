add_gtest(test_ui_home SOURCES home_page_test.cpp
  LIBS ui ir_glue thermal gui_backend sim_board common camera board)
