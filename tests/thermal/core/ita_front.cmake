add_gtest(test_core_ita_front SOURCES ita_front_test.cpp ita_checks_test.cpp LIBS thermal_core)
