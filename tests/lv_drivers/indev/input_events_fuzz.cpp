// Arbitrary input event records as the touch device and the two key devices
// deliver them: the pointer driver and both key readers take every record.
// Nothing may crash; the pointer is reported on the screen, pressed or
// released, and a key latch only ever holds one of its device's keys.
#include "evdev.h"
#include "input.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kHorMax = 319;
constexpr int kVerMax = 239;

bool known(const KeyEvent &k, std::initializer_list<int> codes)
{
    bool ok = k.code == 0 && k.ready == 0;  // nothing latched yet
    for (int c : codes)
        ok = ok || k.code == c;
    return ok && (k.state == 0 || k.state == 1) && (k.ready == 0 || k.ready == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses the reader: pointer or keypad type.
    const bool keypad = data[0] & 1;
    ++data;
    --size;
    evdev_state_t st{};
    st.evdev_button = LV_INDEV_STATE_RELEASED;
    key_scan_set_ok();
    for (; size >= sizeof(input_event); data += sizeof(input_event), size -= sizeof(input_event)) {
        input_event ev;
        std::memcpy(&ev, data, sizeof ev);
        evdev_apply(&st, &ev, kHorMax, kVerMax, keypad);
        input_handle_event1(ev.type, ev.code, ev.value);
        input_handle_event0(ev.type, ev.code, ev.value);
        const lv_point_t p = evdev_point(&st, kHorMax, kVerMax);
        const bool ok = p.x >= 0 && p.x <= kHorMax && p.y >= 0 && p.y <= kVerMax &&
                        (st.evdev_button == LV_INDEV_STATE_PRESSED || st.evdev_button == LV_INDEV_STATE_RELEASED) &&
                        known(key_scan(), {KEY_CODE_MULTIMETER, KEY_CODE_SETTINGS, KEY_CODE_GALLERY}) &&
                        known(key_scan_event_0(), {KEY_CODE_CAPTURE, KEY_CODE_POWER});
        if (!ok)
            abort();
    }
    return 0;
}
