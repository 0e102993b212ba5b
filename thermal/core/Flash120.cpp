/*
 * Reads, erases and programs a serial NOR flash through the registry's SPI callbacks. Each command
 * is laid out in m_tx and sent by command() in one select period, with any reply left in m_rx
 * until the next transfer overwrites it. Changing the flash takes a fixed sequence: write enable,
 * erase or page program, then polling the busy bit until it clears or time runs out. Sector writes
 * are built from these steps, and curve writes add a read-back. The two buffers are members
 * without a lock, so calls on one instance must not overlap.
 */
#include "Flash120.h"

#include <cstring>

#include "CorvelLog.h"
#include "porting.h"

namespace {
constexpr uint8_t kResetEnable = 0x66;
constexpr uint8_t kReset = 0x99;
constexpr uint8_t kStatus1 = 0x05;
constexpr uint8_t kStatus2 = 0x35;
constexpr uint8_t kWriteEnable = 0x06;
constexpr uint8_t kSectorErase = 0x20;
constexpr uint8_t kPageProgram = 0x02;
constexpr uint8_t kRead = 0x03;
constexpr uint8_t kReadId = 0x90;
constexpr uint8_t kBusyBit = 0x01;
// Command, three address bytes and four reply bytes, of which P25QReadID uses the first two.
constexpr int kIdTransferLen = 8;
constexpr int kStatus2DelayMs = 8;
constexpr int kAfterEnableMs = 5;   // write enable to erase command
constexpr int kSettleMs = 2;        // after an erase or program command
}  // namespace

// The registry pointer is stored untested. Its callbacks are looked up again at each command, so
// ones filled in after construction are used.
Flash120::Flash120(ITA_REGISTRY *registry, int cameraID)
    : m_tx{}, m_rx{}, m_registry(registry), m_cameraID(cameraID), m_logger(nullptr), m_debug(0)
{
}

void Flash120::setDebug(int on)
{
    m_debug = on;
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "Flash120 debug %d.", on);
}

// Both selects too: a select without its release would leave the flash
// holding the bus that the detector's registers share.
bool Flash120::hasBus() const
{
    const ITA_REGISTRY *r = m_registry;
    return r != nullptr && r->SPIWrite != nullptr && r->SPITransmit != nullptr && r->InternalFlashPrepare != nullptr &&
           r->InternalFlashDone != nullptr;
}

bool Flash120::fits(unsigned sector, int64_t length)
{
    // The cast comes before the multiplication: sector 1048576 times 4096 is 2 to the power 32 and
    // would wrap to 0 in 32 bits, passing as an address in range. Sector 4095 with 4096 bytes ends
    // exactly at the limit and fits; one byte more does not. Length 0 passes, a negative one
    // fails.
    return length >= 0 && static_cast<int64_t>(sector) * kSectorSize + length <= kAddressSpace;
}

int Flash120::P25QCSEnable()
{
    if (m_registry == nullptr || m_registry->InternalFlashPrepare == nullptr) {
        return ITA_HAL_UNREGISTER;
    }
    return m_registry->InternalFlashPrepare(m_cameraID, m_registry->userParam);
}

int Flash120::P25QCSDisable()
{
    if (m_registry == nullptr || m_registry->InternalFlashDone == nullptr) {
        return ITA_HAL_UNREGISTER;
    }
    return m_registry->InternalFlashDone(m_cameraID, m_registry->userParam);
}

// The caller fills m_tx first. The length counts command and address bytes as well as data and may
// not exceed the 260 bytes of the buffers.
int Flash120::command(const char *who, int length, bool transfer)
{
    // Tested before the select, so a missing transfer or release callback never leaves the flash
    // selected.
    if (!hasBus()) {
        return ITA_HAL_UNREGISTER;
    }
    int ret = P25QCSEnable();
    if (ret != 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "%s P25QCSEnable failed.%d", who, ret);
        return ret;
    }
    ret = transfer ? m_registry->SPITransmit(m_cameraID, m_tx, m_rx, length, m_registry->userParam)
                   : m_registry->SPIWrite(m_cameraID, m_tx, length, m_registry->userParam);
    if (ret != 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, transfer ? "%s SPITransmit failed.%d" : "%s SPIWrite failed.%d", who, ret);
    }
    // The select is released whatever the transfer did.
    const int done = P25QCSDisable();
    if (done != 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "%s P25QCSDisable failed.%d", who, done);
    }
    // The transfer's failure takes precedence over that of the release, as it is the earlier
    // cause.
    return ret != 0 ? ret : done;
}

