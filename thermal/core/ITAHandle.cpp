// The live instances of the process and the geometry an instance can have.
#include "ITAHandle.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "AutoFocus.h"
#include "CorvelLog.h"
#include "ITAWrapper.h"

// An instance among the live ones and the calls in progress on it. Records
// are never freed, only used again: a call may count itself in on a record an
// instant before its instance is taken out, and then finds it released and
// counts itself out again, where a freed record would be freed memory.
struct LiveInstance {
    std::atomic<ITAWrapper *> instance{nullptr};   // null: free, or released
    std::atomic<int> calls{0};
    // Released and not yet destroyed (set and cleared under g_liveLock): a
    // second release of it waits until `destroyed` moves on. `releaser` is the
    // thread that destroys it, now or when its call on it returns; `focus` its
    // focus object, taken while it was live, to tell its worker thread after.
    ITAWrapper *pending = nullptr;
    std::thread::id releaser;
    const AutoFocus *focus = nullptr;
    std::atomic<unsigned> destroyed{0};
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

// The calls this thread has in progress (a callback of a call may call the
// library again), outermost first. A release made inside a call on the same
// instance is carried out when the outermost of them returns: `release` of
// that call holds the instance to destroy then. Deeper nesting is counted but
// not recorded.
struct HeldCall {
    LiveInstance *record;
    ITAWrapper *release;
};
constexpr int kHeldDepth = 8;
thread_local HeldCall t_held[kHeldDepth];
thread_local int t_depth = 0;

// The outermost recorded call of this thread on the record, or -1.
int outermostHeld(const LiveInstance *entry)
{
    for (int i = 0; i < std::min(t_depth, kHeldDepth); ++i) {
        if (t_held[i].record == entry)
            return i;
    }
    return -1;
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

// Sleeps until the calls counted on a record taken out are down to `own` (the
// releasing thread's own), then destroys its instance. A frame may take a
// second or more (shutter and NUC waits): the waiting thread sleeps, and
// nothing else is held meanwhile.
void drainAndDestroy(LiveInstance *record, int own, ITAWrapper *instance)
{
    if (record->calls != own) {
        CORVEL_LOG(instance->logger(), LOG_LEVEL_INFO, "Waiting to end a process.");
        ++g_draining;
        for (int calls = record->calls; calls != own; calls = record->calls) {
            record->calls.wait(calls);
        }
        --g_draining;
    }
    // Destroyed, then no longer pending, and only then its memory freed: until
    // then no new instance can be given its address, so a release waiting for
    // a pending instance of that address waits for this one alone.
    instance->~ITAWrapper();
    {
        std::lock_guard<std::mutex> lock(g_liveLock);
        record->pending = nullptr;
        record->releaser = std::thread::id();
        record->focus = nullptr;
        ++record->destroyed;
    }
    record->destroyed.notify_all();
    ::operator delete(instance);
}

// Another release of an instance whose release is pending returns once it is
// destroyed: the caller may free what its callbacks use as soon as it
// returns. Made on the thread that destroys it (in a callback of the
// destruction, or later in the call that released it), inside a call of this
// thread on the instance or on its focus worker, waiting would wait for
// itself (the destruction runs here, waits for that call, or joins that
// thread): it returns at once, the instance going all the same.
// Called with g_liveLock held; returns with it released.
void awaitPendingRelease(std::unique_lock<std::mutex> &lock, LiveInstance *record)
{
    const bool own = record->releaser == std::this_thread::get_id() || outermostHeld(record) >= 0 ||
                     t_depth > kHeldDepth || AutoFocus::isWorkerThreadOf(record->focus);
    const unsigned destroyed = record->destroyed;
    lock.unlock();
    if (own)
        return;
    for (unsigned now = destroyed; now == destroyed; now = record->destroyed) {
        record->destroyed.wait(now);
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
                return r.instance.load() == nullptr && r.pending == nullptr && r.calls.load() == 0;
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
        t_held[t_depth] = HeldCall{record, nullptr};
    ++t_depth;
}

bool InstanceUse::released() const
{
    // This call is still counted on the record, so it holds no other instance yet.
    return m_entry != nullptr && m_entry->instance.load() != m_instance;
}

InstanceUse::~InstanceUse()
{
    if (m_entry == nullptr)
        return;
    --t_depth;
    if (t_depth < kHeldDepth) {
        ITAWrapper *release = std::exchange(t_held[t_depth].release, nullptr);
        t_held[t_depth].record = nullptr;
        // Released from inside this call (a callback of it): the call has
        // returned from the instance, nothing of it runs any more, so the
        // instance goes now, once the calls of other threads have returned.
        // This call is still counted, so the record is not used again before.
        if (release != nullptr) {
            drainAndDestroy(m_entry, 1, release);
        }
    }
    countOut(m_entry);
}

void releaseInstance(HANDLE_T handle)
{
    if (handle == 0)
        return;
    ITAWrapper *instance = instanceOf(handle);
    LiveInstance *record = nullptr;
    const char *refusal = nullptr;
    bool deferred = false;
    {
        std::unique_lock<std::mutex> lock(g_liveLock);
        record = findRecord([instance](const LiveInstance &r) { return r.instance.load() == instance; });
        if (record == nullptr) {
            record = findRecord([instance](const LiveInstance &r) { return r.pending == instance; });
            if (record != nullptr)
                awaitPendingRelease(lock, record);
            return;
        }
        const int outer = outermostHeld(record);
        if (outer < 0 && t_depth > kHeldDepth) {
            // Calls nested deeper than recorded: one of them may be on this
            // instance, and waiting for it would never end.
            refusal = "calls of the library nested too deeply";
        } else if (instance->onOwnThread()) {
            // The destruction joins the thread it would run on, now or, made
            // inside a call of that thread, when the call returns.
            refusal = "on a thread of the instance";
        }
        if (refusal != nullptr) {
            // Counted in, so that the instance stays while the line is logged.
            record->calls.fetch_add(1);
        } else {
            // From here on new calls are refused.
            record->instance = nullptr;
            record->pending = instance;
            record->releaser = std::this_thread::get_id();
            record->focus = instance->autoFocus();
            if (outer >= 0) {
                t_held[outer].release = instance;
                deferred = true;
            }
        }
    }
    if (refusal != nullptr) {
        CORVEL_LOG(instance->logger(), LOG_LEVEL_ERROR, "ITA_Uninit refused: %s.", refusal);
        countOut(record);
        return;
    }
    if (deferred) {
        // Inside a call of this thread on the instance (one of its callbacks):
        // waiting here would wait for that very call. The outermost such call
        // destroys the instance when it returns.
        CORVEL_LOG(instance->logger(), LOG_LEVEL_INFO, "ITA_Uninit inside a call: the instance goes when it returns.");
        return;
    }
    // The calls in progress on other threads finish first.
    drainAndDestroy(record, 0, instance);
}
