#include "ColdHotRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "CorvelLog.h"
#include "porting.h"

namespace {

// Tag 2: package, configuration, flash and cold/hot record memory.
constexpr int kMemTag = 2;

bool plausible(float t)
{
    return t >= 1.0f && t <= 100.0f;
}

// An age for the log's %d: saturated, so a far-off stamp does not print as a
// small (or negative) number.
int logSeconds(int64_t age)
{
    return static_cast<int>(std::clamp<int64_t>(age, INT32_MIN, INT32_MAX));
}

}  // namespace

unsigned char *ColdHotRecord::readArea(int cameraID, ITA_REGISTRY *registry, int *ret)
{
    auto *area = static_cast<unsigned char *>(porting_calloc_mem(AREA_LEN, 1, kMemTag));
    if (!area) {
        *ret = ITA_OUT_OF_MEMORY;
        return nullptr;
    }
    *ret = registry->ReadPrivateData(cameraID, area, AREA_LEN, registry->userParam);
    if (*ret != 0)
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "ReadPrivateData error code:%d", *ret);
    return area;
}

bool ColdHotRecord::recordValid(const unsigned char *area, Record *record) const
{
    uint32_t stored = 0;
    std::memcpy(&record->time, area + OFFSET_TIME, sizeof record->time);
    std::memcpy(&record->temp, area + OFFSET_TEMP, sizeof record->temp);
    std::memcpy(&record->word, area + OFFSET_WORD, sizeof record->word);
    std::memcpy(&stored, area + OFFSET_CRC, sizeof stored);
    const uint32_t computed = static_cast<uint32_t>(m_crc.calcCRC32(area, OFFSET_CRC));
    if (computed != stored) {
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "ReadPrivateData check failed. %#x %#x", computed, stored);
        return false;
    }
    return true;
}

int ColdHotRecord::isColdOrHot(int cameraID, ITA_REGISTRY *registry, Mt_Params *params,
                               int seconds, unsigned char *status)
{
    if (!registry || !registry->ReadPrivateData) {
        CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "isColdOrHot failed.%d", ITA_HAL_UNREGISTER);
        return ITA_HAL_UNREGISTER;
    }
    if (!params) {
        CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "isColdOrHot mtParams null.");
        return ITA_NULL_PTR_ERR;
    }
    int ret = 0;
    unsigned char *area = readArea(cameraID, registry, &ret);
    if (!area)
        return ret;
    Record record{};
    if (ret == 0 && recordValid(area, &record)) {
        // The stamp is the record's own: an extreme one (INT64_MIN) with a valid
        // CRC overflowed the subtraction. Such an age counts as a long one.
        int64_t age = 0;
        if (__builtin_sub_overflow(porting_get_time_second(), record.time, &age))
            age = INT64_MAX;
        // A save stamped in the future (clock set back, or a corrupt stamp that
        // happens to pass the CRC) proves nothing about the last run: cold.
        if (age >= 0 && age < seconds) {
            if (plausible(record.temp)) {
                m_status = HOT;
                params->orinalShutterTemp = record.temp;
                CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "isColdOrHot:hot.%f %d", record.temp,
                           static_cast<int>(age));
            } else {
                CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "isColdOrHot:hot.Illegal temp:%f time:%d", record.temp,
                           static_cast<int>(age));
            }
        } else {
            CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "isColdOrHot:cold.%d", logSeconds(age));
        }
    }
    porting_free_mem(area);
    if (status)
        *status = m_status;
    return ret;
}

int ColdHotRecord::saveColdOrHot(int cameraID, ITA_REGISTRY *registry, Mt_Params *params)
{
    if (!registry || !registry->ReadPrivateData || !registry->WritePrivateData) {
        CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "saveColdOrHot failed.%d", ITA_HAL_UNREGISTER);
        return ITA_HAL_UNREGISTER;
    }
    if (!params) {
        CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "saveColdOrHot mtParams null.");
        return ITA_NULL_PTR_ERR;
    }
    int ret = 0;
    unsigned char *area = readArea(cameraID, registry, &ret);
    if (!area)
        return ret;
    if (ret != 0) {
        // Writing back a zero-filled area would wipe the 65,516 bytes that are
        // not ours: skip this save, the next one comes in ten minutes.
        porting_free_mem(area);
        return ret;
    }
    Record record{};
    if (recordValid(area, &record)) {
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "ReadPrivateData check success.%f %d", record.temp, record.word);
    } else {
        record.temp = 0.0f;
        record.word = 0;
    }
    record.time = porting_get_time_second();
    if (m_status == COLD && plausible(params->orinalShutterTemp)) {
        record.temp = params->orinalShutterTemp;
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "saveColdOrHot update orinalShutterTemp %f", record.temp);
    }
    std::memcpy(area + OFFSET_TIME, &record.time, sizeof record.time);
    std::memcpy(area + OFFSET_TEMP, &record.temp, sizeof record.temp);
    std::memcpy(area + OFFSET_WORD, &record.word, sizeof record.word);
    const uint32_t crc = static_cast<uint32_t>(m_crc.calcCRC32(area, OFFSET_CRC));
    std::memcpy(area + OFFSET_CRC, &crc, sizeof crc);
    ret = registry->WritePrivateData(cameraID, area, AREA_LEN, registry->userParam);
    if (ret != 0)
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "WritePrivateData error code:%d", ret);
    else
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "WritePrivateData success.");
    porting_free_mem(area);
    return ret;
}
