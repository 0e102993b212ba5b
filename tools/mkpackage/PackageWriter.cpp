/*
 * Serialises a package design into one byte image and derives damaged variants from it. A single
 * offset calculation places the sections back to back (header, detector block, FPA temperatures,
 * curves, K slices), and both the writer and the corrupter use it, so they agree on where each
 * section lies. The corrupter always starts from a complete valid image, then either shortens it
 * or overwrites a few fields. The put and get helpers do no bounds checks, so the image must have
 * its full size before anything is stored.
 */
#include "PackageWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace mkpackage {

void put_u8(std::vector<uint8_t> &b, int off, uint8_t v)
{
    b[off] = v;
}

void put_u16(std::vector<uint8_t> &b, int off, uint16_t v)
{
    // Low byte first, whatever the host's byte order: 0x1234 is stored as 34 12.
    b[off] = static_cast<uint8_t>(v & 0xFF);
    b[off + 1] = static_cast<uint8_t>(v >> 8);
}

void put_i16(std::vector<uint8_t> &b, int off, int16_t v)
{
    // The cast keeps the two's complement bits: -30 becomes 0xFFE2, stored as E2 FF.
    put_u16(b, off, static_cast<uint16_t>(v));
}

void put_i32(std::vector<uint8_t> &b, int off, int32_t v)
{
    // Shifting the unsigned copy extracts the bytes of negative values without relying on signed
    // shifts.
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        b[off + i] = static_cast<uint8_t>(u >> (8 * i));
}

uint16_t get_u16(const std::vector<uint8_t> &b, int off)
{
    return static_cast<uint16_t>(b[off] | (b[off + 1] << 8));
}

int16_t get_i16(const std::vector<uint8_t> &b, int off)
{
    return static_cast<int16_t>(get_u16(b, off));
}

int32_t get_i32(const std::vector<uint8_t> &b, int off)
{
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<uint32_t>(b[off + i]) << (8 * i);
    return static_cast<int32_t>(u);
}

PackageOffsets package_offsets(const PackageDesign &s)
{
    // Each start is the previous start plus the previous length, so the order of these lines
    // matters. The default low-range design with 3 gear points gives detector 512, fpa 542, curves
    // 548, blockBytes 9200, k 28148, sliceBytes 21600 and total 92948.
    PackageOffsets o{};
    o.detector = s.headerLen;
    o.detectorLen = s.productType == 1 ? 30 : 1400;
    o.fpa = o.detector + o.detectorLen;
    o.fpaLen = 2 * s.gearPoints();
    o.curves = o.fpa + o.fpaLen;
    o.blockBytes = s.distanceCount() * s.curveLength * 2;
    o.curveLen = s.gearPoints() * o.blockBytes;
    o.k = o.curves + o.curveLen;
    o.sliceBytes = s.width * s.height * 2;
    o.kLen = s.gearPoints() * o.sliceBytes;
    o.total = o.k + o.kLen;
    return o;
}

