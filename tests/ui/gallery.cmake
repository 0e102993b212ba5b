add_gtest(test_ui_gallery SOURCES gallery_page_test.cpp
  LIBS ui ir_glue thermal gui_backend sim_board common camera board)
