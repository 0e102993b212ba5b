add_gtest(test_tools_uiimg SOURCES uiimg_test.cpp LIBS uiimg)
