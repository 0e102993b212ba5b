// The tuning operations of ITA_ImageControl (8 to 44): one member of the image
// processor's tuning record is replaced and the record written back. The
// caller holds the instance lock.
#include <cstdint>

#include "ITAWrapper.h"
#include "ImageProcessor.h"

namespace {
// The weight limit is used on both sides of zero, so -1000 and 1000 are the last accepted values.
constexpr int kHsmWeightLimit = 1000;
constexpr int kMaxStayThr = 65535;
constexpr int kMaxMidfilterWin = 20;
constexpr int kMaxZoomType = 2;
constexpr float kMaxLaplaceWeight = 10.0f;

// Both ends belong to the range: a window size of 1 or 20 passes, 0 and 21 do not.
bool within(int v, int lo, int hi) { return v >= lo && v <= hi; }

// What the argument of a tuning operation points to: a byte for the
// switches, a float for the gamma and the sharpening weight, else an int.
enum class Arg { Int, Byte, Float };
Arg argOf(ITAICType op)
{
    // The test relies on the numeric order of the enum: an operation inserted between
    // ITA_TIME_FILTER and ITA_DRT_Y8 is read as a byte.
    if (op == ITA_HSM_MIDFILTER || (op >= ITA_TIME_FILTER && op <= ITA_DRT_Y8) || op == ITA_AUTO_RPBDPS) {
        return Arg::Byte;
    }
    return op == ITA_GMC_GAMMA || op == ITA_SET_LAPLACE_WEIGHT ? Arg::Float : Arg::Int;
}
}  // namespace

int ITAWrapper::setTuning(ITAICType op, void *param)
{
    // All edits go to this local copy, so an argument refused further down leaves the processor's
    // settings as they were.
    ISP_PARAM p = m_processor->getISPParam();
    // Only as many bytes as the operation's argument has are read.
    const Arg kind = argOf(op);
    // param must not be null and must point to the type argOf names. It is read before the switch,
    // so an unknown operation has an int read before it is refused.
    const int v = kind == Arg::Int ? *static_cast<int *>(param) : 0;
    const uint8_t raw = kind == Arg::Byte ? *static_cast<uint8_t *>(param) : 0;
    const bool byte = raw != 0;
    const float f = kind == Arg::Float ? *static_cast<float *>(param) : 0.0f;
    bool ok = true;
    switch (op) {
    case ITA_SET_HSM_WEIGHT: ok = within(v, -kHsmWeightLimit, kHsmWeightLimit); p.hsmWeight = v; break;
    case ITA_SET_HSM_STAYTHR: ok = within(v, 0, kMaxStayThr); p.hsmStayThr = v; break;
    case ITA_SET_HSM_STAYWEIGHT: ok = within(v, -kHsmWeightLimit, kHsmWeightLimit); p.hsmStayWeight = v; break;
    case ITA_HSM_INTERVAL: ok = v >= 0; p.hsmInterval = v; break;
    case ITA_HSM_MIDFILTER: p.isHsmMidfilter = byte; break;
    case ITA_HSM_MIDFILTER_WINSIZE: ok = within(v, 1, kMaxMidfilterWin); p.hsmMidfilterWinSize = v; break;
    case ITA_HSM_DELTA_UPTHR: ok = v >= 0; p.hsmDeltaUpthr = v; break;
    // This threshold works on the falling side, so only zero and negative values pass, the mirror
    // image of ITA_HSM_DELTA_UPTHR.
    case ITA_HSM_DELTA_DOWNTHR: ok = v <= 0; p.hsmDeltaDownthr = v; break;
    case ITA_HSM_POINT_THR: ok = v >= 0; p.hsmPointThr = v; break;
    case ITA_TIME_FILTER: p.isTimeFilter = byte; break;
    case ITA_SPATIAL_FILTER: p.isSpatialFilter = byte; break;
    case ITA_REMOVE_VERTICAL: p.isRemoveVertical = byte; break;
    case ITA_REMOVE_HORIZONTAL: p.isRemoveHorizontal = byte; break;
    case ITA_HSM: p.isHsm = byte; break;
    case ITA_SHARPENING: p.isSharpening = byte; break;
    case ITA_DETAIL_ENHANCE: p.isDetailEnhance = byte; break;
    case ITA_BLOCK_HISTOGRAM: p.isBlockHistogram = byte; break;
    case ITA_GAMMA_CORRECTION: p.isGammaCorrection = byte; break;
    case ITA_Y8_ADJUSTBC: p.isY8AdjustBC = byte; break;
    case ITA_DRT_Y8: p.isDrt = byte; break;
    // The operations from here that leave ok alone have no range test in this function.
    case ITA_TFF_STD: p.tffStd = v; break;
    case ITA_RESTRAIN_RANGE: p.restrainRange = v; break;
    case ITA_DISCARD_UPRATIO: p.discardUpratio = v; break;
    case ITA_DISCARD_DOWNRATIO: p.discardDownratio = v; break;
    case ITA_MIX_THRLOW: p.mixThrLow = v; break;
    case ITA_MIX_THRHIGH: p.mixThrHigh = v; break;
    case ITA_HEQ_PLAT_THRESH: p.heqPlatThresh = v; break;
    case ITA_HEQ_RANGE_MAX: p.heqRangeMax = v; break;
    case ITA_HEQ_MIDVALUE: p.heqMidvalue = v; break;
    case ITA_IIE_ENHANCE_COEF: p.iieEnhanceCoef = v; break;
    case ITA_IIE_GAUSS_STD: p.iieGaussStd = v; break;
    case ITA_GMC_GAMMA: p.gmcGamma = f; break;
    case ITA_GMC_TYPE: p.gmcType = v; break;
    case ITA_SET_ZOOM: ok = within(v, 0, kMaxZoomType); p.zoomType = v; break;
    // Both comparisons are false for a NaN, so it is refused as well.
    case ITA_SET_LAPLACE_WEIGHT: ok = f >= 0.0f && f <= kMaxLaplaceWeight; p.laplaceWeight = f; break;
    // The byte itself is stored, so a 2 stays a 2; the plain switches turn any non-zero byte into
    // true.
    case ITA_AUTO_RPBDPS: p.isAutoRpBdPs = raw; break;
    case ITA_LINEAR_RESTRAIN_RANGETHR: p.linearRestrainRangethr = v; break;
    default: return ITA_UNSUPPORT_OPERATION;
    }
    if (!ok) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    // The processor's own answer is the result, so a value that passed here can still be reported
    // as refused.
    return m_processor->setISPParam(p);
}
