#pragma once
// Temperature core of the SPI and I2C modules: raw detector values (Y16, counts
// relative to the last NUC) to degrees C through the calibration curves of the
// current FPA gear, with drift, distance, radiometric and final corrections.
//
// Every switch and value comes from the shared Mt_Params at each call, so a
// parameter change acts on the next conversion. A conversion first takes one
// snapshot of everything that does not depend on the raw value (ConversionPlan);
// a matrix shares that snapshot across all its pixels.
#include <cstdint>

#include "AutoCorrectTempPara.h"
#include "ITADTD.h"
#include "Mt_Params.h"

class CorvelLog;

class CMeasureTempCore {
public:
    static constexpr int kTableLen = 16384;      // NORMAL lookup table entries
    static constexpr int kTableOffset = 1024;    // entry k belongs to raw value k - 1024
    static constexpr int kFastSamples = 50;
    static constexpr int kFpaWindow = 15;        // readings in the FPA median

    CMeasureTempCore(Mt_Params *params, int width, int height, short *curves);
    ~CMeasureTempCore();
    CMeasureTempCore(const CMeasureTempCore &) = delete;
    CMeasureTempCore &operator=(const CMeasureTempCore &) = delete;

    // Re-points parameters and curves; gear, coefficients, table and filter stay.
    void reload(Mt_Params *params, short *curves);
    void setLogger(CorvelLog *logger) { m_logger = logger; }

    // One conversion at the distance of the parameters. 0, or the reason the
    // curves cannot serve it: -2010 shutter below the curve start, -2002 zero
    // or non-finite gain, -2001 no curve, -2007 unusable gear table, -2005 a
    // housing or FPA temperature that is not a number, -2 any other input or
    // the result not a number.
    // kfOut/bOut receive the far KF and B of the 256-wide body rule when used.
    int GetTempByY16(float &temp, short y16, float *kfOut = nullptr, float *bOut = nullptr);
    // The same conversion at a distance given for this call only.
    int GetTempByY16AtDistance(float &temp, short y16, float distance);

    // One curve: curveStartTemp + k/10 + B for the first entry above the
    // corrected raw value (ceiling lookup, 0.1 C steps).
    int GetSingleCurveTemperature(float &temp, short y16, const short *curve, int len, int far,
                                  float *kfOut, float *bOut);
    int DistCorr(float &out, float temp, float distance, float shutterTemp, int mtDisType);
    // Radiometric correction in tenths of a degree: temp10 seen through a factor
    // of factor100 percent in front of a background at radiance index radIndex.
    static float EmissCorrection(short temp10, int factor100, int radIndex);
    // Radiance index 0..40959 of a temperature in tenths.
    static int GetY16FromT(int temp10);
    float TemperCorr(float temp);
    int ShutterTempDriftCorr(float &drift);
    int LensTempDriftCorr(float &drift);
    short TransmitCorr(short temp, int) { return temp; }
    void FinalRelease() {}

    // Matrices over the rectangle (x, y, w, h) of a width x height frame; the
    // output has row stride w. distance is the call's own.
    int calcMatrixFromCurveOld(float *out, const short *y16, int width, int height, int x, int y,
                               int w, int h, float distance);
    int GetTempMatrixByY16(float *out, const short *y16, int width, int height, int x, int y, int w,
                           int h, float distance);
    float GetEnvirTemp(float &ambient);

    // Table helpers over the 16384-entry layout (entry k: raw value k - 1024),
    // at the parameters' distance. The tables serve raw values min..max; the
    // entries outside take the end temperatures. 0 or the conversion failure.
    int calcTempCurveOld(float *table, short max, short min);
    int calcTempCurve(float *table, short max, short min);
    // FAST sampling written into the table for min..max only.
    int calcTempMap(float *table, short max, short min);
    // out[i] := table[y16[i] + 1024], the index clamped to the table.
    void calcMatrixFromMap(float *out, const float *table, const short *y16, int n);
    void calcMatrixFromCurve(float *out, const float *table, const short *y16, int n);
    // The pixel at (col, row), averaged with its 3x3 block off the frame border.
    int GetTempByCoord(float &out, const short *y16, unsigned short col, unsigned short row);

    // FPA gear and drift coefficients.
    int GetFpaGear();
    int ChangeRange();
    int RefreshCorrK();
    void refreshGear(int gear) { m_gear = gear; }
    int gear() const { return m_gear; }
    float lensCorrK() const { return m_lensCorrK; }
    float shutterCorrK() const { return m_shutterCorrK; }
    float smoothFocusTemp(float fpaTemp);
    void ResetFocusTempState();

