// CorvelLog: line format and routing by mode and callback.
#include "CorvelLog.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "log_fixture.h"
#include "support/must_return.h"

namespace {

namespace fs = std::filesystem;

struct Captured {
    std::vector<std::string> lines;
    int cameraID = -1;
};

void capture(int cameraID, const char *line, void *user)
{
    auto *c = static_cast<Captured *>(user);
    c->cameraID = cameraID;
    c->lines.emplace_back(line);
}

class CorvelLogTest : public LogFixture {
protected:
    void SetUp() override
    {
        LogFixture::SetUp();
        log.setPath(path("debugX16.log").c_str());
    }
    std::string file() const { return read_text(path("debugX16.log")); }

    CorvelLog log;
};

TEST_F(CorvelLogTest, ConfiguresItsFileLogger)
{
    ita_logger_s *f = log.fileLogger();
    EXPECT_EQ(log.getMode(), DBG_MODE_FILE);
    EXPECT_EQ(f->sink->maxFileSize, 0x500000u);
    EXPECT_EQ(f->sink->maxFileCount, 4);
    EXPECT_EQ(f->sink->flush, 1);
    EXPECT_EQ(f->level, LOG_LEVEL_DEBUG);
    EXPECT_EQ(std::string(f->sink->path), path("debugX16.log"));
    CorvelLog other;
    EXPECT_STREQ(other.fileLogger()->sink->path, "ita.log");
}

TEST_F(CorvelLogTest, FileLineIsPrefixMessageNewline)
{
    EXPECT_EQ(log.output(LOG_LEVEL_INFO, "debugger op=%d %d", 2, 1), 0);
    EXPECT_EQ(file(), std::string(kStamp) + " I debugger op=2 1\n");
}

struct RouteCase {
    const char *name;
    DBG_MODE_T mode;
    bool callback;
    LOG_LEVEL_T level;
    bool toCallback;
    bool toStdout;
    bool toFile;
};

class CorvelLogRoute : public CorvelLogTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(CorvelLogRoute, LineGoesWhereModeAndCallbackSay)
{
    const RouteCase c = GetParam();
    Captured got;
    log.setMode(c.mode);
    if (c.callback)
        log.registerOutputFunc(capture, 7, &got);
    const char *letter = ita_logger_levelstr(c.level);
    const std::string line = std::string(kStamp) + " " + letter + " x=5\n";

    ::testing::internal::CaptureStdout();
    log.output(c.level, "x=%d", 5);
    fflush(stdout);
    std::string out = ::testing::internal::GetCapturedStdout();

    if (c.toCallback) {
        ASSERT_EQ(got.lines.size(), 1u);
        EXPECT_EQ(got.lines[0], line);
        EXPECT_EQ(got.cameraID, 7);
    } else {
        EXPECT_TRUE(got.lines.empty());
    }
    EXPECT_EQ(out, c.toStdout ? line : "");
    // With a callback the file logger stamps the message part on its own.
    if (c.toFile)
        EXPECT_EQ(file(), line);
    else
        EXPECT_FALSE(fs::exists(path("debugX16.log")));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CorvelLogRoute,
    ::testing::Values(RouteCase{"File", DBG_MODE_FILE, false, LOG_LEVEL_INFO, false, false, true},
                      RouteCase{"Stdout", DBG_MODE_STDOUT, false, LOG_LEVEL_INFO, false, true, false},
                      RouteCase{"CallbackModeAlone", DBG_MODE_CALLBACK_FILE, false, LOG_LEVEL_INFO, false, false,
                                false},
                      RouteCase{"FileWithCallback", DBG_MODE_FILE, true, LOG_LEVEL_WARN, true, false, false},
                      RouteCase{"StdoutWithCallback", DBG_MODE_STDOUT, true, LOG_LEVEL_ERROR, true, false, false},
                      RouteCase{"CallbackAndFile", DBG_MODE_CALLBACK_FILE, true, LOG_LEVEL_INFO, true, false,
                                true},
                      // level 0 is below the file's minimum but reaches the others
                      RouteCase{"VerboseFile", DBG_MODE_FILE, false, LOG_LEVEL_VERBOSE, false, false, false},
                      RouteCase{"VerboseStdout", DBG_MODE_STDOUT, false, LOG_LEVEL_VERBOSE, false, true, false},
                      RouteCase{"VerboseCallbackAndFile", DBG_MODE_CALLBACK_FILE, true, LOG_LEVEL_VERBOSE, true,
                                false, false}),
    [](const ::testing::TestParamInfo<RouteCase> &info) { return std::string(info.param.name); });

TEST_F(CorvelLogTest, LongMessageIsCutAndKeepsItsNewline)
{
    Captured got;
    std::string message(600, 'm');
    log.setMode(DBG_MODE_CALLBACK_FILE);
    log.registerOutputFunc(capture, 0, &got);
    log.output(LOG_LEVEL_INFO, "%s", message.c_str());
    ASSERT_EQ(got.lines.size(), 1u);
    EXPECT_EQ(got.lines[0].size(), 511u);  // 510 characters, then the newline
    EXPECT_EQ(got.lines[0], std::string(kStamp) + " I " + std::string(484, 'm') + "\n");
    // The file logger's own 512-byte buffer cuts again, newline kept.
    EXPECT_EQ(file(), std::string(kStamp) + " I " + std::string(484, 'm') + "\n");

    log.registerOutputFunc(nullptr, 0, nullptr);
    log.setMode(DBG_MODE_STDOUT);
    ::testing::internal::CaptureStdout();
    log.output(LOG_LEVEL_INFO, "%s", message.c_str());
    fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), got.lines[0]);
}

