// The live instances of the process and the geometry an instance can have.
#include "ITAHandle.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "CorvelLog.h"
#include "ITAWrapper.h"

// An instance among the live ones and the calls in progress on it.
struct LiveInstance {
    ITAWrapper *instance;
    std::atomic<int> calls{0};
    // Released by a thread with calls of its own still in progress on it: the
    // last of those frees this record.
    std::atomic<bool> orphaned{false};
};

namespace {

// Every instance is in here from its creation to its release; several may live
// at once, created and released from any thread.
std::mutex g_liveLock;
std::vector<LiveInstance *> g_live;

// Releases waiting for calls to return, and a count that returning calls move
// on while there are any. Both last as long as the process: a returning call
// touches nothing of its record once it has counted itself out, since the
// release may free the record at that moment.
std::atomic<int> g_draining{0};
std::atomic<unsigned> g_returns{0};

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
            auto entry = std::make_unique<LiveInstance>();
            entry->instance = instance;
            std::lock_guard<std::mutex> lock(g_liveLock);
            g_live.push_back(entry.get());
            entry.release();
            return instance;
        }
    } catch (const std::bad_alloc &) {
        // No room to enter the instance among the live ones: it is released below.
    }
    delete instance;
    return nullptr;
}

InstanceUse::InstanceUse(HANDLE_T handle) : m_entry(nullptr)
{
    if (handle == 0)
        return;
    const ITAWrapper *candidate = instanceOf(handle);
    {
        std::lock_guard<std::mutex> lock(g_liveLock);
        auto it = std::find_if(g_live.begin(), g_live.end(),
                               [candidate](const LiveInstance *e) { return e->instance == candidate; });
        if (it == g_live.end())
            return;
        m_entry = *it;
        // Counted under the lock: a release that takes the record out after
        // this sees the call.
        m_entry->calls.fetch_add(1);
    }
    if (t_depth < kHeldDepth)
        t_held[t_depth] = m_entry;
    ++t_depth;
}

InstanceUse::~InstanceUse()
{
    if (m_entry == nullptr)
        return;
    --t_depth;
    LiveInstance *entry = m_entry;
    const bool orphaned = entry->orphaned;
    const int left = entry->calls.fetch_sub(1) - 1;
    if (orphaned) {
        // Only this thread's calls are left on a record released under them.
        if (left == 0)
            delete entry;
        return;
    }
    if (g_draining != 0) {
        ++g_returns;
        g_returns.notify_all();
    }
}

ITAWrapper *InstanceUse::get() const
{
    return m_entry != nullptr ? m_entry->instance : nullptr;
}

void releaseInstance(HANDLE_T handle)
{
    if (handle == 0)
        return;
    LiveInstance *entry = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_liveLock);
        const ITAWrapper *candidate = instanceOf(handle);
        auto it = std::find_if(g_live.begin(), g_live.end(),
                               [candidate](const LiveInstance *e) { return e->instance == candidate; });
        if (it == g_live.end())
            return;
        entry = *it;
        g_live.erase(it);
    }
    // From here on new calls are refused; those in progress finish first. A
    // frame may take a second or more (shutter and NUC waits): the waiting
    // thread sleeps, and nothing else is held meanwhile.
    const int own = heldByThisThread(entry);
    if (entry->calls != own) {
        CORVEL_LOG(entry->instance->logger(), LOG_LEVEL_INFO, "Waiting to end a process.");
        ++g_draining;
        for (;;) {
            const unsigned seen = g_returns;
            if (entry->calls == own)
                break;
            g_returns.wait(seen);
        }
        --g_draining;
    }
    delete entry->instance;
    entry->instance = nullptr;
    if (own == 0)
        delete entry;
    else
        entry->orphaned = true;
}
