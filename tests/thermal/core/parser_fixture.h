#pragma once
// A Parser over in-memory packages written by mkpackage, with every log line
// captured (logger, lines, logged()).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PackageStore.h"
#include "PackageWriter.h"
#include "Parser.h"
#include "porting.h"
#include "support/captured_log.h"

inline constexpr int kWidth = 120;
inline constexpr int kHeight = 90;
inline constexpr int kPixels = kWidth * kHeight;

class ParserFixture : public ::testing::Test, protected CapturedLog {
protected:
    void SetUp() override
    {
        memTag2AtStart = g_memArray[2];
        logger.setMode(DBG_MODE_STDOUT);
        lowDesign = mkpackage::default_design(mkpackage::RANGE_INDUSTRY_LOW, 3);
        highDesign = mkpackage::default_design(mkpackage::RANGE_INDUSTRY_HIGH, 3);
        // Written once per program: the model is the slow part of a test.
        static const std::vector<uint8_t> low = mkpackage::write_package(lowDesign);
        static const std::vector<uint8_t> high = mkpackage::write_package(highDesign);
        store.setPackage(ITA_INDUSTRY_LOW, low);
        store.setPackage(ITA_INDUSTRY_HIGH, high);
        std::memset(&registry, 0, sizeof registry);
        store.attach(registry);
        makeParser(ITA_X16);
    }

    void TearDown() override
    {
        parser.reset();
        // Every buffer of the parser comes back.
        EXPECT_EQ(g_memArray[2], memTag2AtStart);
    }

    void makeParser(ITAMode mode, ITAProductType type = 1)
    {
        parser = std::make_unique<Parser>(mode, kWidth, kHeight, type);
        parser->setLogger(&logger);
    }

    int load(ITARange range = ITA_INDUSTRY_LOW)
    {
        return parser->parsePackageData(0, &registry, range, ITA_ANGLE_25);
    }

    // The curve block of gear point g as stored in the low package.
    std::vector<int16_t> block(const mkpackage::PackageDesign &design, int g) const
    {
        std::vector<int16_t> b = mkpackage::make_curve(design, g, 0);
        const std::vector<int16_t> far = mkpackage::make_curve(design, g, 1);
        b.insert(b.end(), far.begin(), far.end());
        return b;
    }

    std::vector<int16_t> curvesNow() const
    {
        const short *c = parser->getCurves();
        return std::vector<int16_t>(c, c + parser->getCurvesLen());
    }

    int32_t memTag2AtStart = 0;
    mkpackage::PackageDesign lowDesign;
    mkpackage::PackageDesign highDesign;
    PackageStore store;
    ITA_REGISTRY registry{};
    std::unique_ptr<Parser> parser;
};
