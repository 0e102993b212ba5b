// Sensor temperatures: converter formulas and the reading sequence.
#include <gtest/gtest.h>

#include <cmath>

#include "parser_fixture.h"

namespace {

// Checks both conversions at code 0, where only the constant term is left, and at a larger code.
// For type 1 at 10000 getTemp gives about 26.79 and getFPATemp 371.29 - 201 = 170.29. For type 0
// getFPATemp climbs from -158 to 42 over 16000 codes, 0.0125 per code. Type 2 yields 0 from both.
TEST(SensorConversion, FormulasPerProductType)
{
    struct Case {
        ITAProductType type;
        short code;
        float temp;     // getTemp
        float fpaTemp;  // getFPATemp
    };
    const Case cases[] = {
        {1, 0, 127.361305f, 371.29f},
        {0, 0, 127.361305f, -158.0f},
        {1, 10000, -4.0235e-11f * 1e12f + 1.218402729e-6f * 1e8f - 182.18076f + 127.361305f,
         371.29f - 201.0f},
        {0, 16000, 0.0f, 42.0f},
        {2, 1234, 0.0f, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.code);
        SensorTemp s(c.type);
        // The type 0 row at 16000 carries an expectation for getFPATemp only; its 0.0f for getTemp
        // is a filler and is not compared.
        if (c.type != 0 || c.code == 0) {
            EXPECT_NEAR(s.getTemp(c.code), c.temp, 1e-3);
        }
        EXPECT_NEAR(s.getFPATemp(c.code), c.fpaTemp, 1e-3);
    }
}

// Answers of the fake sensor: per temperature type a result, a kind and a value.
struct Answer {
    // Negative means failure; zero and positive values both count as success.
    int result;
    // An int rather than the enum, so a test can answer a kind the enum does not have.
    int kind;
    int code;
    float temp;
};
struct SensorScript {
    Answer shutter, fpa, lens;
    std::vector<int> order;
};

ITA_RESULT fake_sensor(int, ITA_TEMP_TYPE type, ITA_SENSOR_VALUE *kind, int *code, float *temp,
                       void *user)
{
    auto *s = static_cast<SensorScript *>(user);
    // Recorded before the result is looked at, so a failing read counts as a call too.
    s->order.push_back(type);
    const Answer &a = type == ITA_SHUTTER_TEMP ? s->shutter : type == ITA_FPA_TEMP ? s->fpa : s->lens;
    // A failed answer leaves kind, code and temp unwritten.
    if (a.result < 0)
        return static_cast<ITA_RESULT>(a.result);
    // Copies the bits so that any int can be put into the enum; this needs the enum to be as large
    // as an int.
    std::memcpy(kind, &a.kind, sizeof a.kind);
    *code = a.code;
    *temp = a.temp;
    return static_cast<ITA_RESULT>(a.result);
}

class ParserSensor : public ParserFixture {
protected:
    // Registers the fake and the script on each call, so a test may change the script between
    // reads.
    int read()
    {
        registry.GetSensorTemp = fake_sensor;
        registry.userParam = &script;
        return parser->getSensorTemp(0, &registry, &params);
    }

