#pragma once
// Cold/hot start record in the module's 65,536-byte private data area: the time
// of the last save and the shutter temperature taken at the start of operation,
// so that a restart within an hour keeps the earlier reference temperature.
//
// Record, little-endian, at the start of the area:
//   0  int64   time of the last save, seconds since the epoch
//   8  float   reference shutter temperature, degrees C (meaningful in 1..100)
//   12 int32   carried over unchanged by every save
//   16 uint32  CRC-32 of bytes 0..15
// The rest of the area belongs to others and is written back as it was read.
#include <cstdint>

#include "CRC32.h"
#include "ITADTD.h"
#include "Mt_Params.h"

class CorvelLog;

class ColdHotRecord {
public:
    static constexpr int AREA_LEN = 65536;
    static constexpr int RECORD_LEN = 20;
    static constexpr int OFFSET_TIME = 0;
    static constexpr int OFFSET_TEMP = 8;
    static constexpr int OFFSET_WORD = 12;
    static constexpr int OFFSET_CRC = 16;
    static constexpr unsigned char COLD = 1;
    static constexpr unsigned char HOT = 0;

    ColdHotRecord() = default;
    void setLogger(CorvelLog *logger) { m_logger = logger; }

    // Decides cold or hot start from the record; hot when it was saved less than
    // `seconds` ago (and not in the future) with a plausible temperature.
    int isColdOrHot(int cameraID, ITA_REGISTRY *registry, Mt_Params *params, int seconds,
                    unsigned char *status);
    // Refreshes the record's time (and, on a cold start, its temperature).
    int saveColdOrHot(int cameraID, ITA_REGISTRY *registry, Mt_Params *params);

    void setChStatus(unsigned char value) { m_status = value == 1 ? COLD : HOT; }
    unsigned char getChStatus() const { return m_status; }

private:
    struct Record {
        int64_t time;
        float temp;
        int32_t word;
    };
    // The whole area, read into a fresh buffer (free with porting_free_mem) with
    // the read's result in *ret; null (*ret ITA_OUT_OF_MEMORY) without memory.
    unsigned char *readArea(int cameraID, ITA_REGISTRY *registry, int *ret);
    // Unpacks the record of a read area; tells whether its CRC holds.
    bool recordValid(const unsigned char *area, Record *record) const;

    unsigned char m_status = COLD;
    CRC32 m_crc;
    CorvelLog *m_logger = nullptr;
};