// The address goes out highest byte first: 0x003100, the second page of sector 3, becomes 00 31
// 00. Bits above the 24th are lost here, which is why the public methods check fits() beforehand.
void Flash120::putAddress(uint8_t code, uint32_t address)
{
    m_tx[0] = code;
    m_tx[1] = static_cast<unsigned char>(address >> 16);
    m_tx[2] = static_cast<unsigned char>(address >> 8);
    m_tx[3] = static_cast<unsigned char>(address);
}

int Flash120::P25QInit()
{
    if (!hasBus()) {
        return ITA_HAL_UNREGISTER;
    }
    // The reset takes two commands, each in its own select period, and the flash obeys the second
    // only right after the first. Nothing may be sent between them.
    m_tx[0] = kResetEnable;
    int ret = command("P25QInit", 1, false);
    if (ret == 0) {
        m_tx[0] = kReset;
        ret = command("P25QInit", 1, false);
    }
    if (ret != 0) {
        return ret;
    }
    ret = P25QGetStatus();
    // Busy is tested once, without waiting. The 2 is P25QGetStatus's own mark for busy, so it is
    // turned into an error code before it reaches the caller.
    if (ret == 2) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "P25QInit P25Q128FV_FSR_BUSY.%d", ret);
        return ITA_ERROR;
    }
    return ret;
}

int Flash120::P25QReadID(unsigned short *id)
{
    if (id == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    // Clears the address bytes that the previous command left in m_tx. The id is then taken from
    // reply bytes 4 and 5, low byte first: 0x12 and 0x34 give 0x3412. On failure it is set to 0.
    std::memset(m_tx, 0, kIdTransferLen);
    m_tx[0] = kReadId;
    const int ret = command("P25QReadID", kIdTransferLen, true);
    *id = ret == 0 ? static_cast<unsigned short>(m_rx[4] | m_rx[5] << 8) : 0;
    return ret;
}

int Flash120::P25QReadSR(unsigned short *value)
{
    // Each register comes back in the byte after its command: a one-byte
    // transfer would only send the command.
    m_tx[0] = kStatus1;
    m_tx[1] = 0;
    int ret = command("P25QReadSR", 2, true);
    // Saved now, because the second transfer overwrites m_rx.
    const unsigned char first = m_rx[1];
    if (ret == 0) {
        porting_thread_sleep(kStatus2DelayMs);
        m_tx[0] = kStatus2;
        m_tx[1] = 0;
        ret = command("P25QReadSR", 2, true);
    }
    if (ret != 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "P25QReadSR failed.%d", ret);
        return ret;
    }
    // A null is allowed: the status is then only logged. The first register is the low byte and
    // the second the high byte.
    if (value != nullptr) {
        *value = static_cast<unsigned short>(first | m_rx[1] << 8);
    }
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "P25QReadSR %d ret=%d", first | m_rx[1] << 8, ret);
    return 0;
}

int Flash120::P25QGetStatus()
{
    m_tx[0] = kStatus1;
    m_tx[1] = 0;
    const int ret = command("P25QGetStatus", 2, true);
    if (ret != 0) {
        return ret;
    }
    return (m_rx[1] & kBusyBit) != 0 ? 2 : 0;
}

int Flash120::waitIdle(uint32_t start, int limitMs, bool *timedOut)
{
    *timedOut = false;
    for (;;) {
        // The status is read before the time is tested, so a flash found idle after the limit
        // still counts as done.
        const int status = P25QGetStatus();
        if (status != 2) {
            return status;
        }
        // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0
        // to 0x10 it is 32.
        if (porting_get_ms() - start > static_cast<uint32_t>(limitMs)) {
            *timedOut = true;
            return ITA_ERROR;
        }
        porting_thread_sleep(1);
    }
}

// Times are of the monotonic porting clock: a change of the wall clock during
// a write must neither end it early nor hold it up.
int Flash120::P25QWriteEnable()
{
    // Taken before the command, so the time the transfer needs counts towards the limit.
    const uint32_t start = porting_get_ms();
    m_tx[0] = kWriteEnable;
    int ret = command("P25QWriteEnable", 1, false);
    if (ret != 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "P25QWriteEnable failed.%d", ret);
        return ret;
    }
    bool timedOut = false;
    ret = waitIdle(start, kWriteEnableTimeoutMs, &timedOut);
    // waitIdle can return ITA_ERROR for a time-out, a code that alone would not tell it from other
    // failures; the flag decides whether this line is logged.
    if (timedOut) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "P25QWriteEnable timeout error.");
    }
    return ret;
}

