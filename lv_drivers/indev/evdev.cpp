// Pointer driver over a Linux input device. Every touch slot counts: the pointer
// is pressed while any tracked contact (or the touch button) is down, and the
// position is clamped to the display.
#include "evdev.h"

#include <fcntl.h>
#include <linux/input.h>
#include <stdio.h>
#include <string.h>

#include "board_path.h"
#include "board_drv_io.h"

static int evdev_fd = -1;
static evdev_state_t st;
static uint8_t carry[sizeof(struct input_event)]; // part of a record read earlier
static size_t carry_len;

static void reset_state(void)
{
    st = evdev_state_t{};
    st.evdev_button = LV_INDEV_STATE_RELEASED;
    carry_len = 0;
}

static bool open_device(const char *path)
{
    const lv_drv_io_t *io = lv_drv_io();
    if (evdev_fd != -1) io->close(evdev_fd);
    evdev_fd = io->open(path, O_RDWR | O_NOCTTY | O_NDELAY);
    if (evdev_fd == -1) {
        perror("unable to open evdev interface:");
        return false;
    }
    io->set_flags(evdev_fd, O_ASYNC | O_NONBLOCK);
    reset_state();
    return true;
}

void evdev_init(void)
{
    std::string path = board_path("/dev/input/event1");
    open_device(path.c_str());
}

bool evdev_set_file(const char *dev_name)
{
    if (!dev_name) return false;
    std::string path = board_path(dev_name);
    return open_device(path.c_str());
}

// Integer linear mapping of x from [in_min, in_max] to [out_min, out_max], for
// panels whose raw range differs from the screen. Kept out of the header: a
// global `map` there would collide with callers' own names.
int map(int x, int in_min, int in_max, int out_min, int out_max);
int map(int x, int in_min, int in_max, int out_min, int out_max)
{
    if (in_max == in_min) return out_min; // empty input range: nothing to scale
    return (x - in_min) * (out_max - out_min) / (in_max - in_min) + out_min;
}

static uint32_t keypad_key(int code)
{
    switch (code) {
    case KEY_BACKSPACE: return LV_KEY_BACKSPACE;
    case KEY_ENTER: return LV_KEY_ENTER;
    case KEY_PREVIOUS: return LV_KEY_PREV;
    case KEY_NEXT:
    case KEY_TAB: return LV_KEY_NEXT;
    case KEY_UP: return LV_KEY_UP;
    case KEY_LEFT: return LV_KEY_LEFT;
    case KEY_RIGHT: return LV_KEY_RIGHT;
    case KEY_DOWN: return LV_KEY_DOWN;
    default: return 0;
    }
}

// Largest coordinate on the pointer's display along one axis; without a display
// the coordinate range bounds it.
static int axis_max(lv_indev_drv_t *drv, bool horizontal)
{
    lv_disp_t *disp = drv->disp ? drv->disp : lv_disp_get_default();
    if (!disp) return LV_COORD_MAX;
    return (horizontal ? lv_disp_get_hor_res(disp) : lv_disp_get_ver_res(disp)) - 1;
}

static int clamp_axis(int64_t v, int max)
{
    return v < 0 ? 0 : v > max ? max : (int)v;
}

static void update_button(evdev_state_t *s)
{
    s->evdev_button = (s->touch_key_down || s->active_slots != 0) ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
}

bool evdev_apply(evdev_state_t *s, const struct input_event *in, int hor_max, int ver_max, bool keypad)
{
    if (in->type == EV_REL) {
        // Kept on the screen as it adds up: unbounded sums overflowed, and a
        // pointer pushed past an edge must come back at once.
        if (in->code == REL_X) s->evdev_root_x = clamp_axis((int64_t)s->evdev_root_x + in->value, hor_max);
        else if (in->code == REL_Y) s->evdev_root_y = clamp_axis((int64_t)s->evdev_root_y + in->value, ver_max);
    } else if (in->type == EV_ABS) {
        if (in->code == ABS_X || in->code == ABS_MT_POSITION_X) s->evdev_root_x = in->value;
        else if (in->code == ABS_Y || in->code == ABS_MT_POSITION_Y) s->evdev_root_y = in->value;
        else if (in->code == ABS_MT_SLOT) s->current_slot = in->value;
        else if (in->code == ABS_MT_TRACKING_ID) {
            if (s->current_slot >= 0 && s->current_slot < 32) {
                uint32_t bit = 1u << s->current_slot;
                if (in->value == -1) {
                    s->active_slots &= ~bit;
                    if (s->active_slots == 0) s->touch_key_down = false; // the last contact lifted
                } else {
                    s->active_slots |= bit; // tracking ids grow with every new contact
                }
            }
            update_button(s);
        }
    } else if (in->type == EV_KEY) {
        if (in->code == BTN_MOUSE || in->code == BTN_TOUCH) {
            s->touch_key_down = in->value != 0;
            if (!s->touch_key_down) s->active_slots = 0; // no contact is left
            update_button(s);
        } else if (keypad) {
            s->evdev_key_val = (int)keypad_key(in->code);
            s->evdev_button = in->value ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
            return true;
        }
    }
    return false;
}

lv_point_t evdev_point(const evdev_state_t *s, int hor_max, int ver_max)
{
    lv_point_t p;
    p.x = (lv_coord_t)clamp_axis(s->evdev_root_x, hor_max);
    p.y = (lv_coord_t)clamp_axis(s->evdev_root_y, ver_max);
    return p;
}

void evdev_read(lv_indev_drv_t *drv, lv_indev_data_t *data)
{
    const lv_drv_io_t *io = lv_drv_io();
    const bool keypad = drv->type == LV_INDEV_TYPE_KEYPAD;
    struct input_event in;
    while (evdev_fd != -1) {
        ssize_t n = io->read(evdev_fd, carry + carry_len, sizeof carry - carry_len);
        if (n <= 0) break;
        carry_len += (size_t)n;
        if (carry_len < sizeof carry) continue; // the rest of this record comes later
        memcpy(&in, carry, sizeof in);
        carry_len = 0;
        if (evdev_apply(&st, &in, axis_max(drv, true), axis_max(drv, false), keypad)) {
            data->key = (uint32_t)st.evdev_key_val;
            data->state = (lv_indev_state_t)st.evdev_button;
            data->continue_reading = true; // the remaining records at the next read
            return;
        }
    }

    if (keypad) {
        data->key = (uint32_t)st.evdev_key_val;
        data->state = (lv_indev_state_t)st.evdev_button;
        return;
    }
    if (drv->type != LV_INDEV_TYPE_POINTER) return;
    data->point = evdev_point(&st, axis_max(drv, true), axis_max(drv, false));
    data->state = (lv_indev_state_t)st.evdev_button;
}
