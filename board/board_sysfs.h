#pragma once
// Kernel attribute files (sysfs) and other small device files. Every call opens,
// reads or writes, and closes again: sysfs attributes act on each write() and give
// a fresh value on each read from offset 0, so nothing is kept open here.
// Paths are device paths ("/sys/..."); they are resolved with board_path().
#include <cstddef>

// Results of the file calls; errno holds the system's reason on failure.
#define BOARD_OK 0
#define BOARD_ERR_OPEN (-1)  // the file could not be opened
#define BOARD_ERR_IO (-2)    // read or write failed, or was short

// Writes `text` in one write() to an existing file (never creates it: a missing
// attribute is an error on the device too). BOARD_OK, BOARD_ERR_OPEN, BOARD_ERR_IO.
int board_file_write(const char *abs_path, const char *text);
// The same with `value` written as decimal text.
int board_file_write_int(const char *abs_path, int value);

// Reads at most size-1 bytes from offset 0 into `buf`, NUL-terminated.
// Returns the byte count (>= 0), BOARD_ERR_OPEN or BOARD_ERR_IO.
int board_file_read(const char *abs_path, char *buf, size_t size);

// The first line without its line break. BOARD_OK, BOARD_ERR_OPEN, or
// BOARD_ERR_IO when nothing could be read.
int board_file_read_line(const char *abs_path, char *buf, size_t size);

// The first line as a decimal int (board_parse_int). BOARD_OK, BOARD_ERR_OPEN,
// or BOARD_ERR_IO when the file is empty or its first line is not a number.
int board_file_read_int(const char *abs_path, int *value);

// The first line of `len` bytes (up to a line break or the end) as a decimal
// int: blanks, an optional sign, digits, blanks, and nothing else. True with
// the value; false, `value` untouched, for anything else: no digits, other
// characters (a NUL byte among them), or a value outside int.
bool board_parse_int(const char *text, size_t len, int *value);

bool board_file_exists(const char *abs_path);
bool board_dir_exists(const char *abs_path);

// A hook that sees every write before it reaches the file, with the device path
// and the text. It returns 0 to let the write go ahead or an errno value to fail
// it (the call then returns BOARD_ERR_IO with that errno). The simulated board
// uses it to act like the kernel (export creating directories, refused values);
// on the device no hook is set.
typedef int (*board_write_hook_t)(const char *abs_path, const char *text, void *ctx);
void board_set_write_hook(board_write_hook_t hook, void *ctx);
