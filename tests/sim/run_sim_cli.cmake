# The simulator program's command line and report.
if(BUILD_TESTS)
  add_test(NAME run_sim_cli
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/run_sim_cli.sh $<TARGET_FILE:sim_run>
                   ${CMAKE_BINARY_DIR}/test-output/run_sim_cli)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set_tests_properties(run_sim_cli PROPERTIES ENVIRONMENT "TOOL_RUNNER=${CMAKE_CROSSCOMPILING_EMULATOR}")
  endif()
endif()
