#pragma once
// Raw diagnostic dumps of frames and matrices into the directory of the
// library's debugging path: single snapshots ("X_", "Y_", "B_", "K_", "IMG_")
// and two continuous recordings ("XVideo_", "YVideo_"). File names are the
// directory, the prefix, the local time stamp and ".raw".
#include <cstdint>
#include <string>

#include "ITADTD.h"

typedef enum {
    SNAP_X16 = 0,           // raw X16 frame
    SNAP_Y16 = 1,           // Y16 frame
    SNAP_BACKGROUND = 2,    // shutter (background) frame
    SNAP_K = 3,             // gain matrix
    SNAP_IMAGE = 4,         // output picture
    SNAP_X16_OPEN = 5,      // open the X16 record file
    SNAP_X16_CLOSE = 6,     // close the X16 record file
    SNAP_Y16_OPEN = 7,      // open the Y16 record file
    SNAP_Y16_CLOSE = 8,     // close the Y16 record file
    SNAP_X16_APPEND = 9,    // append to the X16 record file
    SNAP_Y16_APPEND = 10    // append to the Y16 record file
} SnapShotType;

class Debugger {
public:
    Debugger();
    ~Debugger();
    Debugger(const Debugger &) = delete;
    Debugger &operator=(const Debugger &) = delete;

    // 0 when the path can name a log file, else -20 (too long), -25 (illegal
    // character, no file name) or -1001 (null).
    int checkPath(const char *path);
    // For ITA_DEBUGGING_PATH the dump directory becomes the path up to and
    // including its last '/'; other operations change nothing. Returns 0.
    int control(ITADebugType op, const char *path);
    std::string getPath() const { return m_path; }
    // Types 0..4 write one file, 5/7 open and 6/8 close a record file, 9/10
    // append to it. 0, -1001 without data, -4 when a file cannot be created.
    int snapShot(SnapShotType type, unsigned char *data, int length);
    // Local time as "yyyymmddhhmmssmmm": every field zero-padded to a fixed
    // width, so that names sort by time and two different times never give the
    // same name. Needs at least 24 bytes (-1002 otherwise).
    int timeString(char *buffer, int size);

private:
    std::string m_path;
    uint64_t m_x16File;
    uint64_t m_y16File;
};
