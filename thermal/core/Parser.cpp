/*
 * Loads calibration packages through registered callbacks or from flash images and keeps one in
 * force: its header, layout, FPA table, one pair of curve blocks and, where holdsK() says so, one
 * K slice. Reads and writes go through Access, and the layout that readHeader checks supplies the
 * offsets for them. changeGear later swaps in the blocks and slice of another gear, so it needs a
 * package in force first. saveK and saveBadPoints change the stored package, while setReservedData
 * and setCurves bring back a saved state without reading one. Sensor temperature and cold/hot
 * calls are passed on to helper objects.
 */
#include "Parser.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CorvelLog.h"
#include "Flash120.h"
#include "porting.h"

namespace {

// Tag 2: package, configuration, flash and cold/hot record memory.
constexpr int kMemTag = 2;

// A count of zero or less gives nullptr, the same result as a failed allocation. Callers that may
// ask for zero elements on purpose, such as the K slice when holdsK() is false, must therefore not
// take null as an error in that case.
template <typename T>
T *alloc(int count)
{
    return count > 0 ? static_cast<T *>(porting_calloc_mem(count, sizeof(T), kMemTag)) : nullptr;
}

// A temporary section buffer released on every path out of a load.
template <typename T>
class Scratch {
public:
    explicit Scratch(int count) : m_p(alloc<T>(count)) {}
    ~Scratch() { porting_free_mem(m_p); }
    // Two copies would hold the same pointer and both destructors would free it.
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    T *get() const { return m_p; }
    // Hands the buffer to the caller, who must free it from then on; the destructor is left with a
    // null pointer. loadPackage and setReservedData use this to keep the FPA table they read
    // without copying it.
    T *release()
    {
        T *p = m_p;
        m_p = nullptr;
        return p;
    }

private:
    T *m_p;
};

// Either callback is enough for reading. Writing needs WritePackageData as well, which saveK and
// saveBadPoints test for themselves.
bool has_reader(const ITA_REGISTRY *r)
{
    return r && (r->ReadPackageData || r->ReadPackageDataEx);
}

}  // namespace

// One package access: the callback pair, camera, range and lens of a load, or
// the flash images when the module keeps its packages itself.
struct Parser::Access {
    int cameraID;
    ITA_REGISTRY *registry;
    ITARange range;
    // Reaches only ReadPackageDataEx; the plain callback, the flash path and write() take no lens,
    // so callers on those paths can fill in a fixed angle.
    ITAFieldAngle lens;
    unsigned short *lensInfo;
    // When set, reads and writes go to this parser's flash images and registry is not used by
    // read() or write().
    Parser *flash = nullptr;
    const char *name = "ReadPackageData";  // what a failed read is logged as

    // Does not test registry: without flash, the caller must already have made sure that one of
    // the two read callbacks exists. The plain callback wins when both are registered.
    int read(void *buffer, int offset, int length) const
    {
        auto *b = static_cast<unsigned char *>(buffer);
        if (flash)
            return flash->readFlashPackage(b, offset, length, range);
        if (registry->ReadPackageData)
            return registry->ReadPackageData(cameraID, b, offset, length, range,
                                             registry->userParam);
        return registry->ReadPackageDataEx(cameraID, b, offset, length, range, lens, lensInfo,
                                           sizeof(*lensInfo), registry->userParam);
    }
    int write(const void *buffer, int offset, int length) const
    {
        // The callback takes a non-const buffer but only reads it.
        if (flash)
            return flash->writeFlashPackage(static_cast<const unsigned char *>(buffer), offset, length, range);
        auto *b = static_cast<unsigned char *>(const_cast<void *>(buffer));
        return registry->WritePackageData(cameraID, b, offset, length, range, registry->userParam);
    }
};

Parser::Parser(ITAMode mode, int width, int height, ITAProductType type)
    : m_mode(mode), m_productType(type), m_width(width), m_height(height),
      m_frameSize(width > 0 && height > 0 ? width * height : 0), m_sensor(type)
{
    // Gives the K table defined entries before the first package arrives. If the allocation fails
    // m_k stays null, and loadPackage and changeGear then answer ITA_OUT_OF_MEMORY instead of
    // copying into it.
    if (holdsK()) {
        m_k = alloc<unsigned short>(m_frameSize);
        for (int i = 0; m_k && i < m_frameSize; ++i)
            m_k[i] = K_GAIN_ONE;
    }
}

