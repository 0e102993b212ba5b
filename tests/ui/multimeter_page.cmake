add_gtest(test_ui_multimeter SOURCES multimeter_page_test.cpp
  LIBS ui ir_glue thermal gui_backend sim_meter sim_board common camera board)
