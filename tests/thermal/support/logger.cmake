add_gtest(test_support_logger SOURCES ita_logger_test.cpp CorvelLog_test.cpp LIBS thermal_support
  LABELS tsan)
