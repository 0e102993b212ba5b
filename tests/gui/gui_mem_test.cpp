// The library heap: allocation, merging of freed neighbours, growth and exhaustion.
#include <gtest/gtest.h>

#include <cstring>

#include "lvgl.h"

namespace {

// Runs the library heap through small alloc, free and realloc sequences, checking returned
// pointers, kept content and the monitor's free totals. Each test calls lv_mem_init before it
// allocates.
TEST(GuiMem, FreedNeighboursMergeAndTheWholePoolComesBack)
{
    lv_mem_init();
    lv_mem_monitor_t start;
    lv_mem_monitor(&start);
    void *a = lv_mem_alloc(100), *b = lv_mem_alloc(200), *c = lv_mem_alloc(300);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 8, 0u);
    memset(b, 0xAB, 200);
    lv_mem_free(a);
    lv_mem_free(c);
    // Freed last, b has a free block on either side and must merge with both to leave a single
    // free block.
    lv_mem_free(b);
    lv_mem_monitor_t end;
    lv_mem_monitor(&end);
    EXPECT_EQ(end.free_cnt, 1u);
    EXPECT_EQ(end.free_size, start.free_size);
}

TEST(GuiMem, ReallocKeepsContentAndExhaustionReturnsNull)
{
    lv_mem_init();
    char *p = static_cast<char *>(lv_mem_alloc(12)); // the UI's image descriptor
    ASSERT_NE(p, nullptr);
    memcpy(p, "hello world", 12);
    p = static_cast<char *>(lv_mem_realloc(p, 4000));
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "hello world");
    EXPECT_EQ(lv_mem_alloc(LV_MEM_SIZE), nullptr);
    void *big = lv_mem_alloc(LV_MEM_SIZE / 2);
    EXPECT_NE(big, nullptr);
    // One half is taken and p still holds its 4000 bytes, so a second half cannot fit.
    EXPECT_EQ(lv_mem_alloc(LV_MEM_SIZE / 2), nullptr);
    lv_mem_free(big);
    lv_mem_free(p);
    lv_mem_free(nullptr);
    EXPECT_EQ(lv_mem_alloc(0), nullptr);
}

} // namespace
