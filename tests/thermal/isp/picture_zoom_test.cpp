// Output zoom: the table of positions and fractions, the three methods, the
// descriptor update, and the table pass staying inside the source.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "ERROR.h"
#include "ImageZoom.h"
#include "picture_stage_fixture.h"

namespace {

constexpr unsigned short kCanary = 0xBEEF;

std::vector<unsigned short> make_table(int h, int w, double z, int slack = 8) {
    ImageZoom zoom;
    const size_t n = 2 * ((int)((float)w * (float)z) + (int)((float)h * (float)z) + 2);
    std::vector<unsigned short> t(n + slack, kCanary);
    zoom.GetTable(h, w, z, z, t.data());
    return t;
}

// The table pass written as the two-dimensional formula, reading neighbours
// only inside the image.
unsigned char reference_bilinear(const std::vector<unsigned char> &src, int w, int h, int x0, int fx, int y0,
                                 int fy) {
    const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const int g = fx * fy;
    const int v = src[y0 * w + x0] * (262144 - 512 * fx - 512 * fy + g) + src[y0 * w + x1] * (512 * fx - g) +
                  src[y1 * w + x0] * (512 * fy - g) + src[y1 * w + x1] * g;
    return (unsigned char)std::min(v >> 18, 255);
}

TEST(PictureZoomTable, DeviceTableHas1138EntriesAndTheWorkedColumns) {
    std::vector<unsigned short> t = make_table(90, 120, 2.7);
    ASSERT_EQ(t.size() - 8, 1138u);
    for (size_t i = 1138; i < t.size(); ++i) EXPECT_EQ(t[i], kCanary) << "written past the table at " << i;
    const unsigned short *colIdx = t.data(), *colFrac = t.data() + 325;
    const unsigned short *rowIdx = t.data() + 650, *rowFrac = t.data() + 650 + 244;
    const struct {
        int column, index, fraction;
    } cases[] = {{0, 0, 0}, {1, 0, 189}, {3, 1, 56}, {323, 119, 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(colIdx[c.column], c.index) << "column " << c.column;
        EXPECT_EQ(colFrac[c.column], c.fraction) << "column " << c.column;
    }
    EXPECT_EQ(rowIdx[1], 0);
    EXPECT_EQ(rowFrac[1], 189);
    EXPECT_EQ(rowIdx[242], 89);
    EXPECT_EQ(rowFrac[242], 0);
}

TEST(PictureZoomResize, DeviceZoomSetsBothRecordsAndKeepsUniformImagesUniform) {
    for (int type : {0, 1, 2}) {
        PictureFrame f(120, 90, 2.7f);
        std::vector<unsigned short> t = make_table(90, 120, 2.7);
        std::fill(f.srcY8.begin(), f.srcY8.begin() + 120 * 90, 173);
        stIrPara p = picture_device_para();
        ImageZoom zoom;
        zoom.Resize(f.dstY8.data(), f.srcY8.data(), 120, 90, 2.7f, type, &f.content, t.data(), &p);
        for (const stIrImage *img : {&f.src, &f.dst}) {
            EXPECT_EQ(img->width, 324);
            EXPECT_EQ(img->height, 243);
            EXPECT_EQ(img->size, 78732);
        }
        for (int i = 0; i < 78732; ++i) ASSERT_EQ(f.dstY8[i], 173) << "type " << type << " pixel " << i;
    }
}

TEST(PictureZoomResize, TableSizesFollowThePictureRecordsAtEveryScale) {
    // At 2.3 the records say int(120 * 2.3f) = 276 columns; the table and its
    // pass must agree, or rows shear and the table is read past its end.
    for (float z : {2.3f, 1.15f, 2.7f}) {
        const int w = 120, h = 90, outW = (int)(w * z), outH = (int)(h * z);
        PictureFrame f(w, h, z);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) f.srcY8[y * w + x] = (unsigned char)(x == w - 1 ? 200 : 10);
        const size_t entries = 2 * (outW + outH + 2);
        std::vector<unsigned short> t(entries + 8, kCanary);
        ImageZoom zoom;
        zoom.GetTable(h, w, z, z, t.data());
        for (size_t i = entries; i < t.size(); ++i) ASSERT_EQ(t[i], kCanary) << z;
        zoom.Resize(f.dstY8.data(), f.srcY8.data(), w, h, z, 2, &f.content, t.data(), nullptr);
        ASSERT_EQ(f.dst.width, outW);
        for (int y = 0; y < outH; ++y) {
            ASSERT_EQ(f.dstY8[y * outW + outW - 1], 200) << z << " row " << y;
            ASSERT_EQ(f.dstY8[y * outW], 10) << z << " row " << y;
        }
    }
}

TEST(PictureZoomResize, NearestAtTwoTakesHalfTheCoordinates) {
    PictureFrame f(8, 6, 2.0f);
    for (int i = 0; i < 48; ++i) f.srcY8[i] = (unsigned char)i;
    ImageZoom zoom;
    zoom.Resize(f.dstY8.data(), f.srcY8.data(), 8, 6, 2.0f, 0, &f.content, nullptr, nullptr);
    EXPECT_EQ(f.dstY8[3 * 16 + 3], f.srcY8[1 * 8 + 1]);
}

TEST(PictureZoomResize, UnknownTypeResizesTheRecordsButDrawsNothing) {
    PictureFrame f(8, 6, 2.0f);
    std::fill(f.dstY8.begin(), f.dstY8.end(), 9);
    ImageZoom zoom;
    zoom.Resize(f.dstY8.data(), f.srcY8.data(), 8, 6, 2.0f, 5, &f.content, nullptr, nullptr);
    EXPECT_EQ(f.dst.width, 16);
    EXPECT_TRUE(std::all_of(f.dstY8.begin(), f.dstY8.end(), [](unsigned char v) { return v == 9; }));
}

TEST(PictureZoomFast, LastRowAndColumnStayInsideAnExactSizedSource) {
    // The source is a heap block of exactly w*h bytes: reading the weight-0
    // neighbour past the last row or column would be caught by the sanitizer.
    const int w = 120, h = 90;
    std::unique_ptr<unsigned char[]> src(new unsigned char[w * h]);
    for (int i = 0; i < w * h; ++i) src[i] = (unsigned char)(i * 7);
    std::vector<unsigned short> t = make_table(h, w, 2.7);
    std::vector<unsigned char> dst(324 * 243);
    ImageZoom zoom;
    ASSERT_EQ(zoom.ImgBilinearFast(dst.data(), src.get(), h, 2.7, 2.7, w, t.data(), nullptr), ITA_OK);
    EXPECT_EQ(dst[324 * 243 - 1], src[w * h - 1]);
    EXPECT_EQ(dst[323], src[w - 1]);
    EXPECT_EQ(dst[242 * 324], src[(h - 1) * w]);
}

TEST(PictureZoomFast, MatchesTheTwoDimensionalFormulaOnBothPaths) {
    // 120 wide uses the row-buffered pass; 2000 wide at 2.1 (4200 columns) and
    // 1 wide (no pair of columns to read) the per-pixel one; 2 wide has one pair.
    // Output rows on the same two source rows are blended up to three at a
    // time: runs of one or two at 1.6, two or three at 2.7, four or five at 4.5.
    const struct {
        int w, h;
        double z;
    } cases[] = {{120, 90, 2.7}, {37, 11, 1.6}, {2000, 3, 2.1}, {1, 4, 3.0}, {2, 3, 2.5}, {19, 6, 4.5}};
    std::mt19937 rng(7);
    for (const auto &c : cases) {
        std::vector<unsigned char> src(c.w * c.h);
        for (auto &v : src) v = (unsigned char)rng();
        std::vector<unsigned short> t = make_table(c.h, c.w, c.z);
        const int outW = (int)((float)c.w * (float)c.z), outH = (int)((float)c.h * (float)c.z);
        std::vector<unsigned char> dst(outW * outH);
        ImageZoom zoom;
        ASSERT_EQ(zoom.ImgBilinearFast(dst.data(), src.data(), c.h, c.z, c.z, c.w, t.data(), nullptr), ITA_OK);
        const unsigned short *colIdx = t.data(), *colFrac = colIdx + outW + 1;
        const unsigned short *rowIdx = colFrac + outW + 1, *rowFrac = rowIdx + outH + 1;
        for (int y = 0; y < outH; ++y)
            for (int x = 0; x < outW; ++x)
                ASSERT_EQ(dst[y * outW + x],
                          reference_bilinear(src, c.w, c.h, colIdx[x], colFrac[x], rowIdx[y], rowFrac[y]))
                    << c.w << "x" << c.h << " at " << x << "," << y;
    }
}

TEST(PictureZoomFast, QuarterTurnReadsTheTableHalvesSwapped) {
    // A table built for the unrotated 120x90 frame zooms the 90x120 rotated
    // frame exactly as a table built for 90x120 would.
    std::mt19937 rng(3);
    std::vector<unsigned char> src(90 * 120);
    for (auto &v : src) v = (unsigned char)rng();
    std::vector<unsigned short> unrotated = make_table(90, 120, 2.7), direct = make_table(120, 90, 2.7);
    stIrPara p = picture_device_para();
    p.rotate_switch = true;
    p.rotate_type = 0;
    std::vector<unsigned char> a(243 * 324), b(243 * 324);
    ImageZoom zoom;
    ASSERT_EQ(zoom.ImgBilinearFast(a.data(), src.data(), 120, 2.7, 2.7, 90, unrotated.data(), &p), ITA_OK);
    ASSERT_EQ(zoom.ImgBilinearFast(b.data(), src.data(), 120, 2.7, 2.7, 90, direct.data(), nullptr), ITA_OK);
    EXPECT_EQ(a, b);
}

TEST(PictureZoomFast, RefusesMissingBuffersAndEmptySizes) {
    unsigned char px[4] = {0};
    unsigned short t[16] = {0};
    ImageZoom zoom;
    const struct {
        unsigned char *dst, *src;
        unsigned short *table;
        int w, h;
        double z;
        int expect;
    } cases[] = {
        {px, px, nullptr, 1, 1, 1.0, ITA_NULL_PTR_ERR}, {nullptr, px, t, 1, 1, 1.0, ITA_NULL_PTR_ERR},
        {px, nullptr, t, 1, 1, 1.0, ITA_NULL_PTR_ERR},  {px, px, t, 0, 1, 1.0, ITA_ILLEGAL_PAPAM_ERR},
        {px, px, t, 1, -1, 1.0, ITA_ILLEGAL_PAPAM_ERR}, {px, px, t, 1, 1, 0.5, ITA_ILLEGAL_PAPAM_ERR},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zoom.ImgBilinearFast(c.dst, c.src, c.h, c.z, c.z, c.w, c.table, nullptr), c.expect);
}

}  // namespace
