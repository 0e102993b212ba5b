#include "ImageZoom.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>

#if defined(__ARM_NEON)
#include <arm_neon.h>
#else
#include <simde/x86/sse2.h>
#endif

#include "ERROR.h"
#include "InfraredCoreAlloc.h"
#include "ScalerKernels.h"
#include "ZoomedSize.h"

namespace {

// Widest output row that the table pass buffers; wider rows fall back to the
// per-pixel form of the same arithmetic.
constexpr int kMaxRowBuffer = 4096;

void fill_axis(unsigned short *idx, unsigned short *frac, int n, int size, double zoom) {
    const float step = (float)(1.0 / zoom);
    for (int i = 0; i < n; ++i) {
        const float f = (float)i * step;
        unsigned int fraction = (unsigned int)((double)(f - (float)(int)f) * 512.0);
        unsigned short index = (unsigned short)f;
        if (index >= size - 1) {
            index = (unsigned short)(size - 1);
            fraction = 0;
        }
        idx[i] = index;
        frac[i] = (unsigned short)fraction;
    }
}

// Column positions of one call, validated once: for every output column the
// offset of the pair of source pixels it blends and the second one's 1/512
// weight. A pair is read as one 16-bit word, so it lies inside the row: at the
// last column, whose second neighbour is itself, the pair starts one column
// earlier with the whole weight on its second pixel, which is the same value
// (512 * s). Rows of one pixel take the per-pixel form.
struct Columns {
    unsigned short pair[kMaxRowBuffer];
    short w1[kMaxRowBuffer];
};

void prepare_columns(Columns *c, const unsigned short *cx, const unsigned short *fx, int outW, int w) {
    for (int x = 0; x < outW; ++x) {
        const int x0 = std::min((int)cx[x], w - 1);
        const bool last = x0 == w - 1;
        c->pair[x] = (unsigned short)(last ? w - 2 : x0);
        c->w1[x] = (short)(last ? 512 : std::min((int)fx[x], 512));
    }
}

// The two bytes at `offset` as one word, the first in the low half: a single
// 16-bit load where the machine is little-endian.
inline unsigned short pair_at(const unsigned char *row, int offset) {
    if constexpr (std::endian::native == std::endian::little) {
        unsigned short v;
        std::memcpy(&v, row + offset, 2);
        return v;
    } else {
        return (unsigned short)(row[offset] | row[offset + 1] << 8);
    }
}

// The pair of every output column, gathered first so that the arithmetic loads
// eight at a time (inserting them one by one into a register made one long
// chain of dependent steps, twice as slow).
void gather_pairs(unsigned short *pairs, const unsigned char *row, const Columns &c, int outW) {
    int g = 0;
    for (; g + 4 <= outW; g += 4) {  // four loads in flight per step
        const unsigned short *at = c.pair + g;
        const unsigned short p0 = pair_at(row, at[0]), p1 = pair_at(row, at[1]);
        const unsigned short p2 = pair_at(row, at[2]), p3 = pair_at(row, at[3]);
        pairs[g] = p0;
        pairs[g + 1] = p1;
        pairs[g + 2] = p2;
        pairs[g + 3] = p3;
    }
    for (; g < outW; ++g) {
        pairs[g] = pair_at(row, c.pair[g]);
    }
}

#if defined(__ARM_NEON)
// One source row interpolated at every output column,
// s[x0]*(512-fx) + s[x1]*fx = 512*s[x0] + (s[x1]-s[x0])*fx, at most 255*512:
// on the device a 32-bit lane holds it whole, and a vertical blend is two
// multiplications of four lanes (the split into 16-bit halves that suits
// x86's pairwise multiply-add cost several NEON instructions per step).
struct SplitRow {
    int32_t v[kMaxRowBuffer];
};

// Eight columns a step from the gathered pairs: the low bytes are s[x0], the
// high bytes s[x1].
void horizontal(SplitRow *out, unsigned short *pairs, const unsigned char *row, const Columns &c, int outW) {
    gather_pairs(pairs, row, c, outW);
    int x = 0;
    for (; x + 8 <= outW; x += 8) {
        const uint16x8_t p = vld1q_u16(pairs + x);
        const uint8x8_t s0 = vmovn_u16(p);
        const int16x8_t d = vreinterpretq_s16_u16(vsubl_u8(vshrn_n_u16(p, 8), s0));
        const int16x8_t w1 = vld1q_s16(c.w1 + x);
        const uint16x8_t base = vmovl_u8(s0);
        vst1q_s32(out->v + x, vmlal_s16(vreinterpretq_s32_u32(vshll_n_u16(vget_low_u16(base), 9)), vget_low_s16(d),
                                        vget_low_s16(w1)));
        vst1q_s32(out->v + x + 4, vmlal_s16(vreinterpretq_s32_u32(vshll_n_u16(vget_high_u16(base), 9)),
                                            vget_high_s16(d), vget_high_s16(w1)));
    }
    for (; x < outW; ++x) {
        const int s0 = row[c.pair[x]];
        out->v[x] = 512 * s0 + (row[c.pair[x] + 1] - s0) * c.w1[x];
    }
}

// out = (top * (512 - fy) + bottom * fy) >> 18, at most 255 with fractions up
// to 512: no clamping.
inline unsigned char blend1(const SplitRow &top, const SplitRow &bottom, int fy, int x) {
    return (unsigned char)std::min((top.v[x] * (512 - fy) + bottom.v[x] * fy) >> 18, 255);
}

template <int K>
void vertical(unsigned char *const *out, const SplitRow &top, const SplitRow &bottom, const int *fy, int outW) {
    int x = 0;
    for (; x + 8 <= outW; x += 8) {
        const int32x4_t tLow = vld1q_s32(top.v + x), tHigh = vld1q_s32(top.v + x + 4);
        const int32x4_t bLow = vld1q_s32(bottom.v + x), bHigh = vld1q_s32(bottom.v + x + 4);
        for (int k = 0; k < K; ++k) {
            const uint32x4_t low = vreinterpretq_u32_s32(vmlaq_n_s32(vmulq_n_s32(tLow, 512 - fy[k]), bLow, fy[k]));
            const uint32x4_t high = vreinterpretq_u32_s32(vmlaq_n_s32(vmulq_n_s32(tHigh, 512 - fy[k]), bHigh, fy[k]));
            vst1_u8(out[k] + x, vshrn_n_u16(vcombine_u16(vshrn_n_u32(low, 16), vshrn_n_u32(high, 16)), 2));
        }
    }
    for (; x < outW; ++x)
        for (int k = 0; k < K; ++k) out[k][x] = blend1(top, bottom, fy[k], x);
}

#else
// One source row interpolated at every output column:
// s[x0]*(512-fx) + s[x1]*fx = 512*s[x0] + (s[x1]-s[x0])*fx, at most 255*512,
// kept as hi = value >> 9 (<= 255) and lo = value & 511 so that the vertical
// pass multiplies 16-bit numbers only.
struct SplitRow {
    short hi[kMaxRowBuffer];
    short lo[kMaxRowBuffer];
};

// With d = s[x1] - s[x0] (|d| <= 255) and fx <= 512: hi = s[x0] + (d*fx >> 9),
// which is the high half of (d << 7) * fx, and lo = d*fx & 511, the low bits
// of the 16-bit product.
void horizontal(SplitRow *out, unsigned short *pairs, const unsigned char *row, const Columns &c, int outW) {
    gather_pairs(pairs, row, c, outW);
    const simde__m128i lowByte = simde_mm_set1_epi16(0xFF);
    const simde__m128i low9 = simde_mm_set1_epi16(511);
    int x = 0;
    for (; x + 8 <= outW; x += 8) {
        const simde__m128i p = simde_mm_loadu_si128(reinterpret_cast<const simde__m128i *>(pairs + x));
        const simde__m128i w1 = simde_mm_loadu_si128(reinterpret_cast<const simde__m128i *>(c.w1 + x));
        const simde__m128i s0 = simde_mm_and_si128(p, lowByte);
        const simde__m128i d = simde_mm_sub_epi16(simde_mm_srli_epi16(p, 8), s0);
        const simde__m128i hi = simde_mm_add_epi16(s0, simde_mm_mulhi_epi16(simde_mm_slli_epi16(d, 7), w1));
        simde_mm_storeu_si128(reinterpret_cast<simde__m128i *>(out->hi + x), hi);
        simde_mm_storeu_si128(reinterpret_cast<simde__m128i *>(out->lo + x),
                              simde_mm_and_si128(simde_mm_mullo_epi16(d, w1), low9));
    }
    for (; x < outW; ++x) {
        const int s0 = row[c.pair[x]];
        const int v = (row[c.pair[x] + 1] - s0) * c.w1[x];
        out->hi[x] = (short)(s0 + (v >> 9));
        out->lo[x] = (short)(v & 511);
    }
}

// out = (top * (512 - fy) + bottom * fy) >> 18
//     = (((hiT*wy + hiB*fy) << 9) + (loT*wy + loB*fy)) >> 18,
// every product 16 x 16 bits, multiplied and added pairwise (pmaddwd) from the
// interleaved pairs (hiT, hiB) and (loT, loB).
struct Interleaved {
    simde__m128i hiLow, hiHigh, loLow, loHigh;
};

inline Interleaved interleave(const SplitRow &top, const SplitRow &bottom, int x) {
    const simde__m128i ht = simde_mm_loadu_si128(reinterpret_cast<const simde__m128i *>(top.hi + x));
    const simde__m128i hb = simde_mm_loadu_si128(reinterpret_cast<const simde__m128i *>(bottom.hi + x));
    const simde__m128i lt = simde_mm_loadu_si128(reinterpret_cast<const simde__m128i *>(top.lo + x));
    const simde__m128i lb = simde_mm_loadu_si128(reinterpret_cast<const simde__m128i *>(bottom.lo + x));
    return {simde_mm_unpacklo_epi16(ht, hb), simde_mm_unpackhi_epi16(ht, hb), simde_mm_unpacklo_epi16(lt, lb),
            simde_mm_unpackhi_epi16(lt, lb)};
}

inline void blend8(unsigned char *out, const Interleaved &p, simde__m128i weights) {
    simde__m128i a = simde_mm_add_epi32(simde_mm_slli_epi32(simde_mm_madd_epi16(p.hiLow, weights), 9),
                                        simde_mm_madd_epi16(p.loLow, weights));
    simde__m128i b = simde_mm_add_epi32(simde_mm_slli_epi32(simde_mm_madd_epi16(p.hiHigh, weights), 9),
                                        simde_mm_madd_epi16(p.loHigh, weights));
    a = simde_mm_srai_epi32(a, 18);
    b = simde_mm_srai_epi32(b, 18);
    const simde__m128i words = simde_mm_packs_epi32(a, b);
    simde_mm_storel_epi64(reinterpret_cast<simde__m128i *>(out), simde_mm_packus_epi16(words, words));
}

inline unsigned char blend1(const SplitRow &top, const SplitRow &bottom, int fy, int x) {
    const int wy = 512 - fy;
    const int v = ((top.hi[x] * wy + bottom.hi[x] * fy) << 9) + top.lo[x] * wy + bottom.lo[x] * fy;
    return (unsigned char)std::min(v >> 18, 255);
}

// K output rows that blend the same two source rows (with the zoom above 1,
// most rows come in runs of two or three): the pairs are loaded and
// interleaved once for all of them.
template <int K>
void vertical(unsigned char *const *out, const SplitRow &top, const SplitRow &bottom, const int *fy, int outW) {
    simde__m128i weights[K];
    for (int k = 0; k < K; ++k) weights[k] = simde_mm_set1_epi32((fy[k] << 16) | (512 - fy[k]));
    int x = 0;
    for (; x + 8 <= outW; x += 8) {
        const Interleaved p = interleave(top, bottom, x);
        for (int k = 0; k < K; ++k) blend8(out[k] + x, p, weights[k]);
    }
    for (; x < outW; ++x)
        for (int k = 0; k < K; ++k) out[k][x] = blend1(top, bottom, fy[k], x);
}

#endif

}  // namespace

