add_gtest(test_sim_runner SOURCES runner_options_test.cpp scene_test.cpp key_script_test.cpp LIBS sim_runner sim_scene)
add_fuzzer(fuzz_sim_scene SOURCES scene_fuzz.cpp LIBS sim_scene)
add_fuzzer(fuzz_sim_key_script SOURCES key_script_fuzz.cpp LIBS sim_runner)
