#pragma once
// A small levelled text logger: time-stamped lines on standard output (INFO,
// DEBUG) or standard error (WARNING, ERROR), and in the log file when one is
// open.
#include <cstdio>

typedef enum {
    LOG_LEVEL_NONE = 0,
    LOG_LEVEL_INFO = 1,
    LOG_LEVEL_DEBUG = 2,
    LOG_LEVEL_WARNING = 3,
    LOG_LEVEL_ERROR = 4,
    LOG_LEVEL_ALL = 5,
} LogLevel;

extern FILE *log_file;          // null when no file is open
extern LogLevel current_level;  // the highest level that is written

// Sets the level and, with a path (a device path, resolved under the root),
// opens that file for appending; a file opened before is closed first. The
// stream, or null without a path or when it cannot be opened.
FILE *log_init(const char *path, LogLevel level);
// Writes "[date time] [LEVEL] text" when `level` is at most the set level
// (LOG_LEVEL_ALL writes every level, LOG_LEVEL_NONE only NONE lines); a
// message level outside NONE..ERROR has no name and is not written.
void log_message(LogLevel level, const char *text);
void log_cleanup(void);
