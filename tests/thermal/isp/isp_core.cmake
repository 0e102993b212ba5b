add_gtest(isp_core_test SOURCES isp_core_test.cpp isp_core_chain_test.cpp LIBS thermal_isp)
