// Motor-lens autofocus: set-up, moves, sharpness, the EEPROM parameter block
// and the worker thread. The searches are in AutoFocusSearch.cpp.
#include "AutoFocus.h"

#include <algorithm>
#include <cstring>

#include "CorvelLog.h"
#include "porting.h"

namespace {
constexpr int kTag = 4;  // autofocus and tools
// Parameter defaults: travel stop to stop, step period, step time (ms),
// sharpness tolerance, steps back after passing the peak.
constexpr uint16_t kTotalTravel = 300;
constexpr uint8_t kStepPeriod = 43;
constexpr uint8_t kStepTime = 10;
constexpr uint16_t kDiffMinDefault = 10000;
constexpr uint8_t kFarStopSteps = 3;
constexpr uint8_t kNearStopSteps = 4;
// Motor duty cycles: 25 drives towards far, 75 towards near; a stop is duty 25
// with the driver disabled.
constexpr int kDutyFar = 25;
constexpr int kDutyNear = 75;
// Extra drive past the travel that surely reaches the far stop.
constexpr int kStopMarginMs = 300;
// Pause after every EEPROM access, and the worker's polling period.
constexpr int kEepromPauseMs = 10;
constexpr int kPollMs = 10;
// Sharpness window: rows r = 94..189 and columns x = 64..191 of the frame,
// each compared with the row below and the column to the left.
constexpr int kFirstRow = 94;
constexpr int kLastRow = 189;
constexpr int kFirstColumn = 64;
constexpr int kLastColumn = 191;

unsigned low32(uint64_t handle) { return static_cast<unsigned>(handle); }

// The object whose worker runs on this thread.
thread_local const AutoFocus *t_worker = nullptr;

struct Span {
    int first, last;
};

// The window's rows or columns in a frame of `size`: the fixed span where the
// frame holds it (`reach` more pixels past it are read: the row below), else
// the frame's middle half, starting at `lowest` at the earliest (the column to
// the left). The fixed span lies wholly outside the device's 120 x 90 frames,
// which would otherwise be measured as nothing at all.
Span windowSpan(int size, int first, int last, int reach, int lowest)
{
    if (size > last + reach) {
        return {first, last};
    }
    return {std::max(lowest, size / 4), std::min(size / 4 + size / 2 - 1, size - 1 - reach)};
}
}  // namespace

AutoFocus::AutoFocus()
    : time_cnt(0),
      m_totalTravel(kTotalTravel),
      m_stepPeriod(kStepPeriod),
      m_stepTime(kStepTime),
      m_settleTime(kStepPeriod - kStepTime),
      m_maxPosition(0),
      sharp_value(0),
      sharp_value_pre0(0),
      sharp_value_pre1(0),
      sharp_value_max(0),
      diff_min_sharp_value_max(kDiffMinDefault),
      m_farStopSteps(kFarStopSteps),
      m_nearStopSteps(kNearStopSteps),
      busy(0),
      m_edgeFlag(0),
      m_paraSaved(0),
      m_signalSeen(false),
      m_logger(nullptr),
      m_registry(nullptr),
      m_cameraID(0),
      m_thread(0),
      m_mutex(0),
      running(false),
      request(0),
      mode(0),
      m_frame(nullptr),
      m_frameWidth(0),
      m_frameHeight(0),
      m_interceptor(nullptr)
{
    // Made here rather than by the first AFControl: the frame cycle may copy a
    // frame as soon as focusing was asked for, and must never copy unguarded.
    m_mutex = porting_mutex_create();
}

AutoFocus::~AutoFocus()
{
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "AF thread_destroy %#x", low32(m_thread));
    running = false;
    if (m_thread != 0) {
        porting_thread_destroy(m_thread);
        m_thread = 0;
    }
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "AF mutex_destroy %#x %#x", low32(m_mutex), low32(m_thread));
    porting_mutex_destroy(m_mutex);
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "AF free_mem %#x %#x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_frame)),
        static_cast<unsigned>(m_frameWidth * m_frameHeight * 2));
    porting_free_mem(m_frame);
}

int AutoFocus::setRegister(const ITA_REGISTRY *registry, int cameraID)
{
    if (registry == nullptr || registry->EEPROMRead == nullptr || registry->EEPROMWrite == nullptr ||
        registry->PWMDrive == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    m_registry = registry;
    m_cameraID = cameraID;
    return 0;
}

bool AutoFocus::startWorker()
{
    running = true;
    m_thread = porting_thread_create(&AutoFocus::AFRunningFunc, this);
    if (m_thread == 0) {
        running = false;
        return false;
    }
    return true;
}

int AutoFocus::AFControl(ITABCType op, void *arg)
{
    std::lock_guard<std::mutex> guard(m_controlLock);
    // Without the motor and EEPROM callbacks there is nothing to drive.
    if (m_registry == nullptr) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "AFControl ret=%d", ITA_HAL_UNREGISTER);
        return ITA_HAL_UNREGISTER;
    }
    if (m_thread == 0) {
        AF_Init();
        if (!startWorker()) {
            CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "AFControl ret=%d", ITA_AUTOFOCUS_ERROR);
            return ITA_AUTOFOCUS_ERROR;
        }
    }
    const int pending = request.load();
    if (pending != 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "AutoFocus is busying.%d %d", pending, static_cast<int>(op));
        return ITA_INACTIVE_CALL;
    }
    if (op == ITA_AUTO_FOCUS && arg != nullptr) {
        const int value = *static_cast<int *>(arg);
        // Only the four search modes: a negative value would start no search move.
        if (value >= 0 && value < 4) {
            mode = value;
        }
    }
    request.store(static_cast<int>(op));
    return 0;
}

