add_gtest(test_cv_glue
  SOURCES ita_script.cpp ir_cv_rules_test.cpp ir_cv_temperature_test.cpp ir_cv_package_test.cpp
          ir_cv_devices_test.cpp ir_cv_frame_test.cpp ir_cv_bringup_test.cpp
  LIBS ir_glue common camera sim_devices sim_board board
  # The picture fetch exchanges red and blue with NEON on the device: the suite runs
  # in the device build under the emulator too.
  LABELS neon)
