add_gtest(test_ui_set_page SOURCES set_page_test.cpp
  LIBS ui ir_glue thermal gui_backend sim_board common camera board)
add_gtest(test_ui_set_temp SOURCES set_temp_test.cpp
  LIBS ui ir_glue thermal gui_backend sim_board common camera board)
add_gtest(test_ui_set_system SOURCES set_system_test.cpp
  LIBS ui ir_glue thermal gui_backend sim_board common camera board)
