#pragma once
// A library logger that keeps every line it is given, for tests that check what
// a component reports.
#include <mutex>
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

// Log lines kept from whichever thread writes them (a frame thread, a worker,
// the thread releasing an instance), for tests that read them meanwhile.
class SharedLines {
public:
    // An output callback of the library's logger, with this as its user pointer.
    static void keep(int, const char *line, void *user)
    {
        auto *self = static_cast<SharedLines *>(user);
        std::lock_guard<std::mutex> guard(self->m_lock);
        self->m_lines.emplace_back(line);
    }
    bool logged(const std::string &text) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const std::string &l : m_lines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lines.clear();
    }
    // A copy of the lines so far, to read without the writers waiting.
    std::vector<std::string> snapshot() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
};
