add_bench(isp_core_bench SOURCES isp_core_bench.cpp LIBS thermal_isp)
