/*
 * Sets out as virtual calls how calibration is loaded, how raw values and temperatures are
 * converted both ways, and how parameters, corrections and analysis are driven. Results go out
 * through pointer arguments, and the int that most calls return is a status code. Calls depend on
 * state left by earlier ones: the TEC implementation answers a conversion with ITA_MT_NOT_READY
 * until loadData has given it curves.
 */
#pragma once
// The measurement interface the library instance holds. Slot order is fixed;
// the instance reaches the measurement only through these operations plus the
// constructor, setLogger and MTWrapper::setMeasureInfo.
#include "CalibrationPackage.h"
#include "ITADTD.h"
#include "ImageMeasureStruct.h"
#include "MtConfig.h"
#include "Mt_Params.h"

// Both types appear here only behind pointers, so declaring them is enough; code that touches
// their members needs the full definitions.
class CorvelLog;
struct Auto_CorrectTempPara;

// Each operation is pure, so a concrete class must also answer those it cannot carry out, for
// instance with ITA_UNSUPPORT_OPERATION.
class MTBase {
public:
    virtual ~MTBase() = default;

    // Parsed package: header, FPA table (C x 100), the buffer of two curve blocks.
    virtual int loadData(const DATA_HEAD *header, short *fpaArray, short *curves) = 0;
    // The configuration's measurement entries (may be null with a count of 0).
    virtual int loadConfig(const ITA_MT_CONFIG *entries, int count, ITARange range, ITAFieldAngle lens) = 0;
    virtual int refreshShutterStatus(short centreValue, ITAMode mode) = 0;
    virtual int calcFPAGear(int *gear) = 0;
    virtual int changeRange(ITARange range, ITAFieldAngle lens) = 0;
    virtual int calcTempByY16(short y16, float *temp) = 0;
    virtual int calcBodyTemp(float surface, float ambient, float *body) = 0;
    virtual int calcY16ByTemp(float temp, short *y16) = 0;
    virtual int calcY16MatrixByTemp(float *temps, int w, int h, short *y16, int len) = 0;
    // x, y, w and h select a region of the width by height frame; out is filled row by row with a
    // stride of w, not width.
    virtual int calcTempMatrix(short *y16, int width, int height, float distance, int x, int y, int w,
                               int h, ITAMatrixType type, float *out) = 0;
    // The type behind value depends on op: the TEC class reads a 32-bit switch or a float, and its
    // getters write a float or an int16.
    virtual int parametersControl(ITAMCType op, void *value) = 0;
    virtual IMAGE_MEASURE_STRUCT *getTECParams() = 0;
    virtual Mt_Params *getMtParams() = 0;
    virtual void setMtParams(void *src, int len) = 0;
    virtual void getParamInfo(ITA_PARAM_INFO *info) = 0;
    virtual float smoothFocusTemp(float fpaTemp) = 0;
    virtual int refreshFrame(short *y16, int width, int height) = 0;
    virtual int AutoCorrectTempNear(float *kf, float *b, Auto_CorrectTempPara *para) = 0;
    virtual int AutoCorrectTempFar(float *kf, float *b, Auto_CorrectTempPara *para) = 0;
    virtual int AutoCorrectTempFarByUser(float *kf, float *b, Auto_CorrectTempPara *para) = 0;
    virtual int AutoCorrectTempNearByUser(float *kf, float *b, Auto_CorrectTempPara *para) = 0;
    virtual void setLogger(CorvelLog *logger) = 0;
    virtual void setProductType(ITAProductType type) = 0;
    virtual int isChangeRange(short *y16, int w, int h, int range, float ratio1, float ratio2,
                              int thrLowToHigh, int thrHighToLow, int *out) = 0;
    virtual int isMultiChangeRange(short *y16, int w, int h, int range, float ratioUp, float ratioDown,
                                   int thrLowToMid, int thrMidToLow, int thrMidToHigh, int thrHighToMid,
                                   int *out) = 0;
    virtual void setKFB(ITACalibrateType type, float value) = 0;
    virtual int refreshCoreParaInfo() = 0;
    virtual int AutoCorrectTemp(float *temps, short *y16s, int n) = 0;
    virtual int AnalysisAdd(ITA_Shape *shapes, int count) = 0;
    virtual int AnalysisClear() = 0;
    virtual int AnalysisTemp(short *y16, int w, int h, ITA_TempArray *out, short offset) = 0;
    virtual int AnalysisY16(short *y16, int w, int h, ITA_AnalysisY16Array *out) = 0;
};
