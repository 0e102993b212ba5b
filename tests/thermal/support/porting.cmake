add_gtest(test_support_porting SOURCES porting_mem_test.cpp porting_clock_test.cpp porting_os_test.cpp
          LIBS thermal_support)
# The first allocation of a process builds the node table: this suite needs a
# process of its own.
add_gtest(test_support_porting_fresh SOURCES porting_fresh_test.cpp LIBS thermal_support)
