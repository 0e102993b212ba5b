add_bench(bench_factory
  SOURCES factory_bench.cpp
  LIBS thermal_core sim_detector mkpackage)
