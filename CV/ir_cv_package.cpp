// The calibration package files in /mnt ("*_Low.raw" for ranges 0 and 1,
// "*_High.raw" for range 2) and the library's read and write callbacks on
// them. Files are opened per call and never created or extended.
#include "ir_cv_120_90.h"

#include "board_command.h"
#include "board_path.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

char CV_low_date_path[1024] = "";
char CV_high_date_path[1024] = "";

namespace {

// The package file of a range, or null for a range without one.
const char *package_path(int range)
{
    if (range == ITA_HUMAN_BODY || range == ITA_INDUSTRY_LOW)
        return CV_low_date_path;
    if (range == ITA_INDUSTRY_HIGH)
        return CV_high_date_path;
    return nullptr;
}

// Opens the range's file and checks that [offset, offset + size) lies in it.
// On success *file is open at the offset.
ITA_RESULT open_span(int range, const char *fmode, int offset, int size, const char *who, FILE **file)
{
    const char *path = package_path(range);
    FILE *f = (path && path[0]) ? std::fopen(board_path(path).c_str(), fmode) : nullptr;
    if (!f) {
        std::printf("%s: file was not found!\n", who);
        return ITA_NO_PACKAGE;
    }
    std::fseek(f, 0, SEEK_END);
    const long length = std::ftell(f);
    const long long end = static_cast<long long>(offset) + size;
    // A negative offset or size would seek before the file or copy a negative
    // count; both are refused like a span past the end.
    if (length < end || offset < 0 || size < 0) {
        std::fclose(f);
        std::printf("%s: file length error! %d %d\n", who, static_cast<int>(length), static_cast<int>(end));
        return ITA_DATA_SIZE_ERROR;
    }
    std::fseek(f, offset, SEEK_SET);
    *file = f;
    return ITA_OK;
}

}  // namespace

int ends_with(const char *str, const char *suffix)
{
    if (!str || !suffix)
        return 0;
    const size_t n = std::strlen(str);
    const size_t m = std::strlen(suffix);
    return n >= m && std::strcmp(str + n - m, suffix) == 0 ? 1 : 0;
}

int get_PackageData(void)
{
    DIR *dir = opendir(board_path(IR_PACKAGE_DIR).c_str());
    if (!dir) {
        std::perror("opendir");
        return 1;
    }
    while (struct dirent *entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        char path[1024];
        std::snprintf(path, sizeof path, "%s/%s", IR_PACKAGE_DIR, entry->d_name);
        struct stat st;
        if (lstat(board_path(path).c_str(), &st) != 0) {
            std::perror("lstat");
            continue;
        }
        if (!S_ISREG(st.st_mode))
            continue;
        if (ends_with(entry->d_name, "_Low.raw")) {
            std::snprintf(CV_low_date_path, sizeof CV_low_date_path, "%s", path);
            std::printf("Low Date File: %s\n", CV_low_date_path);
        } else if (ends_with(entry->d_name, "_High.raw")) {
            std::snprintf(CV_high_date_path, sizeof CV_high_date_path, "%s", path);
            std::printf("High Date File: %s\n", CV_high_date_path);
        }
    }
    closedir(dir);
    return 0;
}

ITA_RESULT readPackageData(int, unsigned char *buffer, int offset, int size, ITA_RANGE range, void *)
{
    FILE *f = nullptr;
    ITA_RESULT rc = open_span(range, "rb", offset, size, "ReadPackageData", &f);
    if (rc != ITA_OK)
        return rc;
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(size), f);
    std::fclose(f);
    // A short read would leave the library parsing stale bytes as calibration.
    return got == static_cast<size_t>(size) ? ITA_OK : ITA_READ_PACKAGE_ERROR;
}

ITA_RESULT writePackageData(int cameraID, unsigned char *buffer, int offset, int size, ITA_RANGE range, void *)
{
    std::printf("writePackageData camera id=%d, offset=%d, size=%d, range=%d\n", cameraID, offset, size,
                static_cast<int>(range));
    FILE *f = nullptr;
    ITA_RESULT rc = open_span(range, "r+b", offset, size, "WritePackageData", &f);
    if (rc != ITA_OK)
        return rc;
    const size_t put = std::fwrite(buffer, 1, static_cast<size_t>(size), f);
    const bool closed = std::fclose(f) == 0;
    board_system("sync");
    // A write that did not reach the file must not be reported as stored.
    return put == static_cast<size_t>(size) && closed ? ITA_OK : ITA_WRITE_PACKAGE_ERROR;
}

int save_raw_data_init(void)
{
    frame_fd = std::fopen(board_path(IR_RAW_FILE).c_str(), "wb");
    if (!frame_fd) {
        std::printf("Cannot open file\n");
        return -1;
    }
    return 0;
}

int save_frame_to_file(const char *path, const void *data, int length)
{
    FILE *f = std::fopen(board_path(path).c_str(), "wb+");
    if (!f) {
        std::printf(" Open %s error\n", path);
        return -1;
    }
    const size_t put = length > 0 ? std::fwrite(data, static_cast<size_t>(length), 1, f) : 1;
    const int saved = errno;
    std::fclose(f);
    if (put != 1) {
        std::printf(" Write file fail (%s)\n", std::strerror(saved));
        return -1;
    }
    return 0;
}

ITA_RESULT readConfig(int, unsigned char *, int, int *, void *)
{
    std::printf("ITA_RESULT readConfig(int cameraID, unsigned char *buf, int bufSize, int *length, void *userParam) "
                "in \n");
    return ITA_OK;
}

ITA_RESULT WriteCalibrateParam(int, ITA_RANGE, ITA_CALIBRATE_TYPE, float, void *)
{
    std::printf("ITA_RESULT WriteCalibrateParam(int cameraID, ITA_RANGE range, ITA_CALIBRATE_TYPE type,float value, "
                "void *userParam) in \n");
    return ITA_OK;
}

ITA_RESULT ReadCalibrateParam(int, ITA_RANGE, ITA_CALIBRATE_TYPE, float *, void *)
{
    std::printf("ITA_RESULT ReadCalibrateParam(int cameraID, ITA_RANGE range, ITA_CALIBRATE_TYPE type, float *p, "
                "void *userParam) in \n");
    return ITA_OK;
}

void myPrintf(int, const char *text, void *) { std::printf("[IR_IAT]:%s", text); }
