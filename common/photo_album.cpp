// Picture files on the SD card.
#include "photo_album.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "board_clock.h"
#include "board_command.h"
#include "board_path.h"

namespace {

// Takes a device path and maps it through board_path itself. lstat does not follow links, so even
// a dangling symbolic link counts as taken.
bool name_taken(const char *device_path)
{
    struct stat st;
    return lstat(board_path(device_path).c_str(), &st) == 0;
}

bool ends_in(const char *name, const char *suffix)
{
    const size_t len = std::strlen(name), n = std::strlen(suffix);
    return len >= n && std::strcmp(name + len - n, suffix) == 0;
}

// Five characters at least, so a file called just ".jpg" is not a picture. The match is
// case-sensitive: "A.JPG" is left out.
bool is_picture_name(const char *name) { return std::strlen(name) >= 5 && ends_in(name, ".jpg"); }

constexpr char kPartialPrefix[] = ".";
constexpr char kPartialSuffix[] = ".part";

// A partial picture: hidden, and a picture's name under its own suffix, so the
// picture list (names ending in ".jpg") never takes it for a picture.
bool is_partial_name(const char *name)
{
    // The whole ".jpg.part" ending is required, so other hidden ".part" files are not matched and
    // survive the clean-up.
    return name[0] == kPartialPrefix[0] && ends_in(name, ".jpg.part");
}

// qsort hands over pointers to the array's elements, hence the extra level of indirection.
// Comparing b with a reverses the order; the names start with fixed-width YYMMDDhhmmss, so text
// order is time order: "260307..." comes before "260306...".
int newest_first(const void *a, const void *b)
{
    return std::strcmp(*static_cast<char *const *>(b), *static_cast<char *const *>(a));
}

// Frees the first `count` strings and then the array; a null array with count 0 is fine.
void free_names(char **names, int count)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

} // namespace

int generate_unique_filename(char *buffer, size_t size)
{
    if (!buffer || size == 0)
        return -1;
    buffer[0] = '\0';
    struct timespec ts;
    struct tm tm;
    if (board_clock_get(&ts) != 0 || !localtime_r(&ts.tv_sec, &tm)) {
        std::perror("Failed to get time");
        return -1;
    }
    // tm_year counts from 1900 and tm_mon from 0: 126 and 2 become 26 and 03.
    const int yy = (tm.tm_year + 1900) % 100, mo = tm.tm_mon + 1;
    // The time is read once, so every candidate shares one stamp. The first has no counter, later
    // ones end in _1, _2 and so on until a free name turns up.
    for (int counter = 0;; ++counter) {
        // snprintf returns the length without the terminator, so a result equal to `size` is
        // already cut off. The plain name has 29 characters and needs a 30-byte buffer.
        const int n = counter == 0
                          ? std::snprintf(buffer, size, "%s/%02d%02d%02d%02d%02d%02d.jpg", PHOTO_DIR, yy, mo,
                                          tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec)
                          : std::snprintf(buffer, size, "%s/%02d%02d%02d%02d%02d%02d_%d.jpg", PHOTO_DIR, yy, mo,
                                          tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, counter);
        // A name that does not fit fails this capture; it must not end the
        // process.
        if (n < 0 || static_cast<size_t>(n) >= size) {
            std::fprintf(stderr, "Filename too long\n");
            buffer[0] = '\0';
            return -1;
        }
        if (counter == 0) {
            std::printf("生成文件名: %s\n", buffer);
            std::printf("time:%02d,%02d,%02d,%02d.%02d.%02d\n", yy, mo, tm.tm_mday, tm.tm_hour, tm.tm_min,
                        tm.tm_sec);
        }
        if (!name_taken(buffer))
            return 0;
        // Leaves before the increment, since stepping past INT_MAX would be signed overflow.
        if (counter == INT_MAX)
            break;
    }
    buffer[0] = '\0';
    return -1;
}

