/*
 * Reads and writes small attribute files in one open-to-close pass, with paths resolved by
 * board_path(). Integer writes are formatted and passed to board_file_write(), where the optional
 * hook can refuse them. Line and integer reads build on board_file_read(), and board_parse_int()
 * decides what counts as a number. Failed reads and writes return a negative code with the reason
 * in errno.
 */
#include "board_sysfs.h"

#include "board_path.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Guards the hook and its context as a pair, so that one is never used with the other's
// predecessor.
std::mutex hook_lock;
board_write_hook_t write_hook = nullptr;
void *write_hook_ctx = nullptr;

// The hook runs with hook_lock held. It must not call board_file_write() or board_set_write_hook()
// itself, since the mutex is not recursive.
int call_hook(const char *abs_path, const char *text)
{
    std::lock_guard<std::mutex> guard(hook_lock);
    return write_hook ? write_hook(abs_path, text, write_hook_ctx) : 0;
}

}  // namespace

// Waits for a hook call in progress, so once this returns the previous hook is no longer running
// and its context can be released.
void board_set_write_hook(board_write_hook_t hook, void *ctx)
{
    std::lock_guard<std::mutex> guard(hook_lock);
    write_hook = hook;
    write_hook_ctx = ctx;
}

int board_file_write(const char *abs_path, const char *text)
{
    if (!abs_path || !text) {
        errno = EINVAL;
        return BOARD_ERR_OPEN;
    }
    std::string path = board_path(abs_path);
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return BOARD_ERR_OPEN;
    // The hook comes after the open, so it never sees a write to a file that cannot be opened, and
    // before the truncation, so a refused write leaves the old content intact.
    int veto = call_hook(abs_path, text);
    if (veto != 0) {
        close(fd);
        errno = veto;
        return BOARD_ERR_IO;
    }
    // A regular file standing in for an attribute must not keep the tail of a
    // longer previous value; on sysfs the truncation has no effect.
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) {
        int saved = errno;
        close(fd);
        errno = saved;
        return BOARD_ERR_IO;
    }
    size_t len = std::strlen(text);
    ssize_t n = write(fd, text, len);
    // close() may overwrite errno, so the result of write() is saved first.
    int saved = errno;
    close(fd);
    if (n < 0 || static_cast<size_t>(n) != len) {
        // A short write sets no errno of its own, hence EIO.
        errno = n < 0 ? saved : EIO;
        return BOARD_ERR_IO;
    }
    return BOARD_OK;
}

int board_file_write_int(const char *abs_path, int value)
{
    // The longest int, "-2147483648", takes 11 characters plus the NUL.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return board_file_write(abs_path, text);
}

int board_file_read(const char *abs_path, char *buf, size_t size)
{
    if (!abs_path || !buf || size == 0) {
        errno = EINVAL;
        return BOARD_ERR_OPEN;
    }
    // From here on a failure leaves an empty string rather than stale data.
    buf[0] = '\0';
    std::string path = board_path(abs_path);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return BOARD_ERR_OPEN;
    size_t got = 0;
    // One byte stays reserved for the NUL; with size 1 nothing is read and the result is 0.
    while (got + 1 < size) {
        ssize_t n = read(fd, buf + got, size - 1 - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int saved = errno;
            close(fd);
            buf[0] = '\0';
            errno = saved;
            return BOARD_ERR_IO;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    buf[got] = '\0';
    return static_cast<int>(got);
}

int board_file_read_line(const char *abs_path, char *buf, size_t size)
{
    int n = board_file_read(abs_path, buf, size);
    if (n < 0)
        return n;
    if (n == 0) {
        errno = ENODATA;
        return BOARD_ERR_IO;
    }
    // A file holding just a line break yields BOARD_OK with an empty string; a line longer than
    // the buffer is cut without an error.
    buf[std::strcspn(buf, "\r\n")] = '\0';
    return BOARD_OK;
}

bool board_parse_int(const char *text, size_t len, int *value)
{
    if (!text)
        return false;
    const char *p = text;
    const char *end = static_cast<const char *>(std::memchr(text, '\n', len));
    if (!end)
        end = text + len;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (p < end && blank(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    const char *digits = p;
    int64_t v = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        // One past INT32_MAX is let through because the sign is applied later and -2147483648 is
        // valid. Stopping here also keeps v from overflowing on long digit strings.
        if (v > static_cast<int64_t>(INT32_MAX) + 1)
            return false;
    }
    // Rejects blank lines and a lone sign.
    if (p == digits)
        return false;
    while (p < end && blank(*p))
        ++p;
    if (p != end)
        return false;
    if (negative)
        v = -v;
    // Catches the one value the loop let through without a minus: "2147483648" fails,
    // "-2147483648" passes.
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    if (value)
        *value = static_cast<int>(v);
    return true;
}

int board_file_read_int(const char *abs_path, int *value)
{
    // At most 63 bytes are read, which must include the whole first line.
    char text[64];
    const int n = board_file_read(abs_path, text, sizeof text);
    if (n < 0)
        return n;
    // A first line that filled the buffer may go on: what was read of it is
    // not its value ("000...0042" cut to zeros would read as 0).
    const bool cut = static_cast<size_t>(n) == sizeof text - 1 && !std::memchr(text, '\n', static_cast<size_t>(n));
    if (n == 0 || cut || !board_parse_int(text, static_cast<size_t>(n), value)) {
        // An empty file is told apart from text that is not a number by errno alone.
        errno = n == 0 ? ENODATA : EINVAL;
        return BOARD_ERR_IO;
    }
    return BOARD_OK;
}

bool board_file_exists(const char *abs_path)
{
    struct stat st;
    return abs_path && stat(board_path(abs_path).c_str(), &st) == 0;
}

bool board_dir_exists(const char *abs_path)
{
    struct stat st;
    // stat() follows symbolic links, so a link to a directory counts as one.
    return abs_path && stat(board_path(abs_path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
