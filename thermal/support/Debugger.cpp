/*
 * Writes diagnostic data to raw files and vets path strings. control sets the directory that
 * snapShot puts in front of each file name, and timeString supplies the stamp. Single snapshots
 * open, write and close a file in one call, whereas the two recordings keep their handles in
 * members from open through append to close, with 0 meaning no file. checkPath stands apart:
 * control does not call it.
 */
#include "Debugger.h"

#include <cstdio>
#include <cstring>

#include "ERROR.h"
#include "porting.h"

namespace {

constexpr size_t kMaxPathChars = 128;
constexpr int kStampSize = 64;
constexpr int kMinStampSize = 24;

// Indexed by SnapShotType, so the order must follow that enum; the empty entry holds the place of
// SNAP_X16_CLOSE (6), which opens no file.
const char *const kPrefixes[] = {"X_", "Y_", "B_", "K_", "IMG_", "XVideo_", "", "YVideo_"};

}  // namespace

Debugger::Debugger() : m_path(), m_x16File(0), m_y16File(0)
{
}

Debugger::~Debugger()
{
    if (m_x16File != 0)
        porting_file_close(m_x16File);
    if (m_y16File != 0)
        porting_file_close(m_y16File);
}

int Debugger::checkPath(const char *path)
{
    if (path == nullptr)
        return ITA_NULL_PTR_ERR;
    // Exactly 128 characters still pass.
    if (strlen(path) > kMaxPathChars)
        return ITA_BUF_OVERFLOW;
    if (strpbrk(path, "*?\"<>|") != nullptr)
        return ITA_ILLEGAL_PATH;
    const char *slash = strrchr(path, '/');
    if (slash == nullptr || slash[1] == '\0')
        return ITA_ILLEGAL_PATH;
    // These two are barred from the file name only, so "C:/logs/a.txt" passes but "logs/a:b" does
    // not.
    if (strpbrk(slash + 1, ":\\") != nullptr)
        return ITA_ILLEGAL_PATH;
    return ITA_OK;
}

int Debugger::control(ITADebugType op, const char *path)
{
    if (op == ITA_DEBUGGING_PATH && path != nullptr) {
        const char *slash = strrchr(path, '/');
        // Without a slash the directory becomes empty, and file names then carry no directory
        // part.
        m_path = slash == nullptr ? std::string() : std::string(path, slash + 1);
    }
    return ITA_OK;
}

int Debugger::timeString(char *buffer, int size)
{
    if (buffer == nullptr || size < kMinStampSize)
        return ITA_ILLEGAL_PAPAM_ERR;
    PORTING_TIME now{};
    porting_get_time(&now);
    snprintf(buffer, static_cast<size_t>(size), "%04d%02d%02d%02d%02d%02d%03d", now.year, now.month,
             now.day, now.hour, now.minute, now.second, now.millisecond);
    return ITA_OK;
}

int Debugger::snapShot(SnapShotType type, unsigned char *data, int length)
{
    // The open and close types, 5 to 8, use no data and skip the check.
    const bool needsData = type < SNAP_X16_OPEN || type > SNAP_Y16_CLOSE;
    if (needsData && (data == nullptr || length < 1))
        return ITA_NULL_PTR_ERR;

    auto openFile = [this](int prefix) -> uint64_t {
        char stamp[kStampSize];
        timeString(stamp, sizeof(stamp));
        std::string name = m_path + kPrefixes[prefix] + stamp + ".raw";
        return porting_file_open(name.c_str(), "wb+");
    };
    auto closeRecord = [](uint64_t &file) {
        if (file != 0)
            porting_file_close(file);
        file = 0;
    };

    switch (type) {
    case SNAP_X16:
    case SNAP_Y16:
    case SNAP_BACKGROUND:
    case SNAP_K:
    case SNAP_IMAGE: {
        uint64_t file = openFile(type);
        if (file == 0)
            return ITA_CREATE_FILE_FAILURE;
        porting_file_write(file, data, length);
        porting_file_close(file);
        return ITA_OK;
    }
    case SNAP_X16_OPEN:
    case SNAP_Y16_OPEN: {
        uint64_t &record = type == SNAP_X16_OPEN ? m_x16File : m_y16File;
        // A second open would otherwise lose the first stream for good.
        closeRecord(record);
        record = openFile(type);
        return record == 0 ? ITA_CREATE_FILE_FAILURE : ITA_OK;
    }
    case SNAP_X16_CLOSE:
        closeRecord(m_x16File);
        return ITA_OK;
    case SNAP_Y16_CLOSE:
        closeRecord(m_y16File);
        return ITA_OK;
    // With no recording open, the data is dropped and the result is still ITA_OK.
    case SNAP_X16_APPEND:
        if (m_x16File != 0)
            porting_file_write(m_x16File, data, length);
        return ITA_OK;
    case SNAP_Y16_APPEND:
        if (m_y16File != 0)
            porting_file_write(m_y16File, data, length);
        return ITA_OK;
    }
    return ITA_OK;
}
