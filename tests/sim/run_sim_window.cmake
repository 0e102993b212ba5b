# The simulator's window on a virtual X server (Xvfb): CI has no display.
find_program(XVFB_RUN xvfb-run)
if(BUILD_TESTS AND TARGET sim_window AND NOT CMAKE_CROSSCOMPILING)
  if(XVFB_RUN)
    add_gtest(test_run_sim_window SOURCES run_sim_window_test.cpp LIBS sim_png)
    # Not made in every configuration (the ThreadSanitizer build makes only its suites).
    if(TARGET test_run_sim_window)
      target_compile_definitions(test_run_sim_window PRIVATE SIM_RUN_PATH="$<TARGET_FILE:sim_run>")
      add_dependencies(test_run_sim_window sim_run)
    endif()
  else()
    message(WARNING "xvfb-run not found (scripts/deps.sh installs it): the window test of the simulator is not made")
  endif()
endif()
