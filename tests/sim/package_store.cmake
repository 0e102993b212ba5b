add_gtest(test_sim_package_store
  SOURCES package_store_test.cpp
  LIBS package_store)
