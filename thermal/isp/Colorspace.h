#pragma once
// Pseudo-colour: each grey value of the zoomed 8-bit image is looked up in a
// 256-entry palette (built-in or custom) and written in one of the twelve colour
// types (ColorLayout.h). The isotherm mode paints pixels whose 16-bit value lies
// beyond the set thresholds in a signal colour graded by how far beyond they are.
#include "ColorspaceBase.h"
#include "InfraredPara.h"

class Colorspace : public ColorspaceBase {
public:
    Colorspace() = default;
    ~Colorspace() override = default;

    void PseudoColorMap(stIrPara *para, stIrContent *content, short *y16Zoom, unsigned char *customData,
                        bool custom) override;
    void InfraredPseudoColor(unsigned char *dst, unsigned char *src, int h, int w, int palette, int type,
                             stIrContent *content, bool custom, unsigned char *customData) override;
    int GetColorimgBytenum(int *out, stIrPara *para, stIrContent *content) override;

    // Isotherm path. y16Zoom receives the 16-bit frame scaled to the picture size
    // (w x h of the source record) by nearest neighbour.
    void EqualLine(unsigned char *dst, unsigned char *src, int h, int w, stIrPara *para, stIrContent *content,
                   short *y16Zoom, bool custom, unsigned char *customData);
};

// The 256 entries of a palette as read by the colour stages: a custom block for
// palette >= 26 when custom data is given, else the built-in RGB or YUV table.
// Null for a palette that names neither.
const unsigned char (*palette_entries(int palette, bool yuv, bool custom, unsigned char *customData))[4];
