#pragma once
// Byte layout of a calibration package ("<name>_Low.raw" / "<name>_High.raw").
// One file per measuring range, little-endian throughout:
//
//   0              512-byte header region (DATA_HEAD in its first 216 bytes)
//   H              detector block: DATA_DETECTOR (30 bytes) on the SPI module,
//                  a 1,400-byte area on every other module
//   H + P          FPA table: N int16, degrees C x 100, ascending
//   H + P + F      curves: N blocks of D curves of L int16 (near curve first)
//   H + P + F + C  gain matrices: N slices of W x Hgt uint16 (Q13, bit 15 = bad)
//
// Header-only because the measurement reads the parsed header as well as the
// core that parses it. The records are read straight from the file bytes, so
// their layout is fixed by offset and checked below.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "ITADTD.h"

static_assert(std::endian::native == std::endian::little,
              "package records are copied byte for byte from little-endian files");

// The measuring ranges a package is made for (one file per range): anything
// else names no package.
inline constexpr bool package_range_known(int range)
{
    return range >= ITA_HUMAN_BODY && range <= ITA_CUSTOM_RANGE4;
}

// Header region read from offset 0; only the first sizeof(DATA_HEAD) bytes are kept.
inline constexpr int PACKAGE_HEADER_REGION = 512;
// Detector block after the header: DATA_DETECTOR on product type 1, otherwise an
// area of the module's own that the package parser skips.
inline constexpr int PACKAGE_DETECTOR_LEN_SPI = 30;
inline constexpr int PACKAGE_DETECTOR_LEN_OTHER = 1400;
// Gain matrix entries: Q13 gain in bits 0..14, bit 15 marks a bad pixel.
inline constexpr uint16_t K_GAIN_ONE = 8192;
inline constexpr uint16_t K_BAD_PIXEL_BIT = 0x8000;
inline constexpr uint16_t K_GAIN_MASK = 0x7FFF;
// What the measurement can hold: FPA temperatures and calibrated distances.
inline constexpr int PACKAGE_MAX_GEAR_POINTS = 10;
inline constexpr int PACKAGE_MAX_DISTANCES = 4;
// Distances per curve block the temperature core addresses (near, far).
inline constexpr int PACKAGE_CORE_DISTANCES = 2;
// Capacity of the header's distance table (offsets 116..145).
inline constexpr int PACKAGE_DISTANCE_SLOTS = 15;

struct DATA_HEAD {
    int32_t HeaderLen;              // 0: offset of the detector block, 1..512
    uint8_t reserved4[60];          // 4
    uint8_t ucGearMark;             // 64
    uint8_t ucFocusNumber;          // 65: N, gear points
    int16_t sCurveStartTemp;        // 66: degrees C of curve entry 0 (0.1 C per entry)
    int16_t sSecondTemp;            // 68: kept, not used
    uint8_t ucGain;                 // 70: detector gain for the range
    uint8_t ucIntegration;          // 71: detector integration setting
    uint8_t ucRes;                  // 72: detector res, scheduler start res
    uint8_t reserved73[2];          // 73
    uint8_t ucDistanceNumber;       // 75: D, curves per block
    uint16_t usWidth;               // 76
    uint16_t usHeight;              // 78
    uint16_t usCurveLength;         // 80: L, entries per curve
    uint16_t usFpaTableLen;         // 82: F = 2N bytes
    int32_t nCurveDataLen;          // 84: C = N*D*L*2 bytes
    int32_t nKDataLen;              // 88: K = N*W*Hgt*2 bytes
    uint8_t reserved92[24];         // 92
    uint16_t usDistance[PACKAGE_DISTANCE_SLOTS]; // 116: metres x 10, D used
    char cModuleCode[24];           // 146: not necessarily NUL-terminated
    uint8_t reserved170[16];        // 170
    uint8_t ucFocusType;            // 186
    uint8_t ucLensType;             // 187: ITAFieldAngle of the lens
    uint8_t ucReserved188;          // 188: logged at load only
    uint8_t reserved189[27];        // 189
};

