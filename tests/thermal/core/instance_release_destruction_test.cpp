// Releases of an instance whose release is pending, made on the thread that
// destroys it, from the callbacks its destruction runs (log lines, the store's
// private data): the destruction must not wait for itself.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "instance_release_fixture.h"

namespace {

using namespace release_bench;

// The application's callbacks call ITA_Uninit once it is shutting down (its
// handler of the instance's lines and of its store are shared with the rest
// of its shut-down), as a release from a callback is allowed to.
std::atomic<bool> g_closing{false};
std::atomic<int> g_lateReleases{0};

void releaseIfClosing()
{
    if (g_closing) {
        ++g_lateReleases;
        ITA_Uninit(g_releaseHandle);
    }
}

ITA_RESULT readPrivate(int, unsigned char *, int, void *)
{
    releaseIfClosing();
    return ITA_OK;
}
ITA_RESULT writePrivate(int, unsigned char *, int, void *)
{
    return ITA_OK;
}

enum class Where { Log, PrivateData };

class DestroyerRelease : public InstanceRelease, public ::testing::WithParamInterface<Where> {
protected:
    void SetUp() override
    {
        InstanceRelease::SetUp();
        g_closing = false;
        g_lateReleases = 0;
        if (GetParam() == Where::Log) {
            registry.OutputLog = [](int cameraID, const char *line, void *) {
                SharedLines::keep(cameraID, line, s_lines);
                releaseIfClosing();
            };
        } else {
            registry.ReadPrivateData = readPrivate;
            registry.WritePrivateData = writePrivate;
        }
        ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    }
    void TearDown() override
    {
        g_closing = false;
        InstanceRelease::TearDown();
    }
};

// A plain ITA_Uninit from the application: the instance's destruction runs
// the callbacks on this thread, and their ITA_Uninit finds its release
// pending.
TEST_P(DestroyerRelease, ReleaseFromACallbackOfTheDestruction)
{
    g_closing = true;
    mustReturn("ITA_Uninit", [&] {
        ITA_Uninit(handle);
        return 0;
    });
    EXPECT_GT(g_lateReleases, 0);
    EXPECT_TRUE(loggedLine("delete success."));
}

// A release made at shutter-begin, carried out when the frame returns: the
// frame's thread destroys the instance and runs its callbacks.
TEST_P(DestroyerRelease, ReleaseFromACallbackOfADeferredDestruction)
{
    // Shutting down from then on: the application's callbacks release too.
    g_afterRelease = [] { g_closing = true; };
    bench.frames().setUniformScene(40.0);
    passFirstNuc();
    g_releaseEvent = ITA_SHUTTER_BEGIN;
    requestShutter(handle);
    g_releaseIn = Hook::Notify;
    const int ret = mustReturn("ITA_ISP", [&] { return frame(); });
    EXPECT_EQ(ret, ITA_NULL_PTR_ERR);
    EXPECT_GT(g_lateReleases, 0);
    EXPECT_TRUE(loggedLine("delete success."));
}

INSTANTIATE_TEST_SUITE_P(Callbacks, DestroyerRelease, ::testing::Values(Where::Log, Where::PrivateData),
                         [](const auto &info) { return info.param == Where::Log ? "Log" : "PrivateData"; });

}  // namespace
