/*
 * Builds the curve pages, parameter line and pixel data of a simulated module from one shared
 * temperature curve. position() maps a temperature to a place on the curve; page() inverts it into
 * a table, and rawFor() uses it for pixels, so the two agree only while they use the same span and
 * gear. captureFrame() puts paramLine() in front of the pixels. The read callbacks copy out a page
 * or the configuration text built in the constructor.
 */
#include "SimTecModule.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "EncryptText.h"
#include "PackageModel.h"

namespace {

void putWord(std::vector<uint8_t> &line, int word, int value)
{
    // Low byte first, keeping 16 bits, so negative values go out in two's complement: -5.00 C is
    // -500, stored as 0C FE.
    line[2 * word] = static_cast<uint8_t>(value & 0xFF);
    line[2 * word + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

int hundredths(float c)
{
    return static_cast<int>(std::lround(c * 100.0f));
}

// Band radiance, worked out once per tenth of a degree over the span of every
// page and interpolated in between (the integral is slow, frames need many).
constexpr int kRadianceLowTenths = -500;
constexpr int kRadianceHighTenths = 7000;

double radiance(double c)
{
    // Built on the first call and kept for the life of the program: 7501 entries, both ends
    // included.
    static const std::vector<double> table = [] {
        std::vector<double> t;
        for (int k = kRadianceLowTenths; k <= kRadianceHighTenths; ++k)
            t.push_back(mkpackage::band_radiance(k / 10.0));
        return t;
    }();
    // Temperatures outside the table take its end values. 25.04 C gives 750.4, so entries 750 and
    // 751 are mixed 0.6 to 0.4. The index stops at the last but one entry so that i + 1 exists at
    // the top end.
    const double at = std::clamp(c * 10.0 - kRadianceLowTenths, 0.0, static_cast<double>(table.size() - 1));
    const size_t i = std::min(static_cast<size_t>(at), table.size() - 2);
    return table[i] + (table[i + 1] - table[i]) * (at - static_cast<double>(i));
}

}  // namespace

SimTecModule::SimTecModule(int productType)
    : m_config(EncryptionAES("FUNCTION\nversionNumber=TEC-SIM;\nproductType=" + std::to_string(productType) + ";\n"))
{
}

void SimTecModule::setBurnIn(int bs, int bf, int bdt, int bt)
{
    m_burn[0] = bs;
    m_burn[1] = bf;
    m_burn[2] = bdt;
    m_burn[3] = bt;
}

SimTecModule::Span SimTecModule::spanOf(int range, int gear) const
{
    const double stretch = 1.0 + 0.02 * gear;
    return range <= 1 ? Span{-20.0, 150.0, stretch} : Span{0.0, 650.0, stretch};
}

// Curve position of a temperature: linear in band radiance across the span.
double SimTecModule::position(double c, const Span &s) const
{
    // At gear 0 the low end of the span lands on 0 and the high end on 16383. At gear 1 the high
    // end lands on about 16061.8.
    const double lo = radiance(s.lowC);
    const double hi = radiance(s.highC);
    return (radiance(c) - lo) / (hi - lo) * (PAGE_ENTRIES - 1) / s.stretch;
}

std::vector<int16_t> SimTecModule::page(int, int range, int gear) const
{
    const Span s = spanOf(range, gear);
    std::vector<int16_t> entries(PAGE_ENTRIES);
    // Entry i: the warmest tenth whose position is at most i.
    int t10 = static_cast<int>(std::lround(s.lowC * 10.0));
    const int top = static_cast<int>(std::lround(s.highC * 10.0));
    // Position rises with temperature, so t10 carries on from entry to entry and one sweep fills
    // the page. Once the top is reached the remaining entries repeat it: range 1 at gear 1 holds
    // 1500 from entry 16062 on.
    for (int i = 0; i < PAGE_ENTRIES; ++i) {
        while (t10 < top && position((t10 + 1) / 10.0, s) <= i)
            ++t10;
        entries[i] = static_cast<int16_t>(t10);
    }
    return entries;
}

int16_t SimTecModule::rawFor(double c) const
{
    const Span s = spanOf(m_range, m_gear);
    // A scene at shutter temperature gives 0, and a colder one goes negative.
    const double v = std::round(position(c, s) - position(m_shutterC, s));
    return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
}

std::vector<uint8_t> SimTecModule::paramLine() const
{
    std::vector<uint8_t> line(LINE_BYTES, 0);
    constexpr int kStatusWords = 17, kStateWords = 16;
    putWord(line, 0, 0xAA55);
    putWord(line, 2, 0x0210);   // platform
    putWord(line, 3, 0x1041);   // version
    putWord(line, 4, ('T' << 8) | 'E');
    putWord(line, 5, ('C' << 8) | 'S');
    int at = 15;
    // A record starts with a word holding its number in the high byte and its count of following
    // words in the low byte, here 0x0211.
    putWord(line, at, (2 << 8) | kStatusWords);
    // Four bits each: lens 2, gear 1, range 1 gives 0x0211.
    putWord(line, at + 1, ((m_lens & 0xF) << 8) | ((m_gear & 0xF) << 4) | (m_range & 0xF));
    putWord(line, at + 9, hundredths(m_fpaC));
    putWord(line, at + 11, hundredths(m_shutterC));
    putWord(line, at + 12, hundredths(m_lensC));
    putWord(line, at + 17, hundredths(m_lensC));
    at += kStatusWords + 1;
    putWord(line, at, (4 << 8) | kStateWords);
    putWord(line, at + 1, m_busy ? 1 : 0);
    putWord(line, at + 15, (m_burn[0] & 1) | ((m_burn[1] & 1) << 1) | ((m_burn[2] & 0x1FF) << 2));
    putWord(line, at + 16, m_burn[3] & 0xFF);
    at += kStateWords + 1;
    // Counts the words after this one: the records end before word 50, so it holds 48.
    putWord(line, 1, at - 2);
    return line;
}

std::vector<uint8_t> SimTecModule::captureFrame() const
{
    std::vector<uint8_t> frame = paramLine();
    frame.resize(CAPTURE_FRAME_BYTES, 0);
    for (int i = 0; i < PIXELS; ++i) {
        // The scene must hold at least PIXELS values, as setScene() stores its list unchecked.
        const int16_t v = rawFor(m_scene[static_cast<size_t>(i)]);
        frame[LINE_BYTES + 2 * i] = static_cast<uint8_t>(v & 0xFF);
        frame[LINE_BYTES + 2 * i + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
    return frame;
}

int SimTecModule::readCurveData(unsigned char *buffer, int bufferLen, int *length, int lens, int range, int pageNo,
                                bool ex)
{
    // Recorded before the checks, so refused and failed reads show up in pageReads() too.
    m_reads.push_back({lens, range, pageNo, ex, bufferLen});
    if (m_failPages != 0)
        return m_failPages;
    const int bytes = PAGE_ENTRIES * 2;
    if (!buffer || !length || bufferLen < bytes)
        return ITA_BUF_OVERFLOW;
    // The page number is used as the gear; the lens does not change the page.
    const std::vector<int16_t> p = page(lens, range, pageNo);
    std::memcpy(buffer, p.data(), static_cast<size_t>(bytes));
    *length = bytes;
    return 0;
}

int SimTecModule::readConfig(unsigned char *buffer, int bufferLen, int *length) const
{
    const int n = static_cast<int>(m_config.size());
    if (!buffer || !length || n > bufferLen)
        return ITA_BUF_OVERFLOW;
    std::memcpy(buffer, m_config.data(), static_cast<size_t>(n));
    *length = n;
    return 0;
}
