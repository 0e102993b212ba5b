#pragma once
// The image pipeline as the library instance sees it: one per instance, owning
// the pipeline core. Per frame, process() copies the raw frame in, runs the
// chain and copies the picture out; everything else is configuration. Every
// caller buffer is length-checked: a short one is refused with -1002.
#include <cstddef>
#include <cstdint>

#include "ITAConfig.h"
#include "ITADTD.h"
#include "InfraredPara.h"

class CInfraredCore;
class CorvelLog;
class Debugger;
class SR_BICUBIC;
class ZoomY16;

// Colour type (0..11) of a pixel format; RGB888 and unknown formats give RGB (2).
int pixel_format_colour_type(int format);

// Image tuning travelling between the instance's image controls and the facade:
// read with getISPParam, one field changed, written back with setISPParam.
typedef struct ISP_PARAM {
    int contrast;    // read only
    int brightness;  // read only
    bool isTimeFilter;
    bool isSpatialFilter;
    bool isRemoveVertical;
    bool isRemoveHorizontal;
    bool isHsm;
    bool isSharpening;
    bool isDetailEnhance;
    bool isBlockHistogram;  // carried, always 0, ignored
    bool isGammaCorrection;
    bool isY8AdjustBC;
    bool isDrt;
    uint8_t isAutoRpBdPs;
    int tffStd;
    int restrainRange;
    int discardUpratio;
    int discardDownratio;
    int mixThrHigh;
    int mixThrLow;
    int heqPlatThresh;
    int heqRangeMax;
    int heqMidvalue;
    int iieEnhanceCoef;
    int iieGaussStd;
    float gmcGamma;
    int gmcType;
    int hsmWeight;
    int hsmStayThr;
    int hsmStayWeight;
    int hsmInterval;
    bool isHsmMidfilter;
    int hsmMidfilterWinSize;
    int hsmDeltaUpthr;
    int hsmDeltaDownthr;
    int hsmPointThr;
    int zoomType;
    float laplaceWeight;
    int linearRestrainRangethr;
} ISP_PARAM;
static_assert(sizeof(ISP_PARAM) == 120 && offsetof(ISP_PARAM, tffStd) == 20 && offsetof(ISP_PARAM, hsmMidfilterWinSize) == 92,
              "one-byte switches, 32-bit values, natural alignment");

class ImageProcessor {
public:
    ImageProcessor(ITAMode mode, int width, int height, float scale, ITAPixelFormat format);
    ~ImageProcessor();
    ImageProcessor(const ImageProcessor &) = delete;
    ImageProcessor &operator=(const ImageProcessor &) = delete;

    // False when the core, its buffers or the buffers of the stages switched on
    // at construction could not be allocated.
    bool isReady() const { return m_ready; }

    // Per frame. len is the raw frame in bytes (at least 2 * width * height).
    int process(short *frame, int len, ITA_ISP_RES *res);
    int copyY8(short *frame, int len, ITA_ISP_RES *res, unsigned char *y8, int y8Len);
    int setCurrentK(unsigned short *k, int len);
    int updateB(short *frame, int len, int nucStatus);
    short getAvgB() const { return m_avgB; }
    int getImageInfo(ITARotateType rotate, ITAPixelFormat format, ITA_IMG_INFO *info);
    int getGainMat(unsigned short *high, unsigned short *low, unsigned short *k, int w, int h);

    // Display controls.
    int setPixelFormat(ITAPixelFormat format);
    int getPaletteNum();
    int setPaletteIndex(ITAPaletteType index);
    int setContrast(int contrast);
    int setBrightness(int brightness);
    int setDimmingType(ITADRTType type, ITA_DRT_PARAM *param);
    ITADRTType getDimmingType() const { return m_drtType; }
    int setEqualLineType(ITAEqualLineType type, ITA_EQUAL_LINE_PARAM param);
    ITAEqualLineType getEqualLineType() const { return m_equalLineType; }
    int setFlip(ITAFlipType flip);
    int setRotate(ITARotateType rotate);
    int setScale(float scale);
    float getScale() const { return m_scale; }

    // Tuning and configuration.
    ISP_PARAM getISPParam();
    int setISPParam(ISP_PARAM param);
    int getParamInfo(ITA_PARAM_INFO *info);
    int loadConfig(ITA_CONFIG *cfg, ITARange range, ITAFieldAngle lens);
    int setHsmWeight(int weight);
    int setThreshold(void *threshold);
    int setRepeatCorrection(int on);

    // Debugging and acceleration.
    void setLogger(CorvelLog *logger);
    void setDebugger(Debugger *debugger) { m_debugger = debugger; }
    int control(ITADebugType type, void *param);
    int setAlgorCostSwitch(bool on);
    int getCurrentAlgorCostTime(ITAAlgorCostTime *cost);
    int setOpenMPAccelerateCore(int n);
    int setAccelerate(ITAAccelerateType type);
    int setAlgorAccelerate(ITAlgorType algo, ITAAccelerateType type);

    // Stand-alone conversions.
    int zoomY16(short *src, int srcW, int srcH, short *dst, int dstW, int dstH);
    int processBiCubic(void *dst, void *src, int srcW, int srcH, int dstW, int dstH, ITADataType type);
    int convertY8(const unsigned char *y8, int w, int h, unsigned char *dst, int dstW, int dstH, int dstLen,
                  ITAY8DataMode mode);
    int getColorImage(unsigned char *y8, int w, int h, unsigned char *palette, int paletteLen, unsigned char *dst,
                      int dstLen);
    int customPalette(ITAPaletteOPType op, ITA_PALETTE_INFO *info);

    // Pot cover.
    bool getPotCoverSwitch() const { return m_potCoverSwitch; }
    int putGuoGaiPara(stDGGTPara *para);
    int getGuoGaiPara(stDGGTPara *para);
    int potCoverRestrain(ITAPotCoverType op, void *arg);

    CInfraredCore *core() { return m_core; }

private:
    void log(int level, const char *format, ...) __attribute__((format(printf, 3, 4)));
    bool isX16() const { return m_mode < 2; }
    int frameBytes() const { return m_width * m_height * 2; }
    int colourCapacity();
    void snapshotAndRecord(short *frame, int len, ITA_ISP_RES *res);

    CInfraredCore *m_core;
    ITAMode m_mode;
    int m_width;
    int m_height;
    float m_scale;
    CorvelLog *m_logger;
    Debugger *m_debugger;
    short m_avgB;
    int m_status;  // 0 idle, 1 snapshot armed, 2 recording, 3 stop armed
    bool m_colorOut;
    ITAEqualLineType m_equalLineType;
    ITADRTType m_drtType;
    int m_repeatCorrection;
    int m_bThreshold;
    SR_BICUBIC *m_srBicubic;  // stand-alone scalers, created on first use
    ZoomY16 *m_zoomY16;
    int m_accelerate;
    int m_zoomY16Accelerate;
    int m_biCubicAccelerate;
    int m_start;
    int m_stop;
    bool m_potCoverSwitch;
    // A snapshot asked for while recording: taken on the next frame without
    // leaving the recording, so its record files stay open until the stop.
    bool m_snapshotPending;
    bool m_recordX16Open;
    bool m_recordY16Open;
    // Per-stage timing as last accepted by the core, and the whole chain's time
    // (the record's last float, which the core's stages do not fill).
    bool m_costSwitch;
    float m_costTotal;
    bool m_ready;
};