static_assert(sizeof(DATA_HEAD) == 216);
static_assert(offsetof(DATA_HEAD, HeaderLen) == 0);
static_assert(offsetof(DATA_HEAD, ucGearMark) == 64);
static_assert(offsetof(DATA_HEAD, ucFocusNumber) == 65);
static_assert(offsetof(DATA_HEAD, sCurveStartTemp) == 66);
static_assert(offsetof(DATA_HEAD, sSecondTemp) == 68);
static_assert(offsetof(DATA_HEAD, ucGain) == 70);
static_assert(offsetof(DATA_HEAD, ucIntegration) == 71);
static_assert(offsetof(DATA_HEAD, ucRes) == 72);
static_assert(offsetof(DATA_HEAD, ucDistanceNumber) == 75);
static_assert(offsetof(DATA_HEAD, usWidth) == 76);
static_assert(offsetof(DATA_HEAD, usHeight) == 78);
static_assert(offsetof(DATA_HEAD, usCurveLength) == 80);
static_assert(offsetof(DATA_HEAD, usFpaTableLen) == 82);
static_assert(offsetof(DATA_HEAD, nCurveDataLen) == 84);
static_assert(offsetof(DATA_HEAD, nKDataLen) == 88);
static_assert(offsetof(DATA_HEAD, usDistance) == 116);
static_assert(offsetof(DATA_HEAD, cModuleCode) == 146);
static_assert(offsetof(DATA_HEAD, ucFocusType) == 186);
static_assert(offsetof(DATA_HEAD, ucLensType) == 187);
static_assert(offsetof(DATA_HEAD, ucReserved188) == 188);

// Detector block of the SPI module: values for the 21 start-up registers
// (bytes 0..20, used instead of the built-in table when byte 20 is non-zero);
// bytes 6 and 7 go to the two gain registers on every gear change.
struct DATA_DETECTOR {
    uint8_t ucRegister[21];         // 0
    uint8_t reserved21[9];          // 21
};
static_assert(sizeof(DATA_DETECTOR) == 30);
static_assert(offsetof(DATA_DETECTOR, reserved21) == 21);

// Section offsets of a package whose header passed validation.
struct PackageLayout {
    int headerLen;      // H
    int detectorLen;    // P
    int fpaTableLen;    // F
    int curveLen;       // C
    int kLen;           // K
    int gearPoints;     // N
    int blockBytes;     // one curve block: D*L*2
    int sliceBytes;     // one K slice: K/N

    constexpr int fpaOffset() const { return headerLen + detectorLen; }
    constexpr int curveOffset() const { return fpaOffset() + fpaTableLen; }
    constexpr int kOffset() const { return curveOffset() + curveLen; }
    constexpr int totalLen() const { return kOffset() + kLen; }
};

inline constexpr int package_detector_len(int productType)
{
    return productType == 1 ? PACKAGE_DETECTOR_LEN_SPI : PACKAGE_DETECTOR_LEN_OTHER;
}

// Outcome of checking a header before anything of its package is used.
enum class PackageCheck {
    Ok,
    BadHeader,      // HeaderLen, gear points or frame size out of range
    Inconsistent,   // distance count, curve length or a section size disagrees
};

// Checks a header against the frame size and the sizes the measurement can hold,
// and fills the section layout. Every buffer of a loaded package is sized from
// this layout, so no later read can overrun one: gear points 1..10, exactly the
// two distances the temperature core addresses, at least two curve entries, and
// section sizes that agree with N, D, L and the frame size.
inline constexpr PackageCheck package_check_header(const DATA_HEAD &h, int productType, int width,
                                                   int height, PackageLayout *out)
{
    const int n = h.ucFocusNumber;
    if (h.HeaderLen < 1 || h.HeaderLen > PACKAGE_HEADER_REGION || n < 1 ||
        n > PACKAGE_MAX_GEAR_POINTS || h.usWidth != width || h.usHeight != height)
        return PackageCheck::BadHeader;
    const int64_t d = h.ucDistanceNumber;
    const int64_t l = h.usCurveLength;
    const int64_t block = d * l * 2;
    const int64_t slice = static_cast<int64_t>(width) * height * 2;
    if (d != PACKAGE_CORE_DISTANCES || l < 2 || h.usFpaTableLen != 2 * n ||
        h.nCurveDataLen != n * block || h.nKDataLen != n * slice || slice <= 0)
        return PackageCheck::Inconsistent;
    if (out) {
        out->headerLen = h.HeaderLen;
        out->detectorLen = package_detector_len(productType);
        out->fpaTableLen = h.usFpaTableLen;
        out->curveLen = h.nCurveDataLen;
        out->kLen = h.nKDataLen;
        out->gearPoints = n;
        out->blockBytes = static_cast<int>(block);
        out->sliceBytes = static_cast<int>(slice);
    }
    return PackageCheck::Ok;
}

// The pair of curve blocks a gear uses (gear 0 and gear N repeat the end block),
// and its gain slice. N gear points give gears 0..N.
struct GearBlocks {
    int lower;
    int upper;
    int slice;
};

inline constexpr GearBlocks package_gear_blocks(int gear, int gearPoints)
{
    if (gearPoints <= 0)
        return {0, 0, 0};
    if (gear <= 0)
        return {0, 0, 0};
    if (gear >= gearPoints)
        return {gearPoints - 1, gearPoints - 1, gearPoints - 1};
    return {gear - 1, gear, gear};
}
