// Calibration packages kept in the module's own flash: an information block
// at the start of sector 0 announces them; they are loaded into memory once,
// every package read is served from those images, and every package write
// rewrites the whole package on the flash.
#include <algorithm>
#include <cstring>

#include "CorvelLog.h"
#include "Flash120.h"
#include "Parser.h"
#include "porting.h"

namespace {

constexpr int kMemTag = 2;
// Information block positions.
constexpr int kInfoLen = 548;
constexpr int kIdText = 0;
constexpr int kIdTextLen = 17;
constexpr int kSecondText = 243;
constexpr int kSecondTextLen = 12;
constexpr int kVersion = 255;
constexpr int kFlags = 257;        // low, high, human body
constexpr int kSizes = 272;        // int32 each
constexpr int kSectors = 284;      // uint16 each, layout 2
constexpr int kFactors = 512;      // float[9], layout 2
constexpr int kLoggedFirst = 255;
constexpr int kLoggedLast = 289;
constexpr int kLayout2 = 2;
// The first layout's fixed places.
constexpr unsigned kFirstLowSector = 1;
constexpr unsigned kFirstHighSector = 64;
constexpr unsigned kLastSector = 127;

const char *const kPackageNames[] = {"Low", "High", "Human"};
// Bytes at the end of a package that tell an image cut short (erased flash).
constexpr int kEndProbe = 16;
constexpr unsigned char kErased = 0xFF;

bool erased(const unsigned char *bytes, int length)
{
    for (int i = 0; i < length; ++i)
        if (bytes[i] != kErased)
            return false;
    return true;
}

int32_t get_i32(const unsigned char *b) { int32_t v; std::memcpy(&v, b, sizeof v); return v; }
uint16_t get_u16(const unsigned char *b) { return static_cast<uint16_t>(b[0] | b[1] << 8); }

// A text of the block as printable characters.
void printable(const unsigned char *from, int length, char *out)
{
    for (int i = 0; i < length; ++i)
        out[i] = from[i] >= 0x20 && from[i] < 0x7F ? static_cast<char>(from[i]) : '.';
    out[length] = '\0';
}

}  // namespace

int Parser::setBuiltInFlash(int value, ITA_REGISTRY *registry, int cameraID)
{
    if (value <= 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "setBuiltInFlash ignore.%d", value);
        return 0;
    }
    isBuiltInFlash = true;
    // A repeated registration keeps the driver and reloads through it.
    if (!m_flash) {
        m_flash = new Flash120(registry, cameraID);
        m_flash->setLogger(m_logger);
    }
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "setBuiltInFlash %d.", value);
    return readBuiltInFlash();
}

void Parser::releaseFlashImages()
{
    for (FlashPackage &p : m_flashPackages) {
        porting_free_mem(p.image);
        p = FlashPackage{};
    }
    m_flashLoaded = false;
}

bool Parser::takeFlashPackage(int which, int flag, int32_t size, unsigned sector)
{
    FlashPackage &p = m_flashPackages[which];
    const bool announced = flag == 1 && size >= 1 && sector >= 1 && sector <= kLastSector;
    if (!announced) {
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "readBuiltInFlash:No %s package.%d %d",
                   which == FLASH_LOW ? "low" : which == FLASH_HIGH ? "high" : "human", flag, size);
        return false;
    }
    // A package reaching past the flash, or into another one, would be read
    // short and, when written, destroy its neighbour.
    const int64_t begin = static_cast<int64_t>(sector) * Flash120::kSectorSize;
    const int64_t end = begin + size;
    bool overlaps = !Flash120::fits(sector, size);
    for (const FlashPackage &other : m_flashPackages) {
        if (other.image) {
            const int64_t otherBegin = static_cast<int64_t>(other.sector) * Flash120::kSectorSize;
            const int64_t otherEnd = otherBegin + (other.size + Flash120::kSectorSize - 1) / Flash120::kSectorSize *
                                                      Flash120::kSectorSize;
            overlaps = overlaps || (begin < otherEnd && otherBegin < end);
        }
    }
    if (overlaps) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "readBuiltInFlash: %s package out of place. sector=%u size=%d",
                   kPackageNames[which], sector, size);
        return false;
    }
    p.image = static_cast<unsigned char *>(porting_calloc_mem(size, 1, kMemTag));
    if (!p.image)
        return false;
    p.size = size;
    p.sector = sector;
    return true;
}