bool AutoFocus::isWorkerThreadOf(const AutoFocus *af) { return af != nullptr && t_worker == af; }

void AutoFocus::AFRunningFunc(void *self)
{
    auto *af = static_cast<AutoFocus *>(self);
    t_worker = af;
    while (af->running) {
        const int op = af->request.load();
        if (op != 0) {
            // Only the search runs; the other focus operations are taken and dropped.
            if (op == ITA_AUTO_FOCUS) {
                af->AF_Auto_Simple(af->mode.load());
            }
            af->request.store(0);
        }
        porting_thread_sleep(kPollMs);
    }
    const ITAInterceptor interceptor = af->m_interceptor.load();
    if (interceptor != nullptr) {
        interceptor(af->m_cameraID);
    }
}

int AutoFocus::refreshFrame(const short *y16, int width, int height)
{
    if (y16 == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    if (width < 1 || height < 1 || m_mutex == 0) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    porting_mutex_lock(m_mutex);
    // A frame of another size (a rotation changes it) gets a copy of its own
    // size instead of being written past the end of the first one.
    if (m_frame == nullptr || width != m_frameWidth || height != m_frameHeight) {
        porting_free_mem(m_frame);
        m_frame = static_cast<short *>(porting_calloc_mem(width * height, sizeof(short), kTag));
        m_frameWidth = m_frame != nullptr ? width : 0;
        m_frameHeight = m_frame != nullptr ? height : 0;
    }
    if (m_frame != nullptr) {
        std::memcpy(m_frame, y16, static_cast<size_t>(width) * height * sizeof(short));
    }
    porting_mutex_unlock(m_mutex);
    return m_frame != nullptr ? 0 : ITA_ALLOCATE_MEM_ERR;
}

int AutoFocus::addInterceptor(ITAInterceptor interceptor)
{
    if (interceptor == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    m_interceptor = interceptor;
    return 0;
}

void AutoFocus::drive(int duty, int enable)
{
    if (m_registry != nullptr) {
        m_registry->PWMDrive(m_cameraID, duty, enable, m_registry->userParam);
    }
}

void AutoFocus::sleepMs(int ms) { porting_thread_sleep(ms); }

void AutoFocus::AF_GetStepFar(int ms)
{
    drive(kDutyFar, 1);
    sleepMs(ms);
    drive(kDutyFar, 0);
    time_cnt = static_cast<uint16_t>(std::max(0, time_cnt - ms));
}

void AutoFocus::AF_GetStepNear(int ms)
{
    drive(kDutyNear, 1);
    sleepMs(ms);
    drive(kDutyFar, 0);
    time_cnt = static_cast<uint16_t>(std::min<int>(m_totalTravel, time_cnt + ms));
}

void AutoFocus::AF_Para_Init()
{
    m_totalTravel = kTotalTravel;
    m_stepPeriod = kStepPeriod;
    m_stepTime = kStepTime;
    m_settleTime = kStepPeriod - kStepTime;
    diff_min_sharp_value_max = kDiffMinDefault;
    m_farStopSteps = kFarStopSteps;
    m_nearStopSteps = kNearStopSteps;
}

void AutoFocus::AF_Init()
{
    ReadData_AFPARA();
    drive(kDutyFar, 1);
    sleepMs(m_totalTravel + kStopMarginMs);
    drive(kDutyFar, 0);
    time_cnt = 0;
    AF_GetStepNear(m_totalTravel);
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "[%s:%d] Auto Focus initial , time_cnt is %d", __func__, __LINE__, time_cnt);
}

int32_t AutoFocus::laplacianY16()
{
    if (m_mutex == 0) {
        return 0;
    }
    porting_mutex_lock(m_mutex);
    int32_t sum = 0;
    if (m_frame != nullptr) {
        // Reading r + 1 and x - 1 stays inside the copy.
        const Span rows = windowSpan(m_frameHeight, kFirstRow, kLastRow, 1, 0);
        const Span columns = windowSpan(m_frameWidth, kFirstColumn, kLastColumn, 0, 1);
        for (int r = rows.first; r <= rows.last; ++r) {
            const short *row = m_frame + static_cast<size_t>(r) * m_frameWidth;
            const short *below = row + m_frameWidth;
            for (int x = columns.first; x <= columns.last; ++x) {
                const int d1 = below[x] - below[x - 1];
                const int d2 = below[x] - row[x];
                sum += (d1 < 0 ? -d1 : d1) + (d2 < 0 ? -d2 : d2);
            }
        }
    }
    porting_mutex_unlock(m_mutex);
    return sum >> 1;
}

uint32_t AutoFocus::AF_GetTotalValue()
{
    const int32_t raw = laplacianY16();
    m_signalSeen = m_signalSeen || raw > 0;
    if (sharp_value >= sharp_value_max) {
        sharp_value_max = sharp_value;
        diff_min_sharp_value_max = static_cast<uint16_t>((sharp_value_max & 0xFFFF) / 20);
        m_maxPosition = static_cast<int16_t>(time_cnt);
    }
    sharp_value_pre1 = sharp_value_pre0;
    sharp_value_pre0 = sharp_value;
    // Saturated rather than wrapped: a very sharp frame must not read as a blurred one.
    const uint64_t scaled = static_cast<uint64_t>(raw) * 1000 / 7;
    sharp_value = static_cast<uint32_t>(std::min<uint64_t>(scaled, UINT32_MAX));
    CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "sharp_value                =<%d>", static_cast<int>(sharp_value));
    CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "sharp_value_pre0           =<%d>", static_cast<int>(sharp_value_pre0));
    CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "sharp_value_pre1           =<%d>", static_cast<int>(sharp_value_pre1));
    CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "sharp_value_max            =<%d>", static_cast<int>(sharp_value_max));
    CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "diff_min_sharp_value_max   =<%d>", diff_min_sharp_value_max);
    return sharp_value;
}

