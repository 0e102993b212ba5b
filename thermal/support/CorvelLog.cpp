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

// The logger whose output callback runs on this thread: a line that the
// callback itself causes (it called the library of the same instance) would
// wait for the line being delivered, under the logger's lock.
thread_local const CorvelLog *t_delivering = nullptr;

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

int CorvelLog::setMode(DBG_MODE_T mode)
{
    m_mode = mode;
    return 0;
}

void CorvelLog::registerOutputFunc(CorvelLogOutputFunc callback, int cameraID, void *userParam)
{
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
    // Logged from inside this logger's own output callback: dropped, the
    // caller's line is still being delivered and holds the lock.
    if (t_delivering == this)
        return 0;
    porting_mutex_lock(m_mutex);
    memset(m_line, 0, kLineSize);
    if (m_outputFunc != nullptr) {
        int prefix = writePrefix(m_line, level);
        writeMessage(m_line, prefix, format, args);
        const CorvelLog *outer = t_delivering;
        t_delivering = this;
        m_outputFunc(m_cameraID, m_line, m_userParam);
        t_delivering = outer;
        if (m_mode == DBG_MODE_CALLBACK_FILE)
            ita_logger_print(m_logger, level, "%s", m_line + prefix);
    } else if (m_mode == DBG_MODE_STDOUT) {
        int length = writeMessage(m_line, writePrefix(m_line, level), format, args);
        fwrite(m_line, 1, static_cast<size_t>(length), stdout);
    } else if (m_mode == DBG_MODE_FILE) {
        writeMessage(m_line, 0, format, args);
        ita_logger_print(m_logger, level, "%s", m_line);
    }
    porting_mutex_unlock(m_mutex);
    return 0;
}