int Parser::readBuiltInFlash()
{
    if (!m_flash)
        return ITA_HAL_UNREGISTER;
    int ret = m_flash->P25QInit();
    if (ret != 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "readBuiltInFlash:P25QInit failed.%d", ret);
        return ret;
    }
    // A reload replaces the images rather than leaving the old ones behind.
    releaseFlashImages();
    unsigned char info[kInfoLen] = {};
    const int debugBefore = m_flash->debug();
    m_flash->setDebug(1);
    ret = m_flash->P25QReadInfo(info, kInfoLen);
    m_flash->setDebug(debugBefore);
    if (ret != 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "P25QReadInfo error. %d", ret);
        return ret;
    }
    char text[kIdTextLen + 1];
    printable(info + kIdText, kIdTextLen, text);
    CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "readBuiltInFlash id=%s", text);
    printable(info + kSecondText, kSecondTextLen, text);
    CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "readBuiltInFlash text=%s", text);
    for (int i = kLoggedFirst; i <= kLoggedLast; ++i)
        CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "readBuiltInFlash info[%d]=%d", i, info[i]);
    m_flashVersion = info[kVersion];
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "readBuiltInFlash versionV=%d", m_flashVersion);

    const bool layout2 = m_flashVersion == kLayout2;
    int32_t sizes[FLASH_PACKAGES];
    unsigned sectors[FLASH_PACKAGES];
    int flags[FLASH_PACKAGES];
    for (int i = 0; i < FLASH_PACKAGES; ++i) {
        sizes[i] = get_i32(info + kSizes + 4 * i);
        flags[i] = info[kFlags + i];
        sectors[i] = get_u16(info + kSectors + 2 * i);
    }
    if (layout2) {
        std::memcpy(m_correctionFactors, info + kFactors, sizeof m_correctionFactors);
        const float *f = m_correctionFactors;
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO,
                   "readBuiltInFlash info:%d %d %d %d %d %d %d %d %d %f %f %f %f %f %f %f %f %f", flags[0], flags[1],
                   flags[2], sizes[0], sizes[1], sizes[2], sectors[0], sectors[1], sectors[2], f[0], f[1], f[2], f[3],
                   f[4], f[5], f[6], f[7], f[8]);
    } else {
        // The first layout has no human-body package and fixed places.
        flags[FLASH_HUMAN] = 0;
        sectors[FLASH_LOW] = kFirstLowSector;
        sectors[FLASH_HIGH] = kFirstHighSector;
    }

    ret = 0;
    for (int i = 0; i < FLASH_PACKAGES; ++i) {
        if (!takeFlashPackage(i, flags[i], sizes[i], sectors[i]))
            continue;
        FlashPackage &p = m_flashPackages[i];
        ret = m_flash->P25QReadCurve(p.sector, p.image, p.size);
        if (ret != 0) {
            CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "P25QRead%sCurve error. %d", kPackageNames[i], ret);
            porting_free_mem(p.image);
            p = FlashPackage{};
        }
    }
    m_flashLoaded = true;
    return ret;
}

Parser::FlashPackage *Parser::flashPackageFor(ITARange range)
{
    if (range == ITA_INDUSTRY_HIGH)
        return &m_flashPackages[FLASH_HIGH];
    if (range == ITA_INDUSTRY_LOW)
        return &m_flashPackages[FLASH_LOW];
    if (range == ITA_HUMAN_BODY)
        return &m_flashPackages[m_flashVersion == kLayout2 ? FLASH_HUMAN : FLASH_LOW];
    return nullptr;
}

Parser::FlashPackage *Parser::flashSpan(ITARange range, const void *buffer, int offset, int length, int *ret,
                                        const char *who, int spanError)
{
    // Loaded once, even when the flash holds a single package: a reload on
    // every read would cost the whole flash each time.
    if (!m_flashLoaded && m_flash)
        readBuiltInFlash();
    FlashPackage *p = flashPackageFor(range);
    if (!p) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "%s failed.%d %d", who, range, m_flashVersion);
        *ret = ITA_UNSUPPORT_OPERATION;
        return nullptr;
    }
    if (!buffer || !p->image || offset < 0 || length < 0 ||
        static_cast<int64_t>(offset) + length > static_cast<int64_t>(p->size)) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "%s failed.%#x %d %d %d %d", who,
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(p->image)), p->size, offset, length, range);
        *ret = spanError;
        return nullptr;
    }
    *ret = 0;
    return p;
}

int Parser::readFlashPackage(unsigned char *dst, int offset, int length, ITARange range)
{
    int ret = 0;
    FlashPackage *p = flashSpan(range, dst, offset, length, &ret, "readFlashPackage", ITA_READ_PACKAGE_ERROR);
    if (p)
        std::memcpy(dst, p->image + offset, static_cast<size_t>(length));
    return ret;
}

int Parser::writeFlashPackage(const unsigned char *src, int offset, int length, ITARange range)
{
    int ret = 0;
    FlashPackage *p = flashSpan(range, src, offset, length, &ret, "writeFlashPackage", ITA_WRITE_PACKAGE_ERROR);
    if (!p)
        return ret;
    std::memcpy(p->image + offset, src, static_cast<size_t>(length));
    ret = m_flash->P25QWriteCurve(p->sector, p->image, p->size);
    if (ret != 0) {
        const int which = static_cast<int>(p - m_flashPackages);
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "P25QWrite%sCurve error. %d", kPackageNames[which], ret);
    }
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "writeFlashPackage range=%d ret=%d", range, ret);
    return ret;
}

int Parser::checkFlashImage(ITARange range, const PackageLayout *layout, int ret)
{
    // Every package write rewrites the whole image: its sectors are erased,
    // then programmed with the header page last, so a write cut short (an SPI
    // failure, a power loss) leaves the header erased. A writer that put the
    // header first left the end of the package erased instead. Erased flash
    // reads 0xFF: no header has a length of -1, and no package ends in eight
    // bad pixels of the highest gain. Such an image would measure with
    // whatever the erased sections read as.
    if (layout == nullptr) {
        if (!erased(m_headerBuf, static_cast<int>(sizeof(int32_t))))
            return ret;
    } else {
        const FlashPackage *p = flashPackageFor(range);
        // An image shorter than its package ends in package data, not in erased flash.
        const int64_t end = std::min<int64_t>(layout->totalLen(), p != nullptr ? p->size : 0);
        unsigned char last[kEndProbe];
        if (end < kEndProbe || readFlashPackage(last, static_cast<int>(end) - kEndProbe, kEndProbe, range) != 0 ||
            !erased(last, kEndProbe))
            return ret;
    }
    CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "readFlashPackage: Incomplete package. range=%d ret=%d", range,
               ITA_CHECKSUM_ERROR);
    return ITA_CHECKSUM_ERROR;
}

int Parser::getCorrectionFactors(float *nine)
{
    if (!nine)
        return ITA_NULL_PTR_ERR;
    std::memcpy(nine, m_correctionFactors, sizeof m_correctionFactors);
    return 0;
}
