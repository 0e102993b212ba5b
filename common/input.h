#pragma once
// The five hardware keys on two input devices, and automatic power-off.
//
// Two reader threads block on the devices and latch the last relevant key event
// in a KeyEvent; the user interface polls the latches every 10 ms and
// acknowledges what it took. Every input record of any kind also restarts the
// idle count that the idle watcher turns into a power-off.
#include <atomic>

// Key codes: on "/dev/input/event1" multimeter, settings, gallery; on
// "/dev/input/event0" capture and power.
#define KEY_CODE_MULTIMETER 139
#define KEY_CODE_SETTINGS 141
#define KEY_CODE_GALLERY 212
#define KEY_CODE_CAPTURE 220
#define KEY_CODE_POWER 193

typedef struct {
    int code;   // Linux key code
    int state;  // 1 pressed, 0 released
    int ready;  // 1: an event the user interface has not acknowledged yet
} KeyEvent;

// Descriptors of "/dev/input/event1" and "/dev/input/event0"; -1 while closed.
extern int fb_input;
extern int fb_input_0;

// Ten-second ticks without input. Written by the readers and the idle watcher
// on their own threads.
extern std::atomic<int> idle_count;
// The auto_shutdown setting seen at the previous tick; -1 before the first.
extern int last_poweroff_idx;

// Opens both devices read-only and blocking: 1, or -1 with "open failed" when
// either fails (the other is opened all the same and stays open).
int input_init(void);
void input_close(void);

// Thread bodies (pthread start routines): the readers of event1 and event0, and
// the idle watcher. A reader ends when its device fails or closes.
void *input_read(void *arg);
void *input_read_event_0(void *arg);
void *detect_auto_shutdown(void *arg);

// One record of each device, as its reader handles it (the readers call these).
void input_handle_event1(int type, int code, int value);
void input_handle_event0(int type, int code, int value);

// One pass of the idle watcher, without its ten-second sleep.
void auto_shutdown_tick(void);

// Copies of the two latches.
KeyEvent key_scan(void);
KeyEvent key_scan_event_0(void);
// Acknowledges both latches.
void key_scan_set_ok(void);
// Acknowledges one latch: only the event that the last key_scan (or
// key_scan_event_0) returned, so a key latched since then stays ready.
void key_scan_set_ok_event(void);
void key_scan_set_ok_event_0(void);

// The power-off sequence of the user interface; the idle watcher calls it with 1.
int shutdown_system(int enable);
