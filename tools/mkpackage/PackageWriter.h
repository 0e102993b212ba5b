#pragma once
// Writes calibration packages byte by byte at explicit offsets, little-endian,
// from a PackageDesign. Deliberately independent of the library's own records, so
// that a layout mistake on either side shows up when one reads what the other
// wrote.
#include <cstdint>
#include <string>
#include <vector>

#include "PackageModel.h"

namespace mkpackage {

// Header fields (byte offsets within the 512-byte header region).
namespace field {
inline constexpr int HEADER_LEN = 0;        // int32
inline constexpr int GEAR_MARK = 64;        // uint8
inline constexpr int FOCUS_NUMBER = 65;     // uint8, N
inline constexpr int CURVE_START = 66;      // int16, C
inline constexpr int SECOND_TEMP = 68;      // int16
inline constexpr int GAIN = 70;             // uint8
inline constexpr int INTEGRATION = 71;      // uint8
inline constexpr int RES = 72;              // uint8
inline constexpr int DISTANCE_COUNT = 75;   // uint8, D
inline constexpr int WIDTH = 76;            // uint16
inline constexpr int HEIGHT = 78;           // uint16
inline constexpr int CURVE_LENGTH = 80;     // uint16, L
inline constexpr int FPA_LEN = 82;          // uint16, bytes
inline constexpr int CURVE_LEN = 84;        // int32, bytes
inline constexpr int K_LEN = 88;            // int32, bytes
inline constexpr int DISTANCES = 116;       // uint16[D], metres x 10
inline constexpr int MODULE_CODE = 146;     // char[24]
inline constexpr int FOCUS_TYPE = 186;      // uint8
inline constexpr int LENS = 187;            // uint8
inline constexpr int BYTE188 = 188;         // uint8
inline constexpr int REGION = 512;          // header region read by the library
}  // namespace field

// Where each section of a package made from `design` starts, and its size.
struct PackageOffsets {
    int detector;     // H
    int detectorLen;  // P
    int fpa;          // H + P
    int fpaLen;       // F = 2N
    int curves;       // H + P + F
    int curveLen;     // C = N * D * L * 2
    int blockBytes;   // one gear point's curves: D * L * 2
    int k;            // H + P + F + C
    int kLen;         // K = N * W * Hgt * 2
    int sliceBytes;   // W * Hgt * 2
    int total;        // file size
};
PackageOffsets package_offsets(const PackageDesign &design);

// A valid package.
std::vector<uint8_t> write_package(const PackageDesign &design);

// Little-endian field access on a package image (bounds are the caller's).
void put_u8(std::vector<uint8_t> &b, int off, uint8_t v);
void put_u16(std::vector<uint8_t> &b, int off, uint16_t v);
void put_i16(std::vector<uint8_t> &b, int off, int16_t v);
void put_i32(std::vector<uint8_t> &b, int off, int32_t v);
uint16_t get_u16(const std::vector<uint8_t> &b, int off);
int16_t get_i16(const std::vector<uint8_t> &b, int off);
int32_t get_i32(const std::vector<uint8_t> &b, int off);

// Broken packages for the parser's error paths.
enum class Corruption {
    TruncatedHeader,     // file shorter than the header region
    TruncatedCurves,     // ends inside the curve section
    TruncatedFirstSlice, // ends inside K slice 0
    TruncatedLastSlice,  // ends inside the last K slice
    HeaderLenZero,
    HeaderLen513,
    GearPointsZero,
    GearPoints11,        // more FPA temperatures than the measurement holds
    GearPoints101,
    WrongWidth,          // 160 wide
    WrongHeight,         // 120 high
    OneDistance,         // D = 1, sections consistent with it
    FourDistances,       // D = 4, sections consistent with it
    CurveLengthOne,      // L = 1, sections consistent with it
    FpaLenMismatch,      // F = 2N + 2
    CurveLenMismatch,    // C = N*D*L*2 - 2
    KLenMismatch,        // K = N*W*Hgt*2 + 2
    NegativeCurveLen,
    ZeroKLen,
    FpaNotAscending,     // entry 1 below entry 0
};
inline constexpr Corruption ALL_CORRUPTIONS[] = {
    Corruption::TruncatedHeader,  Corruption::TruncatedCurves,  Corruption::TruncatedFirstSlice,
    Corruption::TruncatedLastSlice, Corruption::HeaderLenZero,  Corruption::HeaderLen513,
    Corruption::GearPointsZero,   Corruption::GearPoints11,     Corruption::GearPoints101,
    Corruption::WrongWidth,       Corruption::WrongHeight,      Corruption::OneDistance,
    Corruption::FourDistances,    Corruption::CurveLengthOne,   Corruption::FpaLenMismatch,
    Corruption::CurveLenMismatch, Corruption::KLenMismatch,     Corruption::NegativeCurveLen,
    Corruption::ZeroKLen,         Corruption::FpaNotAscending,
};
const char *corruption_name(Corruption c);
std::vector<uint8_t> write_corrupt(const PackageDesign &design, Corruption c);

// "<name>_Low.raw" for ranges 0 and 1, "<name>_High.raw" for range 2.
std::string package_file_name(const std::string &name, int range);
// Writes the bytes; false on any I/O failure.
bool write_file(const std::string &path, const std::vector<uint8_t> &bytes);

}  // namespace mkpackage
