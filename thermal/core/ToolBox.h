#ifndef THERMAL_CORE_TOOLBOX_H
#define THERMAL_CORE_TOOLBOX_H
/*
 * Production-line tools: the gain (K) matrix from two uniform scenes, bad
 * pixels, lines and areas in a K matrix, and the checks and fits that
 * calibrate a camera against black bodies (consistency, calibration curves,
 * response rate, distance, ambient and drift coefficients).
 *
 * The tools work on the caller's arrays and keep no image state; work memory
 * comes from the porting layer (tag 4) and is released before a tool returns.
 * Results: 0, ITA_NULL_PTR_ERR for a null array, ITA_ILLEGAL_PAPAM_ERR for a
 * size or position out of range, each failure logged at level E.
 *
 * K matrix: one uint16 per pixel, row-major, the gain in Q13 (8192 = 1.0) in
 * bits 0..14; bit 15 marks a bad pixel.
 */
#include <cstdint>

#include "ITADTD.h"

class CorvelLog;

class ToolBox {
public:
    static constexpr int kReportLength = 51;      // ints of the bad-pixel report
    static constexpr int kHistogramLength = 48;   // three 16-bin histograms

    ToolBox() = default;
    void setLogger(CorvelLog *logger) { m_logger = logger; }

    // Gain matrix and bad pixels.
    int AutoGetKMatirx(short *pLowBase, short *pHighBase, int width, int height, unsigned short *pKMatrix);
    int AddBadPoint(unsigned short *pKMatrix, int x, int y, int width, int height);
    int AddBadLine(unsigned short *pKMatrix, int lineIndex, int width, int height, ITA_ADDBADLINE_MODE mode);
    // Report: [0] pixels marked by the neighbourhood search, [1] 1 when a line
    // was marked, [2] untouched, [3..50] the three area histograms.
    int AutoCorrectBadPoint(unsigned short *pKMatrix, int width, int height, unsigned short threshold,
                            int *pBadPointInfo);

    // Parts of the search, each usable alone.
    int FindAirSpaceBadPoint(unsigned short *k, int height, int width, int radius, unsigned short threshold);
    int FindBadLineInK(unsigned short *k, int height, int width);
    int FindBadArea(unsigned short *k, int height, int width, int areaWidth, int areaHeight, int *histogram48);
    // Labels the 8-connected components of bad pixels (1, 2, ...); the count.
    int FindConnet(const unsigned short *mask, unsigned int *labels, int width, int height);
    // Gives label to every bad pixel reachable from (row, col); the pixels labelled.
    int FindNeb8(int row, int col, unsigned int label, unsigned int *labels, const unsigned short *mask, int width,
                 int height);
    int FindTimeSpaceBadPoint(unsigned short *k, const short *frames, int height, int width, int unused,
                              int frameCount, float factor);
    int FindBadLine(const unsigned short *mask, int height, int width);

    static void QuickSort(unsigned short *values, int low, int high);
    static void QuickSort(short *values, int low, int high);
    static void QuickSort(double *values, int low, int high);
    static void QuickSort(float *values, int low, int high);

    // Checks and curves.
    int IfConsistency(float temp, float *pOtherPointTemp, int otherPointNum, ITA_IFCONSISTENCY_TYPE *pResult);
    int AutoCheckTemperature(float *pStandTemp, float *pMeasureTemp, int arrLength, int *pNonConformTempIndex,
                             int *pNonConformTempNum);
    int GenerateCurve(double *pTempMatrix, short *pY16, int arrLength, int limit, short *pCurve, int curveLength,
                      int *pValidCurveLength);
    int IfLegalCurve(const short *curve, int length);

    // Fits. Coefficients in ascending powers.
    int Polyfit(int n, const double *x, const double *y, int degree, double *coef);
    int GaussSolve(int n, double *A, double *solution, double *b);
    static double Polyval(double x, const double *coef);
    static int DoubleToInt(double value);
    static int IfShutter(int flag) { return flag != 0 ? 1 : 0; }

    // Coefficients.
    int AutoResponseRate(short y16Before, short y16After, int current, int *pOutINT, short target, short tolerance);
    int AutoMeasureDistanceCoff(float *pTempMatrix, double *pDistance, int numOfBlackBody, int numOfDistance,
                                int standDistance, int *pDistanceCoff, ITA_DISTANCECOFF_MODE mode);
    int AutoMeasureAmbientCoff(double *pStandardAmbientTemp, float standardAmbient, double *pCurrentAmbientTemp,
                               float currentAmbient, int tempMatrixSize, int *pK3, int *pB2);
    int AutoGetDrift(ITA_DRIFT_INFO *pDriftInfo, int driftInfoLength, int *pShutterDrift, int *pLenDrift);

private:
    void logError(const char *format, ...) __attribute__((format(printf, 2, 3)));
    int fillComponent(int row, int col, unsigned int label, unsigned int *labels, const unsigned short *mask,
                      int width, int height, int *stack);
    int fitCurveSegments(const double *temps, const double *y16, int count, double (*segments)[3]);

    CorvelLog *m_logger = nullptr;
    // Response-rate state: calls, response change per unit step, previous difference.
    int m_responseCalls = 0;
    int16_t m_responseSlope = 0;
    int16_t m_responsePrevDiff = 0;
};

#endif
