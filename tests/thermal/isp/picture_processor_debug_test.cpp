// The image processor's snapshot and recording states with a real Debugger,
// custom palettes through the facade, and the image section of a configuration.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Debugger.h"
#include "InfraredCore.h"
#include "picture_processor_fixture.h"

namespace {

namespace fs = std::filesystem;

// Adds a Debugger that writes into a directory of its own, so that a test can judge what the
// processor dumped from the names and sizes of the files found there.
class PictureProcessorDebug : public PictureProcessor {
protected:
    void SetUp() override {
        PictureProcessor::SetUp();
        // The process id and test name keep tests running in parallel out of each other's
        // directories.
        dir = fs::temp_directory_path() / ("picture_debug_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can be reused, and files left from an earlier run would be counted by
        // sizes().
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string path = (dir / "debug.log").string();
        ASSERT_EQ(debugger.control(ITA_DEBUGGING_PATH, path.c_str()), ITA_OK);
        ip->setDebugger(&debugger);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Sizes of the files whose names start with prefix.
    std::vector<uintmax_t> sizes(const std::string &prefix) {
        std::vector<uintmax_t> s;
        // Finding the prefix at position 0 means "starts with", so "Y_" does not pick up "YVideo_"
        // files. Directory order is unspecified, so a comparison of several different sizes would
        // not be reliable.
        for (const auto &e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind(prefix, 0) == 0) s.push_back(fs::file_size(e.path()));
        return s;
    }

    Debugger debugger;
    fs::path dir;
};

TEST_F(PictureProcessorDebug, SnapshotWritesEveryDumpOnce) {
    // The request itself only arms the snapshot; the dumps are made while the next frame is
    // processed.
    ASSERT_EQ(ip->control(ITA_SNAPSHOT, nullptr), ITA_OK);
    ASSERT_EQ(run(3000), ITA_OK);
    ASSERT_EQ(run(3000), ITA_OK);  // armed for one frame only
    // One 16-bit plane is 120 * 90 * 2 = 21,600 bytes. The list must hold exactly one size, so a
    // second file from the second frame would fail here as well.
    EXPECT_EQ(sizes("X_"), (std::vector<uintmax_t>{kN * 2}));
    EXPECT_EQ(sizes("B_"), (std::vector<uintmax_t>{kN * 2}));
    EXPECT_EQ(sizes("K_"), (std::vector<uintmax_t>{kN * 2}));
    EXPECT_EQ(sizes("Y_"), (std::vector<uintmax_t>{kN * 2}));
    EXPECT_EQ(sizes("IMG_"), (std::vector<uintmax_t>{kPictureBytes}));
    EXPECT_EQ(ip->control(ITA_SNAPSHOT, nullptr), ITA_OK);  // idle again
}

TEST_F(PictureProcessorDebug, SnapshotDuringRecordingKeepsTheRecordFiles) {
    ASSERT_EQ(ip->control(ITA_START_RECORD, nullptr), ITA_OK);
    // The refused second start must leave the running recording alone, which the file sizes at the
    // end confirm.
    EXPECT_EQ(ip->control(ITA_START_RECORD, nullptr), ITA_INACTIVE_CALL);
    ASSERT_EQ(run(3000), ITA_OK);
    ASSERT_EQ(ip->control(ITA_SNAPSHOT, nullptr), ITA_OK);
    EXPECT_EQ(ip->control(ITA_SNAPSHOT, nullptr), ITA_INACTIVE_CALL);
    ASSERT_EQ(run(3000), ITA_OK);  // the snapshot and the second recorded frame
    // Stopping takes effect on the next frame, which closes the files without being recorded.
    // Three frames are run in total, yet each video file holds two, 43,200 bytes.
    ASSERT_EQ(ip->control(ITA_STOP_RECORD, nullptr), ITA_OK);
    ASSERT_EQ(run(3000), ITA_OK);  // closes the record files
    EXPECT_EQ(sizes("IMG_").size(), 1u);
    EXPECT_EQ(sizes("YVideo_"), (std::vector<uintmax_t>{2 * kN * 2}));
    EXPECT_EQ(sizes("XVideo_"), (std::vector<uintmax_t>{2 * kN * 2}));
    // Stopped: a new recording may start and the old files are complete.
    EXPECT_EQ(ip->control(ITA_STOP_RECORD, nullptr), ITA_INACTIVE_CALL);
    EXPECT_EQ(ip->control(ITA_START_RECORD, nullptr), ITA_OK);
}

TEST_F(PictureProcessorDebug, Y16ModeTakesTheFrameAsY16AndDumpsNoRawData) {
    // A Y16 instance has no correction stages: the frame is the 16-bit image.
    ImageProcessor y16ip(ITA_Y16, kW, kH, 1.0f, ITA_RGBA8888);
    // Contrast 255 and brightness 70 match the fixture's device setup, under which a flat frame
    // comes out as grey 70.
    ASSERT_EQ(y16ip.setDimmingType(ITA_DRT_LINEAR, nullptr), ITA_OK);
    ASSERT_EQ(y16ip.setContrast(255), ITA_OK);
    ASSERT_EQ(y16ip.setBrightness(70), ITA_OK);
    y16ip.setDebugger(&debugger);
    ITA_ISP_RES r{};
    // The buffer sizes come from getImageInfo, so it has to be asked before the two vectors are
    // allocated and their addresses stored in r.
    ASSERT_EQ(y16ip.getImageInfo(ITA_ROTATE_NONE, ITA_RGBA8888, &r.info), ITA_OK);
    std::vector<unsigned char> pic(r.info.imgDataLen);
    std::vector<short> out(r.info.y16Len);
    r.imgDst = pic.data();
    r.y16Data = out.data();
    std::unique_ptr<short[]> f = raw(1234);
    // Recording and snapshot are armed together, so the first frame serves both. The second frame
    // only closes the recording, which is why YVideo_ holds a single plane.
    ASSERT_EQ(y16ip.control(ITA_START_RECORD, nullptr), ITA_OK);
    ASSERT_EQ(y16ip.control(ITA_SNAPSHOT, nullptr), ITA_OK);
    ASSERT_EQ(y16ip.process(f.get(), kN * 2, &r), ITA_OK);
    ASSERT_EQ(y16ip.control(ITA_STOP_RECORD, nullptr), ITA_OK);
    ASSERT_EQ(y16ip.process(f.get(), kN * 2, &r), ITA_OK);
    EXPECT_EQ(out[kN / 2], 1234);
    EXPECT_EQ((std::vector<int>{pic[0], pic[1], pic[2], pic[3]}), (std::vector<int>{70, 70, 70, 255}));
    EXPECT_EQ(sizes("Y_"), (std::vector<uintmax_t>{kN * 2}));
    // At scale 1 the RGBA picture is 120 * 90 * 4 = 43,200 bytes, not the fixture's enlarged size.
    EXPECT_EQ(sizes("IMG_"), (std::vector<uintmax_t>{(uintmax_t)kN * 4}));
    EXPECT_EQ(sizes("YVideo_"), (std::vector<uintmax_t>{kN * 2}));
    EXPECT_TRUE(sizes("X_").empty());
    EXPECT_TRUE(sizes("B_").empty());
    EXPECT_TRUE(sizes("K_").empty());
    EXPECT_TRUE(sizes("XVideo_").empty());
}

TEST_F(PictureProcessor, CustomPaletteThroughTheFacade) {
    // A palette is 256 entries of four bytes. This one sets only the first byte, so grey level 70
    // becomes (70, 0, 0); the picture's alpha is still expected as 255 although the stored fourth
    // byte is 0.
    std::vector<unsigned char> red(1024, 0);
    for (int y = 0; y < 256; ++y) red[4 * y] = (unsigned char)y;
    // Indices 0 to 25 are taken, so 26 is the first place where a palette can be added.
    ITA_PALETTE_INFO add{26, red.data(), 1024};
    // Each row breaks one rule while the other arguments stay valid. The rows rely on no custom
    // palette being stored yet: 27 would leave a gap, and an update at 26 has nothing to replace.
    const struct {
        const char *what;
        ITAPaletteOPType op;
        ITA_PALETTE_INFO info;
        int expect;
    } refused[] = {
        {"op 3", (ITAPaletteOPType)3, add, ITA_ARG_OUT_OF_RANGE},
        {"length 1000", (ITAPaletteOPType)0, {26, red.data(), 1000}, ITA_ARG_OUT_OF_RANGE},
        {"index 25", (ITAPaletteOPType)0, {25, red.data(), 1024}, ITA_ARG_OUT_OF_RANGE},
        {"add past the end", (ITAPaletteOPType)0, {27, red.data(), 1024}, ITA_ARG_OUT_OF_RANGE},
        {"add without data", (ITAPaletteOPType)0, {26, nullptr, 1024}, ITA_NULL_PTR_ERR},
        {"update nothing stored", (ITAPaletteOPType)1, add, ITA_ARG_OUT_OF_RANGE},
    };
    // Each row is copied because customPalette takes a pointer to a modifiable info, while the
    // table is const.
    for (auto c : refused) EXPECT_EQ(ip->customPalette(c.op, &c.info), c.expect) << c.what;
    EXPECT_EQ(ip->customPalette((ITAPaletteOPType)0, nullptr), ITA_NULL_PTR_ERR);

    ASSERT_EQ(ip->customPalette((ITAPaletteOPType)0, &add), ITA_OK);
    EXPECT_EQ(ip->getPaletteNum(), 27);
    ASSERT_EQ(ip->setPaletteIndex((ITAPaletteType)26), ITA_OK);
    ASSERT_EQ(run(3000), ITA_OK);
    EXPECT_EQ((std::vector<int>{picture[0], picture[1], picture[2], picture[3]}), (std::vector<int>{70, 0, 0, 255}));

    // Deleting the selected palette falls back to white heat.
    ITA_PALETTE_INFO del{26, nullptr, 1024};
    // A deletion needs only the index, so the data pointer may be null.
    ASSERT_EQ(ip->customPalette((ITAPaletteOPType)2, &del), ITA_OK);
    EXPECT_EQ(ip->getPaletteNum(), 26);
    EXPECT_EQ(ip->setPaletteIndex((ITAPaletteType)26), ITA_ARG_OUT_OF_RANGE);
    ASSERT_EQ(run(3000), ITA_OK);
    EXPECT_EQ((std::vector<int>{picture[0], picture[1], picture[2]}), (std::vector<int>{70, 70, 70}));
}

TEST_F(PictureProcessor, InsertingBeforeTheSelectionKeepsItValid) {
    // The two palettes are filled with 1 and 2 throughout, so any colour byte tells which of them
    // was used, whatever the grey level.
    std::vector<unsigned char> a(1024, 1), b(1024, 2);
    ITA_PALETTE_INFO ia{26, a.data(), 1024}, ib{26, b.data(), 1024};
    ASSERT_EQ(ip->customPalette((ITAPaletteOPType)0, &ia), ITA_OK);
    ASSERT_EQ(ip->setPaletteIndex((ITAPaletteType)26), ITA_OK);
    ASSERT_EQ(ip->customPalette((ITAPaletteOPType)0, &ib), ITA_OK);  // the old 26 becomes 27
    ASSERT_EQ(run(3000), ITA_OK);
    EXPECT_EQ(picture[0], 2);  // index 26 now names the inserted palette
    int palette = -1;
    ip->core()->get_psdclr_type(&palette);
    EXPECT_EQ(palette, 26);
}

TEST_F(PictureProcessor, LoadConfigAppliesOnlyGivenKeysOfTheMatchingEntry) {
    // A configuration without entries is reported as missing, the same result as when no entry
    // matches.
    ITA_CONFIG empty{};
    EXPECT_EQ(ip->loadConfig(&empty, (ITARange)0, (ITAFieldAngle)0), ITA_NO_ISP_CONF);
    // Zeroing the entries marks each key as not given until its present flag is set.
    ITA_ISP_CONFIG entries[2]{};
    // The entry for the other lens stands first on purpose: taking the first entry without
    // comparing lenses would give a tffStd of 99 and not 17.
    entries[0].lensType = 1;  // other lens
    entries[0].tffStd = 99;
    entries[0].present[ISP_CONF_TFF_STD] = 1;
    entries[1].lensType = 0;
    entries[1].mtType = 0;
    entries[1].tffStd = 17;
    entries[1].present[ISP_CONF_TFF_STD] = 1;
    entries[1].gmcType = 3;
    entries[1].present[ISP_CONF_GMC_TYPE] = 1;  // not applied whatever its byte
    entries[1].heqMidvalue = 100;
    entries[1].present[ISP_CONF_HEQ_MIDVALUE] = 2;  // only exactly 1 counts
    entries[1].linearContrast = 300;
    entries[1].present[ISP_CONF_LINEAR_CONTRAST] = 1;
    ITA_CONFIG cfg{nullptr, 0, nullptr, 2, entries};
    // Both entries carry mtType 0, so asking for range 1 finds nothing.
    EXPECT_EQ(ip->loadConfig(&cfg, (ITARange)1, (ITAFieldAngle)0), ITA_NO_ISP_CONF);
    ASSERT_EQ(ip->loadConfig(&cfg, (ITARange)0, (ITAFieldAngle)0), ITA_OK);
    ISP_PARAM p = ip->getISPParam();
    // The given keys arrive, with linearContrast replacing the fixture's contrast of 255, while
    // gmcType and heqMidvalue keep the values they had.
    EXPECT_EQ(p.tffStd, 17);
    EXPECT_EQ(p.gmcType, 0);
    EXPECT_EQ(p.heqMidvalue, 128);
    EXPECT_EQ(p.contrast, 300);
}

}  // namespace
