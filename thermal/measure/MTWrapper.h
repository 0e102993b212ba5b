#pragma once
// Measurement front end of the SPI and I2C modules (product types 0 and 1): owns
// the parameters and the temperature core, latches the housing temperatures at
// each shutter closing and validates every request before the core sees it.
#include <cstdint>

#include "CMeasureTempCore.h"
#include "MeasureFront.h"
#include "ita_logger.h"

class MTWrapper : public MeasureFront<CMeasureTempCore> {
public:
    MTWrapper(ITARange range, int width, int height, ITAProductType type);
    MTWrapper(const MTWrapper &) = delete;
    MTWrapper &operator=(const MTWrapper &) = delete;

    int loadData(const DATA_HEAD *header, short *fpaArray, short *curves) override;
    int loadConfig(const ITA_MT_CONFIG *entries, int count, ITARange range, ITAFieldAngle lens) override;
    int refreshShutterStatus(short centreValue, ITAMode mode) override;
    int calcFPAGear(int *gear) override;
    int changeRange(ITARange range, ITAFieldAngle lens) override;
    int calcTempByY16(short y16, float *temp) override;
    int calcTempMatrix(short *y16, int width, int height, float distance, int x, int y, int w, int h,
                       ITAMatrixType type, float *out) override;
    int parametersControl(ITAMCType op, void *value) override;
    IMAGE_MEASURE_STRUCT *getTECParams() override { return nullptr; }
    Mt_Params *getMtParams() override { return &m_params; }
    void setMtParams(void *src, int len) override;
    void getParamInfo(ITA_PARAM_INFO *info) override;
    float smoothFocusTemp(float fpaTemp) override;
    int AutoCorrectTempNear(float *kf, float *b, Auto_CorrectTempPara *para) override;
    int AutoCorrectTempFar(float *kf, float *b, Auto_CorrectTempPara *para) override;
    int AutoCorrectTempFarByUser(float *kf, float *b, Auto_CorrectTempPara *para) override;
    int AutoCorrectTempNearByUser(float *kf, float *b, Auto_CorrectTempPara *para) override;
    void setLogger(CorvelLog *logger) override;
    void setProductType(ITAProductType type) override { m_productType = type; }
    void setKFB(ITACalibrateType type, float value) override;
    int refreshCoreParaInfo() override;
    int AutoCorrectTemp(float *temps, short *y16s, int n) override;

    int setMeasureInfo(ITA_MEASURE_INFO info);
    // Copies the settings out (the reverse of setMeasureInfo).
    void getMeasureInfo(ITA_MEASURE_INFO *info) const;

    // Conversions of older modules, kept for their production tools.
    float getTemp(short v) const;
    float getJPMTemp(short v) const;
    static unsigned int getBitsValue(const unsigned char *data, int pos, int bytes, int shift, int bits);


private:
    bool isDebugOn() const override { return m_params.isDebug != 0; }
    int convertStats(const ITA_AnalysisY16Info *stats, ITA_AnalysisTemp *out, int n) override;
    void setDefaults(ITARange range);
    void finishConfig(ITARange range, ITAFieldAngle lens);
    using FitFn = int (CMeasureTempCore::*)(float &, float &, Auto_CorrectTempPara *);
    int fit(FitFn fn, const char *name, float *kf, float *b, Auto_CorrectTempPara *para);

    float m_latchedLensTemp = 0;
    float m_latchedShutterTemp = 0;
    int16_t m_latchedCentre = 0;
    int m_width;
    int m_height;
    int m_frameBytes;
    Mt_Params m_params{};
    int m_latchFlag = 0;
    uint8_t m_userAmbient = 0;
    ITAProductType m_productType;
    // Set by the first shutter refresh: the first latch happens once, even when
    // the housing really reads 0.0 C.
    bool m_firstRefreshDone = false;
};
