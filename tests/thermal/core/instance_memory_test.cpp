// An instance short of memory: each allocation of construction and of
// registration is made to fail in turn, whether it comes from the porting layer
// or from operator new. Each failure must end in a result code (no handle from
// ITA_Init), with nothing left allocated and no exception crossing the
// interface. This program replaces operator new to make it fail on demand.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "ITADTD.h"
#include "ITAHandle.h"
#include "ITAWrapper.h"
#include "MTBase.h"
#include "PortingTestHooks.h"
#include "SimDetector.h"
#include "porting.h"

// The replaced operators below pair malloc with free by design; the compiler
// cannot see that the replacement is what new and delete call here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// operator new calls that succeed before one fails (negative: none fails).
std::atomic<int> g_newFailAfter{-1};
std::atomic<long> g_newCalls{0};

bool newShouldFail()
{
    ++g_newCalls;
    int left = g_newFailAfter.load();
    while (left >= 0 && !g_newFailAfter.compare_exchange_weak(left, left - 1)) {
    }
    return left == 0;
}

void *allocate(std::size_t n)
{
    return newShouldFail() ? nullptr : std::malloc(n == 0 ? 1 : n);
}

}  // namespace

void *operator new(std::size_t n)
{
    if (void *p = allocate(n)) {
        return p;
    }
    throw std::bad_alloc();
}
void *operator new[](std::size_t n)
{
    if (void *p = allocate(n)) {
        return p;
    }
    throw std::bad_alloc();
}
void *operator new(std::size_t n, const std::nothrow_t &) noexcept { return allocate(n); }
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept { return allocate(n); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }

namespace {

std::vector<int32_t> counters()
{
    return std::vector<int32_t>(g_memArray, g_memArray + PORTING_TAG_COUNT);
}

// Which allocator fails: the porting layer's blocks or operator new.
enum class Source { Porting, New };

struct Armed {
    explicit Armed(Source s, int successes) : source(s)
    {
        if (source == Source::Porting) {
            porting_test::failOneAllocationAfter(successes);
        } else {
            g_newFailAfter = successes;
        }
    }
    ~Armed()
    {
        porting_test::failOneAllocationAfter(-1);
        g_newFailAfter = -1;
    }
    Source source;
};

long allocationsSoFar(Source s)
{
    return s == Source::Porting ? static_cast<long>(porting_test::allocationsGranted()) : g_newCalls.load();
}

ITA_RESULT someConfig(int, unsigned char *buffer, int, int *length, void *)
{
    std::memcpy(buffer, "FUNCTION", 8);
    *length = 8;
    return ITA_OK;
}

class InstanceMemory : public ::testing::TestWithParam<Source> {
protected:
    void SetUp() override
    {
        std::memset(&registry, 0, sizeof registry);
        bench.attach(registry);
        registry.ReadConfig = someConfig;
        // The node table of the porting layer is made once and kept: made
        // before the counters are taken.
        porting_free_mem(porting_calloc_mem(1, 1, 0));
    }

    porting_test::ScopedVirtualClock clock;
    SimDetector bench;
    ITA_REGISTRY registry;
};

TEST_P(InstanceMemory, EveryFailedAllocationOfConstructionGivesNoHandle)
{
    // The list of live instances grows once and keeps its room.
    ITA_Uninit(ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 120, 90, 1));
    const std::vector<int32_t> before = counters();
    const long start = allocationsSoFar(GetParam());
    HANDLE_T whole = ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 120, 90, 1);
    const long needed = allocationsSoFar(GetParam()) - start;
    ASSERT_NE(whole, 0u);
    ITA_Uninit(whole);
    ASSERT_GT(needed, 0);
    RecordProperty("allocations", static_cast<int>(needed));

    for (int n = 0; n < needed; ++n) {
        HANDLE_T h = 0;
        {
            Armed limit(GetParam(), n);
            h = ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 120, 90, 1);
        }
        EXPECT_EQ(h, 0u) << "allocation " << n << " failed";
        ITA_Uninit(h);
        EXPECT_EQ(counters(), before) << "allocation " << n << " failed";
    }
}

TEST_P(InstanceMemory, EveryFailedAllocationOfRegistrationIsAResultCode)
{
    const std::vector<int32_t> before = counters();
    HANDLE_T probe = ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 120, 90, 1);
    ASSERT_NE(probe, 0u);
    const long start = allocationsSoFar(GetParam());
    ASSERT_EQ(ITA_Register(probe, &registry), ITA_OK);
    const long needed = allocationsSoFar(GetParam()) - start;
    ITA_Uninit(probe);
    ASSERT_GT(needed, 0);
    RecordProperty("allocations", static_cast<int>(needed));

    for (int n = 0; n < needed; ++n) {
        HANDLE_T h = ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 120, 90, 1);
        ASSERT_NE(h, 0u);
        ITA_RESULT ret = ITA_OK;
        {
            Armed limit(GetParam(), n);
            ret = ITA_Register(h, &registry);
        }
        // Only a step that may go without (the cold/hot record) leaves success,
        // and then with the driver and the measurement in place.
        EXPECT_TRUE(ret == ITA_OK || ret == ITA_OUT_OF_MEMORY || ret == ITA_ALLOCATE_MEM_ERR)
            << "allocation " << n << " failed: " << ret;
        if (ret == ITA_OK) {
            float temp = 0.0f;
            EXPECT_NE(instanceOf(h)->detectorSPI(), nullptr) << "allocation " << n << " failed";
            EXPECT_EQ(instanceOf(h)->measurement()->calcTempByY16(100, &temp), ITA_OK)
                << "allocation " << n << " failed";
        }
        // The instance stays usable: registered again with memory, it works.
        EXPECT_EQ(ITA_Register(h, &registry), ITA_OK) << "allocation " << n << " failed";
        EXPECT_EQ(ITA_ConfigureDetector(h, 6000000), ITA_OK) << "allocation " << n << " failed";
        ITA_Uninit(h);
        EXPECT_EQ(counters(), before) << "allocation " << n << " failed";
    }
}

INSTANTIATE_TEST_SUITE_P(Allocators, InstanceMemory, ::testing::Values(Source::Porting, Source::New),
                         [](const auto &info) { return info.param == Source::Porting ? "Porting" : "New"; });

}  // namespace
