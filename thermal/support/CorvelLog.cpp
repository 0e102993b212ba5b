#include "CorvelLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "porting.h"

namespace {

constexpr int kMemTag = 4;
constexpr unsigned long kMaxFileSize = 0x500000;
constexpr int kFileCount = 4;

// Prefix and message together keep at most this many characters; the newline
// and the terminating zero follow inside the buffer.
constexpr int kMaxText = CorvelLog::kLineSize - 2;

// The loggers whose output callbacks run on this thread, innermost first (a
// callback may log through another instance's logger, whose callback then runs
// inside it): this thread holds the lock of each. A line or a registration
// that such a callback causes on one of them (it called the library of that
// instance) would wait for the line being delivered, under that lock.
struct Delivery {
    const CorvelLog *logger;
    const Delivery *outer;
};
thread_local const Delivery *t_delivering = nullptr;

bool delivering(const CorvelLog *logger)
{
    for (const Delivery *d = t_delivering; d != nullptr; d = d->outer) {
        if (d->logger == logger)
            return true;
    }
    return false;
}

int writePrefix(char *line, int level)
{
    PORTING_TIME now{};
    porting_get_time(&now);
    int n = snprintf(line, CorvelLog::kLineSize, "%04d-%02d-%02d %02d:%02d:%02d.%03d %s ", now.year,
                     now.month, now.day, now.hour, now.minute, now.second, now.millisecond,
                     ita_logger_levelstr(level));
    return n > kMaxText ? kMaxText : n;
}

// Formats the message at `offset` and ends the text with a newline; returns
// the length of the line including the newline.
int writeMessage(char *line, int offset, const char *format, va_list args)
{
    int n = vsnprintf(line + offset, kMaxText + 1 - offset, format, args);
    int length = offset + (n < 0 ? 0 : n);
    if (length > kMaxText)
        length = kMaxText;
    line[length] = '\n';
    line[length + 1] = '\0';
    return length + 1;
}

}  // namespace

CorvelLog::CorvelLog()
    : m_mode(DBG_MODE_FILE),
      m_line(static_cast<char *>(porting_calloc_mem(kLineSize, 1, kMemTag))),
      m_outputFunc(nullptr),
      m_cameraID(0),
      m_userParam(nullptr),
      m_mutex(0),
      m_logger(ita_logger_create())
{
    m_mutex = porting_mutex_create();
    ita_logger_set_max_filesize(m_logger, kMaxFileSize);
    ita_logger_set_max_filecount(m_logger, kFileCount);
    ita_logger_enable_flush(m_logger, 1);
    ita_logger_set_level(m_logger, LOG_LEVEL_DEBUG);
}

CorvelLog::~CorvelLog()
{
    porting_free_mem(m_line);
    ita_logger_destroy(m_logger);
    porting_mutex_destroy(m_mutex);
}

// The mode and the callback with its camera and user pointer change under the
// lock the lines are written under: another thread may be logging meanwhile
// (a release waiting for the calls in progress writes its line outside the
// instance's lock while one of those calls registers), and a line must reach
// one callback with that callback's own user pointer, never the old function
// with the new pointer. From inside one of this logger's callbacks the lock is
// this thread's already and the line being delivered has read them: the
// change is made at once and takes effect with the next line.
class CorvelLog::SettingsLock {
public:
    explicit SettingsLock(const CorvelLog &log) : m_mutex(delivering(&log) ? 0 : log.m_mutex)
    {
        porting_mutex_lock(m_mutex);
    }
    ~SettingsLock() { porting_mutex_unlock(m_mutex); }
    SettingsLock(const SettingsLock &) = delete;
    SettingsLock &operator=(const SettingsLock &) = delete;

private:
    uint64_t m_mutex;   // 0: held by this thread already (the porting calls ignore 0)
};

int CorvelLog::setMode(DBG_MODE_T mode)
{
    SettingsLock lock(*this);
    m_mode = mode;
    return 0;
}

DBG_MODE_T CorvelLog::getMode() const
{
    SettingsLock lock(*this);
    return m_mode;
}

void CorvelLog::registerOutputFunc(CorvelLogOutputFunc callback, int cameraID, void *userParam)
{
    SettingsLock lock(*this);
    m_outputFunc = callback;
    m_cameraID = cameraID;
    m_userParam = userParam;
}

int CorvelLog::setPath(const char *path)
{
    ita_logger_set_file(m_logger, path);
    return 0;
}

int CorvelLog::output(LOG_LEVEL_T level, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    outputv(level, format, args);
    va_end(args);
    return 0;
}

int CorvelLog::outputv(LOG_LEVEL_T level, const char *format, va_list args)
{
    // Without its line buffer (no memory at construction) the logger drops lines.
    if (m_line == nullptr || format == nullptr)
        return 0;
    // Logged from inside one of this logger's output callbacks (also through
    // another logger's callback it led to): dropped, the line still being
    // delivered holds the lock.
    if (delivering(this))
        return 0;
    porting_mutex_lock(m_mutex);
    // The line keeps the mode it starts with: a callback that changes it (or
    // registers another) changes the next line's.
    const DBG_MODE_T mode = m_mode;
    memset(m_line, 0, kLineSize);
    if (m_outputFunc != nullptr) {
        int prefix = writePrefix(m_line, level);
        writeMessage(m_line, prefix, format, args);
        const Delivery delivery{this, t_delivering};
        t_delivering = &delivery;
        m_outputFunc(m_cameraID, m_line, m_userParam);
        t_delivering = delivery.outer;
        if (mode == DBG_MODE_CALLBACK_FILE)
            ita_logger_print(m_logger, level, "%s", m_line + prefix);
    } else if (mode == DBG_MODE_STDOUT) {
        int length = writeMessage(m_line, writePrefix(m_line, level), format, args);
        fwrite(m_line, 1, static_cast<size_t>(length), stdout);
    } else if (mode == DBG_MODE_FILE) {
        writeMessage(m_line, 0, format, args);
        ita_logger_print(m_logger, level, "%s", m_line);
    }
    porting_mutex_unlock(m_mutex);
    return 0;
}