    SensorScript script{};
    Mt_Params params{};
};

TEST_F(ParserSensor, SpreadOverFifteenDegreesIsLoggedAndKept)
{
    // FPA minus shutter is 36 - 20 = 16 degrees, over the limit, yet all three values are stored
    // and the result is 0.
    script.shutter = {0, ITA_TEMP_VALUE, 0, 20.0f};
    script.lens = {0, ITA_TEMP_VALUE, 0, 21.0f};
    script.fpa = {0, ITA_TEMP_VALUE, 0, 36.0f};
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(script.order, (std::vector<int>{ITA_SHUTTER_TEMP, ITA_LENS_TEMP, ITA_FPA_TEMP}));
    EXPECT_EQ(params.realTimeShutterTemp, 20.0f);
    EXPECT_EQ(params.realTimeLensTemp, 21.0f);
    EXPECT_EQ(params.realTimeFpaTemp, 36.0f);
    EXPECT_TRUE(logged("GetSensorTemp FpaTemp=36.000000 ShutterTemp=20.000000 LensTemp=21.000000"));

    lines.clear();
    // Now the spread is exactly 15, which is still allowed. The debug line starts differently, so
    // it cannot be mistaken for the spread warning.
    script.fpa.temp = 35.0f;
    params.isDebug = 1;
    EXPECT_EQ(read(), 0);
    EXPECT_FALSE(logged("GetSensorTemp FpaTemp"));
    EXPECT_TRUE(logged("GetSensor Fpa=35.000000"));
}

TEST_F(ParserSensor, RawCodesAreConvertedAndUnknownKindsIgnored)
{
    params.realTimeLensTemp = 33.0f;
    script.shutter = {0, ITA_AD_VALUE, 0, 0.0f};
    script.lens = {0, 7, 0, 99.0f};
    // The conversion uses the code, 0, and not the result: 371.29 is the value for code 0, while
    // 1234 would give about 346.49. The positive result is passed on as the return value.
    script.fpa = {1234, ITA_AD_VALUE, 0, 0.0f};  // a callback returning its raw reading
    EXPECT_EQ(read(), 1234);
    EXPECT_NEAR(params.realTimeShutterTemp, 127.3613f, 1e-3);
    // Kind 7 is neither a temperature nor a raw code: the 99 offered is dropped, the old value
    // stays, and the sequence goes on to the FPA.
    EXPECT_EQ(params.realTimeLensTemp, 33.0f);
    EXPECT_NEAR(params.realTimeFpaTemp, 371.29f, 1e-3);
}

TEST_F(ParserSensor, FirstFailureStopsTheSequence)
{
    struct Case {
        int failing;  // ITA_TEMP_TYPE that fails
        const char *log;
        // Reads made up to and including the failing one, in the order shutter, lens, FPA.
        size_t calls;
    };
    const Case cases[] = {{ITA_SHUTTER_TEMP, "GetSensorShutterTemp -3007", 1},
                          {ITA_LENS_TEMP, "GetSensorLensTemp -3007", 2},
                          {ITA_FPA_TEMP, "GetSensorFPATemp -3007", 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.log);
        script = {};
        params = {};
        params.realTimeFpaTemp = 30.0f;
        params.realTimeLensTemp = 31.0f;
        script.shutter = {0, ITA_TEMP_VALUE, 0, 25.0f};
        script.lens = {0, ITA_TEMP_VALUE, 0, 26.0f};
        script.fpa = {0, ITA_TEMP_VALUE, 0, 27.0f};
        Answer &bad = c.failing == ITA_SHUTTER_TEMP ? script.shutter
                      : c.failing == ITA_LENS_TEMP  ? script.lens
                                                    : script.fpa;
        bad.result = ITA_READ_SENSOR_ERROR;
        EXPECT_EQ(read(), ITA_READ_SENSOR_ERROR);
        EXPECT_EQ(script.order.size(), c.calls);
        EXPECT_TRUE(logged(c.log));
        // The FPA is read last, so whichever read fails its old value survives.
        EXPECT_EQ(params.realTimeFpaTemp, 30.0f);
        // When the FPA fails, the lens has already been read and stored, so its old value is
        // expected only in the other two cases.
        if (c.failing != ITA_FPA_TEMP) {
            EXPECT_EQ(params.realTimeLensTemp, 31.0f);
        }
    }
    registry.GetSensorTemp = nullptr;
    EXPECT_EQ(parser->getSensorTemp(0, &registry, &params), ITA_HAL_UNREGISTER);
}

// A temperature that is not a number is refused where it arrives: the
// parameter keeps its last value and the sequence stops as on a failed read.
TEST_F(ParserSensor, NonFiniteTemperaturesAreRefusedAtArrival)
{
    struct Case {
        int bad;  // ITA_TEMP_TYPE answering the value
        float value;
        const char *log;
        size_t calls;
    };
    const Case cases[] = {
        {ITA_SHUTTER_TEMP, NAN, "GetSensorShutterTemp -2005", 1},
        {ITA_SHUTTER_TEMP, INFINITY, "GetSensorShutterTemp -2005", 1},
        {ITA_LENS_TEMP, -INFINITY, "GetSensorLensTemp -2005", 2},
        {ITA_FPA_TEMP, NAN, "GetSensorFPATemp -2005", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.log);
        script = {};
        params = {};
        params.realTimeShutterTemp = 24.0f;
        params.realTimeLensTemp = 25.0f;
        params.realTimeFpaTemp = 26.0f;
        script.shutter = {0, ITA_TEMP_VALUE, 0, 30.0f};
        script.lens = {0, ITA_TEMP_VALUE, 0, 31.0f};
        script.fpa = {0, ITA_TEMP_VALUE, 0, 32.0f};
        Answer &bad = c.bad == ITA_SHUTTER_TEMP ? script.shutter : c.bad == ITA_LENS_TEMP ? script.lens : script.fpa;
        bad.temp = c.value;
        // Two rows expect the same text, so a line left by the first would satisfy the second.
        lines.clear();
        EXPECT_EQ(read(), ITA_INVALID_SENSOR_VALUE);
        EXPECT_EQ(script.order.size(), c.calls);
        EXPECT_TRUE(logged(c.log));
        EXPECT_TRUE(std::isfinite(params.realTimeShutterTemp));
        EXPECT_TRUE(std::isfinite(params.realTimeLensTemp));
        EXPECT_EQ(params.realTimeFpaTemp, 26.0f);
        // Values stored before the refusal are not rolled back: a bad lens or FPA leaves the new
        // shutter value 30, and only a bad shutter keeps 24.
        EXPECT_EQ(params.realTimeShutterTemp, c.bad == ITA_SHUTTER_TEMP ? 24.0f : 30.0f);
    }
}

}  // namespace
