add_gtest(test_tools_mkpackage
  SOURCES mkpackage_model_test.cpp mkpackage_roundtrip_test.cpp
  LIBS mkpackage package_store thermal_core)
