add_gtest(test_common_meter_frames SOURCES dvom_frame_test.cpp LIBS common sim_meter)
add_gtest(test_common_meter_record
  SOURCES dvom_record_test.cpp dvom_extremes_test.cpp
  LIBS common sim_meter sim_board board)
add_gtest(test_common_meter_link SOURCES multimeter_link_test.cpp LIBS common sim_meter sim_board board)
add_gtest(test_common_meter_thread SOURCES multimeter_thread_test.cpp LIBS common sim_meter sim_board board)
add_fuzzer(fuzz_meter_frames SOURCES dvom_fuzz.cpp LIBS common board)
add_gtest(test_common_meter_race SOURCES dvom_race_test.cpp LIBS common sim_meter sim_board board LABELS tsan)
