add_gtest(test_thermal_measure
  SOURCES emiss_curve_test.cpp temp_core_test.cpp temp_physics_test.cpp matrix_test.cpp
          matrix_table_test.cpp wrapper_test.cpp gear_test.cpp range_test.cpp fit_test.cpp body_test.cpp reverse_test.cpp
          reverse_search_test.cpp shape_test.cpp analysis_test.cpp
  LIBS thermal_measure thermal_support mkpackage emisscurve)
