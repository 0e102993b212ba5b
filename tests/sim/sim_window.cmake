# SDL's dummy video driver: no display needed.
if(TARGET sim_window)
  add_gtest(test_sim_window SOURCES sim_window_test.cpp LIBS sim_window)
endif()
