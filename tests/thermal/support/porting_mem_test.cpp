// Tagged allocation: per-tag counters, node reuse, bad requests and threads.
#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "PortingTestHooks.h"
#include "porting.h"

namespace {

// A copy of the allocator's global counters, taken so that tests can compare changes and need not
// assume that the process starts from zero.
struct Snapshot {
    std::array<int32_t, PORTING_TAG_COUNT> tags;
    int nodeCount;
    int nodeSize;
};

Snapshot snapshot()
{
    Snapshot s{};
    for (int i = 0; i < PORTING_TAG_COUNT; ++i)
        s.tags[i] = g_memArray[i];
    s.nodeCount = g_nodeCount;
    s.nodeSize = g_nodeSize;
    return s;
}

// The table size is left out on purpose, since the table does not shrink after growing. Callers
// that may have caused growth first take the added bytes off tag 4.
void expectSame(const Snapshot &a, const Snapshot &b)
{
    for (int i = 0; i < PORTING_TAG_COUNT; ++i)
        EXPECT_EQ(a.tags[i], b.tags[i]) << "tag " << i;
    EXPECT_EQ(a.nodeCount, b.nodeCount);
}

struct AllocCase {
    int count;
    int size;
    int tag;
};

std::ostream &operator<<(std::ostream &os, const AllocCase &c)
{
    return os << c.count << "x" << c.size << " tag " << c.tag;
}

class PortingAlloc : public ::testing::TestWithParam<AllocCase> {};

// Follows one block from request to release. While it is held, its bytes appear on its own tag and
// one more node is in use; afterwards the counters are back where they were.
TEST_P(PortingAlloc, CountsBytesOnItsTagUntilReleased)
{
    const AllocCase c = GetParam();
    // The first allocation of a process also books the node table on tag 4. Doing that before the
    // snapshot keeps it out of the differences.
    void *warm = porting_calloc_mem(1, 1, 0);  // the table exists from here on
    Snapshot before = snapshot();
    auto *block = static_cast<unsigned char *>(porting_calloc_mem(c.count, c.size, c.tag));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < c.count * c.size; ++i)
        ASSERT_EQ(block[i], 0) << "not zero-filled at " << i;
    for (int t = 0; t < PORTING_TAG_COUNT; ++t) {
        int32_t expected = before.tags[t] + (t == c.tag ? c.count * c.size : 0);
        // Tag 4 carries the node table as well as blocks requested with that tag, so growth caused
        // by this allocation has to be added to the expected value.
        if (t == 4)
            expected += (g_nodeSize - before.nodeSize) * PORTING_NODE_BYTES;
        EXPECT_EQ(g_memArray[t], expected) << "tag " << t;
    }
    EXPECT_EQ(g_nodeCount, before.nodeCount + 1);
    porting_free_mem(block);
    Snapshot after = snapshot();
    // The release gives back the block but not the enlarged table.
    after.tags[4] -= (g_nodeSize - before.nodeSize) * PORTING_NODE_BYTES;
    expectSame(after, before);
    porting_free_mem(warm);
}

// The last two cases ask for zero bytes. They still get a non-null block and use a node, though no
// tag's byte count changes for them.
INSTANTIATE_TEST_SUITE_P(Tags, PortingAlloc,
                         ::testing::Values(AllocCase{1, 100, 0}, AllocCase{120, 90, 1}, AllocCase{4, 1, 2},
                                           AllocCase{3, 7, 3}, AllocCase{512, 1, 4}, AllocCase{0, 16, 0},
                                           AllocCase{16, 0, 2}));

class PortingRefused : public ::testing::TestWithParam<AllocCase> {};

TEST_P(PortingRefused, GivesNullAndCountsNothing)
{
    const AllocCase c = GetParam();
    void *warm = porting_calloc_mem(1, 1, 0);
    Snapshot before = snapshot();
    EXPECT_EQ(porting_calloc_mem(c.count, c.size, c.tag), nullptr);
    expectSame(snapshot(), before);
    porting_free_mem(warm);
}

// Tag 5 is refused as a request; it is the mark that a released node carries. 65536 x 65536 is
// 2^32, which would wrap to 0 in 32 bits, and 2 x 0x40000000 is 2^31, one more than INT32_MAX.
INSTANTIATE_TEST_SUITE_P(BadRequests, PortingRefused,
                         ::testing::Values(AllocCase{-1, 4, 0}, AllocCase{4, -1, 0}, AllocCase{1, 1, 5},
                                           AllocCase{1, 1, -1},
                                           // more bytes than the 32-bit counters can hold
                                           AllocCase{65536, 65536, 0}, AllocCase{2, 0x40000000, 3}));

