#pragma once
// Temperature core of the temperature-stabilised (TEC) modules. One curve page
// of 16384 entries maps a curve position to a temperature (tenths of a degree,
// non-decreasing); a raw value is placed relative to the shutter temperature's
// position on that curve, scaled by the gain, and the corrections switched on
// in the module's record follow: offset, distance, emissivity and, outside
// range 0, ambient, atmosphere and window.
//
// Every switch and value is read from the record at each conversion, so a
// parameter line acts on the next conversion. The curve and the record belong
// to the caller.
#include <cstdint>

#include "ITADTD.h"
#include "ImageMeasureStruct.h"

class CorvelLog;

class MeasureTempCoreTEC {
public:
    static constexpr int kCurveLen = 16384;
    static constexpr int kFastSamples = 50;
    // Ambients the module's two gears are calibrated at: the ambient
    // correction is relative to them.
    static constexpr float kGear0Ambient = 3.0f;
    static constexpr float kGear1Ambient = 23.0f;

    MeasureTempCoreTEC(int width, int height, int L, short *curve, IMAGE_MEASURE_STRUCT *params);
    virtual ~MeasureTempCoreTEC();
    MeasureTempCoreTEC(const MeasureTempCoreTEC &) = delete;
    MeasureTempCoreTEC &operator=(const MeasureTempCoreTEC &) = delete;

    // Re-points curve and record; the tables and buffers stay.
    void reload(int L, short *curve, IMAGE_MEASURE_STRUCT *params);
    void setLogger(CorvelLog *logger) { m_logger = logger; }

    // Raw value to degrees C (also written to temp).
    float GetTempByY16(float &temp, short y16);
    // Degrees C back to a raw value: 0, or ITA_MT_OUT_OF_RANGE for a
    // temperature that no raw value gives (not a number, or no real root of the
    // distance correction).
    int CalY16ByTemp(short &y16, float temp);
    int SurfaceTempToBody(float &body, float surface, float ambient);

    // Steps of the conversion.
    float StandardY16ToTempWithY16Correction(short y);
    short HumidityCorrection(short y, int humidity);
    float ShutterTempDriftCorr();
    float LensTempDriftCorr();
    float DistanceCorrectionWithSixPara(float temp);
    float DistanceCorrectionWithNinePara(float temp);
    float EmissionCorrectionNew(float temp);
    float EnvironmentCorrection(float temp);
    float AtmosphereCorrection(float temp);
    float WindowTransmittanceCorrection(float temp);
    // temp10 (tenths) seen through factor100 percent in front of a background at
    // radIndex, back to the target: unchanged above 98 %, the table's top below 1 %.
    static short EmissCor(short temp10, int radIndex, int factor100);
    static int GetY16FromT(int temp10);

    // Steps of the reverse conversion.
    short StandardTempToY16(float temp, bool first);
    short HumidityReverseCorrection(short y, int humidity);
    float DistanceReverseCorrectionWithSixPara(float temp);
    float DistanceReverseCorrectionWithNinePara(float temp);
    float EmissionReverseCorrectionNew(float temp);
    float EnvironmentReverseCorrection(float temp);
    float AtmosphereReverseCorrection(float temp);
    float WindowTransmittanceReverseCorrection(float temp);
    static short DeEmissCor(short temp10, int radIndex, int factor100);

    // Matrices over the rectangle (x, y, w, h) of a width x height frame at the
    // call's distance and emissivity, output row stride w; record's distance and
    // emissivity are restored afterwards. 0 or ITA_OUT_OF_MEMORY.
    int GetTempMatrix(const short *y16, float *out, int width, int height, int x, int y, int w, int h,
                      float distance, float emiss);
    int GetTempMatrixFast(const short *y16, float *out, int width, int height, int x, int y, int w, int h,
                          float distance, float emiss);
    // Whole-frame variants at the record's own distance and emissivity.
    int GetTempMatrix(const short *y16, float *out, int w, int h);
    int GetTempMatrixFast(const short *y16, float *out, int w, int h);
    // rows x cols temperatures back to raw values: 0, ITA_MT_OUT_OF_RANGE (a
    // temperature outside -40..2500 C), ITA_OUT_OF_MEMORY.
    int CalY16MatrixByTempMatrix(const float *temps, short *y16, int rows, int cols);

    // Range tests: two ranges (1 switch, 0 stay), three ranges (+1, -1, 0); a
    // failure below -1 (ITA_OUT_OF_MEMORY without a sort buffer).
    int autoChangeRange(const short *y16, int w, int h, int range, float ratio1, float ratio2, int thrLowToHigh,
                        int thrHighToLow);
    int autoMultiChangeRange(const short *y16, int w, int h, int range, float ratioUp, float ratioDown,
                             int thrLowToMid, int thrMidToLow, int thrMidToHigh, int thrHighToMid);

    // Fit of gain part 1 and offset part 1 to reference points (paired by rank):
    // 0, or ITA_OUT_OF_MEMORY for the work arrays.
    int AutoCorrectTemp(const float *temps, const short *y16s, int n);
    // Step 2 of the conversion with the gain parts given, on the drifts and
    // curve offset of the last conversion.
    float StandardY16ToTempWithY16CorrectionInSecondCorrect(short y, int gain1, int gain2);
    // Offset part 2 that makes raw value y read temp (with gain part 2 left out).
    void SecondCorrectByOnePoint(float temp, short y);
    // Gain part 2 (-10..10) and offset (hundredths) that fit two points best,
    // into out[0] and out[1] when out is set; returns that fit's error (C).
    float SecondCorrectByTwoPoint(float tempA, float tempB, short yA, short yB, int *out);

    static void Quick_Sort(float *values, int lo, int hi);
    static void Quick_Sort(short *values, int lo, int hi);

    int curveOffset() const { return m_offset; }
    float shutterDrift() const { return m_shutterDrift; }
    float lensDrift() const { return m_lensDrift; }

private:
    void refreshCurveOffset();
    // Gain parts 1 and 2 as a factor.
    float gain(int gain1, int gain2) const { return static_cast<float>(gain1 + gain2) / 100.0f; }
    float curveTemp(short y, int gain1, int gain2);
    float offsetPart() const;
    float reverseCorrections(float temp);   // steps 2 and 3 of the reverse conversion
    bool ensureTable(int entries);
    // Converts min..max (or FAST samples) at the record's current distance and emissivity.
    int normal(const short *y16, float *out, int width, int x, int y, int w, int h);
    int fast(const short *y16, float *out, int width, int x, int y, int w, int h);

    int m_len;
    short *m_curve;
    IMAGE_MEASURE_STRUCT *m_params;
    int m_offset = 0;
    float m_shutterDrift = 0;
    float m_lensDrift = 0;
    float *m_table = nullptr;   // NORMAL table, porting tag 1
    int m_tableSize = 0;
    CorvelLog *m_logger = nullptr;
    short *m_sortBuffer = nullptr;   // range tests, porting tag 1
    int m_sortCapacity = 0;
};