TEST_F(CorvelLogTest, ALineLoggedByTheCallbackItselfIsDropped)
{
    // The callback calls back into what logs through the same logger (the
    // library of its own instance): that line would wait for the one being
    // delivered. It is dropped; other loggers still take lines from there.
    struct Nested {
        CorvelLog *self;
        CorvelLog *other;
        Captured got;
        Captured otherGot;
    } nested{&log, nullptr, {}, {}};
    CorvelLog other;
    nested.other = &other;
    other.registerOutputFunc(capture, 2, &nested.otherGot);
    log.registerOutputFunc(
        [](int cameraID, const char *line, void *user) {
            auto *n = static_cast<Nested *>(user);
            capture(cameraID, line, &n->got);
            n->self->output(LOG_LEVEL_INFO, "from inside");
            n->other->output(LOG_LEVEL_INFO, "elsewhere");
        },
        1, &nested);
    log.output(LOG_LEVEL_INFO, "outer");
    ASSERT_EQ(nested.got.lines.size(), 1u);
    EXPECT_NE(nested.got.lines[0].find("outer"), std::string::npos);
    ASSERT_EQ(nested.otherGot.lines.size(), 1u);
    log.output(LOG_LEVEL_INFO, "again");
    EXPECT_EQ(nested.got.lines.size(), 2u) << "the logger takes lines again afterwards";
    log.registerOutputFunc(nullptr, 0, nullptr);
}

TEST_F(CorvelLogTest, LinesFromManyThreadsStayWhole)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kLines; ++i)
                log.output(LOG_LEVEL_INFO, "thread %d line %03d %s", t, i, "................................");
        });
    }
    for (auto &th : threads)
        th.join();
    std::vector<std::string> all = lines(file());
    ASSERT_EQ(all.size(), static_cast<size_t>(kThreads * kLines));
    for (const std::string &l : all) {
        ASSERT_EQ(l.size(), 26u + 18u + 32u) << l;
        EXPECT_EQ(l.substr(0, 26), std::string(kStamp) + " I ");
    }
}

// Mode and callback changed from inside a callback: this logger's lock is this
// thread's there, also when the call comes through another logger's callback
// that this one's led to. The change must not wait for that lock; the line
// being delivered keeps the settings it started with and the next line takes
// the new ones. A line logged there through this logger is dropped.
struct ChangeInsideCase {
    const char *name;
    bool throughOther;
};

class CorvelLogChangeInside : public CorvelLogTest, public ::testing::WithParamInterface<ChangeInsideCase> {};

