#pragma once
// A library logger that keeps every line it is given, for tests that check what
// a component reports.
#include <string>
#include <vector>

#include "CorvelLog.h"

struct CapturedLog {
    CapturedLog() { logger.registerOutputFunc(&CapturedLog::keep, 0, this); }
    CapturedLog(const CapturedLog &) = delete;
    CapturedLog &operator=(const CapturedLog &) = delete;

    // Lines that contain `text`.
    int count(const std::string &text) const
    {
        int n = 0;
        for (const std::string &l : lines)
            n += l.find(text) != std::string::npos;
        return n;
    }
    bool logged(const std::string &text) const { return count(text) > 0; }

    CorvelLog logger;
    std::vector<std::string> lines;

private:
    static void keep(int, const char *line, void *user) { static_cast<CapturedLog *>(user)->lines.emplace_back(line); }
};
