# The unscaled path's whole rows are vectorised with NEON on the device: the suite
# runs in the device build under the emulator too (label neon).
add_gtest(gui_blit_test SOURCES gui_blit_test.cpp LIBS gui LABELS neon)
