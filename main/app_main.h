#pragma once
// The device application's process: services brought up in a fixed order, the
// graphics library's timer handler run every 5 ms on the calling thread until
// SIGINT or SIGTERM, then the hardware clock written.
#include <atomic>
#include <cstddef>

// Main-loop condition: 1 while running; sig_handler clears it.
extern std::atomic<int> running;
// The version line printed at start.
extern const char *version_info;

// The whole start-up, loop and shut-down. Returns 0 after a normal stop, -1 when
// the shared picture buffer cannot be allocated. Runs once per process, on the
// thread that is to own the graphics library; the worker threads it starts are
// never joined and end with the process.
int app_main(void);

// SIGINT and SIGTERM: clears `running`, nothing else (async-signal-safe).
void sig_handler(int signo);

// Host stand-ins for the simulator and the tests; the device leaves both unset.
// Called once per loop pass on the loop's thread, after the timer handler and
// before the 5 ms sleep (window events, scripted input). Null for none.
void app_main_set_loop_hook(void (*hook)(void *ctx), void *ctx);
// Where the shared picture buffer comes from (malloc when null); a test makes
// the allocation fail with it.
void app_main_set_picture_allocator(void *(*alloc)(size_t bytes));
