add_fuzzer(fuzz_thermal_core_parser SOURCES parser_fuzz.cpp
  LIBS thermal_core package_store mkpackage)
