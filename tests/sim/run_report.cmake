add_gtest(test_sim_run_report SOURCES run_report_test.cpp
  LIBS sim_runner ui ir_glue thermal gui_backend sim_devices sim_scene sim_board common camera board)
