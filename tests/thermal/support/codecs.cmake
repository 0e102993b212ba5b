add_gtest(test_support_codecs SOURCES crc32_test.cpp base64_test.cpp aes_test.cpp encrypt_text_test.cpp
          LIBS thermal_support)
