/*
 * Runs the serial link to the meter chip and supplies the callbacks through which the protocol
 * code reaches it. Start-up powers the chip, opens the port, installs the callbacks and then
 * starts a detached thread that polls the port and feeds the framer byte by byte. Commands enter
 * through the enqueue hook, and bytes leave through the write hook. Both directions share the
 * descriptor in uart_fd, which is atomic because the thread reads it while other code may replace
 * it.
 */
#include "multimeter.h"

#include "board_serial.h"
#include "dvom_7502.h"
#include "gpio.h"

#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <unistd.h>

std::atomic<int> uart_fd{-1};
uint16_t data_test = 1;

static int init_multimeter_gpio(void)
{
    // A failed step stops here, so the chip's power line stays as it was.
    if (gpio_export(gpio_pd7_multimeter) != 0) {
        std::printf("Export gpio_pd7_multimeter GPIO out failed\n");
        return -1;
    }
    // Must follow the export: sysfs offers a line's direction and value files only once it is
    // exported.
    if (gpio_set_direction(gpio_pd7_multimeter, "out") != 0) {
        std::printf("Set gpio_pd7_multimeter direction out failed\n");
        return -1;
    }
    if (gpio_write(gpio_pd7_multimeter, 1) != 0)
        return -1;
    std::printf("init_multimeter_gpio success\n");
    return 0;
}

void multimeter_install_hooks(void)
{
    malloc_dvom = std::malloc;
    free_dvom = std::free;
    dvom_uart_tx_data_write = dvom_uart_tx_data_write_test;
    dvom_uart_tx_queue_enqueue = dvom_uart_tx_queue_enqueue_test;
    dvom_uart_rx_data_processing_signal = dvom_uart_rx_data_processing_signal_test;
    dvom_uart_tx_on = dvom_uart_tx_on_test;
    dvom_uart_tx_off = dvom_uart_tx_off_test;
}

int uart_init(void)
{
    int fd = board_serial()->open(MULTIMETER_UART_PATH);
    if (fd < 0) {
        std::printf("open uart %s err \n", MULTIMETER_UART_PATH);
        return -1;
    }
    // Published before the port is configured, so uart_Uninit can close it even when set_opt
    // fails.
    uart_fd = fd;
    return set_opt(fd, 9600, 8, 'N', 1);
}

int start_uart_rx_thread(void)
{
    pthread_t tid;
    int rc = pthread_create(&tid, nullptr, uart_rx_thread, nullptr);
    if (rc == 0)
        pthread_detach(tid);  // never joined: it ends with the process
    return rc;
}

int multimeter_init(void)
{
    std::printf("multimeter_init in\n");
    init_multimeter_gpio();
    uart_init();
    // The hooks must be set before the thread starts, because its bytes drive the protocol code
    // that calls through them.
    multimeter_install_hooks();
    return start_uart_rx_thread();
}

void uart_rx_pass(void)
{
    uint8_t buf[UART_RX_CHUNK];
    // n is signed, so a read that returns 0 or -1 skips the loop and the next pass tries again.
    ssize_t n = board_serial()->read(uart_fd, buf, sizeof buf);
    for (ssize_t i = 0; i < n; ++i)
        dvom_uart_rx_interrupt(buf[i]);
}

void *uart_rx_thread(void *)
{
    for (;;) {
        uart_rx_pass();
        // At 9,600 baud with 10 bits a byte, about 96 bytes arrive in this pause, which fits one
        // 128-byte read.
        usleep(UART_RX_PERIOD_US);
    }
    return nullptr;
}

int uart_Uninit(void)
{
    // The receive thread reads uart_fd on its own: it must not find a closed
    // descriptor number that a later open may hand to another file.
    int fd = uart_fd.exchange(-1);
    if (board_serial()->close(fd) != 0) {
        std::printf("Failed to close UART\n");
        return -1;
    }
    return 0;
}

int multimeter_Uninit(void)
{
    // A failed close does not stop the power-down. The line is driven low before the unexport,
    // which takes its value file away.
    uart_Uninit();
    gpio_write(gpio_pd7_multimeter, 0);
    if (gpio_unexport(gpio_pd7_multimeter) != 0) {
        std::printf("Unexport GPIO out failed\n");
        return 1;
    }
    std::printf("multimeter_Uninit success\n");
    return 0;
}

void dvom_uart_tx_data_write_test(uint8_t *data)
{
    // Sends a fixed 10 bytes, so data must hold at least that many. The dump covers only the n
    // bytes accepted.
    ssize_t n = board_serial()->write(uart_fd, data, 10);
    if (n == -1) {
        std::printf("write error\n");
        return;
    }
    std::printf("123send data:");
    for (ssize_t i = 0; i < n; ++i) {
        std::printf("%02X ", data[i]);
        if ((i + 1) % 8 == 0)
            std::printf("\n");
    }
    std::printf("\n");
}

void dvom_uart_tx_queue_enqueue_test(uint16_t command)
{
    data_test = command;
    std::printf("data_test = 0x%04X\n", command);
    // Nothing is queued: the command is sent on the caller's own thread.
    dvom_uart_tx(command);
}

void dvom_uart_rx_data_processing_signal_test(void) { Dvom_Uart_RX_Dispose(); }

void dvom_uart_tx_on_test(void) { std::printf("tx on\n"); }

void dvom_uart_tx_off_test(void) { std::printf("tx off\n"); }