// Pointers into these buffers, such as the curve pointer the measurement keeps or the blob from
// getReservedData, must not be used after this.
Parser::~Parser()
{
    porting_free_mem(m_k);
    porting_free_mem(m_fpaArray);
    porting_free_mem(m_curves);
    porting_free_mem(m_headerBuf);
    porting_free_mem(m_reserved);
    porting_free_mem(m_confBuf);
    releaseFlashImages();
    delete m_flash;
}

// Leaves the buffers and the package in force as they are. The new type counts from the next
// header check on, and at once in getCurvesLen.
void Parser::setProductType(ITAProductType type)
{
    m_productType = type;
    m_sensor.setProductType(type);
}

void Parser::setLogger(CorvelLog *logger)
{
    m_logger = logger;
    if (m_flash)
        m_flash->setLogger(logger);
    m_sensor.setLogger(logger);
    m_coldHot.setLogger(logger);
}

// Capacity is counted in shorts and never shrinks. Growing moves the buffer, so a curve pointer
// taken earlier is stale afterwards; a request that already fits keeps the address. The old
// contents are carried over, and if the allocation fails the old buffer and capacity stay in
// force.
bool Parser::ensureCurveCapacity(int entries)
{
    if (entries <= m_curveCapacity)
        return true;
    short *grown = alloc<short>(entries);
    if (!grown)
        return false;
    if (m_curves)
        std::memcpy(grown, m_curves, sizeof(short) * static_cast<size_t>(m_curveCapacity));
    porting_free_mem(m_curves);
    m_curves = grown;
    m_curveCapacity = entries;
    return true;
}

// Returns ret unchanged, so a call can be wrapped in it and its result still tested; zero is not
// logged.
int Parser::logFailure(int ret, const char *what)
{
    if (ret != 0)
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "%s ret=%d", what, ret);
    return ret;
}

// Fills head and layout for the caller and leaves m_head and m_layout alone, so a stored package
// can be examined without replacing the one in force. Both kinds of bad header return
// ITA_WRONG_PACKAGE_HEADER and differ only in what is logged.
int Parser::readHeader(const Access &io, DATA_HEAD *head, PackageLayout *layout)
{
    // Allocated on first use and kept until destruction, so later header reads reuse it.
    if (!m_headerBuf) {
        m_headerBuf = alloc<unsigned char>(PACKAGE_HEADER_REGION);
        if (!m_headerBuf)
            return ITA_OUT_OF_MEMORY;
    }
    if (int ret = logFailure(io.read(m_headerBuf, 0, PACKAGE_HEADER_REGION), io.name))
        return ret;
    std::memcpy(head, m_headerBuf, sizeof(DATA_HEAD));
    switch (package_check_header(*head, m_productType, m_width, m_height, layout)) {
    case PackageCheck::Ok:
        return 0;
    case PackageCheck::BadHeader:
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR,
                   "%s: Wrong header data. HeaderLen=%d,  FocusNumber=%d, Width=%d, "
                   "Height=%d",
                   io.name, head->HeaderLen, head->ucFocusNumber, head->usWidth, head->usHeight);
        return ITA_WRONG_PACKAGE_HEADER;
    case PackageCheck::Inconsistent:
        break;
    }
    CORVEL_LOG(m_logger, LOG_LEVEL_ERROR,
               "%s: Inconsistent sections. FocusNumber=%d, Distances=%d, "
               "CurveLength=%d, FpaLen=%d, CurveLen=%d, KLen=%d",
               io.name, head->ucFocusNumber, head->ucDistanceNumber, head->usCurveLength,
               head->usFpaTableLen, head->nCurveDataLen, head->nKDataLen);
    return ITA_WRONG_PACKAGE_HEADER;
}

