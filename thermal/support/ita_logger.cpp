// The library's file logger: level filter, line stamp and the size-rotated
// log file.
#include "ita_logger.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "porting.h"

namespace {

// Formats each log line into one shared buffer and hands it to a handler or to an append-mode file
// rotated by size. A line goes from ita_logger_print through sinkWrite and, when the file is full,
// rotate, all under the logger's mutex, which the setters for buffer, path, limits and flush take
// too. The file is opened by the first write that needs it, so changing the path just closes the
// old stream. Destruction takes no lock: no other thread may be using the logger by then.
constexpr int kMemTag = 4;
constexpr int kDefaultBufSize = 512;
constexpr unsigned long kDefaultMaxFileSize = 0x1000000;
constexpr int kDefaultFileCount = 5;
constexpr int kDefaultLevel = LOG_LEVEL_INFO;
constexpr int kMinBufSize = 16;
constexpr unsigned long kMinFileSize = 1024;
constexpr int kMaxFileCount = 999;
// Without ".log" a stem has at most 246 characters; the longest rotated name adds ".999.log" and
// reaches 254, still within ITA_LOGGER_PATH_SIZE.
constexpr int kMaxPathChars = 250;  // stem + ".log"
constexpr int kRetryDelayMs = 50;

const char kSuffix[] = ".log";
constexpr size_t kSuffixLen = sizeof(kSuffix) - 1;

// The path without a trailing ".log".
void cutSuffix(char *path)
{
    size_t n = strlen(path);
    if (n >= kSuffixLen && strcmp(path + n - kSuffixLen, kSuffix) == 0)
        path[n - kSuffixLen] = '\0';
}

// name.log -> name.<index>.log
void rotatedName(const ita_logger_sink_s *sink, long index, char *out, size_t size)
{
    char stem[ITA_LOGGER_PATH_SIZE];
    snprintf(stem, sizeof(stem), "%s", sink->path);
    cutSuffix(stem);
    snprintf(out, size, "%s.%ld.log", stem, index);
}

bool fileExists(const char *path)
{
    return access(path, F_OK) == 0;
}

unsigned long endPosition(FILE *file)
{
    // A stream just opened for append need not report the end of the file as its position before
    // the first write, hence the seek.
    fseek(file, 0, SEEK_END);
    long pos = ftell(file);
    return pos < 0 ? 0 : static_cast<unsigned long>(pos);
}

// name.(N-1).log -> name.N.log, ..., name.log -> name.1.log; the oldest drops out.
void rotate(ita_logger_sink_s *sink)
{
    char source[ITA_LOGGER_PATH_SIZE + 16];
    char target[ITA_LOGGER_PATH_SIZE + 16];
    // Runs from the highest index down, so that a file is moved on before its name is reused. With
    // maxFileCount 3, name.2.log becomes name.3.log, name.1.log becomes name.2.log, then name.log
    // becomes name.1.log. The caller has closed the stream, since the base file itself is renamed.
    for (long k = sink->maxFileCount; k >= 1; --k) {
        if (k == 1)
            snprintf(source, sizeof(source), "%s", sink->path);
        else
            rotatedName(sink, k - 1, source, sizeof(source));
        rotatedName(sink, k, target, sizeof(target));
        if (!fileExists(source))
            continue;
        remove(target);
        if (rename(source, target) == 0)
            continue;
        // Another process (a log viewer) may hold the target for a moment.
        porting_thread_sleep(kRetryDelayMs);
        remove(target);
        if (rename(source, target) == 0)
            continue;
        // Empty the source so that the base file can shrink all the same.
        FILE *f = fopen(source, "w");
        if (f != nullptr)
            fclose(f);
    }
}

// Gives -1 when the file cannot be opened and -2 when it cannot be reopened after a rotation.
// Either way file stays null, so the next line tries again. The caller holds the mutex.
int sinkWrite(ita_logger_sink_s *sink, const char *line, int length)
{
    unsigned long n = static_cast<unsigned long>(length);
    if (sink->file == nullptr) {
        sink->file = fopen(sink->path, "a");
        if (sink->file == nullptr)
            return -1;
        sink->curFileSize = endPosition(sink->file);
    }
    // The limit is inclusive: with maxFileSize 2000 and 1950 bytes counted, a line of 50 bytes
    // still fits and one of 51 does not. The size is then measured afresh, so that rotation
    // depends on the file and not on the running count.
    if (sink->maxFileSize < sink->curFileSize + n) {
        fflush(sink->file);
        sink->curFileSize = endPosition(sink->file);
        // A line longer than the limit goes into an empty file, not round the
        // rotation.
        if (sink->curFileSize != 0) {
            fclose(sink->file);
            sink->file = nullptr;
            rotate(sink);
            sink->file = fopen(sink->path, "a");
            if (sink->file == nullptr)
                return -2;
            sink->curFileSize = endPosition(sink->file);
        }
    }
    fwrite(line, 1, n, sink->file);
    sink->curFileSize += n;
    if (sink->flush)
        fflush(sink->file);
    return 0;
}

// Holds the mutex to the end of the scope, early returns included. The mutex has default
// attributes, so code under a Lock must not lock the same logger again.
class Lock {
public:
    explicit Lock(ita_logger_s *logger) : m_mutex(&logger->mutex) { pthread_mutex_lock(m_mutex); }
    ~Lock() { pthread_mutex_unlock(m_mutex); }
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

private:
    pthread_mutex_t *m_mutex;
};

}  // namespace

