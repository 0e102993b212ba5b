// The image controls of the instance: pixel format, palette and scale, and the
// accelerator selection of the image processor.
#include "CorvelLog.h"
#include "ITAWrapper.h"
#include "ImageProcessor.h"
#include "porting.h"

namespace {
// Geometry controls wait this many 1 ms sleeps for a running frame.
constexpr int kFrameWaitTries = 200;
constexpr float kMinScale = 1.0f;
constexpr float kMaxScale = 20.0f;
constexpr int kLastPixelFormat = ITA_YVU420_Plane;
}  // namespace

int ITAWrapper::imageControl(ITAICType op, void *param)
{
    if (param == nullptr) {
        log(LOG_LEVEL_ERROR, "ITAWrapper::imageControl ret=%d", ITA_NULL_PTR_ERR);
        return ITA_NULL_PTR_ERR;
    }
    log(LOG_LEVEL_INFO, "imageControl op=%d", op);
    // Geometry changes wait for a running frame, which owns the buffers.
    auto waitFrame = [this](const char *name) {
        for (int i = 0; isInISP; ++i) {
            if (i == kFrameWaitTries) {
                return false;
            }
            porting_thread_sleep(1);
            log(LOG_LEVEL_INFO, "%s:Waiting to end a process.", name);
        }
        return true;
    };
    switch (op) {
    case ITA_SET_FORMAT: {
        const int format = *static_cast<int *>(param);
        if (format < 0 || format > kLastPixelFormat) {
            return ITA_ARG_OUT_OF_RANGE;
        }
        if (format == m_pixelFormat) {
            return ITA_INACTIVE_CALL;
        }
        if (!waitFrame("ITA_SET_FORMAT")) {
            return ITA_WAIT_TIMEOUT;
        }
        m_pixelFormat = static_cast<ITAPixelFormat>(format);
        m_processor->setPixelFormat(m_pixelFormat);
        isImageRealloc = true;
        return 0;
    }
    case ITA_SET_PALETTE: {
        const int palette = *static_cast<int *>(param);
        if (palette == m_palette) {
            return ITA_INACTIVE_CALL;
        }
        const int ret = m_processor->setPaletteIndex(static_cast<ITAPaletteType>(palette));
        if (ret == 0) {
            m_palette = palette;
        }
        return ret;
    }
    case ITA_SET_SCALE: {
        const float scale = *static_cast<float *>(param);
        if (scale == m_scale) {
            return ITA_INACTIVE_CALL;
        }
        if (!(scale >= kMinScale && scale <= kMaxScale)) {
            return ITA_ARG_OUT_OF_RANGE;
        }
        if (!waitFrame("ITA_SET_SCALE")) {
            return ITA_WAIT_TIMEOUT;
        }
        const int ret = m_processor->setScale(scale);
        if (ret == 0) {
            m_scale = scale;
            isImageRealloc = true;
        }
        return ret;
    }
    default:
        // The other image controls are not part of this build.
        return ITA_UNSUPPORT_OPERATION;
    }
}

int ITAWrapper::setAccelerate(ITAAccelerateType type)
{
    return m_processor->setAccelerate(type);
}

int ITAWrapper::setAlgorAccelerate(ITAlgorType algo, ITAAccelerateType type)
{
    return m_processor->setAlgorAccelerate(algo, type);
}

int ITAWrapper::getCurrentAlgorCostTime(ITAAlgorCostTime *cost)
{
    if (cost == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return m_processor->getCurrentAlgorCostTime(cost);
}
