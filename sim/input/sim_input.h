#pragma once
// Key and touch input of the simulated board. On the device "/dev/input/event1"
// is read by two openers at once (the key reader and the pointer driver) and the
// kernel hands every record to each of them; a FIFO would split the records
// between the two. So the simulator puts its own device table in force: opening
// "$DEVICE_ROOT/dev/input/eventN" gives the opener the read end of a fresh
// pipe, and each record sent to device N is written to every open pipe of N.
// Everything else goes to the host table (framebuffer file, other files).
//
// Records sent before a device is opened are lost, as on the device; a pipe that
// its reader does not drain drops records when full instead of blocking the
// sender (the kernel drops them too).
#include <cstdint>
#include <string>

// The five buttons: name, input device number, key code, the digit and the
// named key that press it in the window.
struct SimButton {
    const char *name;
    int device;
    int code;
    char digit;
    const char *window_key;
};
constexpr int SIM_BUTTONS = 5;
extern const SimButton sim_buttons[SIM_BUTTONS];
// By name ("capture"), digit ("4") or the name's accepted short form
// ("meter" for "multimeter"); null when none.
const SimButton *sim_button_find(const std::string &name);
// "multimeter, settings, gallery, capture, power".
std::string sim_button_names(void);

// Puts the input table in force (lv_drv_io_set) and back. Pipes already handed
// out stay readable after uninstall; nothing more is written to them.
void sim_input_install(void);
void sim_input_uninstall(void);

// Openers of device N that still have it open.
int sim_input_openers(int device);

// One record to every opener of `device`; the number of openers it reached.
int sim_input_send(int device, uint16_t type, uint16_t code, int32_t value);
// A key edge (EV_KEY, then EV_SYN) of a button.
void sim_input_button(const SimButton &button, bool down);
// The touch screen (on "/dev/input/event1"): position (EV_ABS X and Y), the
// touch key when its state changes, then EV_SYN. A move while lifted only
// reports the position.
void sim_input_touch(int x, int y, bool down);