// Reads the two curve blocks of a gear (lower block, then upper block) into pair.
int Parser::readCurvePair(const Access &io, const PackageLayout &layout, int gear, short *pair)
{
    // pair must have room for two blocks. The lower one always lands at byte 0 and the upper one
    // at byte s, however far apart they lie in the package.
    const GearBlocks blocks = package_gear_blocks(gear, layout.gearPoints);
    const int base = layout.curveOffset();
    const int s = layout.blockBytes;
    // Neighbouring blocks come in a single read: with s = 1000, lower = 2 and upper = 3, that is
    // 2000 bytes from base + 2000. Otherwise each block is fetched on its own, and a failed first
    // read skips the second.
    if (blocks.upper == blocks.lower + 1)
        return io.read(pair, base + blocks.lower * s, 2 * s);
    int ret = io.read(pair, base + blocks.lower * s, s);
    if (ret == 0)
        ret = io.read(reinterpret_cast<unsigned char *>(pair) + s, base + blocks.upper * s, s);
    return ret;
}

// With commit false the same reads and checks run, but loadPackage returns before it changes the
// curves, K, FPA table or header in force.
int Parser::parsePackageData(int cameraID, ITA_REGISTRY *registry, ITARange range,
                             ITAFieldAngle lens, bool commit)
{
    if (!has_reader(registry))
        return ITA_HAL_UNREGISTER;
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, commit ? "parsePackageData range=%d" : "checkPackageData range=%d", range);
    return loadPackage(Access{cameraID, registry, range, lens, &m_lensType}, commit);
}

// All four flash and SPI callbacks must be registered, for a check as well as for a load. Passing
// this as the flash source is what steers the reads in loadPackage to the images.
int Parser::parseFlashPackage(int cameraID, ITA_REGISTRY *registry, ITARange range, bool commit)
{
    if (!registry || !registry->InternalFlashPrepare || !registry->InternalFlashDone || !registry->SPIWrite ||
        !registry->SPITransmit)
        return ITA_HAL_UNREGISTER;
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, commit ? "parseFlashPackage range=%d" : "checkFlashPackage range=%d", range);
    return loadPackage(Access{cameraID, registry, range, ITA_ANGLE_25, &m_lensType, this, "readFlashPackage"},
                       commit);
}

