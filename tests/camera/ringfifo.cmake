add_gtest(test_camera_ring SOURCES ringfifo_test.cpp LIBS camera LABELS tsan)
