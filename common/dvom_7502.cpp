#include "dvom_7502.h"

#include "beep.h"
#include "dvom_extremes.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>

_dvom_obj dvom;

void *(*malloc_dvom)(size_t) = nullptr;
void (*free_dvom)(void *) = nullptr;
void (*dvom_uart_tx_data_write)(uint8_t *) = nullptr;
void (*dvom_uart_tx_data)(uint8_t) = nullptr;
void (*dvom_uart_tx_on)(void) = nullptr;
void (*dvom_uart_tx_off)(void) = nullptr;
void (*dvom_uart_rx_data_processing_signal)(void) = nullptr;
void (*dvom_uart_tx_queue_enqueue)(uint16_t) = nullptr;

namespace {

constexpr useconds_t kCommandWaitUs = 20000;
constexpr int kGearBeepHz = 2750;
constexpr int kGearBeepMs = 100;
constexpr uint8_t kTxInitial[DVOM_TX_LEN] = {0xAA, 0x55, 0x05, 0, 0, 0, 0, 0, 0, 0};

// Recursive: the frame-complete hook decodes at once, from inside the framer.
std::recursive_mutex dvom_mutex;
using Lock = std::lock_guard<std::recursive_mutex>;

dvom_framer framer;
uint8_t dvom_rx[DVOM_RX_LEN];  // the last complete display frame
uint8_t dvom_tx[DVOM_TX_LEN] = {0xAA, 0x55, 0x05, 0, 0, 0, 0, 0, 0, 0};
uint8_t dvom_tx_len = DVOM_TX_LEN;  // DVOM_TX_LEN: no command being sent
// The last commands sent, newest first: the chip's acknowledgement of one may
// still be in the receive queue when the next goes out (resistance, then
// calibration, in the factory flow).
dvom_ack_set recent_commands = {{kTxInitial[3]}, 1};

// After a gear change: the low byte of its command while its acknowledgement is
// awaited, and the frames dropped meanwhile.
bool settling = false;
uint8_t settle_ack = 0;
int settle_frames = 0;

// What the last decoded frame changed, kept until the next byte shows whether
// that frame was whole: a frame that lost a byte reads as another number
// (330.0 V as 3300 V) and must leave neither the reading nor the extremes.
struct {
    bool armed;
    _dvom_obj before;
    uint8_t bits;  // the message bits the frame set
    bool history_shifted;
    _dvom_numerical_content_obj history_oldest;  // what the shift dropped
} last_frame;

void take_back_last_frame(void)
{
    if (!last_frame.armed)
        return;
    last_frame.armed = false;
    const _dvom_obj &b = last_frame.before;
    if (last_frame.history_shifted)
        dvom_history_unshift(&dvom, &last_frame.history_oldest);
    dvom.numerical_state = b.numerical_state;
    dvom.gears = b.gears;
    dvom.gears_ = b.gears_;
    dvom.current = b.current;
    dvom.AC_V_frequency = b.AC_V_frequency;
    dvom.max = b.max;
    dvom.min = b.min;
    // Whatever the short frame made the user interface redraw is redrawn again.
    dvom.message |= last_frame.bits;
}

void *dvom_alloc(size_t size) { return malloc_dvom ? malloc_dvom(size) : nullptr; }

void dvom_release(void *p)
{
    if (p && free_dvom)
        free_dvom(p);
}

void send_command(uint16_t command)
{
    if (dvom_uart_tx_queue_enqueue)
        dvom_uart_tx_queue_enqueue(command);
}

bool gear_change_refused(int gear)
{
    return dvom.gears == eGears_CAL || dvom.response == 0 || gear == dvom.gears || dvom_gear_command(gear) < 0;
}

void remember_command(uint8_t low)
{
    for (int i = DVOM_ACKS_MAX - 1; i > 0; --i)
        recent_commands.low[i] = recent_commands.low[i - 1];
    recent_commands.low[0] = low;
    if (recent_commands.count < DVOM_ACKS_MAX)
        ++recent_commands.count;
}

void release_optional_buffers(void)
{
    dvom_release(dvom.REL);
    dvom_release(dvom.history);
    dvom_release(dvom.history_curve_u8);
    dvom_release(dvom.history_curve_u16);
    dvom_release(dvom.record);
}

}  // namespace

