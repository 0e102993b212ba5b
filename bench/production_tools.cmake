add_bench(bench_production_tools
  SOURCES production_tools_bench.cpp
  LIBS thermal_core)
