#pragma once
// Measurement front end of the SPI and I2C modules (product types 0 and 1): owns
// the parameters and the temperature core, latches the housing temperatures at
// each shutter closing and validates every request before the core sees it.
#include <cstdint>

#include "CMeasureTempCore.h"
#include "MTBase.h"
#include "PolygonAnalysiser.h"
#include "ita_logger.h"

class MTWrapper : public MTBase {
public:
    static constexpr int kRingLen = 8;

    MTWrapper(ITARange range, int width, int height, ITAProductType type);
    ~MTWrapper() override;
    MTWrapper(const MTWrapper &) = delete;
    MTWrapper &operator=(const MTWrapper &) = delete;

    int loadData(const DATA_HEAD *header, short *fpaArray, short *curves) override;
    int loadConfig(const ITA_MT_CONFIG *entries, int count, ITARange range, ITAFieldAngle lens) override;
    int refreshShutterStatus(short centreValue, ITAMode mode) override;
    int calcFPAGear(int *gear) override;
    int changeRange(ITARange range, ITAFieldAngle lens) override;
    int calcTempByY16(short y16, float *temp) override;
    int calcBodyTemp(float surface, float ambient, float *body) override;
    int calcY16ByTemp(float temp, short *y16) override;
    int calcY16MatrixByTemp(float *temps, int w, int h, short *y16, int len) override;
    int calcTempMatrix(short *y16, int width, int height, float distance, int x, int y, int w, int h,
                       ITAMatrixType type, float *out) override;
    int parametersControl(ITAMCType op, void *value) override;
    IMAGE_MEASURE_STRUCT *getTECParams() override { return nullptr; }
    Mt_Params *getMtParams() override { return &m_params; }
    void setMtParams(void *src, int len) override;
    void getParamInfo(ITA_PARAM_INFO *info) override;
    float smoothFocusTemp(float fpaTemp) override;
    int refreshFrame(short *y16, int width, int height) override;
    int AutoCorrectTempNear(float *kf, float *b, Auto_CorrectTempPara *para) override;
    int AutoCorrectTempFar(float *kf, float *b, Auto_CorrectTempPara *para) override;
    int AutoCorrectTempFarByUser(float *kf, float *b, Auto_CorrectTempPara *para) override;
    int AutoCorrectTempNearByUser(float *kf, float *b, Auto_CorrectTempPara *para) override;
    void setLogger(CorvelLog *logger) override;
    void setProductType(ITAProductType type) override { m_productType = type; }
    int isChangeRange(short *y16, int w, int h, int range, float ratio1, float ratio2, int thrLowToHigh,
                      int thrHighToLow, int *out) override;
    int isMultiChangeRange(short *y16, int w, int h, int range, float ratioUp, float ratioDown,
                           int thrLowToMid, int thrMidToLow, int thrMidToHigh, int thrHighToMid,
                           int *out) override;
    void setKFB(ITACalibrateType type, float value) override;
    int refreshCoreParaInfo() override;
    int AutoCorrectTemp(float *temps, short *y16s, int n) override;
    int AnalysisAdd(ITA_Shape *shapes, int count) override;
    int AnalysisClear() override;
    int AnalysisTemp(short *y16, int w, int h, ITA_TempArray *out, short offset) override;
    int AnalysisY16(short *y16, int w, int h, ITA_AnalysisY16Array *out) override;

    int setMeasureInfo(ITA_MEASURE_INFO info);
    // Copies the settings out (the reverse of setMeasureInfo).
    void getMeasureInfo(ITA_MEASURE_INFO *info) const;

    // Conversions of older modules, kept for their production tools.
    float getTemp(short v) const;
    float getJPMTemp(short v) const;
    static unsigned int getBitsValue(const unsigned char *data, int pos, int bytes, int shift, int bits);

    CMeasureTempCore *core() const { return m_core; }
    const PolygonAnalysiser &analyser() const { return m_analyser; }

private:
    void setDefaults(ITARange range);
    void finishConfig(ITARange range, ITAFieldAngle lens);
    using FitFn = int (CMeasureTempCore::*)(float &, float &, Auto_CorrectTempPara *);
    int fit(FitFn fn, const char *name, float *kf, float *b, Auto_CorrectTempPara *para);
    int checkRangeRequest(const short *y16, int w, int h, const int *out) const;
    // Objects to fill: the smaller of the analyser's count and the output's
    // (a difference is logged with `what`, "Y16" or "TEMP").
    int analysisCount(int outCount, const char *what) const;

    float m_latchedLensTemp = 0;
    float m_latchedShutterTemp = 0;
    int16_t m_latchedCentre = 0;
    int m_width;
    int m_height;
    int m_frameBytes;
    CMeasureTempCore *m_core = nullptr;
    Mt_Params m_params{};
    int m_latchFlag = 0;
    CorvelLog *m_logger = nullptr;
    uint8_t m_userAmbient = 0;
    int16_t m_ring[kRingLen] = {};
    int m_ringCount = 0;
    ITAProductType m_productType;
    PolygonAnalysiser m_analyser;
    // Set by the first shutter refresh: the first latch happens once, even when
    // the housing really reads 0.0 C.
    bool m_firstRefreshDone = false;
};
