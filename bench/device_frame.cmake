# The library's per-frame work on the simulated module with the device's
# settings: a Google Benchmark program, and a plain program that
# ./scripts/callgrind-frame runs under callgrind to count its instructions.
add_bench(bench_device_frame SOURCES device_frame_bench.cpp LIBS sim_road)
add_executable(device_frame_count ${CMAKE_CURRENT_LIST_DIR}/device_frame_count.cpp)
target_link_libraries(device_frame_count PRIVATE sim_road)
set_target_properties(device_frame_count PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-tools)
