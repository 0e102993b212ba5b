# The library's per-frame work on the simulated module with the device's
# settings, as a Google Benchmark program (device_frame_count.cmake counts its
# instructions).
add_bench(bench_device_frame SOURCES device_frame_bench.cpp LIBS sim_road)
