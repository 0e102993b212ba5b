#pragma once
// A simulated temperature-stabilised (TEC) 120x90 module, plugged into the
// detector bench (SimDetector::attachTec). It keeps its curve pages itself and
// hands them out through ReadCurveData (or ReadCurveDataEx), declares its
// product type in its configuration text (ReadConfig), and
// delivers corrected 16-bit frames with a parameter line in the two header
// lines before the pixels.
//
// A curve page maps a curve position (0..16383) to a temperature in tenths of
// a degree: positions are linear in band radiance over the page's span (range
// 0 and 1: -20..150 C, range 2 and above: 0..650 C), stretched by 2 % per gear.
// A pixel reports its scene's position less the shutter's position, so that
// the library's conversion reads the scene back within a tenth of a degree.
// The parameter line is a framed line of a status record (lens, gear, range,
// background mean, FPA, shutter and lens temperatures) and a state record
// (shutter busy, burn-in values).
#include <cstdint>
#include <string>
#include <vector>

#include "ITADTD.h"

class SimTecModule {
public:
    static constexpr int WIDTH = 120;
    static constexpr int HEIGHT = 90;
    static constexpr int PIXELS = WIDTH * HEIGHT;
    static constexpr int PAGE_ENTRIES = 16384;
    static constexpr int LINE_BYTES = 480;   // the two header lines
    static constexpr int CAPTURE_FRAME_BYTES = LINE_BYTES + PIXELS * 2;

    struct PageRead {
        int lens;
        int range;
        int page;
        bool ex;      // through ReadCurveDataEx
        int bufferLen;
        bool operator==(const PageRead &) const = default;
    };

    explicit SimTecModule(int productType = 2);

    // What the module reports.
    void setRange(int range) { m_range = range; }
    void setLens(int lens) { m_lens = lens; }
    void setGear(int gear) { m_gear = gear; }
    void setShutterTemp(float c) { m_shutterC = c; }
    void setFpaTemp(float c) { m_fpaC = c; }
    void setLensTemp(float c) { m_lensC = c; }
    void setShutterBusy(bool busy) { m_busy = busy; }
    void setBurnIn(int bs, int bf, int bdt, int bt);
    int range() const { return m_range; }

    // Scene temperatures in degrees C, one per pixel (row-major).
    void setUniformScene(double c) { m_scene.assign(PIXELS, static_cast<float>(c)); }
    void setScene(const std::vector<float> &temps) { m_scene = temps; }

    // The page for a lens, range and gear.
    std::vector<int16_t> page(int lens, int range, int gear) const;
    // The raw value of a scene temperature with the module as it is now.
    int16_t rawFor(double c) const;
    // The parameter line (240 words) and a whole captured frame (line, pixels).
    std::vector<uint8_t> paramLine() const;
    std::vector<uint8_t> captureFrame() const;

    // The configuration text the module hands out (enciphered).
    const std::string &configText() const { return m_config; }

    // The callbacks' operations: 0, or the result set by failPageReads.
    int readCurveData(unsigned char *buffer, int bufferLen, int *length, int lens, int range, int page, bool ex);
    int readConfig(unsigned char *buffer, int bufferLen, int *length) const;
    const std::vector<PageRead> &pageReads() const { return m_reads; }
    void clearPageReads() { m_reads.clear(); }
    void failPageReads(int result) { m_failPages = result; }

private:
    struct Span {
        double lowC, highC, stretch;
    };
    Span spanOf(int range, int gear) const;
    double position(double c, const Span &s) const;

    int m_range = 1;
    int m_lens = 0;
    int m_gear = 0;
    float m_shutterC = 25.0f;
    float m_fpaC = 30.0f;
    float m_lensC = 25.0f;
    bool m_busy = false;
    int m_burn[4] = {};
    std::vector<float> m_scene = std::vector<float>(PIXELS, 25.0f);
    std::string m_config;
    std::vector<PageRead> m_reads;
    int m_failPages = 0;
};
