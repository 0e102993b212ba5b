/*
 * Maps device paths below the root prefix, which is read from the environment afresh for each
 * absolute path.
 */
#include "board_path.h"

#include <cstdlib>
#include <cstring>

std::string board_root(void)
{
    const char *env = std::getenv(BOARD_ROOT_ENV);
    std::string root = env ? env : "";
    // "/tmp/r//" becomes "/tmp/r" and "/" becomes "", so appending "/dev/x" never doubles the
    // slash.
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    return root;
}

std::string board_path(const char *abs_path)
{
    if (!abs_path)
        return std::string();
    if (abs_path[0] != '/')
        return abs_path;
    return board_root() + abs_path;
}

int board_path_to(const char *abs_path, char *out, size_t out_len)
{
    if (!abs_path || !out || out_len == 0)
        return -1;
    std::string p = board_path(abs_path);
    // The terminating NUL needs room too: a 10-character path requires out_len 11.
    if (p.size() + 1 > out_len) {
        out[0] = '\0';
        return -1;
    }
    std::memcpy(out, p.c_str(), p.size() + 1);
    return 0;
}
