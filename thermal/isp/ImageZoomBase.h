#pragma once
// Output zoom of the 8-bit grey image.
#include "InfraredPara.h"

class ImageZoomBase {
public:
    virtual ~ImageZoomBase() = default;
    // Zooms src into dst and sets both image records of content to the zoomed size.
    virtual void Resize(unsigned char *dst, unsigned char *src, int w, int h, float zoom, int type,
                        stIrContent *content, unsigned short *table, stIrPara *para) = 0;
    // Does nothing in the plain stage.
    virtual void bicubic_y16(short *dst, short *src, int w, int h, float zoom) = 0;
    // Fills the 2*(int(w*zoomX) + int(h*zoomY) + 2)-entry zoom table.
    virtual void GetTable(int h, int w, double zoomY, double zoomX, unsigned short *table) = 0;
};
