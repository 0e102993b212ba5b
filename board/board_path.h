#pragma once
// Every absolute device or file path the firmware touches ("/mnt/...", "/dev/...",
// "/sys/...", "/proc/uptime") goes through here. On the device the root prefix is
// empty; on the host $DEVICE_ROOT names a folder that stands in for "/", so tests
// and the simulator run the same code on regular files, FIFOs and pseudo-terminals.
#include <cstddef>
#include <string>

#define BOARD_ROOT_ENV "DEVICE_ROOT"

// The prefix in force: $DEVICE_ROOT without trailing slashes, "" when unset.
// Read on every call so that a test may point it at a fresh temporary root.
std::string board_root(void);

// `abs_path` under the prefix; a relative path is returned unchanged.
std::string board_path(const char *abs_path);

// The same into a caller's buffer: 0 on success, -1 when it does not fit (the
// buffer then holds an empty string) or an argument is null.
int board_path_to(const char *abs_path, char *out, size_t out_len);