bool AutoFocus::readByte(unsigned short address, unsigned char *value)
{
    const bool ok = m_registry->EEPROMRead(m_cameraID, address, value, m_registry->userParam) == 0;
    sleepMs(kEepromPauseMs);
    return ok;
}

void AutoFocus::ReadData_AFPARA()
{
    if (m_registry == nullptr) {
        return;
    }
    unsigned char low = 0;
    unsigned char high = 0;
    if (!readByte(kLengthAddress, &low)) {
        low = 0;
    }
    if (!readByte(kLengthAddress + 1, &high)) {
        high = 0;
    }
    const int length = low | (high << 8);
    if (length < 1 || length > kBlockBytes) {
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "[%s:%d]:Read AF para from EEPROM, buffer_len = %d", "eeprom.c", __LINE__, 0);
        AF_Para_Init();
        return;
    }
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "[%s:%d]:Read AF para from EEPROM, buffer_len = %d", "eeprom.c", __LINE__, length);
    unsigned char block[kBlockBytes] = {};
    bool complete = true;
    for (int i = 0; i < length; ++i) {
        const auto address = static_cast<unsigned short>(kBlockAddress + i);
        complete = readByte(address, &block[i]) && complete;
        CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "[%s:%d]:addr = %04x, iic_read_date = 0x%02x", "eeprom.c", __LINE__, address, block[i]);
    }
    // A block with a byte that could not be read is not taken half-way.
    if (!complete) {
        AF_Para_Init();
        return;
    }
    m_totalTravel = static_cast<uint16_t>(block[0] | (block[1] << 8));
    m_stepPeriod = block[2];
    m_stepTime = block[3];
    m_settleTime = static_cast<uint8_t>(m_stepPeriod - m_stepTime);
    diff_min_sharp_value_max = static_cast<uint16_t>(block[4] | (block[5] << 8));
    m_farStopSteps = block[6];
    m_nearStopSteps = block[7];
}

void AutoFocus::WriteData_AFPARA()
{
    if (m_registry == nullptr) {
        return;
    }
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "[%s:%d]:Write AF para to EEPROM, buffer_Len = %d", "eeprom.c", __LINE__, kBlockBytes);
    const unsigned char block[kBlockBytes] = {
        static_cast<unsigned char>(m_totalTravel & 0xFF), static_cast<unsigned char>(m_totalTravel >> 8),
        m_stepPeriod, m_stepTime,
        static_cast<unsigned char>(diff_min_sharp_value_max & 0xFF),
        static_cast<unsigned char>(diff_min_sharp_value_max >> 8),
        m_farStopSteps, m_nearStopSteps};
    auto write = [this](unsigned short address, unsigned char value) {
        m_registry->EEPROMWrite(m_cameraID, address, value, m_registry->userParam);
        sleepMs(kEepromPauseMs);
    };
    write(kLengthAddress, kBlockBytes);
    write(kLengthAddress + 1, 0);
    for (int i = 0; i < kBlockBytes; ++i) {
        write(static_cast<unsigned short>(kBlockAddress + i), block[i]);
    }
}