int Parser::loadPackage(const Access &io, bool commit)
{
    const ITARange range = io.range;
    // Everything is read into scratch buffers and checked first; the package in
    // force changes only once the whole new one has been read.
    DATA_HEAD head{};
    PackageLayout layout{};
    int ret = readHeader(io, &head, &layout);
    // checkFlashImage is consulted for a good header and for a wrong one, but not after a failed
    // read or allocation. It gets a null layout for a wrong header, and its result replaces ret.
    if (io.flash && (ret == 0 || ret == ITA_WRONG_PACKAGE_HEADER))
        ret = checkFlashImage(io.range, ret == 0 ? &layout : nullptr, ret);
    if (ret != 0)
        return ret;

    // Starts as a copy of the current block, so a load that does not read one commits the old
    // values unchanged.
    DATA_DETECTOR detector = m_detector;
    // The flash images carry the block for every product type.
    if (m_productType == 1 || io.flash) {
        ret = logFailure(io.read(&detector, layout.headerLen, sizeof detector), io.name);
        if (ret != 0)
            return ret;
    }
    const int n = layout.gearPoints;
    if (commit)
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "read jwTableNumber = %d, ucGearMark = %d %d %d %d %.24s", n,
                   head.ucGearMark, head.ucFocusType, head.ucLensType, head.ucReserved188, head.cModuleCode);

    Scratch<short> fpa(n);
    // Converts bytes to entries: blocks of 4000 bytes make a pair of 8000 bytes, which is 4000
    // shorts.
    const int pairEntries = 2 * layout.blockBytes / static_cast<int>(sizeof(short));
    Scratch<short> pair(pairEntries);
    Scratch<unsigned short> slice(holdsK() ? m_frameSize : 0);
    // The slice and m_k count only when holdsK(); otherwise slice was asked for with zero elements
    // and is null by design.
    if (!fpa.get() || !pair.get() || (holdsK() && (!slice.get() || !m_k)))
        return ITA_OUT_OF_MEMORY;

    ret = logFailure(io.read(fpa.get(), layout.fpaOffset(), layout.fpaTableLen), io.name);
    if (ret != 0)
        return ret;
    for (int i = 0; i < n; ++i) {
        if (commit)
            CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "jw %d = %d", i, fpa.get()[i]);
        // Gears are chosen by "FPA <= entry" and blended between neighbouring
        // entries: a falling table would blend with negative weights. Equal
        // neighbours only leave the gear between them unreachable.
        if (i > 0 && fpa.get()[i] < fpa.get()[i - 1]) {
            CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "ReadPackageData: FPA table not ascending at %d", i);
            return ITA_WRONG_PACKAGE_HEADER;
        }
    }

    // The first pair is that of gear 0 when the package has one gear point, else
    // blocks 0 and 1 (gear 1), as the measurement interpolates from there.
    ret = logFailure(readCurvePair(io, layout, n > 1 ? 1 : 0, pair.get()), io.name);
    if (ret != 0)
        return ret;
    if (commit)
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "read curve data end. len=%d %d", 8 * head.usCurveLength,
                   layout.curveLen);

    // Takes the slice at the start of the K section; changeGear fetches the slices of other gears
    // when they are needed.
    if (holdsK()) {
        ret = logFailure(io.read(slice.get(), layout.kOffset(), layout.sliceBytes), io.name);
        if (ret != 0)
            return ret;
    }
    // A check ends here, before ensureCurveCapacity could move the curve buffer that the
    // measurement points into.
    if (!commit)
        return 0;
    // The last step that can fail. What follows only assigns, copies and frees, so a load either
    // replaces the whole package or leaves the old one complete.
    if (!ensureCurveCapacity(std::max(DEFAULT_CURVE_ENTRIES, pairEntries)))
        return ITA_OUT_OF_MEMORY;

    // Commit.
    m_head = head;
    m_detector = detector;
    m_layout = layout;
    m_gearPoints = n;
    m_range = range;
    porting_free_mem(m_fpaArray);
    m_fpaArray = fpa.release();
    std::memcpy(m_curves, pair.get(), sizeof(short) * static_cast<size_t>(pairEntries));
    if (holdsK()) {
        std::memcpy(m_k, slice.get(), sizeof(unsigned short) * static_cast<size_t>(m_frameSize));
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "read K Data end. len=%d", layout.kLen);
    }
    return 0;
}

// Reads the curve pair and, with holdsK(), the K slice of the gear into scratch buffers before it
// touches m_curves or m_k. A failed read therefore leaves the previous gear's curves and K in
// place together.
int Parser::changeGear(int cameraID, ITA_REGISTRY *registry, int gear, ITAFieldAngle lens)
{
    if (!m_curves || m_gearPoints <= 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "changeGear failed. ITA_NO_PACKAGE ret=%d", ITA_NO_PACKAGE);
        return ITA_NO_PACKAGE;
    }
    if (!isBuiltInFlash && !has_reader(registry))
        return ITA_HAL_UNREGISTER;
    // The upper bound is inclusive: n FPA entries give n + 1 gears, so four entries allow gears 0
    // to 4.
    if (gear < 0 || gear > m_gearPoints)
        return ITA_ARG_OUT_OF_RANGE;
    const int pairEntries = 2 * m_layout.blockBytes / static_cast<int>(sizeof(short));
    if (pairEntries > m_curveCapacity)
        return ITA_BUF_OVERFLOW;  // a scene replaced the curves with a smaller set
    // Uses the range stored with the last committed load, so the offsets in m_layout are applied
    // to the package they were taken from.
    const Access io{cameraID, registry, m_range, lens, &m_lensType, flashAccess()};

    Scratch<short> pair(pairEntries);
    Scratch<unsigned short> slice(holdsK() ? m_frameSize : 0);
    if (!pair.get() || (holdsK() && (!slice.get() || !m_k)))
        return ITA_OUT_OF_MEMORY;
    int ret = logFailure(readCurvePair(io, m_layout, gear, pair.get()), "changeGear ReadPackageData");
    if (ret != 0)
        return ret;
    if (holdsK()) {
        const int s = package_gear_blocks(gear, m_gearPoints).slice;
        const int offset = m_layout.kOffset() + s * m_layout.sliceBytes;
        ret = logFailure(io.read(slice.get(), offset, m_layout.sliceBytes), "changeGear ReadPackageData");
        if (ret != 0)
            return ret;
        std::memcpy(m_k, slice.get(), sizeof(unsigned short) * static_cast<size_t>(m_frameSize));
    }
    // In place: the measurement keeps its pointer and sees the new pair at once.
    std::memcpy(m_curves, pair.get(), sizeof(short) * static_cast<size_t>(pairEntries));
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "changgeGear to gear=%d", gear);
    return 0;
}

