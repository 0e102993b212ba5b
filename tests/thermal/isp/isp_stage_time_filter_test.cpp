// Time filter: the Q12 weight table and the behaviour on the first, a static and
// a moving frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "TimeFilter.h"

namespace {

// The weights come from tff_std alone; every other parameter is zeroed by the
// value-initialisation. The vector gets its full length first because the table is filled through
// a bare pointer.
std::vector<int> table(int std)
{
    stIrPara para{};
    para.tff_std = std;
    std::vector<int> t(TimeFilter::kTableSize);
    TimeFilter().GetTFFGuassWeight(&para, t.data());
    return t;
}

TEST(TimeFilterTable, StdTenFallsFrom4096)
{
    const std::vector<int> t = table(10);
    // Weights are Q12, so 4096 means 1.0: with no motion the previous output is taken whole and
    // the new frame adds nothing.
    EXPECT_EQ(t[0], 4096);
    EXPECT_EQ(t[1], 4045);
    EXPECT_EQ(t[2], 3895);
    EXPECT_EQ(t[3], 3655);
    EXPECT_EQ(t[4], 3340);
    EXPECT_EQ(t[127], 0);
    // More motion must never give the previous output more weight, so the table may stay level but
    // not rise.
    for (int i = 1; i < TimeFilter::kTableSize; ++i) {
        EXPECT_LE(t[i], t[i - 1]) << i;
    }
}

TEST(TimeFilterTable, StdZeroKeepsOnlyAnUnchangedNeighbourhood)
{
    // With this table the blend becomes a switch: motion 0 gives the previous output, and any
    // other motion gives (previous * 0 + current * 4096) >> 12, the current value.
    const std::vector<int> t = table(0);
    EXPECT_EQ(t[0], 4096);
    for (int i = 1; i < TimeFilter::kTableSize; ++i) {
        EXPECT_EQ(t[i], 0) << i;
    }
}

// The buffers live as long as the fixture, and last carries the output of one run into the next. A
// test therefore starts with frame 0, which fills last, before it runs a later frame.
class TimeFilterFrames : public ::testing::Test {
protected:
    static constexpr int w = 12, h = 6;
    TimeFilter tf;
    std::vector<int> weights = table(10);
    std::vector<short> out = std::vector<short>(w * h), diff = std::vector<short>(w * h),
                       last = std::vector<short>(w * h), pad = std::vector<short>((w + 15) * (h + 15)),
                       lastPad = std::vector<short>((w + 15) * (h + 15));

