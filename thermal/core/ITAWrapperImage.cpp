// The image controls of the instance: pixel format, palette, scale, rotation,
// flip, inversion, and the accelerator selection of the image processor. The
// geometry controls wait for a running frame; every change is made under the
// instance lock.
#include <mutex>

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

// The geometry cases in the first switch get the lock through waitForFrame and return from there;
// the rest go on to one plain lock and the second switch. The real type of param depends on op. A
// format, scale, rotation, palette, flip or inversion equal to the present one gives
// ITA_INACTIVE_CALL.
int ITAWrapper::imageControl(ITAICType op, void *param)
{
    if (param == nullptr) {
        log(LOG_LEVEL_ERROR, "ITAWrapper::imageControl ret=%d", ITA_NULL_PTR_ERR);
        return ITA_NULL_PTR_ERR;
    }
    log(LOG_LEVEL_INFO, "imageControl op=%d", op);
    // Both switches end in a default, so this test is what keeps codes outside the span from
    // reaching setTuning.
    if (op < ITA_SET_FORMAT || op > ITA_LINEAR_RESTRAIN_RANGETHR) {
        return ITA_UNSUPPORT_OPERATION;
    }
    // Deferred, because waitForFrame must be able to try the lock repeatedly and sleep without
    // holding it.
    std::unique_lock<InstanceLock> guard(m_lock, std::defer_lock);
    switch (op) {
    case ITA_SET_FORMAT: {
        const int format = *static_cast<int *>(param);
        if (format < 0 || format > kLastPixelFormat) {
            return ITA_ARG_OUT_OF_RANGE;
        }
        // Only the controls write the geometry: it can be compared before waiting.
        if (format == m_pixelFormat) {
            return ITA_INACTIVE_CALL;
        }
        if (!waitForFrame(guard, "ITA_SET_FORMAT")) {
            return ITA_WAIT_TIMEOUT;
        }
        m_pixelFormat = static_cast<ITAPixelFormat>(format);
        m_processor->setPixelFormat(m_pixelFormat);
        isImageRealloc = true;
        return 0;
    }
    case ITA_SET_SCALE: {
        const float scale = *static_cast<float *>(param);
        if (scale == m_scale) {
            return ITA_INACTIVE_CALL;
        }
        // A negated range test, so that NaN, which fails both comparisons, is refused too; 1.0 and
        // 20.0 themselves pass.
        if (!(scale >= kMinScale && scale <= kMaxScale)) {
            return ITA_ARG_OUT_OF_RANGE;
        }
        if (!waitForFrame(guard, "ITA_SET_SCALE")) {
            return ITA_WAIT_TIMEOUT;
        }
        // The processor decides first: on an error m_scale keeps its value, so repeating the
        // request is not mistaken for no change.
        const int ret = m_processor->setScale(scale);
        if (ret == 0) {
            m_scale = scale;
            isImageRealloc = true;
        }
        return ret;
    }
    case ITA_SET_ROTATE: {
        const int rotate = *static_cast<int *>(param);
        if (rotate == m_rotate) {
            return ITA_INACTIVE_CALL;
        }
        if (!waitForFrame(guard, "ITA_SET_ROTATE")) {
            return ITA_WAIT_TIMEOUT;
        }
        // The range is not checked here; the processor's answer decides whether the rotation is
        // kept.
        const int ret = m_processor->setRotate(static_cast<ITARotateType>(rotate));
        if (ret == 0) {
            m_rotate = static_cast<ITARotateType>(rotate);
            isGeometryChanged = true;
        }
        return ret;
    }
    case ITA_SET_ZOOM:
        // The zoom type rebuilds the zoom stage's tables that a frame reads.
        if (!waitForFrame(guard, "ITA_SET_ZOOM")) {
            return ITA_WAIT_TIMEOUT;
        }
        return setTuning(op, param);
    default:
        break;
    }
    // Only the default above gets here, so the guard does not own the lock yet; locking an owned
    // guard would throw.
    guard.lock();
    switch (op) {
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
    case ITA_SET_CONTRAST:
        return m_processor->setContrast(*static_cast<int *>(param));
    case ITA_SET_BRIGHTNESS:
        return m_processor->setBrightness(*static_cast<int *>(param));
    case ITA_SET_FLIP: {
        const int flip = *static_cast<int *>(param);
        if (flip == m_flip) {
            return ITA_INACTIVE_CALL;
        }
        const int ret = m_processor->setFlip(static_cast<ITAFlipType>(flip));
        if (ret == 0) {
            m_flip = static_cast<ITAFlipType>(flip);
        }
        return ret;
    }
    case ITA_SET_REVERSE: {
        // Reads one byte, and any nonzero value counts as on: 1 followed by 2 is no change and
        // gives ITA_INACTIVE_CALL.
        const bool reverse = *static_cast<unsigned char *>(param) != 0;
        if (reverse == isReverse) {
            return ITA_INACTIVE_CALL;
        }
        isReverse = reverse;
        return 0;
    }
    default:
        return setTuning(op, param);
    }
}

// Returns true with guard holding the lock, false with it unlocked. i runs from 0 to 200, which
// makes 201 tries with 200 sleeps between them, so a timeout comes after roughly 200 ms or more.
bool ITAWrapper::waitForFrame(std::unique_lock<InstanceLock> &guard, const char *name)
{
    for (int i = 0;; ++i) {
        // The flag is tested first, so the lock is not even tried while it is set; try_lock cannot
        // block, which keeps the limit on tries effective.
        if (!isInISP && guard.try_lock()) {
            return true;
        }
        if (i == kFrameWaitTries) {
            return false;
        }
        porting_thread_sleep(1);
        log(LOG_LEVEL_INFO, "%s:Waiting to end a process.", name);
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

// Takes no instance lock here, unlike the controls above.
int ITAWrapper::getCurrentAlgorCostTime(ITAAlgorCostTime *cost)
{
    if (cost == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return m_processor->getCurrentAlgorCostTime(cost);
}