// Reads one page of TEC_CURVE_ENTRIES shorts from the curve callbacks, apart from the package
// sections. It replaces only the start of m_curves; header, FPA table and K stay as they are. With
// commit false the page is read and dropped.
int Parser::parseCurveData(int cameraID, ITA_REGISTRY *registry, ITAFieldAngle lens,
                           ITARange range, int page, bool commit)
{
    if (!registry || (!registry->ReadCurveData && !registry->ReadCurveDataEx))
        return ITA_HAL_UNREGISTER;
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "ReadCurveData lensType=%d range=%d gear=%d lltt=%d %#x %#x", lens,
               range, page, m_lensType, m_lensType & 0xFF, m_lensType >> 8);
    Scratch<short> page16(TEC_CURVE_ENTRIES);
    if (!page16.get())
        return ITA_OUT_OF_MEMORY;
    const int bytes = TEC_CURVE_ENTRIES * static_cast<int>(sizeof(short));
    int length = 0;
    auto *b = reinterpret_cast<unsigned char *>(page16.get());
    const int ret =
        registry->ReadCurveData
            ? registry->ReadCurveData(cameraID, b, bytes, &length, lens, range, page,
                                      registry->userParam)
            : registry->ReadCurveDataEx(cameraID, b, bytes, &length, lens, range, page,
                                        &m_lensType, sizeof m_lensType, registry->userParam);
    if (logFailure(ret, "parseCurveData") != 0 || !commit)
        return ret;
    // Grown only after a good read: a failed page leaves the buffer (and the
    // pointer the measurement holds) as it was.
    if (!ensureCurveCapacity(TEC_CURVE_ENTRIES))
        return ITA_OUT_OF_MEMORY;
    std::memcpy(m_curves, page16.get(), static_cast<size_t>(bytes));
    return 0;
}

// Asks for each value separately. One that cannot be read or is not finite keeps what p already
// held, and the result is still 0, so success does not mean that p was fully refreshed.
int Parser::parseCalibrateParam(int cameraID, ITA_REGISTRY *registry, ITARange range,
                                Mt_Params *p)
{
    if (!registry || !registry->ReadCalibrateParam) {
        CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "ReadCalibrateParam Unregister.");
        return ITA_HAL_UNREGISTER;
    }
    if (!p) {
        CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "ReadCalibrateParam mtParams null.");
        return ITA_NULL_PTR_ERR;
    }
    // Indexed by the ITA_CALIBRATE_TYPE value, so the order here must follow that enum. The
    // assertion below compares only the number of entries and would not notice two swapped ones.
    // The nullptr marks the slot of sDeltaY16, which is not a float and is converted in the loop.
    float *const targets[] = {&p->nearKFAuto,   &p->nearBAuto,   &p->farKFAuto,   &p->farBAuto,
                              &p->nearKFManual, &p->nearBManual, &p->farKFManual, &p->farBManual,
                              &p->fKf,          nullptr,         &p->fDeltaY16jA, &p->fDeltaY16jB,
                              &p->fDeltaY16jC,  &p->tempThr,     &p->tempA0,      &p->tempB0,
                              &p->tempA1,       &p->tempB1};
    static_assert(sizeof targets / sizeof targets[0] == ITA_B1 + 1);
    for (int t = ITA_NEAR_KF_AUTO; t <= ITA_B1; ++t) {
        float value = 0.0f;
        if (registry->ReadCalibrateParam(cameraID, range, static_cast<ITA_CALIBRATE_TYPE>(t),
                                         &value, registry->userParam) != 0)
            continue;
        // A value that is not a number would turn every temperature into one
        // (or, made an index, into a believable one): refused, the last one stays.
        if (!std::isfinite(value)) {
            CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "ReadCalibrateParam %d not finite.", t);
            continue;
        }
        if (targets[t]) {
            *targets[t] = value;
        } else {
            // The raw offset is an int16; a value beyond it is clamped rather
            // than converted out of range.
            const float v = std::clamp(value, -32768.0f, 32767.0f);
            // The fraction is cut off towards zero: 12.9 becomes 12 and -12.9 becomes -12, while
            // 40000 has already been clamped to 32767.
            p->sDeltaY16 = static_cast<int16_t>(static_cast<int>(v));
        }
    }
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO,
               "RCP:%f %f %f %f %f %f %f %f %f %d %f %f %f %f %f %f %f %f", p->nearKFAuto,
               p->nearBAuto, p->farKFAuto, p->farBAuto, p->nearKFManual, p->nearBManual,
               p->farKFManual, p->farBManual, p->fKf, p->sDeltaY16, p->fDeltaY16jA,
               p->fDeltaY16jB, p->fDeltaY16jC, p->tempThr, p->tempA0, p->tempB0, p->tempA1,
               p->tempB1);
    return 0;
}

