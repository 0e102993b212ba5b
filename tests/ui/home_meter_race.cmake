add_gtest(test_ui_home_meter_race SOURCES home_meter_race_test.cpp
  LIBS ui ir_glue thermal gui_backend sim_meter sim_board common camera board LABELS tsan)
