// Files, threads and mutexes of the porting layer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "porting.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a scratch directory. The process id in its name keeps test processes running at
// the same time apart.
class PortingFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("porting_file_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(PortingFile, WriteSeekReadRoundTrip)
{
    std::string path = (dir / "a.bin").string();
    // This mode creates or empties the file and allows reading back through the same handle.
    uint64_t f = porting_file_open(path.c_str(), "wb+");
    ASSERT_NE(f, 0u);
    EXPECT_EQ(porting_file_write(f, "0123456789", 10), 10);
    EXPECT_EQ(porting_file_flush(f), 0);
    EXPECT_EQ(porting_file_tell(f), 10);
    // C streams need a flush or a seek between writing and reading, so this step does more than
    // choose the position.
    EXPECT_EQ(porting_file_seek(f, 3, SEEK_SET), 0);
    char buf[8] = {};
    EXPECT_EQ(porting_file_read(f, buf, 4), 4);
    // Four bytes were read into a zeroed buffer of eight, so the text is terminated.
    EXPECT_STREQ(buf, "3456");
    EXPECT_EQ(porting_file_rewind(f), 0);
    EXPECT_EQ(porting_file_tell(f), 0);
    EXPECT_EQ(porting_file_seek(f, -2, SEEK_END), 0);
    // Only two bytes remain before the end, so the result is the short count and not an error.
    EXPECT_EQ(porting_file_read(f, buf, 8), 2);
    EXPECT_EQ(porting_file_close(f), 0);
    EXPECT_EQ(porting_file_delete(path.c_str()), 0);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(PortingFile, OpenInAMissingDirectoryGivesZero)
{
    EXPECT_EQ(porting_file_open((dir / "missing" / "a.raw").string().c_str(), "wb+"), 0u);
    EXPECT_EQ(porting_file_open(nullptr, "rb"), 0u);
}

// Reads and writes report 0 bytes for a zero handle, while the calls that return a status or
// position give -1. Creating a thread without a function yields the zero handle itself.
TEST(PortingHandles, ZeroHandleIsRefusedInsteadOfReachingTheSystem)
{
    char buf[4];
    EXPECT_EQ(porting_file_close(0), -1);
    EXPECT_EQ(porting_file_read(0, buf, 4), 0);
    EXPECT_EQ(porting_file_write(0, buf, 4), 0);
    EXPECT_EQ(porting_file_flush(0), -1);
    EXPECT_EQ(porting_file_tell(0), -1);
    EXPECT_EQ(porting_file_seek(0, 0, SEEK_SET), -1);
    EXPECT_EQ(porting_file_rewind(0), -1);
    EXPECT_EQ(porting_file_delete(nullptr), -1);
    EXPECT_EQ(porting_thread_destroy(0), -1);
    EXPECT_EQ(porting_mutex_destroy(0), -1);
    EXPECT_EQ(porting_mutex_lock(0), -1);
    EXPECT_EQ(porting_mutex_unlock(0), -1);
    EXPECT_EQ(porting_thread_create(nullptr, nullptr), 0u);
}

struct Shared {
    uint64_t mutex;
    long counter;
};

void addMany(void *arg)
{
    auto *s = static_cast<Shared *>(arg);
    for (int i = 0; i < 20000; ++i) {
        porting_mutex_lock(s->mutex);
        // A plain increment, so the total is exact only if the mutex really excludes the other
        // threads.
        ++s->counter;
        porting_mutex_unlock(s->mutex);
    }
}

TEST(PortingThread, ThreadsRunAndDestroyJoinsThem)
{
    Shared s{porting_mutex_create(), 0};
    ASSERT_NE(s.mutex, 0u);
    uint64_t threads[4];
    for (uint64_t &t : threads) {
        t = porting_thread_create(addMany, &s);
        ASSERT_NE(t, 0u);
    }
    // Destroying a thread waits for it to finish. That makes it valid to read the counter without
    // the lock, to destroy the mutex and to let s go out of scope.
    for (uint64_t t : threads)
        EXPECT_EQ(porting_thread_destroy(t), 0);
    EXPECT_EQ(s.counter, 4 * 20000);
    EXPECT_EQ(porting_mutex_destroy(s.mutex), 0);
}

}  // namespace
