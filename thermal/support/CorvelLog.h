#pragma once
// The library's logger object. Each library instance creates one and hands it to
// every component with setLogger; output() is the only logging call. A line goes
// to the registered output callback, to standard output or to the rotating log
// file, by the mode:
//   with a callback: always the callback; in mode 3 also the log file;
//   without:         mode 1 the log file, mode 2 standard output, mode 3 nothing.
#include <cstdarg>
#include <cstdint>

#include "ita_logger.h"

typedef enum {
    DBG_MODE_FILE = 1,          // log file (default)
    DBG_MODE_STDOUT = 2,        // standard output
    DBG_MODE_CALLBACK_FILE = 3  // callback and log file
} DBG_MODE_T;

// Receives every finished line (prefix, message, newline).
typedef void (*CorvelLogOutputFunc)(int cameraID, const char *line, void *userParam);

// A component logs only once it has been handed the instance's logger: before
// setLogger (or in tests without one) its lines are dropped.
#define CORVEL_LOG(logger, level, ...)              \
    do {                                            \
        if (logger)                                 \
            (logger)->output((level), __VA_ARGS__); \
    } while (0)

class CorvelLog {
public:
    static constexpr int kLineSize = 512;

    CorvelLog();
    ~CorvelLog();
    CorvelLog(const CorvelLog &) = delete;
    CorvelLog &operator=(const CorvelLog &) = delete;

    // False when the line buffer, the lock or the file logger could not be had.
    bool isReady() const { return m_line != nullptr && m_mutex != 0 && m_logger != nullptr; }

    // Mode and callback may change from any thread, also from inside the
    // callback itself; a change takes effect with the next line.
    int setMode(DBG_MODE_T mode);
    DBG_MODE_T getMode() const;
    void registerOutputFunc(CorvelLogOutputFunc callback, int cameraID, void *userParam);
    // Log file; "name" and "name.log" name the same file.
    int setPath(const char *path);
    // Levels: 1 D, 2 I, 3 W, 4 E. Always returns 0.
    int output(LOG_LEVEL_T level, const char *format, ...) __attribute__((format(printf, 3, 4)));
    // The same with the arguments already collected, for components that wrap it.
    int outputv(LOG_LEVEL_T level, const char *format, va_list args) __attribute__((format(printf, 3, 0)));

    // The file logger, for inspection.
    ita_logger_s *fileLogger() const { return m_logger; }

private:
    class SettingsLock;

    DBG_MODE_T m_mode;
    char *m_line;
    CorvelLogOutputFunc m_outputFunc;
    int m_cameraID;
    void *m_userParam;
    uint64_t m_mutex;
    ita_logger_s *m_logger;
};
