#pragma once
// Measurement front end of the temperature-stabilised (TEC) modules (product
// types above 1): keeps the module's record, which the parameter lines fill
// with every frame, over the TEC core, and validates every request before the
// core sees it. No shutter latch and no FPA smoothing exist for these modules.
#include <cstdint>

#include "ImageMeasureStruct.h"
#include "MeasureFront.h"
#include "MeasureTempCoreTEC.h"

class MTTEC : public MeasureFront<MeasureTempCoreTEC> {
public:
    MTTEC(ITARange range, int width, int height, ITAProductType type);
    MTTEC(const MTTEC &) = delete;
    MTTEC &operator=(const MTTEC &) = delete;

    // The curves are one curve page of MeasureTempCoreTEC::kCurveLen entries;
    // header and FPA array are not used.
    int loadData(const DATA_HEAD *header, short *fpaArray, short *curves) override;
    int loadConfig(const ITA_MT_CONFIG *entries, int count, ITARange range, ITAFieldAngle lens) override;
    int refreshShutterStatus(short centreValue, ITAMode mode) override;
    int calcFPAGear(int *gear) override;
    int changeRange(ITARange range, ITAFieldAngle lens) override;
    int calcTempByY16(short y16, float *temp) override;
    int calcTempMatrix(short *y16, int width, int height, float distance, int x, int y, int w, int h,
                       ITAMatrixType type, float *out) override;
    int parametersControl(ITAMCType op, void *value) override;
    IMAGE_MEASURE_STRUCT *getTECParams() override { return &m_params; }
    Mt_Params *getMtParams() override { return nullptr; }
    void setMtParams(void *src, int len) override;
    void getParamInfo(ITA_PARAM_INFO *) override {}
    float smoothFocusTemp(float) override { return 0.0f; }
    int AutoCorrectTempNear(float *, float *, Auto_CorrectTempPara *) override { return 0; }
    int AutoCorrectTempFar(float *, float *, Auto_CorrectTempPara *) override { return 0; }
    int AutoCorrectTempFarByUser(float *, float *, Auto_CorrectTempPara *) override { return 0; }
    int AutoCorrectTempNearByUser(float *, float *, Auto_CorrectTempPara *) override { return 0; }
    void setLogger(CorvelLog *logger) override;
    void setProductType(ITAProductType type) override { m_productType = type; }
    void setKFB(ITACalibrateType, float) override {}
    int refreshCoreParaInfo() override { return 0; }
    int AutoCorrectTemp(float *temps, short *y16s, int n) override;

    ITAProductType productType() const { return m_productType; }

private:
    bool isDebugOn() const override { return m_params.isDebug != 0; }
    int convertStats(const ITA_AnalysisY16Info *stats, ITA_AnalysisTemp *out, int n) override;
    // The record in one diagnostic line after `head` (raw value and temperature).
    void logRecord(const char *head, short y16, float temp) const;

    int m_width;
    int m_height;
    int m_frameBytes;
    IMAGE_MEASURE_STRUCT m_params;
    ITAProductType m_productType;
};
