# The periphery stages one by one on a 120x90 frame: grey post-processing,
# rotation and flip, pot cover, and the stand-alone scalers.
add_bench(isp_periphery_bench SOURCES isp_periphery_bench.cpp LIBS thermal_isp)
