// Tagged allocation with per-tag byte counters and the node table that maps each
// live block to its tag and size.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "PortingTestHooks.h"
#include "porting.h"

int32_t g_memArray[PORTING_TAG_COUNT] = {0, 0, 0, 0, 0};
PORTING_NODE *g_pNode = nullptr;
int g_nodeSize = 0;
int g_nodeCount = 0;

namespace {

// One lock for the counters and the table of the whole process: allocation
// and release come from the frame thread, the control thread and the
// autofocus worker of every instance.
std::mutex g_memLock;

constexpr int kTableTag = 4;
constexpr int kReleasedTag = 5;

// Allocations a test lets succeed before one fails; negative: none fails. And
// the blocks granted so far, for a test to know how many a call makes.
int g_failAfter = -1;
int64_t g_granted = 0;

// A tag's counter must stay a true byte count: a block that would carry it
// past INT32_MAX is refused rather than wrapping the counter negative.
bool fitsCounter(int tag, int64_t bytes)
{
    return static_cast<int64_t>(g_memArray[tag]) + bytes <= INT32_MAX;
}

bool injectedFailure()
{
    if (g_failAfter < 0)
        return false;
    return g_failAfter-- == 0;
}

// Makes room for one more node. Tag 4 always holds exactly capacity * 12 bytes
// for the table. False when the system refuses the larger table; the old one
// stays intact then.
bool ensureFreeNode()
{
    if (g_pNode != nullptr && g_nodeCount < g_nodeSize)
        return true;
    int newSize = g_nodeSize + PORTING_NODE_STEP;
    const int64_t grownBytes = static_cast<int64_t>(newSize - g_nodeSize) * PORTING_NODE_BYTES;
    if (!fitsCounter(kTableTag, grownBytes))
        return false;
    auto *table = static_cast<PORTING_NODE *>(calloc(newSize, sizeof(PORTING_NODE)));
    if (table == nullptr)
        return false;
    if (g_pNode != nullptr) {
        g_memArray[kTableTag] -= g_nodeSize * PORTING_NODE_BYTES;
        memcpy(table, g_pNode, sizeof(PORTING_NODE) * g_nodeSize);
        free(g_pNode);
    }
    g_pNode = table;
    g_nodeSize = newSize;
    g_memArray[kTableTag] += newSize * PORTING_NODE_BYTES;
    return true;
}

}  // namespace

extern "C" void *porting_calloc_mem(int count, int size, int tag)
{
    if (count < 0 || size < 0 || tag < 0 || tag >= PORTING_TAG_COUNT)
        return nullptr;
    int64_t bytes = static_cast<int64_t>(count) * size;
    if (bytes > INT32_MAX)
        return nullptr;
    {
        // Checked before the system is asked, so a block the counter cannot
        // hold is never allocated; checked again below, as others may allocate
        // meanwhile.
        std::lock_guard<std::mutex> lock(g_memLock);
        if (injectedFailure() || !fitsCounter(tag, bytes))
            return nullptr;
    }
    void *block = calloc(count, size);
    if (block == nullptr)
        return nullptr;

    std::lock_guard<std::mutex> lock(g_memLock);
    if (!fitsCounter(tag, bytes) || !ensureFreeNode()) {
        // Without a node the block could never be accounted for on release.
        free(block);
        return nullptr;
    }
    g_memArray[tag] += static_cast<int32_t>(bytes);
    ++g_granted;
    for (int i = 0; i < g_nodeSize; ++i) {
        if (g_pNode[i].block == nullptr) {
            g_pNode[i] = PORTING_NODE{tag, block, static_cast<int>(bytes)};
            ++g_nodeCount;
            break;
        }
    }
    return block;
}

extern "C" void porting_free_mem(void *block)
{
    if (block == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(g_memLock);
        for (int i = 0; i < g_nodeSize; ++i) {
            PORTING_NODE &node = g_pNode[i];
            if (node.block == block) {
                g_memArray[node.tag] -= node.bytes;
                node = PORTING_NODE{kReleasedTag, nullptr, 0};
                --g_nodeCount;
                break;
            }
        }
    }
    // Blocks the table does not know are released all the same.
    free(block);
}

extern "C" int32_t portingMemoryInUse(void)
{
    std::lock_guard<std::mutex> lock(g_memLock);
    // Each counter fits an int32, their sum need not: the report saturates.
    int64_t sum = 0;
    for (int32_t bytes : g_memArray)
        sum += bytes;
    return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

namespace porting_test {

void failOneAllocationAfter(int successes)
{
    std::lock_guard<std::mutex> lock(g_memLock);
    g_failAfter = successes;
}

int64_t allocationsGranted()
{
    std::lock_guard<std::mutex> lock(g_memLock);
    return g_granted;
}

}  // namespace porting_test
