# The instruction counter of scripts/arm-count-frame (tools/arm-count, a qemu-arm
# plugin built with the host compiler) counts a program of known instructions
# exactly, and fails when it counted other windows than it divides by. Only in
# the ARM build, whose programs it runs; scripts/build-arm --library runs it
# (label arm-count).
if(BUILD_TESTS AND CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
  add_executable(arm_count_probe ${CMAKE_CURRENT_LIST_DIR}/arm_count/probe.c)
  # The markers' addresses in the symbol table are those the program runs at.
  target_link_options(arm_count_probe PRIVATE -no-pie)
  target_link_libraries(arm_count_probe PRIVATE Threads::Threads)
  set_target_properties(arm_count_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME arm_count
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/arm_count/arm_count_test.sh ${CMAKE_SOURCE_DIR}/tools/arm-count/arm-count
                   $<TARGET_FILE:arm_count_probe> ${CMAKE_BINARY_DIR}/test-output/arm_count)
  set_tests_properties(arm_count PROPERTIES LABELS arm-count)
endif()