    // Range-change tests over the frame's raw values, walked from the hottest
    // down. The decision (two ranges: 1 switch, 0 stay; three ranges: +1 up,
    // -1 down, 0 stay), or a failure below -1: ITA_OUT_OF_MEMORY without a
    // sort buffer, or the failure of a conversion. w x h must fit an int.
    int autoChangeRange(const short *y16, int w, int h, int range, float ratio1, float ratio2,
                        int thrLowToHigh, int thrHighToLow);
    int autoMultiChangeRange(const short *y16, int w, int h, int range, float ratioUp, float ratioDown,
                             int thrLowToMid, int thrMidToLow, int thrMidToHigh, int thrHighToMid);

    // KF/B fits of one pair against black-body points: 1 when the fit improved
    // on the pair in force (kf, b: the chosen candidate, stored units), else 0
    // (kf, b: the pair in force). The pair's fields keep their values.
    int AutoCorrectTempNear(float &kf, float &b, Auto_CorrectTempPara *para);
    int AutoCorrectTempFar(float &kf, float &b, Auto_CorrectTempPara *para);
    int AutoCorrectTempFar_ByUser(float &kf, float &b, Auto_CorrectTempPara *para);
    int AutoCorrectTempNear_ByUser(float &kf, float &b, Auto_CorrectTempPara *para);

    // Temperature back to the raw value whose reading (GetTempByY16) is closest
    // to it. The span is what the raw values read, from the reading of the
    // smallest to that of the largest; its top gives the first raw value that
    // reads it, its bottom the last. A temperature above the span gives
    // ITA_ARG_OUT_OF_RANGE with the top's raw value, one below it
    // ITA_ARG_OUT_OF_RANGE with the bottom's. ITA_MT_OUT_OF_RANGE for a temperature without a raw value (not
    // finite, or parameters the reverse steps cannot use), nothing written;
    // or the conversion's failure.
    int CalY16ByTemp(short &y16, float temp);
    // rows x cols temperatures of -40..2500 C; out is zeroed first. Each value
    // is the single conversion of its 0.1 C step. 0; ITA_ARG_OUT_OF_RANGE when
    // some steps lay beyond the span (their values are the span's ends, the
    // matrix is complete); ITA_MT_OUT_OF_RANGE, ITA_OUT_OF_MEMORY or the
    // conversion's failure.
    int CalY16MatrixByTempMatrix(const float *temps, short *y16, int rows, int cols);
    // Inverse of EmissCorrection: temp10 (tenths) seen through factor100 percent
    // in front of a background at radIndex, back to the target's temperature.
    static short DeEmissCor(short temp10, int radIndex, int factor100);
    float DistanceReverseCorrection(float temp, int mtDisType);
    float TemperReverseCorrection(float temp);

    // Core (body) temperature from a skin temperature and the ambient; the
    // result always lies in 35.8..42. Returns 0.
    static int SurfaceTempToBody(float &body, float surface, float ambient);
    // Max, min and mean raw values of n analysis objects to temperatures: 0,
    // ITA_NULL_PTR_ERR or the conversion's failure (nothing written).
    int GetAnalysisTempByY16(const ITA_AnalysisY16Info *in, ITA_AnalysisTemp *out, int n);

    // Ceiling lookup of v on a non-decreasing curve: 0 when v <= curve[0], len
    // when v >= curve[len-1], else the first k with curve[k] > v.
    static int curveCeiling(const short *curve, int len, int v);
    // The same answer, searched first around a previous answer.
    static int curveCeilingNear(const short *curve, int len, int v, int hint);

private:
    friend class CMeasureTempCoreTestAccess;

    // Which curve the distance stage reads: far (then the polynomial), a
    // near/far mix by distance (wide lens), or near (body lens).
    enum DistMode { kDistFar = 0, kDistMix = 1, kDistNear = 2 };
    struct CurveEval {
        const short *curve;
        float kf;
        float b;
        int sv;        // curve value at the shutter temperature
        int status;    // 0 or the failure of this curve
        int hint;      // last lookup's answer
    };
    struct RadStep {
        bool on;
        int factor100;
        int radIndex;
    };
    struct ConversionPlan {
        int status;
        bool inputsFinite;     // every input of the plan is a number
        int len;
        int curveCount;        // 2: one gear block, 4: blend of two
        CurveEval curves[4];   // near, far (lower block), near, far (upper block)
        float wLo, wHi;
        float fk;
        int lensDrift, shutterDrift;   // raw counts subtracted / added
        int16_t fpaOffset;
        bool humiCorr;
        float humidity;
        float distance, wN, wF;
        int distMode;                  // 0 far(+poly), 1 near/far mix, 2 near(+poly)
        bool distPoly;
        float shutterTemp;
        RadStep rad[3];                // transmittance, second medium, emissivity
        bool truncate;
        bool environCorr;
        float environOffset;
        bool tempCorr;
        bool debug;
        float nearLo, farLo, nearHi, farHi;  // diagnostics of the last evaluation
    };

