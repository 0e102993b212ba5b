add_gtest(test_ui_core SOURCES ui_core_test.cpp
  LIBS ui ir_glue thermal gui_backend sim_board common camera board)
