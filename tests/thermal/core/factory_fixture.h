#pragma once
// A device instance on the simulated module for the factory operations: it
// records what WriteCalibrateParam is asked to store, and can carry a
// configuration text that shortens the black-body collections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "MTBase.h"
#include "Mt_Params.h"
#include "config_fixture.h"
#include "cycle_fixture.h"

class FactoryFixture : public CycleFixture {
protected:
    struct Write {
        int range;
        int type;
        float value;
    };

    void SetUp() override
    {
        s_writes.clear();
        s_writeResult = ITA_OK;
        s_config.clear();
        CycleFixture::SetUp();
        bench.frames().setNoise(0.0);
    }

    // Registers again with WriteCalibrateParam (and the configuration text
    // `functionLines`, when given, as lines of its FUNCTION section).
    void registerFactory(const std::string &functionLines = "", bool withWrite = true)
    {
        registry.WriteCalibrateParam = withWrite ? writeParam : nullptr;
        if (!functionLines.empty()) {
            std::string plain = "FUNCTION\n" + functionLines;
            plain.append((16 - plain.size() % 16) % 16, '\n');  // whole cipher blocks
            s_config = encipher_config(plain);
            registry.ReadConfig = readConfig;
        }
        ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    }
    // Collections of a few samples, taken frame after frame with no wait.
    void registerQuickCollections(int samples = 3, bool withWrite = true)
    {
        registerFactory("collectNumberOfTimes=" + std::to_string(samples) +
                            ";\ncollectInterval=0;\nshutterCollectInterval=0;\n",
                        withWrite);
    }

    // Frames until done() holds (at most `limit`); the frames it took.
    int framesUntil(const std::function<bool()> &done, int limit)
    {
        int n = 0;
        while (!done() && n < limit) {
            frame();
            ++n;
        }
        return n;
    }

    Mt_Params &mtParams() { return *instance()->measurement()->getMtParams(); }
    short y16Of(float temp)
    {
        short y = 0;
        EXPECT_EQ(ITA_CalcY16ByTemp(handle, temp, &y), ITA_OK);
        return y;
    }

    static inline std::vector<Write> s_writes;
    static inline int s_writeResult = ITA_OK;

private:
    static ITA_RESULT writeParam(int, ITA_RANGE range, ITA_CALIBRATE_TYPE type, float value, void *)
    {
        s_writes.push_back({range, type, value});
        return static_cast<ITA_RESULT>(s_writeResult);
    }
    static ITA_RESULT readConfig(int, unsigned char *buffer, int bufferLen, int *length, void *)
    {
        const int n = std::min<int>(static_cast<int>(s_config.size()), bufferLen);
        std::memcpy(buffer, s_config.data(), static_cast<size_t>(n));
        *length = n;
        return ITA_OK;
    }
    static inline std::string s_config;
};

// A collection's finishing callback: counts its calls.
inline void countCall(int, void *user)
{
    ++*static_cast<int *>(user);
}