TEST_P(CorvelLogChangeInside, TakesEffectWithTheNextLine)
{
    struct Scene {
        CorvelLog *self;
        CorvelLog *other;
        Captured first, second, otherGot;
    };
    CorvelLog other;
    Scene scene{&log, &other, {}, {}, {}};
    static constexpr auto change = [](Scene *s) {
        s->self->setMode(DBG_MODE_CALLBACK_FILE);
        s->self->registerOutputFunc(capture, 9, &s->second);
        EXPECT_EQ(s->self->getMode(), DBG_MODE_CALLBACK_FILE);
        s->self->output(LOG_LEVEL_INFO, "from inside");
    };
    other.registerOutputFunc(
        [](int cameraID, const char *line, void *user) {
            auto *s = static_cast<Scene *>(user);
            capture(cameraID, line, &s->otherGot);
            change(s);
        },
        2, &scene);
    log.registerOutputFunc(
        GetParam().throughOther ? CorvelLogOutputFunc([](int cameraID, const char *line, void *user) {
            auto *s = static_cast<Scene *>(user);
            capture(cameraID, line, &s->first);
            s->other->output(LOG_LEVEL_INFO, "elsewhere");
        })
                                : CorvelLogOutputFunc([](int cameraID, const char *line, void *user) {
                                      auto *s = static_cast<Scene *>(user);
                                      capture(cameraID, line, &s->first);
                                      change(s);
                                  }),
        1, &scene);

    mustReturn("a change from inside the log callback", [&] { return log.output(LOG_LEVEL_INFO, "outer"); });
    ASSERT_EQ(scene.first.lines.size(), 1u);
    EXPECT_EQ(scene.first.lines[0], std::string(kStamp) + " I outer\n");
    EXPECT_EQ(scene.otherGot.lines.size(), GetParam().throughOther ? 1u : 0u);
    EXPECT_TRUE(scene.second.lines.empty());
    EXPECT_FALSE(fs::exists(path("debugX16.log"))) << "the line started in mode 1";

    log.output(LOG_LEVEL_INFO, "next");
    EXPECT_EQ(scene.first.lines.size(), 1u);
    ASSERT_EQ(scene.second.lines.size(), 1u);
    EXPECT_EQ(scene.second.lines[0], std::string(kStamp) + " I next\n");
    EXPECT_EQ(scene.second.cameraID, 9);
    EXPECT_EQ(file(), std::string(kStamp) + " I next\n");
    log.registerOutputFunc(nullptr, 0, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Callbacks, CorvelLogChangeInside,
                         ::testing::Values(ChangeInsideCase{"OwnCallback", false},
                                           ChangeInsideCase{"ThroughAnotherLoggersCallback", true}),
                         [](const ::testing::TestParamInfo<ChangeInsideCase> &info) {
                             return std::string(info.param.name);
                         });

// Lines written while another thread registers one callback and then another
// and changes the mode: each line reaches one callback with that callback's
// own camera and user pointer, never one function with the other's pointer.
// Under ThreadSanitizer (label "tsan") an unlocked change is also a race report.
TEST_F(CorvelLogTest, ARegistrationWhileLinesAreWrittenChangesThePairWhole)
{
    struct Side {
        char name;
        int cameraID;
        std::atomic<int> lines{0};
        std::atomic<int> foreign{0};
    };
    Side a{'a', 1}, b{'b', 2};
    static constexpr auto deliver = [](char expected, int cameraID, void *user) {
        auto *side = static_cast<Side *>(user);
        ++side->lines;
        if (side->name != expected || cameraID != side->cameraID)
            ++side->foreign;
    };
    const CorvelLogOutputFunc toA = [](int cameraID, const char *, void *user) { deliver('a', cameraID, user); };
    const CorvelLogOutputFunc toB = [](int cameraID, const char *, void *user) { deliver('b', cameraID, user); };
    log.registerOutputFunc(toA, a.cameraID, &a);

    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop)
            log.output(LOG_LEVEL_INFO, "line");
    });
    while (a.lines == 0)
        std::this_thread::yield();
    for (int i = 0; i < 2000; ++i) {
        if (i % 2 == 0)
            log.registerOutputFunc(toB, b.cameraID, &b);
        else
            log.registerOutputFunc(toA, a.cameraID, &a);
        // With a callback, modes 1 and 2 both send the line to it alone.
        log.setMode(i % 4 < 2 ? DBG_MODE_STDOUT : DBG_MODE_FILE);
    }
    // A line after the last change reaches it.
    const int before = a.lines;
    while (a.lines == before)
        std::this_thread::yield();
    stop = true;
    writer.join();
    EXPECT_EQ(a.foreign + b.foreign, 0) << a.lines << " lines to a, " << b.lines << " to b";
    log.registerOutputFunc(nullptr, 0, nullptr);
}

}  // namespace
