add_bench(bench_measure_services
  SOURCES measure_services_bench.cpp
  LIBS thermal_measure thermal_support mkpackage)