// A tag's counter is a true byte count for as long as blocks are held: a block
// that would carry it past INT32_MAX is refused instead of wrapping it.
struct CounterCase {
    int tag;
    int32_t held;  // bytes the tag already holds
    int bytes;     // the new block
    bool granted;
};

std::ostream &operator<<(std::ostream &os, const CounterCase &c)
{
    return os << "tag " << c.tag << " holding " << c.held << " + " << c.bytes;
}

class PortingCounterLimit : public ::testing::TestWithParam<CounterCase> {};

TEST_P(PortingCounterLimit, NeverWraps)
{
    const CounterCase c = GetParam();
    void *warm = porting_calloc_mem(1, 1, 0);
    const int32_t saved = g_memArray[c.tag];
    // The counter is set by hand, so the limit can be reached without really holding about 2 GB.
    g_memArray[c.tag] = c.held;
    void *block = porting_calloc_mem(c.bytes, 1, c.tag);
    EXPECT_EQ(block != nullptr, c.granted);
    // The sum is evaluated only for granted cases, so the expectation itself does not overflow.
    EXPECT_EQ(g_memArray[c.tag], c.granted ? c.held + c.bytes : c.held);
    // In the refused cases this passes null, which changes no counter.
    porting_free_mem(block);
    EXPECT_EQ(g_memArray[c.tag], c.held);
    // The true value must be back before warm is released, because that release subtracts from the
    // counter of tag 0.
    g_memArray[c.tag] = saved;
    porting_free_mem(warm);
}

// INT32_MAX itself can still be reached: with 16 bytes to spare a block of 16 is granted and one
// of 17 is refused.
INSTANTIATE_TEST_SUITE_P(Limit, PortingCounterLimit,
                         ::testing::Values(CounterCase{0, INT32_MAX - 16, 16, true},
                                           CounterCase{0, INT32_MAX - 16, 17, false},
                                           CounterCase{1, INT32_MAX, 1, false},
                                           CounterCase{3, 1600000000, 1600000000, false},
                                           CounterCase{2, INT32_MAX - 4096, 4096, true}));

// Each tag is within its own limit, but the total of at least 3,200,000,000 does not fit in 32
// bits. The report must then stay at INT32_MAX and not turn negative.
TEST(PortingCounters, TheReportSaturatesInsteadOfWrapping)
{
    void *warm = porting_calloc_mem(1, 1, 0);
    std::array<int32_t, PORTING_TAG_COUNT> saved{};
    for (int i = 0; i < PORTING_TAG_COUNT; ++i)
        saved[i] = g_memArray[i];
    g_memArray[0] = 1600000000;
    g_memArray[3] = 1600000000;
    EXPECT_EQ(portingMemoryInUse(), INT32_MAX);
    for (int i = 0; i < PORTING_TAG_COUNT; ++i)
        g_memArray[i] = saved[i];
    porting_free_mem(warm);
}

TEST(PortingTestHook, FailsTheOneAllocationAfterTheGivenCount)
{
    void *warm = porting_calloc_mem(1, 1, 0);
    Snapshot before = snapshot();
    // Two more allocations succeed, the third fails and the fourth succeeds again, so the hook
    // fires once. Passing -1 afterwards disarms it for the tests that follow.
    porting_test::failOneAllocationAfter(2);
    void *a = porting_calloc_mem(4, 4, 1);
    void *b = porting_calloc_mem(4, 4, 1);
    void *c = porting_calloc_mem(4, 4, 1);
    void *d = porting_calloc_mem(4, 4, 1);
    porting_test::failOneAllocationAfter(-1);
    void *e = porting_calloc_mem(4, 4, 1);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(c, nullptr);
    EXPECT_NE(d, nullptr);
    EXPECT_NE(e, nullptr);
    for (void *p : {a, b, d, e})
        porting_free_mem(p);
    // The failed request must have left neither bytes nor a node behind.
    expectSame(snapshot(), before);
    porting_free_mem(warm);
}

TEST(PortingRelease, UnknownPointerOrNullChangesNoCounter)
{
    void *warm = porting_calloc_mem(1, 1, 0);
    Snapshot before = snapshot();
    porting_free_mem(nullptr);
    expectSame(snapshot(), before);
    // Released all the same (the sanitizer reports a leak otherwise).
    porting_free_mem(malloc(64));
    expectSame(snapshot(), before);
    porting_free_mem(warm);
}

