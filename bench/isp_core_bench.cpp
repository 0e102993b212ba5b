// Per-frame cost of the 16-bit stages the device runs on every 120x90 frame, one
// by one and as the core's chain (correction, list replacement, time filter,
// vertical stripes, grey-weighted space filter).
#include <benchmark/benchmark.h>

#include <vector>

#include "BadPoint.h"
#include "InfraredCore.h"
#include "Nucb2p.h"
#include "RemoveStripe.h"
#include "SpaceFilter.h"
#include "TimeFilter.h"

namespace {

// Times the 16-bit stages on synthetic frames held in plain vectors, then drives the same kind of
// work through CInfraredCore. Inputs, weight tables and scratch buffers are prepared before the
// timed loops, so those hold little beyond the stage call. scene() gives a repeatable frame for a
// seed, and gains() a gain matrix with flagged pixels. The time filter and the chain alternate two
// scenes, because a frame repeated unchanged would leave no differences over time to work on.
constexpr int kW = 120, kH = 90, kN = kW * kH;

// A noisy scene with stripes, so that no stage takes a flat-frame shortcut.
std::vector<short> scene(int seed)
{
    std::vector<short> v(kN);
    unsigned s = 12345u + seed;
    for (int i = 0; i < kN; ++i) {
        // The generator relies on unsigned wrap-around, which is well defined, so a seed gives the
        // same frame on each run.
        s = s * 1103515245u + 12345u;
        // Values stay within 1000 to 1369: the ramp adds up to 357, the noise up to 8 and the
        // pattern 4. As 120 % 7 is 1, the pattern moves one column to the left with each row.
        v[i] = static_cast<short>(1000 + (i % kW) * 3 + ((s >> 16) % 9) + (i % 7 == 0 ? 4 : 0));
    }
    return v;
}

std::vector<unsigned short> gains()
{
    std::vector<unsigned short> k(kN, 8192);
    // Sets bit 15 on 54 distinct pixels: the indices run 7, 206, 405 up to 53 * 199 + 7 = 10554,
    // below kN, so none wraps onto another. A flagged entry reads 8192 + 32768 = 40960.
    for (int i = 0; i < 54; ++i) {
        k[(i * 199 + 7) % kN] |= 0x8000;
    }
    return k;
}

void BM_NUCbyTwoPoint(benchmark::State &state)
{
    std::vector<unsigned short> x(kN, 9000), k = gains();
    std::vector<short> b = scene(1), src(kN), dst(kN);
    stIrImage s{kW, kH, kN, 1, src.data(), nullptr}, d{kW, kH, kN, 1, dst.data(), nullptr};
    stIrContent c{&s, &d, b.data(), k.data(), x.data(), nullptr};
    Nucb2p nuc;
    for (auto _ : state) {
        nuc.NUCbyTwoPoint(&c);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_NUCbyTwoPoint);

void BM_ReplaceBadPoint(benchmark::State &state)
{
    std::vector<unsigned short> k = gains(), list(2 * 55);
    std::vector<short> img = scene(2);
    BadPoint bp;
    // The list is built once from the flags in k and must exist before the loop. The 54 matches
    // the number of pixels that gains() flags, so change both together.
    bp.GetBadPointList(list.data(), k.data(), kW, kH, 54);
    for (auto _ : state) {
        // img is the one image buffer and is not refilled, so later iterations start from what the
        // earlier ones left in it.
        bp.ReplaceBadPoint(img.data(), list.data(), k.data(), kW, kH);
        benchmark::DoNotOptimize(img.data());
    }
}
BENCHMARK(BM_ReplaceBadPoint);

void BM_TimeNoiseFliter(benchmark::State &state)
{
    std::vector<short> a = scene(3), b = scene(4), out(kN), diff(kN), last(kN), pad((kW + 15) * (kH + 15)),
                       lastPad((kW + 15) * (kH + 15));
    stIrPara para{};
    para.tff_std = 10;
    std::vector<int> table(128);
    TimeFilter tf;
    tf.GetTFFGuassWeight(&para, table.data());
    // Frame 0 runs untimed on scene a. The loop starts at frame 1, which is odd and takes b, so
    // consecutive calls get different scenes from the start.
    tf.TimeNoiseFliter(out.data(), a.data(), kW, kH, 4, 2, diff.data(), pad.data(), lastPad.data(), 0, last.data(),
                       table.data());
    int frame = 1;
    for (auto _ : state) {
        tf.TimeNoiseFliter(out.data(), (frame & 1) ? b.data() : a.data(), kW, kH, 4, 2, diff.data(), pad.data(),
                           lastPad.data(), frame, last.data(), table.data());
        ++frame;
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_TimeNoiseFliter);

void BM_RemoveVerStripe(benchmark::State &state)
{
    std::vector<short> in = scene(5), out(kN), high(kN), pad((kW + 15) * (kH + 15));
    std::vector<unsigned short> weight(kN);
    std::vector<int32_t> colSum(kW), colCount(kW), sumW(kN), sumWV(kN);
    std::vector<int> grey(512);
    // The temporary filter object can go at once, since the table lives in the grey vector.
    SpaceFilter().GetGaussGrayWeightTable(grey.data(), 512, 15);
    RemoveStripe rs;
    for (auto _ : state) {
        rs.RemoveVerStripe(out.data(), in.data(), kW, kH, 9, grey.data(), 3500, 10, weight.data(), high.data(),
                           colSum.data(), colCount.data(), pad.data(), sumW.data(), sumWV.data());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_RemoveVerStripe);

void BM_SpaceDomainFilter(benchmark::State &state)
{
    std::vector<short> src = scene(6), dst(kN), pad((kW + 15) * (kH + 15));
    std::vector<int32_t> sumW(kN), sumWV(kN);
    std::vector<int> grey(512), pos(512);
    SpaceFilter sf;
    sf.GetGaussGrayWeightTable(grey.data(), 512, 5);
    sf.GetGuassPosWeightTable(pos.data(), 3, 3, 5);
    stIrImage s{kW, kH, kN, 1, src.data(), nullptr}, d{kW, kH, kN, 1, dst.data(), nullptr};
    stIrContent c{&s, &d, nullptr, nullptr, nullptr, nullptr};
    stIrPara para{};
    para.rn_arith_type = 1;
    para.rn_win_size = 3;
    for (auto _ : state) {
        // The scratch order here is sumWV, then sumW, the reverse of RemoveVerStripe. Both are
        // int32_t pointers, so the compiler would not notice a swap.
        sf.SpaceDomainFilter(&c, &para, pos.data(), grey.data(), pad.data(), sumWV.data(), sumW.data());
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_SpaceDomainFilter);

// The core's 16-bit chain as the device runs it, compression switched off so
// that only the stages above and the copy-backs are measured.
void BM_Chain16(benchmark::State &state)
{
    CInfraredCore core(kW, kH, 1.0f);
    core.put_nuc_switch(true);
    core.put_rpbp_switch(true);
    core.put_tff_switch(true);
    core.put_rvs_switch(true);
    core.put_rn_switch(true);
    core.put_drt_switch(false);
    const std::vector<unsigned short> k = gains();
    const std::vector<short> b = scene(7), x0 = scene(8), x1 = scene(9);
    for (int i = 0; i < kN; ++i) {
        core.getGainMatBuffer()[i] = k[i];
        // The base comes to 0 to 369, while the raw input below lies between 8000 and 8369.
        core.getShutterBase()[i] = static_cast<short>(b[i] - 1000);
    }
    int frame = 0;
    for (auto _ : state) {
        const std::vector<short> &x = (frame++ & 1) ? x1 : x0;
        // Refilling the core's input buffer happens inside the loop, so this copy of 10,800 values
        // counts towards the measured time.
        for (int i = 0; i < kN; ++i) {
            core.getX16Mat()[i] = static_cast<unsigned short>(x[i] + 7000);
        }
        core.InfraredImageProcess();
        benchmark::DoNotOptimize(core.getSrcY16());
    }
}
BENCHMARK(BM_Chain16);

}  // namespace
