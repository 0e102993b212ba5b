# The library's per-frame work on the simulated module with the device's
# settings, between two markers: ./scripts/callgrind-frame counts it on the
# host, ./scripts/arm-count-frame on the device's instruction set.
add_count(device_frame_count SOURCES device_frame_count.cpp LIBS sim_road)