// Writes to the stored package only; m_k and m_fpaArray keep their values. k must hold a full
// slice of m_layout.sliceBytes bytes.
int Parser::saveK(int cameraID, unsigned short *k, ITA_REGISTRY *registry, int gear,
                  short fpaTemp)
{
    if (m_gearPoints <= 0)
        return ITA_NO_PACKAGE;
    if (!k)
        return ITA_NULL_PTR_ERR;
    if (!isBuiltInFlash && (!registry || !registry->WritePackageData))
        return ITA_HAL_UNREGISTER;
    if (gear < 0)
        return ITA_ARG_OUT_OF_RANGE;
    const Access io{cameraID, registry, m_range, ITA_ANGLE_25, &m_lensType, flashAccess()};
    // There is one gear more than there are slices, so the top gear shares the last one. With four
    // gear points, gears 3 and 4 both go to slice 3, whose FPA entry lies 6 bytes into the table.
    const int s = std::min(gear, m_gearPoints - 1);
    // The slice first, then its FPA entry: a failed slice write must not be
    // reported as a success by the entry write that follows.
    int ret = io.write(k, m_layout.kOffset() + s * m_layout.sliceBytes, m_layout.sliceBytes);
    if (ret == 0)
        ret = io.write(&fpaTemp, m_layout.fpaOffset() + s * static_cast<int>(sizeof(short)),
                       sizeof(short));
    if (ret == 0)
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, isBuiltInFlash ? "WriteFlashPackage success!" : "WritePackageData success!");
    else
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "WritePackageData failed!");
    return ret;
}

