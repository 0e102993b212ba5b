// The live instances of the process and the geometry an instance can have.
#include "ITAHandle.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "ITAWrapper.h"

namespace {

// Every instance is in here from its creation to its release; several may live
// at once, created and released from any thread.
std::mutex g_liveLock;
std::vector<ITAWrapper *> g_live;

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
            g_live.push_back(instance);
            return instance;
        }
    } catch (const std::bad_alloc &) {
        // No room to enter the instance among the live ones: it is released below.
    }
    delete instance;
    return nullptr;
}

ITAWrapper *liveInstance(HANDLE_T handle)
{
    if (handle == 0)
        return nullptr;
    ITAWrapper *candidate = instanceOf(handle);
    std::lock_guard<std::mutex> lock(g_liveLock);
    return std::find(g_live.begin(), g_live.end(), candidate) != g_live.end() ? candidate : nullptr;
}

void releaseInstance(HANDLE_T handle)
{
    ITAWrapper *instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_liveLock);
        auto it = std::find(g_live.begin(), g_live.end(), instanceOf(handle));
        if (handle == 0 || it == g_live.end())
            return;
        instance = *it;
        g_live.erase(it);
    }
    delete instance;
}