TEST(PortingRelease, LeavesTheNodeMarkedReleasedAndReusesTheLowestFreeNode)
{
    std::vector<void *> blocks;
    for (int i = 0; i < 3; ++i)
        blocks.push_back(porting_calloc_mem(1, 32, 3));
    // The position is looked up because earlier tests in the same process may have left the table
    // in any state.
    int middle = -1;
    for (int i = 0; i < g_nodeSize; ++i) {
        if (g_pNode[i].block == blocks[1])
            middle = i;
    }
    ASSERT_GE(middle, 0);
    Snapshot before = snapshot();
    porting_free_mem(blocks[1]);
    EXPECT_EQ(g_pNode[middle].tag, 5);
    EXPECT_EQ(g_pNode[middle].block, nullptr);
    EXPECT_EQ(g_pNode[middle].bytes, 0);
    EXPECT_EQ(g_nodeCount, before.nodeCount - 1);
    EXPECT_EQ(g_memArray[3], before.tags[3] - 32);

    // Searched after the release and before the new allocation. The result may lie below middle if
    // a lower node was already free.
    int lowestFree = -1;
    for (int i = 0; i < g_nodeSize && lowestFree < 0; ++i) {
        if (g_pNode[i].block == nullptr)
            lowestFree = i;
    }
    blocks[1] = porting_calloc_mem(1, 32, 3);
    EXPECT_EQ(g_pNode[lowestFree].block, blocks[1]);
    EXPECT_EQ(g_pNode[lowestFree].tag, 3);
    EXPECT_EQ(g_pNode[lowestFree].bytes, 32);
    // A node was free for this block, so the table had no reason to grow and tag 4 needs no
    // correction.
    expectSame(snapshot(), before);
    for (void *b : blocks)
        porting_free_mem(b);
}

// Four threads allocate and free at random, and each keeps its own record of what it still holds.
// After the join the global counters must equal the sum of those records, so a lost update would
// show as a difference.
TEST(PortingThreads, ConcurrentAllocateAndFreeKeepEveryCounterExact)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 3000;
    constexpr int kKept = 50;
    void *warm = porting_calloc_mem(1, 1, 0);
    Snapshot before = snapshot();

    struct Kept {
        std::vector<void *> blocks;
        std::array<int32_t, PORTING_TAG_COUNT> bytes{};
    };
    // Sized before the threads start and not resized later. Each thread writes to its own element,
    // so no lock is needed.
    std::vector<Kept> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &kept] {
            // Fixed seeds repeat the same choices for each thread from run to run, although the
            // interleaving still varies.
            std::mt19937 rng(1234 + t);
            std::vector<std::pair<void *, int>> live;
            for (int i = 0; i < kRounds; ++i) {
                // About two rounds in three allocate, so the live blocks pile up and the table has
                // to grow while other threads are using it.
                if (live.empty() || rng() % 3 != 0) {
                    int tag = static_cast<int>(rng() % PORTING_TAG_COUNT);
                    int size = 1 + static_cast<int>(rng() % 300);
                    void *b = porting_calloc_mem(1, size, tag);
                    if (b != nullptr)
                        live.emplace_back(b, tag * 1000 + size);
                } else {
                    size_t k = rng() % live.size();
                    porting_free_mem(live[k].first);
                    live.erase(live.begin() + static_cast<long>(k));
                }
            }
            // Keep a few alive across the join so the final sums are checkable.
            while (live.size() > static_cast<size_t>(kKept)) {
                porting_free_mem(live.back().first);
                live.pop_back();
            }
            for (auto &[b, code] : live) {
                kept[t].blocks.push_back(b);
                kept[t].bytes[code / 1000] += code % 1000;
            }
        });
    }
    for (auto &th : threads)
        th.join();

    int liveBlocks = 0;
    std::array<int32_t, PORTING_TAG_COUNT> liveBytes{};
    for (const Kept &k : kept) {
        liveBlocks += static_cast<int>(k.blocks.size());
        for (int i = 0; i < PORTING_TAG_COUNT; ++i)
            liveBytes[i] += k.bytes[i];
    }
    // Read after the join, when no thread can enlarge the table any more.
    const int32_t tableGrowth = (g_nodeSize - before.nodeSize) * PORTING_NODE_BYTES;
    EXPECT_EQ(g_nodeCount, before.nodeCount + liveBlocks);
    for (int i = 0; i < PORTING_TAG_COUNT; ++i)
        EXPECT_EQ(g_memArray[i], before.tags[i] + liveBytes[i] + (i == 4 ? tableGrowth : 0)) << "tag " << i;

    // Counts the occupied nodes directly, as a check on g_nodeCount that does not rely on the
    // counters.
    int used = 0;
    for (int i = 0; i < g_nodeSize; ++i)
        used += g_pNode[i].block != nullptr;
    EXPECT_EQ(used, g_nodeCount);

    // These blocks are released by a different thread from the ones that allocated them.
    for (const Kept &k : kept) {
        for (void *b : k.blocks)
            porting_free_mem(b);
    }
    Snapshot after = snapshot();
    after.tags[4] -= tableGrowth;
    expectSame(after, before);
    porting_free_mem(warm);
}

}  // namespace