char **read_and_sort_images(const char *dir_path, int *count)
{
    if (!dir_path || !count)
        return nullptr;
    *count = 0;
    const std::string dir = board_path(dir_path);
    DIR *d = opendir(dir.c_str());
    if (!d) {
        std::perror("opendir");
        return nullptr;
    }
    char **names = nullptr;
    int n = 0, capacity = 0;
    while (struct dirent *e = readdir(d)) {
        if (!is_picture_name(e->d_name))
            continue;
        struct stat st;
        const std::string full = dir + "/" + e->d_name;
        // stat follows links, so a link to a regular file is listed, while a folder named like a
        // picture is skipped.
        if (stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // Capacity goes 16, 32, 64 and so on, so the 17th picture causes the second allocation.
        if (n == capacity) {
            const int grown = capacity ? capacity * 2 : 16;
            // The result goes into its own variable because a failed realloc leaves the old block
            // allocated, and `names` is still needed to free it.
            auto **bigger = static_cast<char **>(std::realloc(names, sizeof(char *) * static_cast<size_t>(grown)));
            if (!bigger) {
                std::perror("realloc");
                free_names(names, n);
                closedir(d);
                return nullptr;
            }
            names = bigger;
            capacity = grown;
        }
        names[n] = strdup(e->d_name);
        if (!names[n]) {
            std::perror("strdup");
            free_names(names, n);
            closedir(d);
            return nullptr;
        }
        // Counted only once the copy exists, so the error paths above free exactly the filled
        // entries.
        ++n;
    }
    closedir(d);
    if (n > 1)
        std::qsort(names, static_cast<size_t>(n), sizeof(char *), newest_first);
    *count = n;
    // Still null when nothing matched, because the array is first allocated for the first picture.
    return names;
}

int delete_image_file(const char *path)
{
    if (!path || !name_taken(path)) {
        std::printf("文件不存在或路径无效: %s\n", path ? path : "(null)");
        return -1;
    }
    // unlink, not remove: a folder that happens to carry a picture's name is
    // not a picture to delete.
    if (unlink(board_path(path).c_str()) != 0) {
        std::printf("删除文件失败: %s\n", path);
        return -1;
    }
    std::printf("文件删除成功: %s\n", path);
    return 0;
}

// grep -q ends with status 0 on a match, and a pipeline takes the status of its last command.
int is_sdcard_mounted(void) { return board_system("mount | grep -q '/mnt/SDCARD'") == 0 ? 1 : 0; }

std::string photo_partial_name(const char *picture_path)
{
    if (!picture_path)
        return {};
    const std::string path = picture_path;
    const size_t slash = path.find_last_of('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    // A path ending in a slash, or an empty one, has no file name to hide.
    if (base >= path.size())
        return {};
    // The folder part is kept, so both names lie in the same directory and a rename between them
    // stays on one file system. A bare "a.jpg" becomes ".a.jpg.part".
    return path.substr(0, base) + kPartialPrefix + path.substr(base) + kPartialSuffix;
}

int photo_remove_partials(const char *dir_path)
{
    if (!dir_path)
        return 0;
    const std::string dir = board_path(dir_path);
    DIR *d = opendir(dir.c_str());
    // A folder that cannot be opened counts as nothing removed, without a message.
    if (!d)
        return 0;
    int removed = 0;
    while (struct dirent *e = readdir(d)) {
        if (!is_partial_name(e->d_name))
            continue;
        const std::string full = dir + "/" + e->d_name;
        struct stat st;
        // lstat, unlike the stat in the listing, looks at the entry itself, so symbolic links are
        // left alone.
        if (lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // A file that cannot be removed is passed over and not counted; the scan goes on.
        if (unlink(full.c_str()) == 0) {
            std::fprintf(stderr, "removed the unfinished picture %s\n", e->d_name);
            ++removed;
        }
    }
    closedir(d);
    return removed;
}