void dvom_uart_rx_interrupt(uint8_t byte)
{
    Lock lock(dvom_mutex);
    uint8_t frame[DVOM_RX_LEN];
    dvom_frame_event ev = dvom_frame_push(&framer, byte, &recent_commands, frame);
    if (ev == DVOM_FRAME_SHORT) {
        take_back_last_frame();
        return;
    }
    // Only the byte right after a frame can show that it was short.
    last_frame.armed = false;
    if (ev == DVOM_FRAME_ACK) {
        if (settling && frame[3] == settle_ack)
            settling = false;
        return;
    }
    if (ev != DVOM_FRAME_DISPLAY || dvom_tx_len != DVOM_TX_LEN || dvom.HOLD != 0)
        return;
    if (settling) {
        // Until the chip confirms the new function, frames in flight still show
        // the old one; a chip that never confirms gets going again after a while.
        if (++settle_frames >= DVOM_SETTLE_FRAMES_MAX)
            settling = false;
        return;
    }
    std::memcpy(dvom_rx, frame, sizeof dvom_rx);
    if (dvom_uart_rx_data_processing_signal)
        dvom_uart_rx_data_processing_signal();
}

void Dvom_Uart_RX_Dispose(void)
{
    Lock lock(dvom_mutex);
    last_frame.before = dvom;
    last_frame.history_shifted = false;
    const uint8_t pending = dvom.message;
    dvom.message = 0;
    dvom.response = 1;
    if (dvom.gears == eGears_LIVE) {
        uint8_t state = dvom_decode_live(dvom_rx);
        if (state != dvom.numerical_state) {
            dvom.numerical_state = state;
            dvom.message |= DVOM_MSG_LIVE;
        }
    } else {
        dvom_display d = dvom_decode_display(dvom_rx, dvom.gears, dvom.temperature_range);
        dvom.message |= DVOM_MSG_VALUE;
        // Digits that do not decode (an unlisted segment pattern, dashes) are no
        // reading: the frame changes neither the value nor its unit, which would
        // otherwise put the old value beside another range's unit (12.34 mV).
        if (d.state != DVOM_STATE_KEEP) {
            dvom.numerical_state = d.state;
            if (d.sets_value)
                dvom.current.value = d.value;
            if (d.sets_decimals)
                dvom.current.decimal_point = d.decimal_point;
            if (d.blank_unit)
                dvom.current.unit_ = DVOM_UNIT_BLANK;
            if (d.shows_cal)
                dvom.gears = eGears_CAL;
            Dvom_gears_unit_();
        }
        // Only a frame that gave a number is a new reading for the reference,
        // the extremes and the history.
        if (d.state == DVOM_STATE_NUMBER) {
            if (dvom.history && dvom.history_width > 0)
                last_frame.history_oldest = dvom.history[0];
            dvom_apply_rel(&dvom);
            last_frame.history_shifted = dvom_update_extremes(&dvom);
        }
    }
    last_frame.bits = dvom.message;
    dvom.message |= pending;
    last_frame.armed = true;
}

void Dvom_gears_unit_(void)
{
    Lock lock(dvom_mutex);
    dvom_unit_rule r = dvom_decode_unit(dvom_rx, dvom.gears, dvom.temperature_range);
    if (r.sets_unit)
        dvom.current.unit = r.unit;
    if (r.sets_unit_)
        dvom.current.unit_ = r.unit_;
    if (r.sets_frequency)
        dvom.AC_V_frequency = r.frequency;
    if (r.sets_gears_ && r.gears_ != dvom.gears_) {
        dvom.gears_ = r.gears_;
        dvom.message |= DVOM_MSG_GEARS;
    }
}