    // The frame is taken by value, so a test can still compare its own copy with out afterwards.
    // The 4 and 2 are the width and height of the motion window.
    void run(std::vector<short> in, int frame)
    {
        tf.TimeNoiseFliter(out.data(), in.data(), w, h, 4, 2, diff.data(), pad.data(), lastPad.data(), frame,
                           last.data(), weights.data());
    }
};

TEST_F(TimeFilterFrames, FrameZeroPassesAndInitialisesTheMemory)
{
    std::vector<short> in(w * h);
    for (int i = 0; i < w * h; ++i) {
        // The values run from -900 to 1727 without repeats, so a pixel that is moved or loses its
        // sign shows up.
        in[i] = static_cast<short>(i * 37 - 900);
    }
    run(in, 0);
    EXPECT_EQ(out, in);
    EXPECT_EQ(last, in);
}

TEST_F(TimeFilterFrames, StaticSceneKeepsThePreviousOutput)
{
    std::vector<short> in(w * h);
    for (int i = 0; i < w * h; ++i) {
        in[i] = static_cast<short>(1000 + (i * 7) % 13);
    }
    // Frame 0 stores the scene in last. The second run then finds no change in any window, so
    // motion is 0, the weight is 4096 and the stored values come back exactly.
    run(in, 0);
    run(in, 1);
    EXPECT_EQ(out, in);
    for (short d : diff) {
        ASSERT_EQ(d, 0);
    }
}

struct StepCase {
    short before;
    short after;
};

class TimeFilterStep : public TimeFilterFrames, public ::testing::WithParamInterface<StepCase> {};

// Both frames are flat, so all eight changes in a window are equal and their mean is the step
// itself, at the border too. For 100 to 101 the motion is 1 and the weight 4045: (100 * 4045 + 101
// * 51) >> 12 = 100.
TEST_P(TimeFilterStep, BlendsByTheMeanAbsoluteChange)
{
    const StepCase c = GetParam();
    run(std::vector<short>(w * h, c.before), 0);
    run(std::vector<short>(w * h, c.after), 1);
    const int change = std::abs(c.after - c.before);
    const int d = std::min(change > 32767 ? 32767 : change, 127);
    const int wt = weights[d];
    const short expected = static_cast<short>((c.before * wt + c.after * (4096 - wt)) >> 12);
    for (int i = 0; i < w * h; ++i) {
        ASSERT_EQ(diff[i], d) << i;
        ASSERT_EQ(out[i], expected) << i;
    }
    EXPECT_EQ(last, out);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeFilterStep,
                         ::testing::Values(StepCase{100, 108}, StepCase{100, 101}, StepCase{-50, -60},
                                           // 127 or more: weight table[127] = 0, the current value
                                           StepCase{0, 1000},
                                           // a jump of 65535 counts is large motion, never negative
                                           StepCase{-32768, 32767}, StepCase{32767, -32768}),
                         [](const auto &info) { return std::to_string(info.index); });

// Over frames of mostly small changes with some jumps across the whole 16-bit
// range, and widths that end in a part group of pixels, every output against
// the plain formula: motion from the replicated border, capped changes, the
// weighted mean of the previous output and the frame.
TEST(TimeFilterExactness, EveryPixelFollowsTheFormula)
{
    for (int std : {10, 40}) {
        const std::vector<int> t = table(std);
        for (int w : {5, 37}) {
            const int h = 6;
            TimeFilter tf;
            std::vector<short> out(w * h), diff(w * h), last(w * h), pad((w + 15) * (h + 15)),
                lastPad((w + 15) * (h + 15)), in(w * h);
            // The seed depends on width and std and runs on through the four frames, so each frame
            // differs from the one before but every run repeats the same data.
            unsigned seed = 11u + w + std;
            for (int frame = 0; frame < 4; ++frame) {
                // The filter overwrites last with its new output, so the copy has to be taken
                // before the call; otherwise the formula would measure change against the result
                // itself.
                const std::vector<short> previous = last;
                for (short &v : in) {
                    seed = seed * 1664525u + 1013904223u;
                    // About one pixel in eight, where the top three bits are zero, draws from
                    // -32768..32767; the others stay within -150..149. The cast to int comes
                    // before the subtraction because unsigned arithmetic would wrap below zero.
                    const int spread = (seed >> 29) == 0 ? 65536 : 300;
                    v = static_cast<short>(static_cast<int>((seed >> 8) % spread) - spread / 2);
                }
                tf.TimeNoiseFliter(out.data(), in.data(), w, h, 4, 2, diff.data(), pad.data(), lastPad.data(),
                                   frame, last.data(), const_cast<int *>(t.data()));
                // Frame 0 has nothing to blend with. What it leaves in last is checked through
                // frame 1, whose expected values are computed from it.
                if (frame == 0) {
                    ASSERT_EQ(out, in);
                    continue;
                }
                auto change = [&](int x, int y) {
                    const int i = std::clamp(y, 0, h - 1) * w + std::clamp(x, 0, w - 1);
                    // Each change is capped before summing: from -32768 to 32767 the difference is
                    // 65535 and counts as 32767.
                    return std::min(std::abs(in[i] - previous[i]), 32767);
                };
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        int sum = 0;
                        // The window is lopsided: the pixel's own row and the one above, from one
                        // column left to two right. That makes eight samples, hence the shift by 3
                        // for the mean.
                        for (int dy = -1; dy <= 0; ++dy) {
                            for (int dx = -1; dx <= 2; ++dx) {
                                sum += change(x + dx, y + dy);
                            }
                        }
                        // A lone change of 40 among seven zeros gives 40 >> 3 = 5. The cap at 127
                        // keeps the table index in range after large jumps.
                        const int motion = std::min(sum >> 3, 127);
                        const int i = y * w + x;
                        const int wt = t[motion];
                        ASSERT_EQ(diff[i], motion) << "std " << std << " frame " << frame << " at " << x << "," << y;
                        // The two weights add up to 4096, so the sum stays within 32768 * 4096 and
                        // fits an int.
                        ASSERT_EQ(out[i], static_cast<short>((previous[i] * wt + in[i] * (4096 - wt)) >> 12))
                            << "std " << std << " frame " << frame << " at " << x << "," << y;
                    }
                }
                // The memory holds the filtered output, not the raw input, so each frame is
                // blended with the result of all earlier ones.
                ASSERT_EQ(last, out);
            }
        }
    }
}

}  // namespace
