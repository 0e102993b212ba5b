// Pipeline core: construction, defaults, tables, accessor results, buffers at
// porting tag 0, zoom changes, stage sets and timing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "ERROR.h"
#include "isp_core_access.h"
#include "porting.h"

namespace {

using Access = CInfraredCoreTestAccess;

// The counter is shared by the whole process, so the tests compare differences between two
// readings and never an absolute value.
int32_t tag0() { return g_memArray[0]; }

// Both expectations fit half a percent of the pixel count, cut to an integer: 10800 * 0.005 = 54,
// and 49152 * 0.005 = 245.76, which gives 245. The default constructor must give the same result
// as 256 x 192.
TEST(CoreConstruction, BadPixelMaximumInFloat)
{
    EXPECT_EQ(Access::maxBadPoint(CInfraredCore(120, 90, 1.0f)), 54);
    EXPECT_EQ(Access::maxBadPoint(CInfraredCore(256, 192, 1.0f)), 245);
    CInfraredCore byDefault;
    EXPECT_EQ(byDefault.getWidth(), 256);
    EXPECT_EQ(Access::maxBadPoint(byDefault), 245);
    // Starts at 0 so that the 1.0 checked below can only come from the getter.
    float zoom = 0;
    EXPECT_EQ(CInfraredCore(120, 90, 0.5f).get_ImgZoom(&zoom), ITA_OK);
    EXPECT_EQ(zoom, 1.0f);  // below 1 becomes 1
}

struct DefaultCase {
    const char *name;
    // Returns double so that getters for switches, integers and floats fit in one table. A float
    // converts to double exactly, so the comparison with == holds as long as the expected value is
    // the same float.
    std::function<double(CInfraredCore &)> get;
    double expected;
};

// T is deduced from the getter's pointer parameter, so a row names the getter without stating its
// value type. Getters must be const and take a single pointer. A getter that fails is reported
// here, and the zero left in v then goes on to the comparison.
template <typename T, typename C>
double read(CInfraredCore &core, int (C::*getter)(T *) const)
{
    T v{};
    EXPECT_EQ((core.*getter)(&v), ITA_OK);
    return static_cast<double>(v);
}

TEST(CoreDefaults, ParametersStartAtTheirInitialValues)
{
    // A zoom of 2.7 rather than 1 makes the ImgZoom row show that the constructor's argument is
    // kept. That row expects 2.7f, because the double 2.7 would not equal the stored float.
    CInfraredCore core(120, 90, 2.7f);
    const DefaultCase cases[] = {
        {"nuc_switch", [](auto &c) { return read(c, &CInfraredCore::get_nuc_switch); }, 0},
        {"rpbp_updatalist_switch", [](auto &c) { return read(c, &CInfraredCore::get_rpbp_updatalist_switch); }, 1},
        {"tff_std", [](auto &c) { return read(c, &CInfraredCore::get_tff_std); }, 10},
        {"tff_pad_cols", [](auto &c) { return read(c, &CInfraredCore::get_tff_pad_cols); }, 4},
        {"tff_pad_rows", [](auto &c) { return read(c, &CInfraredCore::get_tff_pad_rows); }, 2},
        {"rvs_win_width", [](auto &c) { return read(c, &CInfraredCore::get_rvs_win_width); }, 9},
        {"rvs_weight_thresh", [](auto &c) { return read(c, &CInfraredCore::get_rvs_weight_thresh); }, 3500},
        {"rvs_std", [](auto &c) { return read(c, &CInfraredCore::get_rvs_std); }, 15},
        {"rvs_detail_thresh", [](auto &c) { return read(c, &CInfraredCore::get_rvs_detail_thresh); }, 10},
        {"rhs_detail_thresh", [](auto &c) { return read(c, &CInfraredCore::get_rhs_detail_thresh); }, 20},
        {"hsm_weight", [](auto &c) { return read(c, &CInfraredCore::get_hsm_weight); }, 100},
        {"hsm_delta_downthr", [](auto &c) { return read(c, &CInfraredCore::get_hsm_delta_downthr); }, -5000},
        {"hsm_slope", [](auto &c) { return read(c, &CInfraredCore::get_hsm_slope); }, 1.0},
        {"hsm_intercept", [](auto &c) { return read(c, &CInfraredCore::get_hsm_intercept); }, -20.0},
        {"rn_arith_type", [](auto &c) { return read(c, &CInfraredCore::get_rn_arith_type); }, 1},
        {"iie_detail_thr", [](auto &c) { return read(c, &CInfraredCore::get_iie_detail_thr); }, 20},
        {"drt_switch", [](auto &c) { return read(c, &CInfraredCore::get_drt_switch); }, 1},
        {"linear_contrast", [](auto &c) { return read(c, &CInfraredCore::get_linear_contrast); }, 256},
        {"manultone_maxy16", [](auto &c) { return read(c, &CInfraredCore::get_manultone_maxy16); }, 200},
        {"personmedical_y16high", [](auto &c) { return read(c, &CInfraredCore::get_personmedical_y16high); }, 400},
        {"gmc_gamma", [](auto &c) { return read(c, &CInfraredCore::get_gmc_gamma); }, 1.25},
        {"ImgZoom", [](auto &c) { return read(c, &CInfraredCore::get_ImgZoom); }, 2.7f},
        {"ImgZoomType", [](auto &c) { return read(c, &CInfraredCore::get_ImgZoomType); }, 2},
        {"psdclr_switch", [](auto &c) { return read(c, &CInfraredCore::get_psdclr_switch); }, 1},
    };
    // One core serves all the rows because the getters are const, so no row can disturb the next.
    for (const DefaultCase &c : cases) {
        EXPECT_EQ(c.get(core), c.expected) << c.name;
    }
    EqualLineMode eq{};
    ASSERT_EQ(core.get_psdclr_equallinepara(&eq), ITA_OK);
    EXPECT_EQ(eq.upper, 5900);
    EXPECT_EQ(eq.lower, 5800);
    EXPECT_EQ(eq.color1, 0xFF0000);
    stDGGTPara t{};
    ASSERT_EQ(core.getGuoGaiTPara(&t), ITA_OK);
    EXPECT_EQ(t.f4, 10.0f);
}

// The grey entries fit 4096 * exp(-d * d / (2 * std * std)), where d is the index. With std 15,
// entry 15 is 4096 * exp(-0.5) = 2484; with std 5, entry 1 is 4096 * exp(-1 / 50) = 4015. The
// first four checks fix the starting tables, so that the later ones show which setter changed
// which table.
TEST(CoreTables, SettersRebuildTheirOwnTableOnly)
{
    CInfraredCore core(120, 90, 1.0f);
    EXPECT_EQ(Access::tffTable(core)[1], 4045);
    EXPECT_EQ(Access::rnGreyTable(core)[1], 4015);
    EXPECT_EQ(Access::rnPosTable(core)[4], 2494);
    EXPECT_EQ(Access::rhsTable(core)[15], 2484);
    EXPECT_EQ(core.put_rhs_std(5), ITA_OK);
    EXPECT_EQ(Access::rhsTable(core)[1], 4015);
    EXPECT_EQ(Access::rvsTable(core)[15], 2484);  // vertical table untouched
    EXPECT_EQ(core.put_tff_std(20), ITA_OK);
    // A wider curve falls off more slowly, so the entry next to the peak has to rise.
    EXPECT_GT(Access::tffTable(core)[1], 4045);
    EXPECT_EQ(core.put_rn_dist_std(1), ITA_OK);
    EXPECT_NE(Access::rnPosTable(core)[4], 2494);
    EXPECT_EQ(core.put_hsm_interval(0), ITA_OK);
    // Starts at -1, a value neither the default slope of 1.0 nor the expected 0 could be confused
    // with. An interval of 0 must end in a slope of 0 and not in an infinite quotient.
    float slope = -1;
    core.get_hsm_slope(&slope);
    EXPECT_EQ(slope, 0.0f);
}

struct CodeCase {
    const char *name;
    std::function<int(CInfraredCore &)> call;
    int expected;
};

// Two conventions exist for setting a value that is already in place: some setters answer
// ITA_INACTIVE_CALL, others ITA_ILLEGAL_PAPAM_ERR. The table pins the one each listed setter uses,
// so callers that test for a code keep working. The window limits are pinned as well: 23 * 23 =
// 529 values would not fit in 512 entries.
TEST(CoreAccessors, ReturnCodes)
{
    const CodeCase cases[] = {
        {"switch unchanged", [](auto &c) { return c.put_nuc_switch(false); }, ITA_INACTIVE_CALL},
        {"tff unchanged", [](auto &c) { return c.put_tff_switch(false); }, ITA_INACTIVE_CALL},
        {"hsm unchanged", [](auto &c) { return c.put_hsm_switch(false); }, ITA_INACTIVE_CALL},
        {"drt unchanged", [](auto &c) { return c.put_drt_switch(true); }, ITA_INACTIVE_CALL},
        {"auto bad pixels unchanged", [](auto &c) { return c.put_rpbp_auto_switch(0); }, ITA_INACTIVE_CALL},
        {"colour type unchanged", [](auto &c) { return c.put_colorimg_tpye(0); }, ITA_INACTIVE_CALL},
        {"zoom type unchanged", [](auto &c) { return c.put_ImgZoomType(2); }, ITA_INACTIVE_CALL},
        {"cost switch unchanged", [](auto &c) { return c.setAlgorCostSwitch(false); }, ITA_INACTIVE_CALL},
        {"worker cores unchanged", [](auto &c) { return c.setOpenMPAccelerateCore(2); }, ITA_INACTIVE_CALL},
        {"list update unchanged", [](auto &c) { return c.put_rpbp_updatalist_switch(true); }, ITA_ILLEGAL_PAPAM_ERR},
        {"gamma type unchanged", [](auto &c) { return c.put_gmc_gammatype(0); }, ITA_ILLEGAL_PAPAM_ERR},
        {"pot-cover switch unchanged", [](auto &c) { return c.putGuoGaiSwitch(false); }, ITA_ILLEGAL_PAPAM_ERR},
        {"pot-cover type unchanged", [](auto &c) { return c.putGuoGaiArithType(0); }, ITA_ILLEGAL_PAPAM_ERR},
        {"zoom below 1", [](auto &c) { return c.put_ImgZoom(0.99f); }, ITA_ILLEGAL_PAPAM_ERR},
        {"null getter", [](auto &c) { return c.get_tff_std(nullptr); }, ITA_NULL_PTR_ERR},
        {"null auto bad-pixel getter", [](auto &c) { return c.get_rpbp_auto_switch(nullptr); },
         ITA_ILLEGAL_PAPAM_ERR},
        {"null equal-line getter", [](auto &c) { return c.get_psdclr_equallinepara(nullptr); }, ITA_NULL_PTR_ERR},
        {"null pot-cover para", [](auto &c) { return c.putGuoGaiTPara(nullptr); }, ITA_NULL_PTR_ERR},
        {"null pot-cover model", [](auto &c) { return c.putGuoGaiModel(nullptr, 120, 90); }, ITA_NULL_PTR_ERR},
        {"pot-cover model size", [](auto &c) {
             // 120 * 90 shorts are enough for either orientation, so the error can come only from
             // the swapped width and height.
             std::vector<short> m(120 * 90);
             return c.getGuoGaiModel(m.data(), 90, 120);
         }, ITA_ERROR},
        {"cost record never allocated", [](auto &c) {
             // Left without values on purpose of the row: the cost switch is still off, so the
             // call has no record to copy and must answer with the error.
             ITAAlgorCostTime t;
             return c.getCurrentAlgorCostTime(&t);
         }, ITA_NULL_PTR_ERR},
        {"colour type above 11", [](auto &c) { return c.put_colorimg_tpye(12); }, ITA_ARG_OUT_OF_RANGE},
        {"negative colour type", [](auto &c) { return c.put_colorimg_tpye(-1); }, ITA_ARG_OUT_OF_RANGE},
        {"palette 26 without custom palettes", [](auto &c) { return c.put_psdclr_type(26); },
         ITA_ARG_OUT_OF_RANGE},
        {"palette 25", [](auto &c) { return c.put_psdclr_type(25); }, ITA_OK},
        {"stripe window wider than the border", [](auto &c) { return c.put_rvs_win_width(16); },
         ITA_ARG_OUT_OF_RANGE},
        {"stripe window 0", [](auto &c) { return c.put_rhs_win_width(0); }, ITA_ARG_OUT_OF_RANGE},
        {"position window beyond 512 entries", [](auto &c) { return c.put_rn_win_size(23); }, ITA_ARG_OUT_OF_RANGE},
        {"space filter window 5", [](auto &c) { return c.put_rn_win_size(5); }, ITA_ARG_OUT_OF_RANGE},
        {"space filter window 1", [](auto &c) { return c.put_rn_win_size(1); }, ITA_ARG_OUT_OF_RANGE},
        {"space filter window 3", [](auto &c) { return c.put_rn_win_size(3); }, ITA_OK},
        {"detail window 5", [](auto &c) { return c.put_iie_win_size(5); }, ITA_ARG_OUT_OF_RANGE},
        {"detail window 2", [](auto &c) { return c.put_iie_win_size(2); }, ITA_ARG_OUT_OF_RANGE},
        {"detail window 3", [](auto &c) { return c.put_iie_win_size(3); }, ITA_OK},
        {"accelerate type 5", [](auto &c) { return c.setAccelerate(static_cast<ITAAccelerateType>(5)); },
         ITA_ERROR},
        {"NEON set built", [](auto &c) { return c.setAccelerate(ITA_ACCELERATE_NEON); }, ITA_OK},
        {"NEON aarch64 set built", [](auto &c) { return c.setAccelerate(ITA_ACCELERATE_NEON_AARCH64); }, ITA_OK},
        {"plain set rebuilt", [](auto &c) { return c.setAccelerate(static_cast<ITAAccelerateType>(3)); }, ITA_OK},
        {"parameter stored", [](auto &c) { return c.put_rvs_detail_thresh(12); }, ITA_OK},
    };
    for (const CodeCase &c : cases) {
        // A new core for each row, because the "unchanged" rows depend on the defaults and several
        // other rows store a value.
        CInfraredCore core(120, 90, 1.0f);
        EXPECT_EQ(c.call(core), c.expected) << c.name;
    }
}

// A setter that would enable a missing stage has to refuse, since the frame loop would otherwise
// be asked to run a stage that is not there. Switching off stays allowed: drt starts on, so that
// row is a real change and returns ITA_OK.
TEST(CoreAccessors, StagesNotBuiltCannotBeSwitchedOn)
{
    CInfraredCore core(120, 90, 1.0f);
    // Taken by reference, so that the deletion below empties the core's own set and not a copy.
    // The pointers must end up null, because the setters, the frame run and the core's destructor
    // all meet this set again.
    IrStageSet &s = Access::stages(core);
    irDeleteStages(&s);
    const CodeCase cases[] = {
        {"sharpening", [](auto &c) { return c.put_sp_switch(true); }, ITA_UNSUPPORT_OPERATION},
        {"gamma", [](auto &c) { return c.put_gmc_switch(true); }, ITA_UNSUPPORT_OPERATION},
        {"brightness/contrast", [](auto &c) { return c.put_y8adjustbc_switch(true); }, ITA_UNSUPPORT_OPERATION},
        {"flip", [](auto &c) { return c.put_flip_switch(true); }, ITA_UNSUPPORT_OPERATION},
        {"rotation", [](auto &c) { return c.put_rotate_switch(true); }, ITA_UNSUPPORT_OPERATION},
        {"detail enhancement", [](auto &c) { return c.put_iie_switch(true); }, ITA_UNSUPPORT_OPERATION},
        {"isotherm", [](auto &c) { return c.put_psdclr_equallinemode(true); }, ITA_UNSUPPORT_OPERATION},
        {"pot-cover removal", [](auto &c) { return c.putGuoGaiSwitch(true); }, ITA_UNSUPPORT_OPERATION},
        {"pot-cover capture", [](auto &c) { return c.putCalGuoGaiSwitch(true); }, ITA_UNSUPPORT_OPERATION},
        {"zoom", [](auto &c) { return c.put_ImgZoom(2.0f); }, ITA_UNSUPPORT_OPERATION},
        {"switching off is fine", [](auto &c) { return c.put_drt_switch(false); }, ITA_OK},
    };
    // Unlike the return-code test, these rows share one core: a refused call must leave nothing
    // behind that changes the answer to the next.
    for (const CodeCase &c : cases) {
        EXPECT_EQ(c.call(core), c.expected) << c.name;
    }
    // Starts true, so the check fails both when the refused setter stored its value and when the
    // getter writes nothing.
    bool on = true;
    core.get_sp_switch(&on);
    EXPECT_FALSE(on);
    core.InfraredImageProcess();  // every stage null: the frame still runs
    EXPECT_EQ(core.getFrameCount(), 1);
}

// The position tables must sum to 1.0 (4096) over the nine values the 3x3
// filters read; a table built for a wider window turned a flat 1000 into 109.
TEST(CoreTables, PositionTablesStayThreeByThreeWhateverWindowIsAskedFor)
{
    CInfraredCore core(120, 90, 1.0f);
    // The results are ignored here because size 5 is refused, as the return-code table shows. The
    // two std setters that follow rebuild the tables, which must still be laid out for 3x3.
    core.put_rn_win_size(5);
    core.put_iie_win_size(5);
    core.put_rn_dist_std(5);
    core.put_iie_pos_std(5);
    for (const int *table : {Access::rnPosTable(core), Access::iiePosTable(core)}) {
        int sum = 0;
        for (int k = 0; k < 9; ++k) {
            sum += table[k];
        }
        // Allows one unit of integer rounding for each of the nine entries.
        EXPECT_NEAR(sum, 4096, 9);
    }
}

// Bytes the stages themselves hold from construction on (the compression
// curve tables and the zoom row buffers).
int32_t stageWorkBytes()
{
    // Measured instead of written as a constant, so the buffer test below stays right when a stage
    // changes its own tables. The set is deleted again, and the counter must return to its
    // starting value.
    const int32_t before = tag0();
    IrStageSet set;
    // EXPECT and not ASSERT, because the fatal form returns without a value and does not compile
    // in a function that returns int32_t.
    EXPECT_TRUE(irBuildPlainStages(&set));
    const int32_t bytes = tag0() - before;
    irDeleteStages(&set);
    EXPECT_EQ(tag0(), before);
    return bytes;
}

// Follows the counter through the core's life: a fixed amount at construction, increments as
// switches first go on, and back to the start at destruction. A buffer added to the core changes
// one of these sums.
TEST(CoreBuffers, AllocatedAtTagZeroOnFirstSwitchOnAndFreedAtDestruction)
{
    const int w = 120, h = 90, n = w * h;
    // Bytes of the bordered work frame: 15 extra columns and rows of 16-bit values, here 135 * 105
    // * 2 = 28350.
    const int pad = (w + 15) * (h + 15) * 2;
    const int32_t stages = stageWorkBytes();
    EXPECT_GT(stages, 65536 * 7);  // the compression tables: 1 + 2 + 4 bytes per Y16 value
    // Read after the stage measurement, which leaves the counter balanced, and before the core
    // exists.
    const int32_t base = tag0();
    // Held by pointer so that the core can be destroyed inside the test and the counter read
    // afterwards.
    auto core = std::make_unique<CInfraredCore>(w, h, 1.0f);
    // Stage work areas, Y16 pair, colour pair, bordered pad, pot-cover model,
    // two int32 sum planes, zoom table of 2 * (w + h + 2) entries.
    EXPECT_EQ(tag0() - base, stages + 4 * n + 8 * n + pad + 2 * n + 8 * n + 4 * (w + h + 2));

    // The steps run in order on one core, and the order is part of the expectation: horizontal
    // stripes cost 0 bytes only because vertical stripes came first, and the second time-filter
    // switch costs 0 because its buffers were kept.
    struct Step {
        const char *name;
        std::function<int(CInfraredCore &)> action;
        int result;
        int32_t bytes;
    };
    // With n = 10800 the NUC step adds 64800 bytes, the bad-pixel list 4 * 55 = 220, and the time
    // filter 43200 + 28350 = 71550.
    const Step steps[] = {
        {"NUC: background, raw frame, gain", [](auto &c) { return c.put_nuc_switch(true); }, ITA_OK, 6 * n},
        {"bad pixels: the list only", [](auto &c) { return c.put_rpbp_switch(true); }, ITA_OK, 4 * (54 + 1)},
        {"time filter", [](auto &c) { return c.put_tff_switch(true); }, ITA_OK, 4 * n + pad},
        {"vertical stripes", [](auto &c) { return c.put_rvs_switch(true); }, ITA_OK,
         6 * n + 8 * w + 2 * h},
        {"horizontal stripes share them", [](auto &c) { return c.put_rhs_switch(true); }, ITA_OK, 0},
        {"HSM", [](auto &c) { return c.put_hsm_switch(true); }, ITA_OK, 4 * n + 2 * 65536},
        {"off keeps the buffers", [](auto &c) { return c.put_tff_switch(false); }, ITA_OK, 0},
        {"on again allocates nothing", [](auto &c) { return c.put_tff_switch(true); }, ITA_OK, 0},
        {"cost record", [](auto &c) { return c.setAlgorCostSwitch(true); }, ITA_OK, 68},
        {"compression type 2", [](auto &c) { return c.put_drt_type(2); }, ITA_OK, 2 * n},
    };
    for (const Step &s : steps) {
        // Read anew for each step, so the bytes column holds the increment of that step and not a
        // running total.
        const int32_t before = tag0();
        EXPECT_EQ(s.action(*core), s.result) << s.name;
        EXPECT_EQ(tag0() - before, s.bytes) << s.name;
    }
    core.reset();
    EXPECT_EQ(tag0(), base);
}

TEST(CoreZoom, ReallocatesColourBuffersAndKeepsThemOnFailure)
{
    const int w = 120, h = 90, n = w * h;
    CInfraredCore core(w, h, 2.7f);
    SpyLog log;
    // Installed before the counter is read, so that swapping the stages does not show in the
    // difference.
    Access::installSpies(core, &log);
    const int32_t before = tag0();
    // Entries of the zoom table at 2.7, where 120 x 90 becomes 324 x 243: 2 * 569 = 1138, against
    // 424 at zoom 1.
    const int tableAt27 = 2 * (324 + 243 + 2);
    EXPECT_EQ(core.put_ImgZoom(1.0f), ITA_OK);
    // Colour pair from int(4 * n * 2.7^2) down to 4 * n bytes; the table shrinks too.
    EXPECT_EQ(tag0() - before,
              2 * (4 * n - static_cast<int>(4.0f * n * 2.7f * 2.7f)) + 2 * (2 * (w + h + 2) - tableAt27));
    // At zoom 1 the picture already has its final size, so the frame must pass without a call to
    // Resize.
    core.InfraredImageProcess();
    for (const std::string &c : log.calls) {
        EXPECT_NE(c, "Resize");
    }

    const int32_t atOne = tag0();
    // A colour buffer would need 43200 * 1000 * 1000 bytes, far beyond a 32-bit size. The call
    // must fail with the old buffers and the old zoom still in place, which the byte count and the
    // getter confirm.
    EXPECT_EQ(core.put_ImgZoom(1000.0f), ITA_OUT_OF_MEMORY);
    EXPECT_EQ(tag0(), atOne);
    float zoom = 0;
    core.get_ImgZoom(&zoom);
    EXPECT_EQ(zoom, 1.0f);
    EXPECT_EQ(core.put_ImgZoom(2.0f), ITA_OK);
    // Type 0 works without a table, so the table is dropped; returning to type 2 has to create it
    // again.
    EXPECT_EQ(core.put_ImgZoomType(0), ITA_OK);
    EXPECT_EQ(core.getResizeTable(), nullptr);
    EXPECT_EQ(core.put_ImgZoomType(2), ITA_OK);
    EXPECT_NE(core.getResizeTable(), nullptr);
}

// Picture size of each colour type, for the frame size and, after a zoomed frame,
// for the zoomed size: 120x90 at 2.7 is 324x243, whose odd height leaves 4:2:0
// a partial last block row.
// Every buffer holding a zoomed picture follows the zoom: the isotherm map holds
// at least one entry per pixel of the zoomed picture at every scale (its float
// size int(w*z*z*h) was one short at 3.1, 5.7 and 6.1).
int blockBytes(const void *block)
{
    // Searches the allocator's own node list, so the size found is the one really requested and
    // not a value computed again by the test.
    for (int i = 0; i < g_nodeSize; ++i) {
        if (g_pNode[i].block == block) {
            return g_pNode[i].bytes;
        }
    }
    // A block that is not in the list gives -1; halved as an integer by the caller this becomes 0
    // entries, which fails the capacity check.
    return -1;
}

TEST(CoreZoom, IsothermMapHoldsTheZoomedPictureAtEveryScale)
{
    const int w = 120, h = 90;
    CInfraredCore core(w, h, 1.0f);
    // Switched on before the loop, so each scale change has to resize a map that is already in
    // use.
    ASSERT_EQ(core.put_psdclr_equallinemode(true), ITA_OK);
    // Counts whole tenths, from 1.0 to 20.0, so no rounding error builds up from step to step.
    for (int tenths = 10; tenths <= 200; ++tenths) {
        const float z = static_cast<float>(tenths) / 10.0f;
        ASSERT_EQ(core.put_ImgZoom(z), ITA_OK) << z;
        // Each side is cut to an integer before multiplying, as for the picture itself: at 3.1
        // this is 372 * 279 = 103788.
        const int pixels = static_cast<int>(w * z) * static_cast<int>(h * z);
        const int capacity = blockBytes(Access::isothermMap(core)) / 2;
        EXPECT_GE(capacity, pixels) << "scale " << z;
    }
}

// Scale changes and isotherm switches in any order, each followed by a frame
// that paints the isotherms at the zoomed size (the sanitizer sees any write
// past the map or the colour buffers).
struct ZoomStep {
    enum Kind { Scale, IsothermOn, IsothermOff, Frame } kind;
    // Read for Scale steps; the other kinds carry 0.
    float zoom;
};

struct ZoomSequence {
    // Also becomes the suffix of the generated test name, so it must be unique and made of
    // letters, digits or underscores.
    const char *name;
    std::vector<ZoomStep> steps;
};

class CoreZoomSequence : public ::testing::TestWithParam<ZoomSequence> {};

TEST_P(CoreZoomSequence, PaintsTheIsothermsWithinItsBuffers)
{
    const int w = 120, h = 90;
    CInfraredCore core(w, h, 1.0f);
    // The second argument packs 500 into the low half and 100 into the high half of one int.
    ASSERT_EQ(core.put_psdclr_equallinepara(0, 500 | (100 << 16), 0xFF0000, 0), ITA_OK);
    for (const ZoomStep &s : GetParam().steps) {
        switch (s.kind) {
        case ZoomStep::Scale:
            ASSERT_EQ(core.put_ImgZoom(s.zoom), ITA_OK);
            break;
        case ZoomStep::IsothermOn:
            ASSERT_EQ(core.put_psdclr_equallinemode(true), ITA_OK);
            break;
        case ZoomStep::IsothermOff:
            ASSERT_EQ(core.put_psdclr_equallinemode(false), ITA_OK);
            break;
        case ZoomStep::Frame: {
            // The frame is written anew before each run. Each row climbs from 0 to 1190 in steps
            // of 10, so it crosses both packed values, 100 and 500.
            short *y16 = core.getSrcY16();
            for (int i = 0; i < w * h; ++i) {
                y16[i] = static_cast<short>(i % w * 10);
            }
            core.InfraredImageProcess();
            float z = 0.0f;
            core.get_ImgZoom(&z);
            // Three bytes per pixel of the zoomed picture: at 2.7 that is 3 * 324 * 243 = 236196.
            EXPECT_EQ(core.get_colorimg_bytenum(), 3 * static_cast<int>(w * z) * static_cast<int>(h * z));
            break;
        }
        }
    }
}

const ZoomStep kOn{ZoomStep::IsothermOn, 0}, kOff{ZoomStep::IsothermOff, 0}, kFrame{ZoomStep::Frame, 0};
ZoomStep scale(float z) { return {ZoomStep::Scale, z}; }

// The orders differ in whether the scale changes before the map exists, while it is in use, or
// while it is kept but switched off. The last case has to bring the kept map to the new size when
// the isotherms return.
INSTANTIATE_TEST_SUITE_P(
    Orders, CoreZoomSequence,
    ::testing::Values(ZoomSequence{"ScaleWhileOffThenOn", {scale(2.7f), kOn, kFrame}},
                      ZoomSequence{"OnOffScaleOn", {kOn, kFrame, kOff, scale(2.7f), kOn, kFrame}},
                      ZoomSequence{"ScaleWhileOn", {kOn, scale(3.1f), kFrame, scale(5.7f), kFrame}},
                      ZoomSequence{"ShrinkWhileOffGrowWhileOn",
                                   {scale(6.1f), kOn, kFrame, kOff, scale(1.0f), kFrame, kOn, scale(6.1f), kFrame}},
                      ZoomSequence{"UpToTwenty", {kOn, scale(20.0f), kFrame, kOff, scale(3.1f), kOn, kFrame}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CoreColour, PictureBytesFollowTheSourceSize)
{
    CInfraredCore core(120, 90, 2.7f);
    SpyLog log;
    Access::installSpies(core, &log);
    struct Case {
        int type;
        int frameBytes;   // 120 x 90
        int zoomedBytes;  // 324 x 243
    };
    // For the 4:2:0 rows the odd height of 243 rounds up to 122 chroma rows: 78732 + 2 * 162 * 122
    // = 118260, where 1.5 bytes per pixel would give 118098.
    const Case cases[] = {
        {0, 32400, 236196},  {1, 43200, 314928},  {2, 32400, 236196},  {3, 21600, 157464},
        {4, 21600, 157464},  {6, 21600, 157464},  {7, 21600, 157464},  {8, 16200, 78732 + 2 * 162 * 122},
        {9, 16200, 118260},  {10, 16200, 118260}, {11, 16200, 118260},
    };
    for (const Case &c : cases) {
        // The result is not checked, because the first row sets the type already in place and gets
        // ITA_INACTIVE_CALL.
        core.put_colorimg_tpye(c.type);
        EXPECT_EQ(core.get_colorimg_bytenum(), c.frameBytes) << c.type;
    }
    // The byte count describes the source size until a zoomed frame has run, so this call must
    // stand between the two loops.
    core.InfraredImageProcess();
    for (const Case &c : cases) {
        core.put_colorimg_tpye(c.type);
        EXPECT_EQ(core.get_colorimg_bytenum(), c.zoomedBytes) << c.type;
    }
}

TEST(CoreTiming, StagesThatRunAreTimed)
{
    CInfraredCore core(32, 16, 1.0f);
    // Must precede the frame: the record the times go into is created by this switch.
    ASSERT_EQ(core.setAlgorCostSwitch(true), ITA_OK);
    ASSERT_EQ(core.put_rn_switch(true), ITA_OK);
    core.InfraredImageProcess();
    ITAAlgorCostTime t{};
    // Set to -1 so that the 0 checked below is seen to come from the core's record and not from
    // this initialiser.
    t.nuc = -1;
    ASSERT_EQ(core.getCurrentAlgorCostTime(&t), ITA_OK);
    // Zero is accepted, since a frame this small may finish within one tick of the clock.
    EXPECT_GE(t.rn, 0.0f);
    EXPECT_EQ(t.nuc, 0.0f);  // not run: keeps its zero
    EXPECT_EQ(core.getCurrentAlgorCostTime(nullptr), ITA_NULL_PTR_ERR);
}

}  // namespace
