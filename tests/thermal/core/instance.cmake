add_gtest(test_core_instance
  SOURCES instance_setup_test.cpp instance_detector_test.cpp instance_reports_test.cpp
          instance_image_utils_test.cpp instance_measure_services_test.cpp
          instance_background_test.cpp instance_scene_test.cpp instance_reverse_test.cpp
  LIBS thermal_core sim_detector mkpackage)
# Replaces operator new to fail on demand: a program of its own.
add_gtest(test_core_instance_memory SOURCES instance_memory_test.cpp LIBS thermal_core sim_detector)
