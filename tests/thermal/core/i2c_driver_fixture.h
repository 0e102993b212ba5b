#pragma once
// The I2C detector driver on the simulated bench: the module's register file
// behind the I2C callbacks, the bench's packages (with the module's settings
// block at offset 216) and events, on the virtual porting clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DetectorWrapper.h"
#include "PortingTestHooks.h"
#include "SimDetector.h"
#include "SimI2CDetector.h"
#include "support/captured_log.h"

// A register write as the module saw it.
struct I2CWrite {
    uint8_t reg;
    uint8_t value;
    bool operator==(const I2CWrite &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, const I2CWrite &w)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02X=%02X", w.reg, w.value);
    return os << text;
}

// "7C=A8 49=40 ..." as writes, in order.
inline std::vector<I2CWrite> writes_of(const std::string &spec)
{
    std::vector<I2CWrite> out;
    std::istringstream in(spec);
    std::string item;
    while (in >> item) {
        unsigned reg = 0;
        unsigned value = 0;
        std::sscanf(item.c_str(), "%x=%x", &reg, &value);
        out.push_back({static_cast<uint8_t>(reg), static_cast<uint8_t>(value)});
    }
    return out;
}

// The writes the module received from entry `from` of its log on.
inline std::vector<I2CWrite> writes_seen(const SimI2CDetector &module, size_t from = 0)
{
    std::vector<I2CWrite> out;
    for (size_t i = from; i < module.log().size(); ++i) {
        const auto &t = module.log()[i];
        if (t.kind == SimI2CDetector::Kind::Write && t.result == 0) {
            out.push_back({t.reg, t.value});
        }
    }
    return out;
}

class I2CDriverFixture : public ::testing::Test, protected CapturedLog {
protected:
    void SetUp() override
    {
        g_sensorType = 2;
        std::memset(&registry, 0, sizeof registry);
        bench.attach(registry, true);
        bench.attachI2C(registry, module);
        setBlock(ITA_INDUSTRY_LOW, SimSensorConfig{});
        setBlock(ITA_INDUSTRY_HIGH, SimSensorConfig{});
        makeDriver(ITA_INDUSTRY_LOW);
    }

    void makeDriver(ITARange range)
    {
        driver = std::make_unique<DetectorWrapper>(&registry, 0, range);
        driver->setLogger(&logger);
    }
    void setBlock(int range, const SimSensorConfig &c) { put_sensor_config(bench.packageBytes(range), c); }

    // Opens the bus as an operation of the driver would, for a setter alone.
    void openBus() { ASSERT_EQ(module.open(SimI2CDetector::DEVICE_ADDRESS), 0); }

    porting_test::ScopedVirtualClock clock;
    SimDetector bench;
    SimI2CDetector module;
    ITA_REGISTRY registry{};
    std::unique_ptr<DetectorWrapper> driver;
};
