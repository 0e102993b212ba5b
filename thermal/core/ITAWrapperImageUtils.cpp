// Image operations of the instance that hand the call to the image processor:
// the stand-alone scalers, the grey-image conversion and the pot cover.
#include "ITAWrapper.h"
#include "ImageProcessor.h"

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

int ITAWrapper::potCoverRestrain(ITAPotCoverType op, void *param)
{
    return m_processor->potCoverRestrain(op, param);
}
