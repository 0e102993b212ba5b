#pragma once
// The meter chip's protocol module: it frames the received bytes, decodes each
// display frame into the meter record `dvom`, and builds and sends the command
// frames. It does no I/O of its own: the link layer (multimeter.h) fills the
// hooks below. The receive thread feeds bytes; the user interface calls the
// setters on the main thread and reads the record through dvom_snapshot().
#include "dvom_frame.h"
#include "dvom_types.h"

#include <cstddef>
#include <cstdint>

// The meter record. Every access goes through the module's lock: the receive
// thread decodes into it while the main thread changes the gear and reads it.
// Read it with dvom_snapshot(), never field by field.
extern _dvom_obj dvom;

// ---- Hooks (filled by the link layer; a null hook does nothing, a null
// allocator makes every allocation fail) ----
extern void *(*malloc_dvom)(size_t size);
extern void (*free_dvom)(void *p);
extern void (*dvom_uart_tx_data_write)(uint8_t *data);  // the 10 command bytes
extern void (*dvom_uart_tx_data)(uint8_t byte);         // one byte, interrupt-driven sender
extern void (*dvom_uart_tx_on)(void);
extern void (*dvom_uart_tx_off)(void);
extern void (*dvom_uart_rx_data_processing_signal)(void);  // decode the frame now complete
extern void (*dvom_uart_tx_queue_enqueue)(uint16_t command);

// ---- Receive side (receive thread) ----
void dvom_uart_rx_interrupt(uint8_t byte);
void Dvom_Uart_RX_Dispose(void);  // decodes the last complete display frame
void Dvom_gears_unit_(void);      // unit and reported function of that frame

// ---- Transmit side (main thread) ----
void dvom_uart_tx(uint16_t command);
void dvom_uart_tx_interrupt(void);

// ---- Setters (main thread) ----
void Dvom_gears_set(int gear);
void Dvom_HOLD_set(uint8_t hold);
void Dvom_temperature_range_set(uint8_t range);
void Dvom_REL_set(uint8_t on);
void Dvom_history_init(uint16_t width, uint16_t height);
void Dvom_record_init(uint8_t quantity);
void Dvom_record(void);
void Dvom_calibration_K1(void);
void Dvom_calibration_K2(void);
void Dvom_calibration_temp_plus(void);
void Dvom_calibration_temp_minus(void);

// ---- Readers ----
// A consistent copy of the record (the REL, history and record pointers are
// changed only by the setters, on the main thread that also reads them; the
// history ring and its curve behind them are rewritten by the decoder with every
// reading, so they are not part of the copy).
void dvom_snapshot(_dvom_obj *out);
// The `message` bits of `mask` that are set, clearing them in the same step so
// that a bit the decoder sets meanwhile is not lost.
uint8_t dvom_message_take(uint8_t mask);

// Back to the state at process start (record zero, no command pending, optional
// buffers released); the hooks stay. For a fresh meter in tests and the simulator.
void dvom_reset(void);

// Display frames dropped after a gear change while the chip has not yet
// acknowledged it: they still show the old function.
#define DVOM_SETTLE_FRAMES_MAX 16
