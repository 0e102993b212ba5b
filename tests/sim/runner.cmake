add_gtest(test_sim_runner SOURCES runner_options_test.cpp scene_test.cpp key_script_test.cpp LIBS sim_runner sim_scene)