extern "C" {

ita_logger_s *ita_logger_create(void)
{
    auto *logger = static_cast<ita_logger_s *>(porting_calloc_mem(1, sizeof(ita_logger_s), kMemTag));
    if (logger == nullptr)
        return nullptr;
    logger->buf = static_cast<char *>(porting_calloc_mem(kDefaultBufSize, 1, kMemTag));
    logger->sink = static_cast<ita_logger_sink_s *>(porting_calloc_mem(1, sizeof(ita_logger_sink_s), kMemTag));
    // The mutex is initialised last, so this failure path never has one to destroy;
    // porting_free_mem ignores whichever block is null.
    if (logger->buf == nullptr || logger->sink == nullptr ||
        pthread_mutex_init(&logger->mutex, nullptr) != 0) {
        porting_free_mem(logger->sink);
        porting_free_mem(logger->buf);
        porting_free_mem(logger);
        return nullptr;
    }
    logger->bufSize = kDefaultBufSize;
    logger->level = kDefaultLevel;
    snprintf(logger->sink->path, sizeof(logger->sink->path), "ita%s", kSuffix);
    logger->sink->maxFileSize = kDefaultMaxFileSize;
    logger->sink->maxFileCount = kDefaultFileCount;
    return logger;
}

void ita_logger_destroy(ita_logger_s *logger)
{
    if (logger == nullptr)
        return;
    if (logger->sink != nullptr && logger->sink->file != nullptr)
        fclose(logger->sink->file);
    porting_free_mem(logger->sink);
    porting_free_mem(logger->buf);
    pthread_mutex_destroy(&logger->mutex);
    porting_free_mem(logger);
}

void ita_logger_set_handler(ita_logger_s *logger, ita_logger_handler_t handler)
{
    if (logger != nullptr)
        logger->handler = handler;
}

void ita_logger_set_level(ita_logger_s *logger, int level)
{
    if (logger != nullptr)
        logger->level = level;
}

void ita_logger_set_max_bufsize(ita_logger_s *logger, int size)
{
    if (logger == nullptr || size <= kMinBufSize)
        return;
    // Printing formats into buf, so the swap needs the lock. The old text is not carried over,
    // because each print starts again at the front.
    Lock lock(logger);
    char *buf = static_cast<char *>(porting_calloc_mem(size, 1, kMemTag));
    if (buf == nullptr)
        return;  // keep the old buffer
    porting_free_mem(logger->buf);
    logger->buf = buf;
    logger->bufSize = size;
}

void ita_logger_set_file(ita_logger_s *logger, const char *path)
{
    if (logger == nullptr || logger->sink == nullptr || path == nullptr ||
        strlen(path) >= ITA_LOGGER_PATH_SIZE)
        return;
    char stem[ITA_LOGGER_PATH_SIZE];
    snprintf(stem, sizeof(stem), "%s", path);
    cutSuffix(stem);
    // A stem that leaves no room for ".log" would name a file without it.
    if (strlen(stem) + kSuffixLen > static_cast<size_t>(kMaxPathChars))
        return;

    Lock lock(logger);
    ita_logger_sink_s *sink = logger->sink;
    char current[ITA_LOGGER_PATH_SIZE];
    snprintf(current, sizeof(current), "%s", sink->path);
    cutSuffix(current);
    // Stems are compared, so "a" and "a.log" count as the same file and naming the current one
    // again keeps its stream open.
    if (strcmp(current, stem) == 0)
        return;
    if (sink->file != nullptr) {
        fflush(sink->file);
        fclose(sink->file);
        sink->file = nullptr;
    }
    size_t n = strlen(stem);
    memcpy(sink->path, stem, n);
    memcpy(sink->path + n, kSuffix, kSuffixLen + 1);
}

void ita_logger_set_max_filesize(ita_logger_s *logger, unsigned long bytes)
{
    if (logger == nullptr || logger->sink == nullptr || bytes <= kMinFileSize)
        return;
    Lock lock(logger);
    logger->sink->maxFileSize = bytes;
}

void ita_logger_set_max_filecount(ita_logger_s *logger, int count)
{
    if (logger == nullptr || logger->sink == nullptr || count < 2 || count > kMaxFileCount)
        return;
    Lock lock(logger);
    // Lowering the count leaves files with higher indexes on disk, since rotate starts at the new
    // count.
    logger->sink->maxFileCount = count;
}

void ita_logger_enable_flush(ita_logger_s *logger, int on)
{
    if (logger == nullptr || logger->sink == nullptr)
        return;
    Lock lock(logger);
    logger->sink->flush = on != 0;
}

const char *ita_logger_levelstr(int level)
{
    static const char *const kLetters[] = {"V", "D", "I", "W", "E", "F"};
    if (level < LOG_LEVEL_VERBOSE || level > LOG_LEVEL_FATAL)
        return "";
    return kLetters[level];
}

int ita_logger_print(ita_logger_s *logger, int level, const char *format, ...)
{
    if (logger == nullptr)
        return -2;
    if (level < logger->level)
        return -1;
    PORTING_TIME now{};
    porting_get_time(&now);

    Lock lock(logger);
    char *buf = logger->buf;
    int size = logger->bufSize;
    int prefix = snprintf(buf, size, "%04d-%02d-%02d %02d:%02d:%02d.%03d %s ", now.year, now.month,
                          now.day, now.hour, now.minute, now.second, now.millisecond,
                          ita_logger_levelstr(level));
    // snprintf returns the length it wanted, not what it stored. A 17-byte buffer and a
    // 26-character prefix give 16 here, which leaves one byte for the terminator.
    if (prefix >= size)
        prefix = size - 1;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int message = vsnprintf(buf + prefix, size - prefix, format, args);
    va_end(args);
    int length = prefix + (message < 0 ? 0 : message);
    // With a 512-byte buffer, a 26-character prefix and a 600-character message, length drops from
    // 626 to 511 and a final newline goes to buf[510]. The prefix alone is below size, so message
    // is at least 1 here and full[message - 1] exists.
    if (length >= size) {
        // Cut to the buffer, but a line that ended in a newline keeps it, so
        // that the next line does not run on in the file.
        length = size - 1;
        char *full = static_cast<char *>(porting_calloc_mem(message + 1, 1, kMemTag));
        if (full != nullptr) {
            vsnprintf(full, message + 1, format, again);
            if (full[message - 1] == '\n')
                buf[length - 1] = '\n';
            porting_free_mem(full);
        }
    }
    va_end(again);

    // A handler replaces the file. It runs with the mutex held, so it must not print to this
    // logger, and it must copy the line to keep it, as the next print overwrites buf.
    if (logger->handler != nullptr)
        logger->handler(level, buf, length);
    else if (logger->sink != nullptr)
        sinkWrite(logger->sink, buf, length);
    return length;
}

}  // extern "C"