int Flash120::P25QEraseSector(unsigned sector)
{
    if (!fits(sector, kSectorSize)) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    // The one time-out covers the write enable, both sleeps and the erase itself.
    const uint32_t start = porting_get_ms();
    // The flash drops its write enable after each erase or program, so it is given anew for every
    // sector and every page.
    int ret = P25QWriteEnable();
    if (ret != 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "P25QEraseSector failed.%d", ret);
        return ret;
    }
    porting_thread_sleep(kAfterEnableMs);
    // The product cannot wrap, as fits() has bounded the sector.
    putAddress(kSectorErase, sector * kSectorSize);
    ret = command("P25QEraseSector", kCommandLen, false);
    if (ret != 0) {
        return ret;
    }
    porting_thread_sleep(kSettleMs);
    bool timedOut = false;
    ret = waitIdle(start, kEraseTimeoutMs, &timedOut);
    if (timedOut) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "P25QEraseSector timeout error.");
    }
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "P25QEraseSector %u ret=%d", sector, ret);
    return ret;
}

int Flash120::P25QReadSector(unsigned sector, unsigned char *dst, int length)
{
    if (dst == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    // Also refuses a negative length. A length of 0 passes and returns 0 without touching the bus.
    if (!fits(sector, length)) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    return readSpan(sector * kSectorSize, dst, length);
}

int Flash120::readSpan(uint32_t address, unsigned char *dst, int length)
{
    for (int done = 0; done < length;) {
        // m_rx holds one page of data, so a longer read becomes several commands, each with its
        // own address: 600 bytes are read as 256, 256 and 88.
        const int chunk = length - done < kPageSize ? length - done : kPageSize;
        putAddress(kRead, address + static_cast<uint32_t>(done));
        // The transfer is full duplex and sends these bytes while the reply arrives; without this
        // it would send data left from an earlier command.
        std::memset(m_tx + kCommandLen, 0, static_cast<size_t>(chunk));
        // The code of the failed call is in the log line of command(); the caller gets
        // ITA_SPI_ERROR for each of them.
        if (command("P25QReadSector", kCommandLen + chunk, true) != 0) {
            CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, chunk == kPageSize ? "P25QReadSector SPITransmit error."
                                                    : "P25QReadSector SPITransmit2 error.");
            return ITA_SPI_ERROR;
        }
        // The data follows the command and address bytes of the reply.
        std::memcpy(dst + done, m_rx + kCommandLen, static_cast<size_t>(chunk));
        // The tests on chunk keep the log from reading past the end of dst when fewer than four
        // bytes were read.
        if (m_debug != 0) {
            CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "P25QReadSector %02x %02x %02x %02x len=%d data=%02x %02x %02x %02x", m_tx[0], m_tx[1],
                m_tx[2], m_tx[3], chunk, dst[done], chunk > 1 ? dst[done + 1] : 0, chunk > 2 ? dst[done + 2] : 0,
                chunk > 3 ? dst[done + 3] : 0);
        }
        done += chunk;
    }
    return 0;
}

// The bytes must lie within one flash page, since a program command that runs past the page end
// wraps to its start and spoils what is there. programSpan sees to that. The last two parameters
// only shape the log lines.
int Flash120::programPage(uint32_t address, const unsigned char *src, int length, int pagesLeft, bool last)
{
    // Each page has its own time-out: a package of hundreds of pages takes
    // longer than one page may.
    const uint32_t start = porting_get_ms();
    int ret = P25QWriteEnable();
    if (ret != 0) {
        return ret;
    }
    porting_thread_sleep(1);
    putAddress(kPageProgram, address);
    std::memcpy(m_tx + kCommandLen, src, static_cast<size_t>(length));
    if (command("P25QProgramSector", kCommandLen + length, false) != 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, last ? "P25QProgramSector SPIWrite2 error." : "P25QProgramSector SPIWrite error.");
        return ITA_SPI_ERROR;
    }
    porting_thread_sleep(kSettleMs);
    bool timedOut = false;
    ret = waitIdle(start, kPageTimeoutMs, &timedOut);
    // Unlike the erase, a page that times out is reported as ITA_WAIT_TIMEOUT, not as the
    // ITA_ERROR of waitIdle.
    if (timedOut) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, last ? "P25QProgramSector timeout2 error." : "P25QProgramSector timeout error.");
        return ITA_WAIT_TIMEOUT;
    }
    if (ret == 0 && m_debug != 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, last ? "P25QProgramSector write left=%d." : "P25QProgramSector write count=%d.",
            pagesLeft);
    }
    return ret;
}