    // Everything the NORMAL table's temperatures were converted from, besides
    // the curve values themselves (kept in m_tableCurves).
    struct TableKey {
        const short *curves;
        Mt_Params params;   // as after makePlan, the per-frame diagnostics cleared
        int gear;
        float lensCorrK;
        float shutterCorrK;
        float distance;
        int curveValues;    // curve entries the conversions read
        int unused;         // keeps the record free of padding: keys compare byte for byte
    };
    static_assert(sizeof(TableKey) == sizeof(const short *) + sizeof(Mt_Params) + 6 * 4);

    int makePlan(ConversionPlan &plan, float distance, float *kfOut, float *bOut);
    int evaluate(ConversionPlan &plan, short y16, float &temp, bool log);
    float curveTemperature(ConversionPlan &plan, CurveEval &c, int16_t y, bool log);
    void logClosing(const ConversionPlan &plan, int16_t y, float temp, float near, float far);
    bool ensureTable();
    int fillTable(ConversionPlan &plan, float *table, int max, int min, bool logEnds);
    TableKey tableKey(const ConversionPlan &plan, float distance) const;
    bool tableStillValid(const TableKey &key) const;
    void keepTableKey(const TableKey &key);
    int updateTable(ConversionPlan &plan, float distance, int min, int max);
    int tableAtDistance(float *table, short max, short min, bool logEnds);
    int sampleRange(ConversionPlan &plan, int min, int max, int *sample, float *temp, float *slope);
    bool sortFrame(const short *y16, int n);
    int fitPair(float Mt_Params::*kfField, float Mt_Params::*bField, float &kf, float &b,
                Auto_CorrectTempPara *para);
    // The raw value through the inverse of every step, then the raw value
    // near it whose reading is closest to the temperature.
    int reverse(const ConversionPlan &plan, float temp, short &y16, bool log);
    short nearestReading(ConversionPlan &plan, float temp, short y16);
    // The readings of the smallest and the largest raw value.
    struct ReadingSpan {
        static constexpr int kUnknown = INT32_MIN;
        bool known = false;
        float bottom = 0, top = 0;
        int rawBottom = kUnknown, rawTop = kUnknown;   // found once needed
    };
    bool readAt(ConversionPlan &plan, int y16, float &reading);
    // Fills the span; `known` stays false when its ends cannot be read.
    void spanOf(ConversionPlan &plan, ReadingSpan &span);
    short spanEndRaw(ConversionPlan &plan, const ReadingSpan &span, bool top);
    // One temperature: the span's end at or beyond it, else the raw value
    // whose reading is closest.
    int reverseOne(ConversionPlan &plan, ReadingSpan &span, float temp, short &y16, bool log);
    short GetY16ByTemp(const ConversionPlan &plan, const CurveEval &c, float temp, bool log);

    int m_width;
    int m_height;
    int m_size;
    float m_lensCorrK = 0;
    float m_shutterCorrK = 0;
    int m_gear = 0;
    short *m_curves;
    Mt_Params *m_params;
    float m_lensDrift = 0;
    float m_shutterDrift = 0;
    CorvelLog *m_logger = nullptr;
    float *m_table = nullptr;
    // The table holds T(v) of the inputs in m_tableKey for every raw value v
    // in m_tableLo..m_tableHi while m_tableValid is set.
    bool m_tableValid = false;
    int m_tableLo = 0;
    int m_tableHi = -1;
    TableKey m_tableKey{};
    short *m_tableCurves = nullptr;   // porting tag 1
    int m_tableCurvesCapacity = 0;
    float m_fpaWindow[kFpaWindow] = {};
    int m_fpaCount = 0;
    float m_fpaLast = 0;
    short *m_sortBuffer = nullptr;   // range tests, porting tag 1
    int m_sortCapacity = 0;
};