int Parser::saveBadPoints(ITA_POINT *points, int count, int cameraID, ITA_REGISTRY *registry,
                          ITARange range)
{
    if (m_gearPoints <= 0)
        return ITA_NO_PACKAGE;
    // The section is read, changed and written back, so both directions are needed, and
    // ReadPackageDataEx alone is not accepted here.
    if (!isBuiltInFlash && (!registry || !registry->ReadPackageData || !registry->WritePackageData))
        return ITA_HAL_UNREGISTER;
    if (!points || count <= 0)
        return ITA_NULL_PTR_ERR;
    // All points are tested before the first read, so one bad coordinate rejects the whole list
    // and leaves the package unwritten.
    for (int i = 0; i < count; ++i) {
        if (points[i].x < 0 || points[i].x >= m_width || points[i].y < 0 ||
            points[i].y >= m_height)
            return ITA_ARG_OUT_OF_RANGE;
    }
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "saveBadPoints begin. jwNumber=%d, range=%d", m_gearPoints, range);
    const Access io{cameraID, registry, range, ITA_ANGLE_25, &m_lensType, flashAccess()};
    // The target range may be another file than the package in force: its own
    // header gives the offsets, so the other file's K section is what changes.
    DATA_HEAD head{};
    PackageLayout layout{};
    int ret = logFailure(readHeader(io, &head, &layout), "saveBadPoints");
    if (ret != 0)
        return ret;
    Scratch<unsigned char> section(layout.kLen);
    if (!section.get())
        return ITA_OUT_OF_MEMORY;
    ret = logFailure(io.read(section.get(), layout.kOffset(), layout.kLen), "saveBadPoints");
    if (ret != 0)
        return ret;
    // Each gear point has its own slice, so a pixel must be marked in all of them or it would
    // count as good again after a gear change. A point listed twice just sets the same bit again.
    // On a 120 wide frame, x = 5 and y = 2 is entry 245, whose high byte is byte 491 of the slice.
    for (int i = 0; i < layout.gearPoints; ++i) {
        unsigned char *slice = section.get() + i * layout.sliceBytes;
        for (int j = 0; j < count; ++j) {
            // High byte of the little-endian entry carries bit 15.
            slice[(points[j].x + points[j].y * m_width) * 2 + 1] |= K_BAD_PIXEL_BIT >> 8;
        }
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "saveBadPoints i=%d count=%d", i, count);
    }
    ret = io.write(section.get(), layout.kOffset(), layout.kLen);
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "saveBadPoints end. ret=%d", ret);
    return ret;
}

// Marks the pixel in the live K table only. The next package load or gear change overwrites m_k
// from the stored slice, so a lasting mark also needs saveBadPoints.
int Parser::correctBadPoint(ITA_POINT point)
{
    if (!m_k)
        return ITA_NULL_PTR_ERR;
    if (point.x < 0 || point.x >= m_width || point.y < 0 || point.y >= m_height)
        return ITA_ARG_OUT_OF_RANGE;
    m_k[point.x + point.y * m_width] |= K_BAD_PIXEL_BIT;
    return 0;
}

// Counts shorts, not bytes. Types from 2 up use the fixed page size of parseCurveData, the others
// the length the header implies; both are capped by the capacity so that a reader stays inside
// m_curves.
int Parser::getCurvesLen() const
{
    if (m_productType >= 2)
        return m_curves ? std::min(TEC_CURVE_ENTRIES, m_curveCapacity) : 0;
    return std::min(curveEntries(m_head), m_curveCapacity);
}

// Copies count shorts over the start of the buffer, so src stays the caller's. Entries beyond
// count keep their old values.
int Parser::setCurves(short *src, int count)
{
    if (!src)
        return ITA_NULL_PTR_ERR;
    if (count <= 0)
        return ITA_ARG_OUT_OF_RANGE;
    // Grows only: gear changes rewrite the buffer in place and rely on it.
    if (!ensureCurveCapacity(count))
        return ITA_OUT_OF_MEMORY;
    std::memcpy(m_curves, src, sizeof(short) * static_cast<size_t>(count));
    return 0;
}

// Packs header, FPA table, flag and value into a blob for setReservedData. The blob belongs to the
// parser: the next successful call rewrites it, and a changed gear count reallocates it, so the
// caller must copy what it wants to keep and must not free it. On failure the result is null and
// *len, if given, is 0.
unsigned char *Parser::getReservedData(int *len, bool flag, short value)
{
    if (!len)
        return nullptr;
    *len = 0;
    const int n = m_gearPoints;
    if (n <= 0)
        return nullptr;
    if (!m_fpaArray) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "jwTableArray is nullptr");
        return nullptr;
    }
    const int total = 2 * n + RESERVED_FIXED_LEN;
    if (!m_reserved || m_reservedGears != n) {
        porting_free_mem(m_reserved);
        m_reserved = alloc<unsigned char>(total);
        m_reservedGears = m_reserved ? n : 0;
        if (!m_reserved)
            return nullptr;
    }
    std::memset(m_reserved, 0, static_cast<size_t>(total));
    std::memcpy(m_reserved, &m_head, sizeof m_head);
    const int32_t n32 = n;
    // These offsets are shared with setReservedData, which looks for the count right after the
    // header, so DATA_HEAD must be 216 bytes. With n = 4 the table fills bytes 220 to 227, the
    // flag is byte 228 and value takes 229 and 230, which makes the 231 bytes (223 + 2n) that the
    // reader demands.
    std::memcpy(m_reserved + 216, &n32, sizeof n32);
    std::memcpy(m_reserved + 220, m_fpaArray, sizeof(short) * static_cast<size_t>(n));
    m_reserved[220 + 2 * n] = flag ? 1 : 0;
    std::memcpy(m_reserved + 221 + 2 * n, &value, sizeof value);
    *len = total;
    return m_reserved;
}

