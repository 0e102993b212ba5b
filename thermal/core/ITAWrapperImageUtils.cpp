// Image operations of the instance that hand the call to the image processor:
// the stand-alone scalers, the grey-image conversion, the colour image of a
// caller's palette, the custom palettes, the compression curve, the isotherms,
// the pot cover and the exchange text.
#include <cstdint>
#include <cstring>
#include <mutex>

#include "EncryptText.h"
#include "ITAWrapper.h"
#include "ImageProcessor.h"

namespace {
// A caller's palette: 256 entries of four bytes.
constexpr int kPaletteBytes = 1024;
constexpr int kRgbBytes = 3;
}  // namespace

int ITAWrapper::zoomY16(short *src, int srcW, int srcH, short *dst, int dstW, int dstH)
{
    return m_processor->zoomY16(src, srcW, srcH, dst, dstW, dstH);
}

int ITAWrapper::processBiCubic(void *dst, void *src, int w, int h, int dstW, int dstH, ITADataType dataType)
{
    return m_processor->processBiCubic(dst, src, w, h, dstW, dstH, dataType);
}

int ITAWrapper::convertY8(const unsigned char *y8, int w, int h, unsigned char *dst, int dstW, int dstH,
                          int dstLen, ITAY8DataMode mode)
{
    // The output is a picture of the instance: the size and format its frames
    // have now, after rotation and scale.
    ITA_IMG_INFO info{};
    if (m_processor->getImageInfo(m_rotate, m_pixelFormat, &info) != ITA_OK || dstW != info.imgW ||
        dstH != info.imgH || (mode != ITA_Y8_FULL_RANGE && mode != ITA_Y8_LIMITED_RANGE) ||
        dstLen != info.imgDataLen) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    return m_processor->convertY8(y8, w, h, dst, dstW, dstH, dstLen, mode);
}

int ITAWrapper::getColorImage(unsigned char *y8, int w, int h, unsigned char *palette, int paletteLen,
                              unsigned char *dst, int dstLen)
{
    if (y8 == nullptr || palette == nullptr || dst == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    // 64-bit product: a large image must not wrap onto the caller's length.
    if (w <= 0 || h <= 0 || paletteLen != kPaletteBytes ||
        static_cast<int64_t>(w) * h * kRgbBytes != static_cast<int64_t>(dstLen)) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    return m_processor->getColorImage(y8, w, h, palette, paletteLen, dst, dstLen);
}

// The palette, curve and isotherm settings are read by every frame's colour
// stage: they change under the instance lock.
int ITAWrapper::customPalette(ITAPaletteOPType op, void *param)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    return m_processor->customPalette(op, static_cast<ITA_PALETTE_INFO *>(param));
}

int ITAWrapper::setDimmingType(ITADRTType type, ITA_DRT_PARAM *param)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    return m_processor->setDimmingType(type, param);
}

int ITAWrapper::setEqualLine(ITAEqualLineType type, ITA_EQUAL_LINE_PARAM param)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    return m_processor->setEqualLineType(type, param);
}

int ITAWrapper::addCustomPalette(int, unsigned char *data, int length)
{
    return length != 0 && data != nullptr ? 0 : ITA_ILLEGAL_PAPAM_ERR;
}

int ITAWrapper::potCoverRestrain(ITAPotCoverType op, void *param)
{
    return m_processor->potCoverRestrain(op, param);
}

int ITAWrapper::GetSRInitParam(char *input, char *output)
{
    if (input == nullptr || output == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    // The caller's buffer holds the result, which is never longer than the
    // input rounded up to whole Base64 groups.
    const size_t length = std::strlen(input);
    const size_t capacity = (length + 3) / 4 * 4;
    if (capacity > INT32_MAX) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    return DecryptAndEncrypt(input, output, static_cast<int>(capacity));
}
