#pragma once
// The meter link: powers the meter chip (GPIO 103), opens and configures its
// serial port "/dev/ttyS1" (9,600 baud, 8N1, raw), fills the protocol's hooks
// (dvom_7502.h) and runs the receive thread that feeds every received byte to
// the framer. Also the debug dump of the meter record.
#include "dvom_types.h"

#include <atomic>
#include <cstdint>

#define MULTIMETER_UART_PATH "/dev/ttyS1"
#define UART_RX_CHUNK 128          // bytes read per pass
#define UART_RX_PERIOD_US 100000   // pause after each pass

// The meter chip's power/enable line (1 = on).
constexpr int gpio_pd7_multimeter = 103;

// Descriptor of the serial port, negative while it is not open.
extern std::atomic<int> uart_fd;
// The last command handed to the sender.
extern uint16_t data_test;

// Power line, port, hooks, receive thread: the thread-creation result.
int multimeter_init(void);
// Configures a serial port: `speed` in baud (an unlisted one gives 9,600), 7 or
// 8 data bits (anything else 5), parity 'N', 'O' or 'E', 1 or 2 stop bits. 0 or -1.
int set_opt(int fd, int speed, int bits, char parity, int stop);

// The receive thread's body (never returns) and one of its passes: one read of
// up to UART_RX_CHUNK bytes, each handed to the framer in order.
void *uart_rx_thread(void *arg);
void uart_rx_pass(void);

// Stand-alone pieces (no caller on the device): open and configure the port;
// start the receive thread; close the port; close it and power the chip off.
int uart_init(void);
int start_uart_rx_thread(void);
int uart_Uninit(void);
int multimeter_Uninit(void);

// The hooks the link installs into the protocol (multimeter_init does it).
void multimeter_install_hooks(void);
void dvom_uart_tx_data_write_test(uint8_t *data);
void dvom_uart_tx_queue_enqueue_test(uint16_t command);
void dvom_uart_rx_data_processing_signal_test(void);
void dvom_uart_tx_on_test(void);
void dvom_uart_tx_off_test(void);

// Debug dump of a meter record (or of one reading) on standard output.
void print_dvom_obj(const _dvom_obj *obj);
void print_numerical_content(const _dvom_numerical_content_obj *r);
