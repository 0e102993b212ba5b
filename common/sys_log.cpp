#include "sys_log.h"

#include "board_path.h"

#include <cerrno>
#include <cstring>
#include <ctime>

FILE *log_file = nullptr;
LogLevel current_level = LOG_LEVEL_NONE;

namespace {

const char *const kLevelNames[] = {"NONE", "INFO", "DEBUG", "WARNING", "ERROR"};

// A message is written when its level is at most the set one: the set level
// is how far the detail goes (INFO, then DEBUG, then WARNING and ERROR), so an
// INFO setting keeps DEBUG lines out and ALL lets every level through.
bool passes(LogLevel level)
{
    if (level < LOG_LEVEL_NONE || level > LOG_LEVEL_ERROR)
        return false;
    return level <= current_level;
}

}  // namespace

FILE *log_init(const char *path, LogLevel level)
{
    current_level = level;
    // Opening a second file would leave the first one open for good.
    log_cleanup();
    if (path == nullptr)
        return nullptr;
    log_file = std::fopen(board_path(path).c_str(), "a");
    if (log_file == nullptr)
        std::fprintf(stderr, "log_init: can't open %s: %s\n", path, std::strerror(errno));
    return log_file;
}

void log_message(LogLevel level, const char *text)
{
    if (!passes(level))
        return;
    char stamp[32];
    const time_t now = time(nullptr);
    struct tm local;
    if (localtime_r(&now, &local) == nullptr || strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local) == 0)
        stamp[0] = '\0';
    const char *name = kLevelNames[level];
    const char *message = text ? text : "";
    std::fprintf(level >= LOG_LEVEL_WARNING ? stderr : stdout, "[%s] [%s] %s\n", stamp, name, message);
    // The file the logger opened is what survives the session: every line
    // goes there too, flushed so that a crash loses none.
    if (log_file) {
        std::fprintf(log_file, "[%s] [%s] %s\n", stamp, name, message);
        std::fflush(log_file);
    }
}

void log_cleanup(void)
{
    if (log_file) {
        std::fclose(log_file);
        log_file = nullptr;
    }
}
