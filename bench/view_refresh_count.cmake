# The thermal view's work for each picture shown (the frame timer's fetch and
# the redraw of the whole view with a live picture), between two markers:
# ./scripts/arm-count-view counts it on the device's instruction set.
add_count(view_refresh_count SOURCES view_refresh_count.cpp
  LIBS ui ir_glue thermal gui_backend sim_devices sim_scene sim_board common camera board)