std::vector<uint8_t> write_package(const PackageDesign &s)
{
    const PackageOffsets o = package_offsets(s);
    // The header region is 512 bytes even when H is shorter: the sections after
    // it may overlap its unused tail, and the file must still hold 512 bytes.
    std::vector<uint8_t> b(std::max(o.total, static_cast<int>(field::REGION)), 0);

    // Header fields go in before the sections. When H is below 512, a section that overlaps a
    // field therefore overwrites it, not the other way round.
    put_i32(b, field::HEADER_LEN, s.headerLen);
    put_u8(b, field::GEAR_MARK, s.gearMark);
    put_u8(b, field::FOCUS_NUMBER, static_cast<uint8_t>(s.gearPoints()));
    put_i16(b, field::CURVE_START, s.curveStartTemp);
    put_i16(b, field::SECOND_TEMP, s.secondTemp);
    put_u8(b, field::GAIN, s.gain);
    put_u8(b, field::INTEGRATION, s.integration);
    put_u8(b, field::RES, s.res);
    put_u8(b, field::DISTANCE_COUNT, static_cast<uint8_t>(s.distanceCount()));
    put_u16(b, field::WIDTH, static_cast<uint16_t>(s.width));
    put_u16(b, field::HEIGHT, static_cast<uint16_t>(s.height));
    put_u16(b, field::CURVE_LENGTH, static_cast<uint16_t>(s.curveLength));
    put_u16(b, field::FPA_LEN, static_cast<uint16_t>(o.fpaLen));
    put_i32(b, field::CURVE_LEN, o.curveLen);
    put_i32(b, field::K_LEN, o.kLen);
    // 15 distances end at offset 146, where the module code begins; a longer list would run into
    // it.
    for (int i = 0; i < s.distanceCount() && i < 15; ++i)
        put_u16(b, field::DISTANCES + 2 * i, s.distances[i]);
    // A code of 24 characters fills the field and leaves no terminating zero; shorter ones are
    // followed by the zeros of the fresh buffer.
    for (size_t i = 0; i < s.moduleCode.size() && i < 24; ++i)
        put_u8(b, field::MODULE_CODE + static_cast<int>(i), static_cast<uint8_t>(s.moduleCode[i]));
    put_u8(b, field::FOCUS_TYPE, s.focusType);
    put_u8(b, field::LENS, s.lens);
    put_u8(b, field::BYTE188, s.byte188);

    // A short block leaves zeros behind it, a long one is cut at the section's length.
    for (int i = 0; i < o.detectorLen && i < static_cast<int>(s.detectorBlock.size()); ++i)
        put_u8(b, o.detector + i, s.detectorBlock[i]);

    for (int g = 0; g < s.gearPoints(); ++g)
        put_i16(b, o.fpa + 2 * g, s.fpaTemps[g]);

    for (int g = 0; g < s.gearPoints(); ++g) {
        for (int d = 0; d < s.distanceCount(); ++d) {
            const std::vector<int16_t> curve = make_curve(s, g, d);
            // Ordered by gear point, then distance, then temperature. In the default low-range
            // layout, gear point 1 at distance 1 starts at 548 + 9200 + 4600 = 14348.
            const int base = o.curves + g * o.blockBytes + d * s.curveLength * 2;
            for (int i = 0; i < s.curveLength; ++i)
                put_i16(b, base + 2 * i, curve[i]);
        }
    }

    for (int g = 0; g < s.gearPoints(); ++g) {
        const int base = o.k + g * o.sliceBytes;
        for (int p = 0; p < s.width * s.height; ++p)
            put_u16(b, base + 2 * p, s.kValue);
        // Runs after the slice is filled, because the flag is ORed into the stored gain: 8192
        // (0x2000) becomes 0xA000 and keeps its low 15 bits. At width 120, pixel (3, 2) is entry
        // 243, byte 486 of the slice.
        for (const auto &[x, y] : s.badPixels) {
            const int at = base + 2 * (x + y * s.width);
            put_u16(b, at, static_cast<uint16_t>(get_u16(b, at) | 0x8000));
        }
    }
    return b;
}

const char *corruption_name(Corruption c)
{
    // No default case, so compilers that check enum switches can warn when a new enumerator lacks
    // a name.
    switch (c) {
    case Corruption::TruncatedHeader: return "TruncatedHeader";
    case Corruption::TruncatedCurves: return "TruncatedCurves";
    case Corruption::TruncatedFirstSlice: return "TruncatedFirstSlice";
    case Corruption::TruncatedLastSlice: return "TruncatedLastSlice";
    case Corruption::HeaderLenZero: return "HeaderLenZero";
    case Corruption::HeaderLen513: return "HeaderLen513";
    case Corruption::GearPointsZero: return "GearPointsZero";
    case Corruption::GearPoints11: return "GearPoints11";
    case Corruption::GearPoints101: return "GearPoints101";
    case Corruption::WrongWidth: return "WrongWidth";
    case Corruption::WrongHeight: return "WrongHeight";
    case Corruption::OneDistance: return "OneDistance";
    case Corruption::FourDistances: return "FourDistances";
    case Corruption::CurveLengthOne: return "CurveLengthOne";
    case Corruption::FpaLenMismatch: return "FpaLenMismatch";
    case Corruption::CurveLenMismatch: return "CurveLenMismatch";
    case Corruption::KLenMismatch: return "KLenMismatch";
    case Corruption::NegativeCurveLen: return "NegativeCurveLen";
    case Corruption::ZeroKLen: return "ZeroKLen";
    case Corruption::FpaNotAscending: return "FpaNotAscending";
    }
    return "?";
}

