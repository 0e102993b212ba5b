// The calibration package files in /mnt ("*_Low.raw" for ranges 0 and 1,
// "*_High.raw" for range 2) and the library's read and write callbacks on
// them. Files are opened per call and never created or extended.
#include "ir_cv_120_90.h"

#include "board_command.h"
#include "board_path.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "CalibrationPackage.h"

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

namespace {

const char *base_name(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Copies `src` to `dst` (device paths) with plain file I/O and forces the copy
// to storage: 0 when every byte of the source arrived, else -1 with `dst`
// removed.
int copy_file_synced(const char *src, const char *dst)
{
    const std::string from = board_path(src), to = board_path(dst);
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        std::perror(src);
        return -1;
    }
    struct stat st;
    const int out = fstat(in, &st) == 0 ? open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    if (out < 0) {
        std::perror(dst);
        close(in);
        return -1;
    }
    char buf[16384];
    off_t copied = 0;
    bool ok = true;
    for (;;) {
        const ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
        if (!ok)
            break;
        copied += n;
    }
    // A short copy (the card pulled, the flash full) must not pass as the
    // package: the size is checked against the source.
    ok = ok && copied == st.st_size && fsync(out) == 0;
    ok = close(out) == 0 && ok;
    close(in);
    if (!ok) {
        std::fprintf(stderr, "copy %s to %s failed\n", src, dst);
        unlink(to.c_str());
        return -1;
    }
    return 0;
}

void sync_dir(const char *dir)
{
    const int fd = open(board_path(dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Removes the package files of `suffix` in /mnt other than `keep` (a name).
void remove_other_packages(const char *suffix, const char *keep)
{
    DIR *dir = opendir(board_path(IR_PACKAGE_DIR).c_str());
    if (!dir)
        return;
    while (struct dirent *e = readdir(dir)) {
        if (!ends_with(e->d_name, suffix) || std::strcmp(e->d_name, keep) == 0)
            continue;
        const std::string path = board_path((std::string(IR_PACKAGE_DIR) + "/" + e->d_name).c_str());
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(path.c_str()) != 0)
            std::perror(path.c_str());
    }
    closedir(dir);
}

}  // namespace

int check_package_file(const char *path)
{
    FILE *f = path ? std::fopen(board_path(path).c_str(), "rb") : nullptr;
    if (!f) {
        std::fprintf(stderr, "package %s cannot be read\n", path ? path : "(null)");
        return -1;
    }
    unsigned char region[PACKAGE_HEADER_REGION];
    const bool read_all = std::fread(region, 1, sizeof region, f) == sizeof region;
    std::fseek(f, 0, SEEK_END);
    const long length = std::ftell(f);
    std::fclose(f);
    DATA_HEAD head;
    std::memcpy(&head, region, sizeof head);
    PackageLayout layout{};
    if (!read_all || package_check_header(head, 1, IR_WIDTH, IR_HEIGHT, &layout) != PackageCheck::Ok ||
        length < layout.totalLen()) {
        std::fprintf(stderr, "package %s is not a package of this detector\n", path);
        return -1;
    }
    // Nothing past the sections is ever read, and a file from the card may
    // carry anything there (a sparse tail of gigabytes took minutes to copy
    // with the interface frozen): a package is exactly as long as its layout.
    if (length != layout.totalLen()) {
        std::fprintf(stderr, "package %s is longer than its layout (%ld bytes, not %d)\n", path, length,
                     layout.totalLen());
        return -1;
    }
    return 0;
}

int install_package_pair(const char *low_src, const char *high_src)
{
    if (!low_src || !high_src)
        return -1;
    const char *names[2] = {base_name(low_src), base_name(high_src)};
    const char *srcs[2] = {low_src, high_src};
    char tmp[2][1024], dst[2][1024];
    for (int i = 0; i < 2; ++i) {
        // Hidden, and without the package suffix: a start-up in between never
        // takes a half-copied file for a package.
        const int a = std::snprintf(tmp[i], sizeof tmp[i], "%s/.%s.new", IR_PACKAGE_DIR, names[i]);
        const int b = std::snprintf(dst[i], sizeof dst[i], "%s/%s", IR_PACKAGE_DIR, names[i]);
        if (a < 0 || b < 0 || static_cast<size_t>(a) >= sizeof tmp[i] || static_cast<size_t>(b) >= sizeof dst[i]) {
            std::fprintf(stderr, "package name too long: %s\n", srcs[i]);
            return -1;
        }
    }
    // Both files are checked where they are before a byte is copied.
    if (check_package_file(low_src) != 0 || check_package_file(high_src) != 0)
        return -1;
    int copied = 0;
    for (; copied < 2; ++copied)
        if (copy_file_synced(srcs[copied], tmp[copied]) != 0 || check_package_file(tmp[copied]) != 0)
            break;
    if (copied < 2) {
        for (int i = 0; i <= copied && i < 2; ++i)
            unlink(board_path(tmp[i]).c_str());
        return -1;
    }
    // Both new files are complete: each rename replaces a file of its own name
    // at once, and the old files of other names go only after both are in.
    for (int i = 0; i < 2; ++i) {
        // Both files live in /mnt, so a rename fails only when the file
        // system does; the second failing leaves the new low file in force.
        if (rename(board_path(tmp[i]).c_str(), board_path(dst[i]).c_str()) != 0) {
            std::perror(dst[i]);
            for (int j = i; j < 2; ++j)
                unlink(board_path(tmp[j]).c_str());
            return -1;
        }
    }
    sync_dir(IR_PACKAGE_DIR);
    remove_other_packages("_Low.raw", names[0]);
    remove_other_packages("_High.raw", names[1]);
    sync_dir(IR_PACKAGE_DIR);
    std::snprintf(CV_low_date_path, sizeof CV_low_date_path, "%s", dst[0]);
    std::snprintf(CV_high_date_path, sizeof CV_high_date_path, "%s", dst[1]);
    return 0;
}
