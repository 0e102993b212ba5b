# The mkpackage command-line tool writes both packages and refuses bad arguments.
if(BUILD_TESTS)
  add_test(NAME mkpackage_cli
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/mkpackage_cli.sh $<TARGET_FILE:mkpackage_tool>
                   ${CMAKE_BINARY_DIR}/test-output/mkpackage_cli)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set_tests_properties(mkpackage_cli PROPERTIES ENVIRONMENT "TOOL_RUNNER=${CMAKE_CROSSCOMPILING_EMULATOR}")
  endif()
endif()