int Flash120::eraseFor(unsigned sector, int length)
{
    // Rounded up: 4096 bytes take one sector, 4097 take two, 0 none. Whatever lay behind the given
    // bytes in the last sector is erased with it.
    const int sectors = (length + kSectorSize - 1) / kSectorSize;
    for (int i = 0; i < sectors; ++i) {
        const int ret = P25QEraseSector(sector + static_cast<unsigned>(i));
        if (ret != 0) {
            return ret;
        }
    }
    porting_thread_sleep(kSettleMs);
    unsigned short status = 0;
    // Only a failure of this read matters here. The busy bit needs no test, as each erase has
    // already waited for idle.
    const int ret = P25QReadSR(&status);
    if (ret != 0) {
        return ret;
    }
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "P25QProgramSector %u count=%d left=%d.", sector, length / kPageSize,
               length % kPageSize);
    return 0;
}

int Flash120::programSpan(uint32_t base, const unsigned char *src, int from, int to)
{
    int ret = 0;
    // `from` must be a multiple of the page size, so that with a sector start as base each step
    // begins on a page. For 0 to 600 the lengths are 256, 256 and 88, with 1 and 0 full pages left
    // after the first two. An empty span programs nothing and returns 0.
    for (int at = from; at < to && ret == 0; at += kPageSize) {
        const int length = to - at < kPageSize ? to - at : kPageSize;
        const bool partial = length < kPageSize;
        ret = programPage(base + static_cast<uint32_t>(at), src + at, length,
                          partial ? length : (to - at) / kPageSize - 1, partial);
    }
    return ret;
}

int Flash120::verifySpan(uint32_t base, const unsigned char *src, int from, int to)
{
    // The normal case for a package of one page or less, which has nothing behind its header.
    if (from >= to) {
        return 0;
    }
    auto *back = static_cast<unsigned char *>(porting_calloc_mem(to - from, 1, 2));
    if (back == nullptr) {
        return ITA_ALLOCATE_MEM_ERR;
    }
    int ret = readSpan(base + static_cast<uint32_t>(from), back, to - from);
    // Stops at the first byte that differs, and does not run at all after a failed read. Both ways
    // lead to the one release of the buffer below.
    for (int i = from; ret == 0 && i < to; ++i) {
        if (back[i - from] != src[i]) {
            CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "P25QWriteCurve verify failed at %d. %#x %#x", i, back[i - from], src[i]);
            ret = ITA_WRITE_PACKAGE_ERROR;
        }
    }
    porting_free_mem(back);
    return ret;
}

int Flash120::P25QProgramSector(unsigned sector, unsigned char *src, int length)
{
    if (src == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    // Both tests come before the erase, so a refused call leaves the flash as it was.
    if (!fits(sector, length)) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    const int ret = eraseFor(sector, length);
    return ret != 0 ? ret : programSpan(sector * kSectorSize, src, 0, length);
}

int Flash120::P25QWriteCurve(unsigned sector, unsigned char *src, int length)
{
    if (src == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    if (!fits(sector, length)) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    // The whole package is erased, then programmed and read back, its first
    // page (the package header) last of all: a rewrite cut short at any point
    // (an SPI failure, a power loss) or one that did not take leaves the
    // header erased, and no load takes a headerless image for a package.
    const uint32_t base = sector * kSectorSize;
    // A package of 600 bytes has 256 to 600 written and checked first, then 0 to 256. One of 200
    // bytes is all header: the first two spans are empty and the last two do the whole work.
    const int header = length < kPageSize ? length : kPageSize;
    int ret = eraseFor(sector, length);
    if (ret == 0) {
        ret = programSpan(base, src, header, length);
    }
    if (ret == 0) {
        ret = verifySpan(base, src, header, length);
    }
    if (ret == 0) {
        ret = programSpan(base, src, 0, header);
    }
    // The header is checked after it is programmed, so a failure here can leave header bytes in
    // the flash; the caller has to go by the result.
    if (ret == 0) {
        ret = verifySpan(base, src, 0, header);
    }
    return ret;
}