namespace {

// Rewrites N and the three section sizes so that they agree with each other.
void set_consistent_sizes(std::vector<uint8_t> &b, int n, int d, int l, int w, int h)
{
    // Only header fields change; the data and the file size stay as they were. With the default
    // low-range design, 11 gear points declare 101200 curve bytes and 237600 K bytes, more than
    // the image holds.
    put_u8(b, field::FOCUS_NUMBER, static_cast<uint8_t>(n));
    put_u8(b, field::DISTANCE_COUNT, static_cast<uint8_t>(d));
    put_u16(b, field::CURVE_LENGTH, static_cast<uint16_t>(l));
    put_u16(b, field::FPA_LEN, static_cast<uint16_t>(2 * n));
    put_i32(b, field::CURVE_LEN, n * d * l * 2);
    put_i32(b, field::K_LEN, n * w * h * 2);
}

}  // namespace

std::vector<uint8_t> write_corrupt(const PackageDesign &s, Corruption c)
{
    std::vector<uint8_t> b = write_package(s);
    const PackageOffsets o = package_offsets(s);
    const int n = s.gearPoints(), d = s.distanceCount(), l = s.curveLength;
    switch (c) {
    // 100 bytes still include the section sizes, which end at 91, but not the distances at 116.
    case Corruption::TruncatedHeader: b.resize(100); break;
    // Keeps the curves of the first gear point only, so at least two gear points are needed to end
    // inside the section.
    case Corruption::TruncatedCurves: b.resize(o.curves + o.blockBytes); break;
    case Corruption::TruncatedFirstSlice: b.resize(o.k + o.sliceBytes / 2); break;
    // Drops just the last pixel of the last slice.
    case Corruption::TruncatedLastSlice: b.resize(o.total - 2); break;
    case Corruption::HeaderLenZero: put_i32(b, field::HEADER_LEN, 0); break;
    // Only the stored length changes; the sections stay where the design put them.
    case Corruption::HeaderLen513: put_i32(b, field::HEADER_LEN, 513); break;
    case Corruption::GearPointsZero: set_consistent_sizes(b, 0, d, l, s.width, s.height); break;
    case Corruption::GearPoints11: set_consistent_sizes(b, 11, d, l, s.width, s.height); break;
    case Corruption::GearPoints101: set_consistent_sizes(b, 101, d, l, s.width, s.height); break;
    // K_LEN keeps the size for the design's real width, so it no longer matches the stored
    // dimensions.
    case Corruption::WrongWidth: put_u16(b, field::WIDTH, 160); break;
    case Corruption::WrongHeight: put_u16(b, field::HEIGHT, 120); break;
    case Corruption::OneDistance: set_consistent_sizes(b, n, 1, l, s.width, s.height); break;
    case Corruption::FourDistances: set_consistent_sizes(b, n, 4, l, s.width, s.height); break;
    case Corruption::CurveLengthOne: set_consistent_sizes(b, n, d, 1, s.width, s.height); break;
    case Corruption::FpaLenMismatch: put_u16(b, field::FPA_LEN, static_cast<uint16_t>(2 * n + 2)); break;
    // One int16 sample short, so the size stays even.
    case Corruption::CurveLenMismatch: put_i32(b, field::CURVE_LEN, o.curveLen - 2); break;
    case Corruption::KLenMismatch: put_i32(b, field::K_LEN, o.kLen + 2); break;
    case Corruption::NegativeCurveLen: put_i32(b, field::CURVE_LEN, -o.curveLen); break;
    case Corruption::ZeroKLen: put_i32(b, field::K_LEN, 0); break;
    case Corruption::FpaNotAscending:
        // Entry 1 becomes a hundredth of a degree below entry 0, such as 999 after 1000. A single
        // gear point has no order to break, so the count is zeroed instead and the package is
        // still invalid.
        if (n >= 2)
            put_i16(b, o.fpa + 2, static_cast<int16_t>(s.fpaTemps[0] - 1));
        else
            put_u8(b, field::FOCUS_NUMBER, 0);
        break;
    }
    return b;
}

std::string package_file_name(const std::string &name, int range)
{
    return name + (range == RANGE_INDUSTRY_HIGH ? "_High.raw" : "_Low.raw");
}

bool write_file(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // The write result is kept so that the file is closed even after a short write. fclose counts
    // too, since buffered bytes may only fail to reach the disk there.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace mkpackage
