// Arbitrary byte streams into the meter's framer and decoder, in every gear and
// with the optional features on: nothing may crash or read out of bounds, and
// the record keeps to the ranges the user interface indexes its tables with.
#include "dvom_7502.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

static void check(const _dvom_obj &o)
{
    bool ok = o.numerical_state < DVOM_STATES_COUNT && o.gears < DVOM_GEARS_COUNT && o.gears_ < DVOM_GEARS_COUNT &&
              o.current.decimal_point <= 4 && o.current.unit_ < DVOM_UNITS_COUNT && o.current.unit <= 4 &&
              (std::isnan(o.max.value) || o.max.unit_ < DVOM_UNITS_COUNT) &&
              (std::isnan(o.min.value) || o.min.unit_ < DVOM_UNITS_COUNT);
    for (unsigned i = 0; o.history && i < o.history_width; ++i) {
        unsigned p = o.history_curve_u16 ? o.history_curve_u16[i] : o.history_curve_u8[i];
        ok = ok && p <= o.history_height;
    }
    if (!ok)
        abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    malloc_dvom = malloc;
    free_dvom = free;
    dvom_uart_rx_data_processing_signal = Dvom_Uart_RX_Dispose;
    dvom_reset();
    uint8_t setup = data[0];
    dvom.gears = data[1] % DVOM_GEARS_COUNT;  // no other thread runs here
    dvom.response = 1;
    Dvom_temperature_range_set(setup & 1);
    if (setup & 2)
        Dvom_history_init(static_cast<uint16_t>(1 + data[2] % 8), (setup & 4) ? 300 : 100);
    if (setup & 8)
        Dvom_record_init(data[2] % 4);
    dvom.current.value = static_cast<float>(data[2]) / 10.0f;
    if (setup & 16)
        Dvom_REL_set(1);
    for (size_t i = 3; i < size; ++i) {
        dvom_uart_rx_interrupt(data[i]);
        if ((setup & 32) && i % 12 == 0)
            Dvom_record();
        if ((setup & 64) && i % 29 == 0)
            Dvom_HOLD_set(static_cast<uint8_t>((i / 29) & 1));
    }
    _dvom_obj o;
    dvom_snapshot(&o);
    check(o);
    // The pure decoder on every window, whatever the framer made of it.
    for (size_t i = 0; i + DVOM_RX_LEN <= size; ++i) {
        dvom_display d = dvom_decode_display(data + i, data[1] % DVOM_GEARS_COUNT, setup & 1);
        dvom_unit_rule u = dvom_decode_unit(data + i, data[1] % DVOM_GEARS_COUNT, setup & 1);
        if ((d.state != DVOM_STATE_KEEP && d.state >= DVOM_STATES_COUNT) || d.decimal_point > 4 ||
            (u.sets_unit_ && u.unit_ >= DVOM_UNITS_COUNT))
            abort();
    }
    dvom_reset();
    return 0;
}
