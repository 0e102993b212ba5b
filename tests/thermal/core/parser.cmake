add_gtest(test_thermal_core_parser
  SOURCES parser_load_test.cpp parser_k_test.cpp parser_scene_test.cpp parser_sensor_test.cpp
          parser_coldhot_test.cpp
  LIBS thermal_core package_store mkpackage)
