#pragma once
// Key devices ("/dev/input/event0", "/dev/input/event1") for the key-reader
// threads. They go through the device I/O table of board_drv_io.h, so a test or
// the simulator can stand a FIFO in for a device.
#include <linux/input.h>

// Opens `abs_path` (under the device root) read-only and blocking; the
// descriptor, or -1 with errno.
int board_input_open(const char *abs_path);
int board_input_close(int fd);

// Reads one whole input_event record into `ev`. A read interrupted by a signal
// or finding no data yet (EAGAIN) is retried, and a record that arrives in
// pieces is joined. 1 for a record, 0 at end of file, -1 on any other error
// (errno kept).
int board_input_read_event(int fd, struct input_event *ev);