void dvom_uart_tx(uint16_t command)
{
    {
        Lock lock(dvom_mutex);
        dvom_command_frame(command, dvom_tx);
        remember_command(dvom_tx[3]);
        dvom_tx_len = 0;  // frames arriving while the command goes out are discarded
        if (dvom_uart_tx_data_write)
            dvom_uart_tx_data_write(dvom_tx);
        dvom_tx_len = DVOM_TX_LEN;
    }
    usleep(kCommandWaitUs);
    if (dvom_uart_tx_on)
        dvom_uart_tx_on();
}

void dvom_uart_tx_interrupt(void)
{
    Lock lock(dvom_mutex);
    if (dvom_tx_len >= DVOM_TX_LEN)
        return;
    uint8_t b = dvom_tx[dvom_tx_len++];
    if (dvom_uart_tx_data)
        dvom_uart_tx_data(b);
    if (dvom_tx_len == DVOM_TX_LEN && dvom_uart_tx_off)
        dvom_uart_tx_off();
}

void Dvom_gears_set(int gear)
{
    std::printf("gears set %d\n", gear);
    usleep(kCommandWaitUs);
    {
        Lock lock(dvom_mutex);
        if (gear_change_refused(gear))
            return;
    }
    beep_control(kGearBeepHz, kGearBeepMs);
    int command;
    {
        Lock lock(dvom_mutex);
        // The decoder may have seen the chip enter calibration during the beep.
        if (gear_change_refused(gear))
            return;
        if (gear == eGears_CAL && dvom.gears != eGears_Res)
            return;
        dvom.gears = dvom.gears_ = static_cast<uint8_t>(gear);
        dvom.message |= DVOM_MSG_GEARS;
        // The new function starts clean: nothing of the old one is taken back.
        last_frame.armed = false;
        if (dvom.HOLD) {
            dvom.HOLD = 0;
            dvom.message |= DVOM_MSG_HOLD;
        }
        dvom.numerical_state = DVOM_STATE_BLANK;
        if (dvom.REL) {
            dvom_release(dvom.REL);
            dvom.REL = nullptr;
            dvom.message |= DVOM_MSG_REL;
        }
        dvom.max.value = dvom.min.value = NAN;
        dvom.max.unit_ = dvom.min.unit_ = DVOM_UNIT_BLANK;
        dvom.message |= DVOM_MSG_MAXMIN;
        if (dvom.history) {
            dvom_history_clear(&dvom);
            dvom.message |= DVOM_MSG_CURVE;
        }
        // The last frame shows the old function: the new one starts empty, with
        // no unit, until the chip sends its own frames.
        dvom.current.value = NAN;
        dvom.current.unit = 0;
        dvom.current.unit_ = DVOM_UNIT_BLANK;
        command = dvom_gear_command(gear);
        settling = true;
        settle_ack = static_cast<uint8_t>(command & 0xFF);
        settle_frames = 0;
    }
    send_command(static_cast<uint16_t>(command));
}

void Dvom_HOLD_set(uint8_t hold)
{
    Lock lock(dvom_mutex);
    if (dvom.gears == eGears_CAL || hold == dvom.HOLD)
        return;
    dvom.HOLD = hold;
    dvom.message |= DVOM_MSG_HOLD;
}

void Dvom_temperature_range_set(uint8_t range)
{
    Lock lock(dvom_mutex);
    dvom.temperature_range = range;
}

