add_gtest(test_ui_text SOURCES language_test.cpp LIBS ui common board)
