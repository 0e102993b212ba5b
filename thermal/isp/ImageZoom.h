#pragma once
// Output zoom of the 8-bit grey image before it is coloured. Table bilinear
// (type 2) reads its source positions and 1/512 fractions from the zoom table
// built once per zoom change; the per-frame pass is integer only, with an
// 18-bit final shift (512 x 512 weights).
#include "ImageZoomBase.h"
#include "InfraredPara.h"

struct ZoomRowWork;

class ImageZoom : public ImageZoomBase {
public:
    ImageZoom();
    ~ImageZoom() override;
    ImageZoom(const ImageZoom &) = delete;
    ImageZoom &operator=(const ImageZoom &) = delete;

    // False when the row buffers could not be allocated; the table pass then
    // takes its direct (slower) path.
    bool isReady() const { return m_rows != nullptr; }

    void Resize(unsigned char *dst, unsigned char *src, int w, int h, float zoom, int type, stIrContent *content,
                unsigned short *table, stIrPara *para) override;
    void bicubic_y16(short *dst, short *src, int w, int h, float zoom) override;
    // Table layout: int(w*zoomX) column indices, separator, their fractions,
    // separator, int(h*zoomY) row indices, separator, their fractions, separator.
    void GetTable(int h, int w, double zoomY, double zoomX, unsigned short *table) override;

    // 0; -1001 for a null table, source or destination; -1002 for an empty size.
    int ImgBilinearFast(unsigned char *dst, unsigned char *src, int h, double zoomY, double zoomX, int w,
                        unsigned short *table, stIrPara *para);

    // Cubic-convolution weights of the four neighbours of fraction t (kernel a).
    void getW_x(float weights[4], float t, float a);
    void getW_y(float weights[4], float t, float a);
    void LaplaceSharpen_y16(short *dst, short *src, int w, float weight, int h);

private:
    // Row buffers of the table pass (about 80 KB): kept with the stage, allocated
    // once (tag 0), never on the frame thread's stack.
    ZoomRowWork *m_rows;
};
