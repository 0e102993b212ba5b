add_gtest(picture_processor_test SOURCES picture_processor_test.cpp picture_processor_debug_test.cpp
          picture_processor_periphery_test.cpp
          LIBS thermal_isp thermal_support)
