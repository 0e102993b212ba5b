// The meter record of the interface's tests: display frames fed in as the
// receive thread would, decoded into the record the pages read.
#pragma once

#include "SimMeterFrame.h"
#include "support/meter_record.h"
#include "ui_fixture.h"

class MeterUiTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        if (HasFatalFailure())
            return;
        meter_record_open();
    }
    void TearDown() override
    {
        meter_record_close();
        UiTest::TearDown();
    }
};
