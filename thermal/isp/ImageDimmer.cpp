#include "ImageDimmer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "InfraredCoreAlloc.h"
#include "SampleSpan.h"
#include "SpaceFilter.h"

namespace {

constexpr int kPaletteRedTint = 10;  // palette the person-medical curve is drawn for

inline unsigned char clamp_byte(long long v) { return (unsigned char)(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Restrained linear part shared by the linear and mix curves: a small range is
// widened so that a flat scene is not amplified into noise.
inline int linear_gain(int range, int restrain, int contrast, int maxGain) {
    if (range < restrain) range += 4 * (restrain - range);
    if (range < 1) range = 1;  // degenerate histogram (ratios >= 500 per mille, restrain <= 0)
    return std::min(maxGain * 1024, (int)(((long long)contrast * 1024) / range));
}

inline void map_pixels(unsigned char *dst, const short *src, int n, const unsigned char *table, int offset) {
    for (int i = 0; i < n; ++i) dst[i] = table[src[i] + offset];
}

// Cumulative histogram over [min, max] with every bin clipped at the plateau, so
// that a large uniform area cannot take the whole output range. Returns the count
// up to `high` (0 when `high` lies outside the bins).
unsigned int plateau_cumulate(unsigned short *hist, unsigned int *cum, int min, int max, int high, int plat,
                              int offset, int bins) {
    unsigned int run = 0;
    for (int y = min; y <= max; ++y) {
        const int bin = y + offset;
        if (hist[bin] > plat) hist[bin] = (unsigned short)plat;
        run += hist[bin];
        cum[bin] = run;
    }
    // Only the bins of min..max hold counts of this frame; any other reads as
    // an empty bin.
    const int hi = high + offset;
    return (hi >= min + offset && hi <= max + offset && hi >= 0 && hi < bins) ? cum[hi] : 0;
}

// The bins a frame's values fall into (GetHist's filing): lowest and highest.
std::pair<int, int> frame_bins(const short *src, int n, int offset, int bins) {
    const SampleSpan span = sample_range(src, n);
    return {std::clamp(span.min + offset, 0, bins - 1), std::clamp(span.max + offset, 0, bins - 1)};
}

}  // namespace

// The curve tables are the pipeline's memory (tag 0), counted like its buffers.
ImageDimmer::ImageDimmer() : m_spaceFilter(new SpaceFilter()), m_work(irAlloc<CurveWork>(1)) {}

ImageDimmer::~ImageDimmer() {
    irFree(m_work);
    delete m_spaceFilter;
}

// The same histogram and ratio points as the space filter takes.
void ImageDimmer::GetHist(unsigned short *hist, int *max, int *min, int *high, int *low, int *mean, short *src,
                          int w, int h, int bins, int upRatio, int downRatio, int offset) {
    m_spaceFilter->GetHist(hist, max, min, high, low, mean, src, w, h, bins, upRatio, downRatio, offset);
}

ImageDimmer::Levels ImageDimmer::startCurve(short *src, int w, int h, int up, int down, int offset, int *state) {
    // Every curve writes the table and the cumulative counts at the bins of
    // the frame's own span and reads them only there, and the histogram is
    // counted and read only there too: clearing those bins is enough (clearing
    // all 450 KB every frame was over a third of the stage's work).
    const int n = w * h;
    if (n > 0) {
        const auto [first, last] = frame_bins(src, n, offset, kBins);
        std::memset(m_work->hist + first, 0, sizeof(m_work->hist[0]) * (last - first + 1));
    }
    Levels l;
    GetHist(m_work->hist, &l.max, &l.min, &l.high, &l.low, &l.mean, src, w, h, kBins, up, down, offset);
    l.range = l.high - l.low + 1;
    *state = l.range;
    return l;
}

void ImageDimmer::DRCLinearAutoBC(unsigned char *dst, short *src, int w, int h, int up, int down, int brightness,
                                  int contrast, int restrain, int /*frame*/, int *state, int maxGain, int offset) {
    if (!m_work) return;
    unsigned char *table = m_work->table;
    const auto [max, min, high, low, mean, range] = startCurve(src, w, h, up, down, offset, state);
    const int gain = linear_gain(range, restrain, contrast, maxGain);
    const int base = brightness - (int)(((long long)mean * gain) / 1024);
    for (int y = min; y <= max; ++y) table[y + offset] = clamp_byte(base + ((long long)gain * y) / 1024);
    if (w > 0 && h > 0) mapLinear(dst, src, w * h, table, offset);
}

void ImageDimmer::DRCPlatHistEqualize(unsigned char *dst, short *src, int w, int h, int plat, int up, int down,
                                      int rangeMax, int mid, int /*frame*/, int *state, int offset) {
    if (!m_work) return;
    unsigned char *table = m_work->table;
    unsigned int *cum = m_work->cum;
    const auto [max, min, high, low, mean, range] = startCurve(src, w, h, up, down, offset, state);
    const unsigned int total = plateau_cumulate(m_work->hist, cum, min, max, high, plat, offset, kBins);
    const int f = std::min(range, rangeMax);
    const int start = mid - f / 2;
    const float step = total ? (float)f / (float)total : 0.0f;  // empty histogram: a flat picture at start
    for (int y = min; y <= max; ++y) {
        const float x = start + cum[y + offset] * step;
        table[y + offset] = x < 0 ? 0 : (x > 255 ? 255 : (unsigned char)x);
    }
    if (w > 0 && h > 0) map_pixels(dst, src, w * h, table, offset);
}

void ImageDimmer::DRCMix(unsigned char *dst, short *src, int w, int h, int contrast, int brightness, int restrain,
                         int rangeMax, int mid, int plat, int up, int down, int /*frame*/, int *state, int maxGain,
                         int offset) {
    if (!m_work) return;
    unsigned char *table = m_work->table;
    unsigned int *cum = m_work->cum;
    const auto [max, min, high, low, mean, u] = startCurve(src, w, h, up, down, offset, state);
    const int gain = linear_gain(u, restrain, contrast, maxGain);
    const int base = brightness - (int)(((long long)mean * gain) / 1024);
    const unsigned int total = plateau_cumulate(m_work->hist, cum, min, max, high, plat, offset, kBins);
    const int f = std::min(u, rangeMax);
    const int c0 = mid - f / 2;

    int wLin;
    if (u <= 20)
        wLin = 1024;
    else if (u <= 100)
        wLin = 820 + (204 * (100 - u)) / 80;
    else if (u < 300)
        wLin = 204 + (616 * (300 - u)) / 200;
    else
        wLin = 204;
    const int wHe = 1024 - wLin;

    for (int y = min; y <= max; ++y) {
        const int bin = y + offset;
        const short lin = (short)(base + (int)(((long long)gain * y) >> 10));
        const unsigned int q = total ? (cum[bin] * (unsigned int)f) / total : 0;
        const short he = (short)(c0 + (int)q);
        const int mixed = wLin * lin + wHe * he;
        table[bin] = mixed < 0 ? 0 : (unsigned char)std::min(mixed >> 10, 255);
    }
    if (w > 0 && h > 0) map_pixels(dst, src, w * h, table, offset);
}

void ImageDimmer::DRCManualTone(unsigned char *dst, short *src, int w, int h, int maxY16, int minY16) {
    const int n = w * h;
    if (n <= 0) return;
    if (maxY16 < minY16) {
        std::memset(dst, 0, n);
        return;
    }
    if (maxY16 == minY16) {
        for (int i = 0; i < n; ++i) dst[i] = src[i] < minY16 ? 0 : 255;
        return;
    }
    const int k = 130560 / (maxY16 - minY16);  // 255 << 9 over the window: Q9 gain
    for (int i = 0; i < n; ++i) {
        const int t = src[i];
        if (t < minY16)
            dst[i] = 0;
        else if (t > maxY16)
            dst[i] = 255;
        else
            dst[i] = clamp_byte(((long long)k * (t - minY16)) >> 9);
    }
}

void ImageDimmer::DRCManualTone1(unsigned char *dst, short *src, int w, float ratio, int h) {
    const int n = w * h;
    if (n <= 0) return;
    int mn = src[0], mx = src[0];
    for (int i = 1; i < n; ++i) {
        mn = std::min(mn, (int)src[i]);
        mx = std::max(mx, (int)src[i]);
    }
    float lowerF = ((100.0f - ratio) * (float)(mx - mn)) / 100.0f + (float)mn;
    // The ratio comes unchecked from the caller: keep the float-to-int conversion defined.
    lowerF = std::clamp(lowerF, -2.0e9f, 2.0e9f);
    const int lower = (short)(int)lowerF;
    DRCManualTone(dst, src, w, h, mx, lower);
}

void ImageDimmer::DRCPersonMedical(unsigned char *dst, short *src, int w, int h, int tbase, int /*high*/) {
    if (!m_work) return;
    const int n = w * h;
    if (n <= 0) return;
    const int T = tbase - 200;
    // Body temperature band: above T the picture is a fixed scale of 6.67 counts
    // per grey step from 205 at tbase; the background below T is stretched to 0..175.
    auto body = [tbase](int v) -> unsigned char {
        if (v > 550) return 255;
        return clamp_byte((int)((v - tbase) / 6.666666507720947) + 205);
    };
    unsigned short *hist = m_work->hist;
    std::memset(hist, 0, sizeof(m_work->hist));
    int c = 0;
    for (int i = 0; i < n; ++i) {
        const int v = src[i];
        if (v <= T && v != 32767) {
            if (hist[v + 32768] != 0xFFFF) ++hist[v + 32768];
            ++c;
        }
    }
    if (c == 0) {
        for (int i = 0; i < n; ++i) dst[i] = body(src[i]);
        return;
    }
    const int t = (int)(c * 0.05);
    int low = T;
    int acc = 0;
    for (int bin = 0; bin < kBins - 1; ++bin) {
        acc += hist[bin];
        if (acc >= t && hist[bin] != 0) {
            low = bin - 32768;
            break;
        }
    }
    // low can equal T (all background pixels at one value): keep the divisor positive.
    const float k = std::max(0.15f, 175.0f / (float)std::max(1, T - low));
    for (int i = 0; i < n; ++i) {
        const int v = src[i];
        if (v < T) {
            const double x = std::min((double)((float)(v - low) * k), 174.99999928474423);
            dst[i] = x < 0 ? 0 : (unsigned char)(int)x;
        } else {
            dst[i] = body(v);
        }
    }
}

void ImageDimmer::manualTone(unsigned char *dst, short *src, int w, int h, stIrPara *p) {
    DRCManualTone1(dst, src, w, p->manultone_ratio, h);
}

void ImageDimmer::mapLinear(unsigned char *dst, short *src, int n, const unsigned char *table, int offset) {
    map_pixels(dst, src, n, table, offset);
}

void ImageDimmer::applyCurve(unsigned char *dst, short *src, int w, int h, stIrPara *p, int frame, int *state,
                             int maxGain, int offset) {
    switch (p->drt_type) {
    case 0:
        DRCLinearAutoBC(dst, src, w, h, p->discard_upratio, p->discard_downratio, p->linear_brightness,
                        p->linear_contrast, p->linear_restrain_rangethre, frame, state, maxGain, offset);
        break;
    case 1:
        DRCPlatHistEqualize(dst, src, w, h, p->heq_plat_thresh, p->discard_upratio, p->discard_downratio,
                            p->heq_range_max, p->heq_midvalue, frame, state, offset);
        break;
    case 2:
        DRCMix(dst, src, w, h, p->linear_contrast, p->linear_brightness, p->linear_restrain_rangethre,
               p->heq_range_max, p->heq_midvalue, p->heq_plat_thresh, p->discard_upratio, p->discard_downratio,
               frame, state, maxGain, offset);
        break;
    case 3:
        manualTone(dst, src, w, h, p);
        break;
    case 4:
        if (p->psdclr_type != kPaletteRedTint) p->psdclr_type = kPaletteRedTint;
        DRCPersonMedical(dst, src, w, h, p->personmedical_y16tbase, p->personmedical_y16high);
        break;
    default:
        break;
    }
}

void ImageDimmer::ModelDRT(stIrContent *c, stIrPara *p, int frame, int *state, int maxGain, int offset) {
    stIrImage *s = c->pst_src_img;
    applyCurve(c->pst_dst_img->puc_data, s->pus_data, s->width, s->height, p, frame, state, maxGain, offset);
}

void ImageDimmer::FixedPointIIE(unsigned char *dst, short *src, int w, int h, stIrPara *p, int *posTable,
                                short *detail, unsigned char *baseY8, short *baseY16, short *pad, int frame,
                                int *state, int maxGain, int offset) {
    const int n = w * h;
    if (n <= 0) return;
    std::memset(detail, 0, n * sizeof(short));
    std::memset(baseY8, 0, n);
    std::memset(baseY16, 0, n * sizeof(short));
    m_spaceFilter->GaussianFilter(baseY16, src, w, h, p->iie_win_size, posTable, pad);
    const int thr = p->iie_detail_thr;
    for (int i = 0; i < n; ++i) detail[i] = (short)std::clamp(src[i] - baseY16[i], -thr, thr);
    applyCurve(baseY8, baseY16, w, h, p, frame, state, maxGain, offset);
    // 64-bit product: a large coefficient (2,000,000 x 20 x 64) overflowed int.
    const long long coef = p->iie_enhance_coef;
    for (int i = 0; i < n; ++i) dst[i] = clamp_byte(baseY8[i] + ((coef * detail[i] * 64) >> 10));
}
