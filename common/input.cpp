// Key readers and their latches.
#include "input.h"

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "board_input.h"

int fb_input = -1;
int fb_input_0 = -1;
std::atomic<int> idle_count{0};

namespace {

// A latch and what the user interface last took from it. `seq` counts the
// events that made the latch ready; an acknowledgement clears `ready` only when
// no such event came after the copy the user interface acted on, so a press
// between the copy and the acknowledgement is not lost. The readers and the
// user interface meet under the lock (plain shared ints would be a data race).
struct Latch {
    std::mutex lock;
    KeyEvent event = {0, 0, 0};
    unsigned seq = 0;
    unsigned taken_seq = 0;

    void press(int code)
    {
        std::lock_guard<std::mutex> g(lock);
        event = {code, 1, 1};
        ++seq;
    }
    // A release that the user interface must see (the power key, to time its hold).
    void release_ready(int code)
    {
        std::lock_guard<std::mutex> g(lock);
        event = {code, 0, 1};
        ++seq;
    }
    // Any other release: code and state only, `ready` as it was.
    void release(int code)
    {
        std::lock_guard<std::mutex> g(lock);
        event.code = code;
        event.state = 0;
    }
    KeyEvent take()
    {
        std::lock_guard<std::mutex> g(lock);
        taken_seq = seq;
        return event;
    }
    void ack_taken()
    {
        std::lock_guard<std::mutex> g(lock);
        if (seq == taken_seq)
            event.ready = 0;
    }
    void ack()
    {
        std::lock_guard<std::mutex> g(lock);
        event.ready = 0;
    }
};

Latch key_event;    // "/dev/input/event1": keys 139, 141, 212
Latch key_event_0;  // "/dev/input/event0": keys 220, 193

void *read_loop(int fd, void (*handle)(int, int, int))
{
    struct input_event ev;
    while (board_input_read_event(fd, &ev) == 1)
        handle(ev.type, ev.code, ev.value);
    std::puts("input read error");
    return nullptr;
}

} // namespace

int input_init(void)
{
    // Each device on its own: a missing event1 must not leave the capture and
    // power keys of event0 dead as well.
    fb_input = board_input_open("/dev/input/event1");
    if (fb_input < 0)
        std::perror("open failed");
    fb_input_0 = board_input_open("/dev/input/event0");
    if (fb_input_0 < 0)
        std::perror("open failed");
    return fb_input >= 0 && fb_input_0 >= 0 ? 1 : -1;
}

void input_close(void)
{
    if (fb_input >= 0)
        board_input_close(fb_input);
    if (fb_input_0 >= 0)
        board_input_close(fb_input_0);
    fb_input = fb_input_0 = -1;
}

void input_handle_event1(int type, int code, int value)
{
    idle_count.store(0);
    if (type != EV_KEY)
        return;
    if (code != KEY_CODE_MULTIMETER && code != KEY_CODE_SETTINGS && code != KEY_CODE_GALLERY)
        return;
    if (value == 1)
        key_event.press(code);
    else if (value == 0)
        key_event.release(code);
}

void input_handle_event0(int type, int code, int value)
{
    idle_count.store(0);
    if (type != EV_KEY)
        return;
    if (code == KEY_CODE_CAPTURE) {
        if (value == 1)
            key_event_0.press(code);
        else if (value == 0)
            key_event_0.release(code);
    } else if (code == KEY_CODE_POWER) {
        if (value == 1)
            key_event_0.press(code);
        else if (value == 0)
            key_event_0.release_ready(code);
    }
}

void *input_read(void *) { return read_loop(fb_input, input_handle_event1); }

void *input_read_event_0(void *) { return read_loop(fb_input_0, input_handle_event0); }

KeyEvent key_scan(void) { return key_event.take(); }

KeyEvent key_scan_event_0(void) { return key_event_0.take(); }

void key_scan_set_ok(void)
{
    key_event.ack();
    key_event_0.ack();
}

void key_scan_set_ok_event(void) { key_event.ack_taken(); }

void key_scan_set_ok_event_0(void) { key_event_0.ack_taken(); }