struct ZoomRowWork {
    Columns cols;
    unsigned short pairs[kMaxRowBuffer];
    SplitRow rowA, rowB;
};

// The row buffers are the pipeline's memory (tag 0), counted like its buffers.
ImageZoom::ImageZoom() : m_rows(irAlloc<ZoomRowWork>(1)) {}

ImageZoom::~ImageZoom() { irFree(m_rows); }

void ImageZoom::GetTable(int h, int w, double zoomY, double zoomX, unsigned short *table) {
    if (!table || w <= 0 || h <= 0) return;
    const int nA = zoomed_side(w, zoomX);
    const int nB = zoomed_side(h, zoomY);
    if (nA < 0 || nB < 0) return;
    unsigned short *colIdx = table;
    unsigned short *colFrac = colIdx + nA + 1;
    unsigned short *rowIdx = colFrac + nA + 1;
    unsigned short *rowFrac = rowIdx + nB + 1;
    fill_axis(colIdx, colFrac, nA, w, zoomX);
    fill_axis(rowIdx, rowFrac, nB, h, zoomY);
    colIdx[nA] = colFrac[nA] = rowIdx[nB] = rowFrac[nB] = 0;
}

int ImageZoom::ImgBilinearFast(unsigned char *dst, unsigned char *src, int h, double zoomY, double zoomX, int w,
                               unsigned short *table, stIrPara *para) {
    if (!table || !src || !dst) return ITA_NULL_PTR_ERR;
    if (h <= 0 || w <= 0) return ITA_ILLEGAL_PAPAM_ERR;
    const int outH = zoomed_side(h, zoomY);
    const int outW = zoomed_side(w, zoomX);
    if (outH <= 0 || outW <= 0) return ITA_ILLEGAL_PAPAM_ERR;

    // The table is built for the unrotated frame; after a quarter turn the rows
    // are the first half of the table and the columns the second.
    const bool quarter = para && para->rotate_switch && (para->rotate_type == 0 || para->rotate_type == 2);
    const int firstN = quarter ? outH : outW;
    const unsigned short *first = table;
    const unsigned short *second = table + 2 * (firstN + 1);
    const int secondN = quarter ? outW : outH;
    const unsigned short *colIdx = quarter ? second : first;
    const unsigned short *colFrac = colIdx + (quarter ? secondN : firstN) + 1;
    const unsigned short *rowIdx = quarter ? first : second;
    const unsigned short *rowFrac = rowIdx + (quarter ? firstN : secondN) + 1;

    if (outW > kMaxRowBuffer || w < 2 || m_rows == nullptr) {
        for (int y = 0; y < outH; ++y) {
            const int y0 = std::min((int)rowIdx[y], h - 1);
            const int y1 = std::min(y0 + 1, h - 1);
            const int fy = rowFrac[y];
            for (int x = 0; x < outW; ++x) {
                const int x0 = std::min((int)colIdx[x], w - 1);
                const int x1 = std::min(x0 + 1, w - 1);
                const int fx = colFrac[x];
                const int g = fx * fy;
                const int v = src[y0 * w + x0] * (262144 - 512 * fx - 512 * fy + g) +
                              src[y0 * w + x1] * (512 * fx - g) + src[y1 * w + x0] * (512 * fy - g) +
                              src[y1 * w + x1] * g;
                dst[y * outW + x] = (unsigned char)std::min(v >> 18, 255);
            }
        }
        return ITA_OK;
    }

    // (512-fx)(512-fy), fx(512-fy), (512-fx)fy and fx*fy are exactly the four
    // weights of the two-dimensional form, so interpolating the two source rows
    // horizontally first and then blending them vertically gives the same bytes.
    const Columns &cols = m_rows->cols;
    prepare_columns(&m_rows->cols, colIdx, colFrac, outW, w);
    SplitRow *top = &m_rows->rowA, *bottom = &m_rows->rowB;
    int topRow = -1, bottomRow = -1;
    for (int y = 0; y < outH;) {
        const int y0 = std::min((int)rowIdx[y], h - 1);
        const int y1 = std::min(y0 + 1, h - 1);
        if (y0 != topRow) {
            if (y0 == bottomRow) {
                std::swap(top, bottom);
                std::swap(topRow, bottomRow);
            } else {
                horizontal(top, m_rows->pairs, src + y0 * w, cols, outW);
                topRow = y0;
            }
        }
        if (y1 != bottomRow) {
            horizontal(bottom, m_rows->pairs, src + y1 * w, cols, outW);
            bottomRow = y1;
        }
        // The run of output rows on these two source rows (row y and up to two
        // more).
        unsigned char *outs[3] = {dst + y * outW, nullptr, nullptr};
        int fys[3] = {std::min((int)rowFrac[y], 512), 0, 0};
        int run = 1;
        while (run < 3 && y + run < outH && std::min((int)rowIdx[y + run], h - 1) == y0) {
            outs[run] = dst + (y + run) * outW;
            fys[run] = std::min((int)rowFrac[y + run], 512);
            ++run;
        }
        if (run == 3)
            vertical<3>(outs, *top, *bottom, fys, outW);
        else if (run == 2)
            vertical<2>(outs, *top, *bottom, fys, outW);
        else
            vertical<1>(outs, *top, *bottom, fys, outW);
        y += run;
    }
    return ITA_OK;
}

