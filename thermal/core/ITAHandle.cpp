// The live instances of the process and the geometry an instance can have.
#include "ITAHandle.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>

#include "CorvelLog.h"
#include "ITAWrapper.h"

// An instance among the live ones and the calls in progress on it. Records
// are never freed, only used again: a call may count itself in on a record an
// instant before its instance is taken out, and then finds it released and
// counts itself out again, where a freed record would be freed memory.
struct LiveInstance {
    std::atomic<ITAWrapper *> instance{nullptr};   // null: free, or released
    std::atomic<int> calls{0};
};

namespace {

constexpr int kChunkRecords = 8;
struct LiveChunk {
    LiveInstance records[kChunkRecords];
    std::atomic<LiveChunk *> next{nullptr};
};

// The first records of the process; more chunks are linked on when several
// instances live at once. A look-up walks them without a lock; creation and
// release, from any thread, take g_liveLock.
LiveChunk g_firstChunk;
std::mutex g_liveLock;

// Releases waiting for calls to return: while there are any, a returning call
// wakes them.
std::atomic<int> g_draining{0};

// The records this thread has calls in progress on (a finishing callback may
// call the library again), innermost last. Deeper nesting is not recorded.
constexpr int kHeldDepth = 8;
thread_local LiveInstance *t_held[kHeldDepth];
thread_local int t_depth = 0;

int heldByThisThread(const LiveInstance *entry)
{
    int held = 0;
    for (int i = 0; i < std::min(t_depth, kHeldDepth); ++i) {
        held += t_held[i] == entry;
    }
    return held;
}

// The record whose instance satisfies `match`, or null.
template <typename Match>
LiveInstance *findRecord(Match match)
{
    for (LiveChunk *chunk = &g_firstChunk; chunk != nullptr; chunk = chunk->next.load(std::memory_order_acquire)) {
        for (LiveInstance &record : chunk->records) {
            if (match(record)) {
                return &record;
            }
        }
    }
    return nullptr;
}

void countOut(LiveInstance *record)
{
    record->calls.fetch_sub(1);
    if (g_draining != 0) {
        record->calls.notify_all();
    }
}

// The pipeline of a raw-frame instance holds about 42 bytes per pixel under its
// one memory tag (image planes, colour planes, sum planes, bordered copies and
// the stages switched on at construction), and the tag's counter is 32 bits.
constexpr int64_t kTagBytesPerPixel = 48;

// Frame sizes whose buffers the library can allocate and count: beyond them
// width x height (46341 x 46341) or a derived byte count (20000 x 20000) would
// wrap its int.
bool geometryFits(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    const int64_t padded = (static_cast<int64_t>(width) + 15) * (static_cast<int64_t>(height) + 15);
    return padded <= INT32_MAX / kTagBytesPerPixel;
}

}  // namespace

ITAWrapper *createInstance(ITAMode mode, ITARange range, int width, int height, int cameraID)
{
    if (!geometryFits(width, height))
        return nullptr;
    ITAWrapper *instance = nullptr;
    try {
        instance = new (std::nothrow) ITAWrapper(mode, range, width, height, cameraID);
        if (instance != nullptr && instance->isReady()) {
            std::lock_guard<std::mutex> lock(g_liveLock);
            // A free record that no call is still counted on.
            LiveInstance *record = findRecord([](const LiveInstance &r) {
                return r.instance.load() == nullptr && r.calls.load() == 0;
            });
            if (record == nullptr) {
                LiveChunk *last = &g_firstChunk;
                while (LiveChunk *next = last->next.load()) {
                    last = next;
                }
                auto *chunk = new LiveChunk;
                record = &chunk->records[0];
                last->next.store(chunk, std::memory_order_release);
            }
            record->instance = instance;
            return instance;
        }
    } catch (const std::bad_alloc &) {
        // No room for the record: the instance is released below.
    }
    delete instance;
    return nullptr;
}

InstanceUse::InstanceUse(HANDLE_T handle) : m_entry(nullptr), m_instance(nullptr)
{
    if (handle == 0)
        return;
    ITAWrapper *candidate = instanceOf(handle);
    LiveInstance *record = findRecord([candidate](const LiveInstance &r) {
        return r.instance.load(std::memory_order_relaxed) == candidate;
    });
    if (record == nullptr)
        return;
    // Counted in first, then checked to be still live: a release taking the
    // record out at this moment either sees this call and waits for it, or is
    // seen here.
    record->calls.fetch_add(1);
    if (record->instance != candidate) {
        countOut(record);
        return;
    }
    m_entry = record;
    m_instance = candidate;
    if (t_depth < kHeldDepth)
        t_held[t_depth] = record;
    ++t_depth;
}

InstanceUse::~InstanceUse()
{
    if (m_entry == nullptr)
        return;
    --t_depth;
    countOut(m_entry);
}

void releaseInstance(HANDLE_T handle)
{
    if (handle == 0)
        return;
    ITAWrapper *instance = instanceOf(handle);
    LiveInstance *record = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_liveLock);
        record = findRecord([instance](const LiveInstance &r) { return r.instance.load() == instance; });
        if (record == nullptr)
            return;
        record->instance = nullptr;
    }
    // From here on new calls are refused; those in progress finish first. A
    // frame may take a second or more (shutter and NUC waits): the waiting
    // thread sleeps, and nothing else is held meanwhile. The releasing
    // thread's own calls in progress are not waited for.
    const int own = heldByThisThread(record);
    if (record->calls != own) {
        CORVEL_LOG(instance->logger(), LOG_LEVEL_INFO, "Waiting to end a process.");
        ++g_draining;
        for (int calls = record->calls; calls != own; calls = record->calls) {
            record->calls.wait(calls);
        }
        --g_draining;
    }
    delete instance;
}
