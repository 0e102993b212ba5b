// The device's frame road pinned frame by frame: over a fixed simulated
// sequence (the first NUC, steady frames, palette and scale changes, a manual
// shutter cycle, an FPA gear change with its NUC, a range change there and
// back, an emissivity change) every frame's result code, colour picture,
// 16-bit image, centre temperature and NORMAL matrix hash to what they were
// when golden_road.txt was recorded. Work on the speed of a stage or of the
// measurement must leave every byte of them as it was; the first frame and
// output that moved are named.
//
// Recording (only when an output is meant to change, with the reason in the
// commit): GOLDEN_ROAD_RECORD=<file> test_core_golden_road
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "SimLibraryRoad.h"
#include "porting.h"

namespace {

uint64_t fnv1a(const void *data, size_t bytes, uint64_t h = 1469598103934665603ull)
{
    const auto *p = static_cast<const unsigned char *>(data);
    for (size_t i = 0; i < bytes; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

std::string hex(uint64_t v)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// One frame's outputs in one line: step, frame, result, picture, 16-bit image,
// point result and centre bits, matrix result and matrix.
std::string frameLine(const std::string &step, int index, int ret, const SimLibraryRoad &road)
{
    const ITA_ISP_RES &r = road.result();
    std::ostringstream line;
    line << step << ' ' << index << ' ' << ret << ' ' << r.info.imgW << 'x' << r.info.imgH << ' ';
    line << (r.imgDst ? hex(fnv1a(r.imgDst, static_cast<size_t>(r.info.imgDataLen))) : "-") << ' ';
    const size_t y16Bytes = static_cast<size_t>(r.info.w) * static_cast<size_t>(r.info.h) * 2;
    line << (r.y16Data ? hex(fnv1a(r.y16Data, y16Bytes)) : "-") << ' ';
    if (ret == ITA_OK) {
        const float c = road.centre();
        uint32_t centre;
        std::memcpy(&centre, &c, sizeof centre);
        line << road.pointResult() << ':' << hex(centre).substr(8) << ' ' << road.matrixResult() << ':'
             << hex(fnv1a(road.matrix().data(), road.matrix().size() * sizeof(float)));
    } else {
        line << "- -";
    }
    return line.str();
}

struct Step {
    const char *name;
    int frames;
    std::function<void(SimLibraryRoad &)> action;
    // What the step must have shown, so that the sequence keeps covering what
    // it claims: frames of a shutter cycle (-15) and the FPA gear afterwards.
    bool shutterCycle = false;
    int gearAfter = -1;
};

int currentGear(SimLibraryRoad &road)
{
    ITA_PARAM_INFO info{};
    return ITA_GetParamInfo(road.handle(), &info) == ITA_OK ? info.fpaGear : -2;
}

int setPalette(SimLibraryRoad &road, int palette)
{
    return ITA_ImageControl(road.handle(), ITA_SET_PALETTE, &palette);
}

int setScale(SimLibraryRoad &road, float scale)
{
    return ITA_ImageControl(road.handle(), ITA_SET_SCALE, &scale);
}

// The sequence, step by step; each action runs before the step's frames.
std::vector<Step> sequence()
{
    return {
        {"first-nuc", 11, nullptr},
        {"steady", 60, nullptr, false, 2},
        {"palette-rainbow", 4, [](SimLibraryRoad &r) { ASSERT_EQ(setPalette(r, ITA_RAINBOW), ITA_OK); }},
        {"scale-2", 4, [](SimLibraryRoad &r) { ASSERT_EQ(setScale(r, 2.0f), ITA_OK); }},
        {"scale-2.7", 3, [](SimLibraryRoad &r) { ASSERT_EQ(setScale(r, 2.7f), ITA_OK); }},
        {"shutter", 14,
         [](SimLibraryRoad &r) {
             int now = 0;
             ASSERT_EQ(ITA_BaseControl(r.handle(), ITA_SHUTTER_NOW, &now), ITA_OK);
         },
         true},
        // The FPA rises past the package's top gear point (30 C) within 3 s:
        // the detector is re-geared with a NUC.
        {"gear", 100,
         [](SimLibraryRoad &r) {
             const uint32_t now = porting_get_ms();
             r.detector().sensors().setProgramme({{now, {25.0, 25.0, 25.0}}, {now + 3000, {26.0, 25.5, 31.0}}});
         },
         false, 3},
        {"range-high", 20,
         [](SimLibraryRoad &r) { ASSERT_EQ(ITA_SetMeasureRange(r.handle(), ITA_INDUSTRY_HIGH), ITA_OK); }, true},
        {"emissivity-0.8", 6,
         [](SimLibraryRoad &r) {
             float e = 0.8f;
             ASSERT_EQ(ITA_MeasureControl(r.handle(), ITA_SET_EMISS, &e), ITA_OK);
         }},
        {"range-low", 20,
         [](SimLibraryRoad &r) { ASSERT_EQ(ITA_SetMeasureRange(r.handle(), ITA_INDUSTRY_LOW), ITA_OK); }, true},
    };
}

std::vector<std::string> runSequence()
{
    std::vector<std::string> lines;
    SimLibraryRoad road;
    EXPECT_TRUE(road.ready());
    if (!road.ready())
        return lines;
    int index = 0;
    for (const Step &step : sequence()) {
        if (step.action) {
            step.action(road);
            if (::testing::Test::HasFatalFailure())
                return lines;
        }
        int busy = 0;
        for (int i = 0; i < step.frames; ++i) {
            const int ret = road.frame();
            busy += ret == ITA_SHUTTER_CLOSING;
            lines.push_back(frameLine(step.name, ++index, ret, road));
        }
        EXPECT_EQ(busy > 0, step.shutterCycle) << step.name;
        if (step.gearAfter >= 0) {
            EXPECT_EQ(currentGear(road), step.gearAfter) << step.name;
        }
    }
    return lines;
}

std::filesystem::path goldenFile()
{
    const char *root = std::getenv("TEST_SOURCE_DIR");
    return std::filesystem::path(root ? root : TEST_SOURCE_DIR_DEFAULT) / "tests/thermal/core/golden_road.txt";
}

TEST(GoldenRoad, EveryFrameGivesTheRecordedOutputs)
{
    const std::vector<std::string> lines = runSequence();
    ASSERT_FALSE(HasFatalFailure());
    if (const char *record = std::getenv("GOLDEN_ROAD_RECORD")) {
        std::ofstream out(record);
        for (const std::string &l : lines)
            out << l << '\n';
        GTEST_SKIP() << "recorded " << lines.size() << " frames into " << record;
    }
    std::ifstream in(goldenFile());
    ASSERT_TRUE(in) << goldenFile();
    std::vector<std::string> golden;
    for (std::string l; std::getline(in, l);)
        golden.push_back(l);
    ASSERT_EQ(lines.size(), golden.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i], golden[i]) << "first frame that differs (step frame result size picture y16 "
                                          "point:centre matrix:hash)";
    }
}

}  // namespace
