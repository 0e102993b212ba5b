# Helpers shared by every folder.

# source_module(<target> [DEPS <libs...>] [PUBLIC_INCLUDE <dirs...>])
# One static library from every .c/.cpp file of the calling folder.
function(source_module target)
  cmake_parse_arguments(M "" "" "DEPS;PUBLIC_INCLUDE" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(_src)
    add_library(${target} STATIC ${_src})
    set(_scope PUBLIC)
  else()
    # A folder whose sources have not arrived yet: headers only.
    add_library(${target} INTERFACE)
    set(_scope INTERFACE)
  endif()
  target_include_directories(${target} ${_scope} ${CMAKE_CURRENT_SOURCE_DIR} ${M_PUBLIC_INCLUDE})
  if(M_DEPS)
    target_link_libraries(${target} ${_scope} ${M_DEPS})
  endif()
endfunction()

# thermal_module(<target> [DEPS ...]): a part of the thermal library. Symbols are
# hidden; only what the version script of libthermal.so names is exported.
function(thermal_module target)
  source_module(${target} ${ARGN} PUBLIC_INCLUDE ${CMAKE_SOURCE_DIR}/CV/include)
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden
                        VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# add_gtest(<name> SOURCES <files...> LIBS <libs...> [LABELS <labels...>]): a
# GoogleTest program; each test case becomes one CTest test, carrying the labels
# ("tsan": run again under ThreadSanitizer by scripts/test; "neon": device code with a
# NEON form of its own, run under the emulator by scripts/build-arm --library, target
# neon_tests). Sources are relative to the fragment's folder.
function(add_gtest name)
  if(NOT BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  # The ThreadSanitizer build makes only the concurrency suites.
  if(SANITIZE_THREAD AND NOT "tsan" IN_LIST T_LABELS)
    return()
  endif()
  list(TRANSFORM T_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/tests)
  # The checkout a test reads its source files from when run by hand, without
  # the environment CTest gives it.
  target_compile_definitions(${name} PRIVATE TEST_SOURCE_DIR_DEFAULT="${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # The thermal library's own suites also carry the label "library": the device
  # build runs them under the emulator in CI (target library_tests builds them).
  string(FIND "${CMAKE_CURRENT_LIST_DIR}/" "${CMAKE_SOURCE_DIR}/tests/thermal/" _in_library)
  if(_in_library EQUAL 0)
    list(APPEND T_LABELS library)
    add_dependencies(library_tests ${name})
  endif()
  if("neon" IN_LIST T_LABELS)
    add_dependencies(neon_tests ${name})
  endif()
  set(_env ENVIRONMENT "TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
           ENVIRONMENT_MODIFICATION "TEST_OUTPUT_DIR=set:${CMAKE_BINARY_DIR}/test-output")
  if(CMAKE_CROSSCOMPILING AND "neon" IN_LIST T_LABELS)
    # Under the emulator a suite labelled neon runs as one process, one CTest test:
    # the glue's suite spends about 4 s in a process before its first case, which
    # once a case would add minutes to the device build's run in CI.
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${name} PROPERTIES ${_env} LABELS "${T_LABELS}")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                         PROPERTIES ${_env} LABELS "${T_LABELS}")
    # Discovery hands PROPERTIES on as a flat list, so of two labels the second
    # was read as a property name: the library's concurrency suites ("tsan",
    # "library") lost "library" and no run by that label took them (the device
    # build's). The labels are set again, as one list, once the cases are known.
    list(LENGTH T_LABELS _label_count)
    if(_label_count GREATER 1)
      set(_labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
      file(WRITE ${_labels_file}
           "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${T_LABELS}\")\nendif()\n")
      set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_labels_file})
    endif()
  endif()
  if(SANITIZE_THREAD)
    add_dependencies(tsan_tests ${name})
  endif()
endfunction()

# add_bench(<name> SOURCES <files...> LIBS <libs...>): a Google Benchmark program.
function(add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  list(TRANSFORM B_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
  add_executable(${name} ${B_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# add_count(<name> SOURCES <files...> LIBS <libs...>): a plain program that runs a
# piece of work between two marker functions for an instruction counter
# (callgrind on the host, arm-count under qemu-arm), into bench-tools/. Linked
# without PIE so that the markers' addresses in the symbol table are those the
# program runs at.
function(add_count name)
  cmake_parse_arguments(C "" "" "SOURCES;LIBS" ${ARGN})
  list(TRANSFORM C_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
  add_executable(${name} ${C_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(${name} PRIVATE ${C_LIBS})
  target_link_options(${name} PRIVATE -no-pie)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-tools)
endfunction()

# add_fuzzer(<name> SOURCES <files...> LIBS <libs...>): a libFuzzer target, built
# only in the fuzz configuration (clang, see scripts/fuzz); never run by CTest.
function(add_fuzzer name)
  if(NOT BUILD_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  list(TRANSFORM F_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
  add_executable(${name} ${F_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${F_LIBS} Threads::Threads)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()