// Restores header, layout and FPA table but not the curves or K, which the blob does not carry.
// Everything is checked and allocated before the first member changes, so a refused blob leaves
// the package in force.
int Parser::setReservedData(unsigned char *blob, int len, bool *flag, short *value)
{
    if (!blob)
        return ITA_NULL_PTR_ERR;
    constexpr int headLen = static_cast<int>(sizeof(DATA_HEAD));
    if (len < headLen)
        return ITA_DATA_SIZE_ERROR;
    DATA_HEAD head{};
    std::memcpy(&head, blob, sizeof head);
    // Length alone tells the two forms apart. The short one is header plus table with no count, so
    // n follows from the size: 8 bytes after the header mean n = 4.
    const bool shortForm = len <= RESERVED_SHORT_MAX;
    int n = 0;
    if (shortForm) {
        n = (len - headLen) / 2;
    } else {
        int32_t n32 = 0;
        std::memcpy(&n32, blob + headLen, sizeof n32);
        // The count comes from the blob, so it is bounded before it is used in the size sum; for
        // n32 = 4 the blob needs at least 231 bytes.
        if (n32 < 0 || n32 > PACKAGE_MAX_GEAR_POINTS || 223 + 2 * n32 > len)
            return ITA_DATA_SIZE_ERROR;
        n = n32;
    }
    // The header comes back into force with the scene: it must describe a
    // package this instance could have loaded, and its FPA table must be the
    // one the blob carries.
    PackageLayout layout{};
    if (package_check_header(head, m_productType, m_width, m_height, &layout) != PackageCheck::Ok)
        return ITA_WRONG_PACKAGE_HEADER;
    if (n != layout.gearPoints)
        return ITA_DATA_SIZE_ERROR;
    const int fpaAt = shortForm ? headLen : headLen + 4;
    Scratch<short> fpa(n);
    if (!fpa.get())
        return ITA_OUT_OF_MEMORY;
    std::memcpy(fpa.get(), blob + fpaAt, sizeof(short) * static_cast<size_t>(n));
    // Makes room for a full pair now, so that a later changeGear finds enough capacity for this
    // layout.
    if (!ensureCurveCapacity(2 * layout.blockBytes / static_cast<int>(sizeof(short))))
        return ITA_OUT_OF_MEMORY;

    m_head = head;
    m_layout = layout;
    m_gearPoints = n;
    porting_free_mem(m_fpaArray);
    m_fpaArray = fpa.release();
    // The short form has no flag or value, so the caller's variables keep what they held. In the
    // long form both pointers may be null, and only a byte of exactly 1 reads as true.
    if (!shortForm) {
        if (flag)
            *flag = blob[220 + 2 * n] == 1;
        if (value)
            std::memcpy(value, blob + 221 + 2 * n, sizeof *value);
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "setReservedData %d %d %d %d %d", headLen, n,
                   flag ? *flag : 0, value ? *value : 0, len);
    }
    return 0;
}

int Parser::getSensorTemp(int cameraID, ITA_REGISTRY *registry, Mt_Params *params)
{
    return m_sensor.getSensorTemp(cameraID, registry, params);
}

int Parser::isColdOrHot(int cameraID, ITA_REGISTRY *registry, Mt_Params *params, int seconds,
                        unsigned char *status)
{
    return m_coldHot.isColdOrHot(cameraID, registry, params, seconds, status);
}

int Parser::saveColdOrHot(int cameraID, ITA_REGISTRY *registry, Mt_Params *params)
{
    return m_coldHot.saveColdOrHot(cameraID, registry, params);
}
