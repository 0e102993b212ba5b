add_bench(bench_measure_matrix
  SOURCES measure_matrix_bench.cpp
  LIBS thermal_measure thermal_support mkpackage)
