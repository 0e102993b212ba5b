// Node-table accounting from the very first allocation of a process.
#include <gtest/gtest.h>

#include <vector>

#include "porting.h"

namespace {

TEST(PortingFreshProcess, TableIsBookedAt12BytesPerNodeAndGrowsBy128)
{
    ASSERT_EQ(g_pNode, nullptr) << "another allocation ran before this test";
    ASSERT_EQ(g_memArray[4], 0);

    std::vector<void *> blocks;
    blocks.push_back(porting_calloc_mem(1, 10, 0));
    ASSERT_NE(blocks.back(), nullptr);
    EXPECT_EQ(g_nodeSize, 128);
    EXPECT_EQ(g_memArray[4], 1536);
    EXPECT_EQ(g_memArray[0], 10);

    // Up to 128 live blocks the table keeps its size.
    while (blocks.size() < 128)
        blocks.push_back(porting_calloc_mem(2, 4, 4));
    EXPECT_EQ(g_nodeCount, 128);
    EXPECT_EQ(g_nodeSize, 128);
    EXPECT_EQ(g_memArray[4], 1536 + 127 * 8);

    // The 129th live block grows the table to 256 nodes: 3,072 bytes booked.
    blocks.push_back(porting_calloc_mem(1, 1, 1));
    EXPECT_EQ(g_nodeSize, 256);
    EXPECT_EQ(g_nodeCount, 129);
    EXPECT_EQ(g_memArray[4], 3072 + 127 * 8);

    // Every block from before the growth is still found on release.
    for (void *b : blocks)
        porting_free_mem(b);
    EXPECT_EQ(g_nodeCount, 0);
    EXPECT_EQ(g_memArray[0], 0);
    EXPECT_EQ(g_memArray[1], 0);
    EXPECT_EQ(g_memArray[4], 3072);  // the table is never shrunk
    EXPECT_EQ(portingMemoryInUse(), 3072);
}

}  // namespace
