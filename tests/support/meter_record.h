#pragma once
// The meter record as the tests drive it: its allocator and its decoding hook
// set, display bytes fed in as the receive thread's interrupt takes them, and
// every hook cleared again afterwards.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dvom_7502.h"

inline void meter_record_open()
{
    dvom_reset();
    malloc_dvom = std::malloc;
    free_dvom = std::free;
    dvom_uart_rx_data_processing_signal = Dvom_Uart_RX_Dispose;
}

inline void meter_record_close()
{
    dvom_reset();
    malloc_dvom = nullptr;
    free_dvom = nullptr;
    dvom_uart_tx_queue_enqueue = nullptr;
    dvom_uart_tx_data_write = nullptr;
    dvom_uart_rx_data_processing_signal = nullptr;
}

inline void meter_feed(const std::vector<uint8_t> &bytes)
{
    for (uint8_t b : bytes)
        dvom_uart_rx_interrupt(b);
}
