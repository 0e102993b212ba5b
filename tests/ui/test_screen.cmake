add_gtest(test_ui_test_screen SOURCES test_screen_test.cpp
  LIBS ui ir_glue thermal gui_backend sim_board common camera board)
