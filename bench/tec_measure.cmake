add_bench(bench_tec_measure
  SOURCES tec_measure_bench.cpp
  LIBS thermal_measure thermal_support)
