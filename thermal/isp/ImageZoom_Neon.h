#pragma once
// NEON twin of the output zoom: the image is scaled by libyuv's plane scaler
// (nearest sample for zoom type 0, box filtering for types 1 and 2; other types
// draw nothing). It keeps no zoom table: the table argument is not read, and
// the table and 16-bit helpers do nothing. The descriptor is updated exactly as
// by the plain stage.
#include "ImageZoomBase.h"

class ImageZoom_Neon : public ImageZoomBase {
public:
    void Resize(unsigned char *dst, unsigned char *src, int w, int h, float zoom, int type, stIrContent *content,
                unsigned short *table, stIrPara *para) override;
    void bicubic_y16(short *dst, short *src, int w, int h, float zoom) override;
    void GetTable(int h, int w, double zoomY, double zoomX, unsigned short *table) override;
};
