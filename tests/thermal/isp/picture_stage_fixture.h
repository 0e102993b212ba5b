#pragma once
// Stage parameters and image records as the pipeline core sets them up for the
// device (120x90 frames), so that stage tests can run one stage on its own.
#include <vector>

#include "InfraredPara.h"

// stIrPara with the core's initial values and the device's compression
// settings (contrast 255, brightness 70).
stIrPara picture_device_para();

// Source and destination records of one w x h frame with room for zoom z.
struct PictureFrame {
    PictureFrame(int w, int h, float zoom = 1.0f);
    std::vector<short> srcY16, dstY16;
    std::vector<unsigned char> srcY8, dstY8;
    stIrImage src{}, dst{};
    stIrContent content{};
};
