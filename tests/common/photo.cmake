add_gtest(test_common_photo
  SOURCES jpeg_test.cpp jpeg_trailer_test.cpp photo_album_test.cpp
  LIBS common board JPEG::JPEG)