void ImageZoom::Resize(unsigned char *dst, unsigned char *src, int w, int h, float zoom, int type,
                       stIrContent *content, unsigned short *table, stIrPara *para) {
    const int outW = (int)((float)w * zoom);
    const int outH = (int)((float)h * zoom);
    if (content) {
        for (stIrImage *img : {content->pst_src_img, content->pst_dst_img}) {
            img->width = outW;
            img->height = outH;
            img->size = outW * outH;
        }
    }
    if (!dst || !src || w <= 0 || h <= 0) return;
    const float d = 1.0f / zoom;
    if (type == 0) {
        for (int y = 0; y < outH; ++y) {
            const unsigned char *row = src + std::min((int)((float)y * d), h - 1) * w;
            for (int x = 0; x < outW; ++x) dst[y * outW + x] = row[std::min((int)((float)x * d), w - 1)];
        }
    } else if (type == 1) {
        for (int y = 0; y < outH; ++y) {
            const float py = (float)y * d;
            const int y0 = std::min((int)py, h - 1);
            const int y1 = std::min(y0 + 1, h - 1);
            const float fy = py - (float)y0;
            for (int x = 0; x < outW; ++x) {
                const float px = (float)x * d;
                const int x0 = std::min((int)px, w - 1);
                const int x1 = std::min(x0 + 1, w - 1);
                const float fx = px - (float)x0;
                // The bilinear weights written as two lerps: equal neighbours give
                // exactly their value (the four-product sum truncates 173 to 172).
                const float top = src[y0 * w + x0] + (float)(src[y0 * w + x1] - src[y0 * w + x0]) * fx;
                const float bottom = src[y1 * w + x0] + (float)(src[y1 * w + x1] - src[y1 * w + x0]) * fx;
                const float v = top + (bottom - top) * fy;
                dst[y * outW + x] = v < 0 ? 0 : (v > 255 ? 255 : (unsigned char)v);
            }
        }
    } else if (type == 2) {
        ImgBilinearFast(dst, src, h, zoom, zoom, w, table, para);
    }
}

void ImageZoom::bicubic_y16(short *, short *, int, int, float) {}

void ImageZoom::getW_x(float weights[4], float t, float a) { cubic_weights(weights, t, a); }

void ImageZoom::getW_y(float weights[4], float t, float a) { getW_x(weights, t, a); }

void ImageZoom::LaplaceSharpen_y16(short *dst, short *src, int w, float weight, int h) {
    laplace_sharpen_y16(dst, src, w, h, weight);
}
