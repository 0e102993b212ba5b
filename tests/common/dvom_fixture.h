#pragma once
// The meter record with capturing hooks, on a fresh simulated board (the gear
// change beeps): bytes go in through the framer as the receive thread feeds
// them; commands come out through the enqueue and write hooks.
#include "sim/sim_fixture.h"

#include "SimMeterFrame.h"
#include "board_pwm.h"
#include "dvom_7502.h"
#include "support/meter_record.h"

#include <vector>

using Bytes = std::vector<uint8_t>;

class MeterRecordTest : public SimBoardTest {
protected:
    void SetUp() override
    {
        SimBoardTest::SetUp();
        ASSERT_EQ(board_pwm_export(), 0);
        meter_record_open();
        sent().clear();
        written().clear();
        dvom_uart_tx_queue_enqueue = [](uint16_t c) {
            sent().push_back(c);
            dvom_uart_tx(c);
        };
        dvom_uart_tx_data_write = [](uint8_t *d) { written().emplace_back(d, d + 10); };
        sim_board_clear_writes();
    }
    void TearDown() override
    {
        meter_record_close();
        SimBoardTest::TearDown();
    }

    static std::vector<uint16_t> &sent()
    {
        static std::vector<uint16_t> v;
        return v;
    }
    static std::vector<Bytes> &written()
    {
        static std::vector<Bytes> v;
        return v;
    }

    static void feed(const Bytes &bytes) { meter_feed(bytes); }
    static void show(const SimMeterDisplay &d) { feed(sim_meter_encode(d)); }
    static void show_number(double v, int decimals, uint32_t flags = SIM_METER_DC)
    {
        show(SimMeterDisplay::number(v, decimals, flags));
    }
    static _dvom_obj snap()
    {
        _dvom_obj o;
        dvom_snapshot(&o);
        return o;
    }
    // Selects `gear` from a meter that has answered, and lets the chip
    // acknowledge it (the acknowledgement counts once the next frame starts).
    static void enter(int gear)
    {
        if (!snap().response)
            show(SimMeterDisplay::text("AUto"));
        size_t before = sent().size();
        Dvom_gears_set(gear);
        if (sent().size() > before)
            feed(sim_meter_ack_bytes(sent().back()));
        dvom_message_take(0xFF);
    }
    static bool beeped()
    {
        for (const std::string &w : sim_board_writes())
            if (w.find("/enable=1") != std::string::npos)
                return true;
        return false;
    }
};