void Dvom_REL_set(uint8_t on)
{
    Lock lock(dvom_mutex);
    // A reference taken from the last reading stays what it was taken as.
    last_frame.armed = false;
    uint8_t g = dvom.gears;
    bool excluded = g == eGears_Auto || g == eGears_OnOff || g == eGears_Diode || g == eGears_LIVE ||
                    g == eGears_NCV || g == eGears_CAL;
    if (on && !excluded) {
        if (!dvom.REL) {
            auto *ref = static_cast<_dvom_numerical_content_obj *>(dvom_alloc(sizeof *dvom.REL));
            if (!ref)
                return;
            dvom.REL = ref;
        }
        *dvom.REL = dvom.current;
        dvom.message |= DVOM_MSG_REL;
        return;
    }
    if (dvom.REL) {
        dvom_release(dvom.REL);
        dvom.REL = nullptr;
        dvom.message |= DVOM_MSG_REL;
    }
}

void Dvom_history_init(uint16_t width, uint16_t height)
{
    Lock lock(dvom_mutex);
    // A history of no readings would have no last entry to put the newest in.
    if (dvom.history || width == 0)
        return;
    auto *h = static_cast<_dvom_numerical_content_obj *>(dvom_alloc(width * sizeof *dvom.history));
    if (!h)
        return;
    size_t point = height > 255 ? sizeof(uint16_t) : sizeof(uint8_t);
    void *curve = dvom_alloc(width * point);
    if (!curve) {
        dvom_release(h);
        return;
    }
    std::memset(curve, 0, width * point);
    if (height > 255)
        dvom.history_curve_u16 = static_cast<uint16_t *>(curve);
    else
        dvom.history_curve_u8 = static_cast<uint8_t *>(curve);
    dvom.history = h;
    dvom.history_width = width;
    dvom.history_height = height;
    dvom_history_clear(&dvom);
    // The ring is new: the last frame's shift of the old one cannot be undone in it.
    last_frame.armed = false;
}

void Dvom_record_init(uint8_t quantity)
{
    Lock lock(dvom_mutex);
    if (dvom.record)
        return;
    auto *r = static_cast<_dvom_numerical_content_obj *>(dvom_alloc(quantity * sizeof *dvom.record));
    if (!r)
        return;
    for (unsigned i = 0; i < quantity; ++i)
        r[i] = dvom_empty_reading();
    dvom.record = r;
    dvom.record_quantity = quantity;
}

void Dvom_record(void)
{
    Lock lock(dvom_mutex);
    dvom_record_store(&dvom);
}

static void calibration_command(uint16_t command, bool temperature_only)
{
    {
        Lock lock(dvom_mutex);
        if (dvom.gears != eGears_CAL || (temperature_only && dvom.gears_ != eGears_Temp))
            return;
    }
    send_command(command);
}

void Dvom_calibration_K1(void) { calibration_command(DVOM_CMD_K1, false); }

void Dvom_calibration_K2(void) { calibration_command(DVOM_CMD_K2, false); }

void Dvom_calibration_temp_plus(void) { calibration_command(DVOM_CMD_TEMP_PLUS, true); }

void Dvom_calibration_temp_minus(void) { calibration_command(DVOM_CMD_TEMP_MINUS, true); }

void dvom_snapshot(_dvom_obj *out)
{
    Lock lock(dvom_mutex);
    *out = dvom;
}

uint8_t dvom_message_take(uint8_t mask)
{
    Lock lock(dvom_mutex);
    uint8_t bits = dvom.message & mask;
    dvom.message = static_cast<uint8_t>(dvom.message & ~mask);
    return bits;
}

void dvom_reset(void)
{
    Lock lock(dvom_mutex);
    release_optional_buffers();
    std::memset(&dvom, 0, sizeof dvom);
    framer = dvom_framer{};
    last_frame.armed = false;
    std::memset(dvom_rx, 0, sizeof dvom_rx);
    std::memcpy(dvom_tx, kTxInitial, sizeof dvom_tx);
    dvom_tx_len = DVOM_TX_LEN;
    recent_commands = {{kTxInitial[3]}, 1};
    settling = false;
    settle_frames = 0;
}
