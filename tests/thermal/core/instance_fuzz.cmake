# Whole instances on the simulated module: the calibration package through
# registration, and sensor, calibration-parameter and scene values through the
# registry callbacks.
add_fuzzer(fuzz_thermal_register SOURCES register_fuzz.cpp LIBS thermal_core sim_detector mkpackage)
add_fuzzer(fuzz_thermal_sensor_values SOURCES sensor_values_fuzz.cpp LIBS thermal_core sim_detector mkpackage)
