#pragma once
// The image processor set up as the device sets it up: X16 frames of 120x90,
// palette 0, linear compression with contrast 255 and brightness 70, then scale
// 2.7 and RGBA (324x243, 314,928 bytes). Frames are exact-sized heap blocks so
// that the sanitizer sees any read or write past them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ERROR.h"
#include "ImageProcessor.h"

class PictureProcessor : public ::testing::Test {
protected:
    static constexpr int kW = 120, kH = 90, kN = kW * kH;
    static constexpr int kPictureBytes = 314928;

    void SetUp() override {
        ip = makeDevice();
        ASSERT_NE(ip, nullptr);
        ASSERT_EQ(ip->getImageInfo(ITA_ROTATE_NONE, ITA_RGBA8888, &res.info), ITA_OK);
        picture.assign(res.info.imgDataLen, 0);
        y16.assign(res.info.y16Len, 0);
        res.imgDst = picture.data();
        res.y16Data = y16.data();
    }

    // A processor set up as the device sets it up, with gain 1.0 everywhere and
    // a zero background; null when a step is refused.
    static std::unique_ptr<ImageProcessor> makeDevice() {
        auto p = std::make_unique<ImageProcessor>(ITA_X16, kW, kH, 1.0f, ITA_RGB888);
        std::vector<unsigned short> k(kN, 8192);
        std::vector<short> b(kN, 0);
        const bool ok = p->setPaletteIndex(ITA_WHITE_HEAT) == ITA_OK &&
                        p->setDimmingType(ITA_DRT_LINEAR, nullptr) == ITA_OK && p->setContrast(255) == ITA_OK &&
                        p->setBrightness(70) == ITA_OK && p->setScale(2.7f) == ITA_OK &&
                        p->setPixelFormat(ITA_RGBA8888) == ITA_OK && p->setCurrentK(k.data(), kN * 2) == ITA_OK &&
                        p->updateB(b.data(), kN * 2, 0) == ITA_OK;
        return ok ? std::move(p) : nullptr;
    }

    // A raw frame of exactly kN values.
    static std::unique_ptr<short[]> raw(short value) {
        std::unique_ptr<short[]> f(new short[kN]);
        for (int i = 0; i < kN; ++i) f[i] = value;
        return f;
    }

    int run(short value) {
        std::unique_ptr<short[]> f = raw(value);
        return ip->process(f.get(), kN * 2, &res);
    }

    std::unique_ptr<ImageProcessor> ip;
    ITA_ISP_RES res{};
    std::vector<unsigned char> picture;
    std::vector<short> y16;
};
