add_gtest(test_ui_gallery SOURCES gallery_page_test.cpp gallery_grid_test.cpp gallery_viewer_test.cpp
  LIBS ui ir_glue thermal gui_backend sim_board common camera board)
add_fuzzer(fuzz_gallery_picture SOURCES gallery_fuzz.cpp LIBS gallery_details gui common board)
