// The settings record and its file. Saving replaces the file atomically (a
// temporary file in the same folder, flushed to storage, renamed over the old
// one), so power loss during a save leaves the old or the new settings, never a
// truncated file.
#include "system_config.h"

#include "board_path.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

static SystemConfig sys_config;

SystemConfig *set_default_config(SystemConfig *config)
{
    if (!config)
        return nullptr;
    *config = SystemConfig{};
    config->color_mode = COLOR_IRON_RED;
    config->measurement.emissivity = 95;
    config->measurement.distance = 100;
    config->measurement.reflect_temp = 25;
    config->temperature.temp_range = TEMP_RANGE_ATUO;
    config->temperature.unit = TEMP_CELSIUS;
    config->temperature.max_temp_mark = true;
    config->temperature.min_temp_mark = true;
    config->temperature.alarms = AlarmSettings{false, 100, false, 0};
    config->system.first_set_language = true;
    config->system.language = LANGUAGE_CHINESE;
    config->system.auto_shutdown = SHUTDOWN_OFF;
    config->system.screen_brightness = 80;
    config->system.distance_unit = DISTANCE_METER;
    return config;
}

int load_config(const char *filename, SystemConfig *config)
{
    if (!filename || !config)
        return -1;
    // Opened without waiting and taken only as a regular file: a FIFO at the
    // path held start-up in the open, a device would be read without end.
    int fd = open(filename, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::perror("Failed to open config file");
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        std::fprintf(stderr, "Failed to open config file: not a regular file\n");
        return -1;
    }
    FILE *f = fdopen(fd, "rb");
    if (!f) {
        std::perror("Failed to open config file");
        close(fd);
        return -1;
    }
    // Read at most one byte beyond the cap: a file that fills it is refused
    // rather than parsed in part.
    char *text = static_cast<char *>(std::malloc(CONFIG_FILE_MAX_BYTES + 2));
    if (!text) {
        std::perror("Memory allocation failed");
        std::fclose(f);
        return -1;
    }
    size_t len = std::fread(text, 1, CONFIG_FILE_MAX_BYTES + 1, f);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed || len > CONFIG_FILE_MAX_BYTES) {
        if (!failed)
            errno = EFBIG;
        std::perror("Failed to read config file");
        std::free(text);
        return -1;
    }
    text[len] = '\0';
    int rc = config_from_json(text, len, config);
    std::free(text);
    return rc;
}

void sync_parent_dir(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        std::perror("open folder failed");
        return;
    }
    if (fsync(fd) != 0)
        std::perror("fsync folder failed");
    close(fd);
}

int save_config(const char *filename, const SystemConfig *config)
{
    if (!filename || !config)
        return -1;
    char *text = config_to_json(config);  // reports its own failure
    if (!text)
        return -1;
    const std::string tmp = std::string(filename) + ".tmp";
    // Always a new regular file: whatever a crash or anyone else left at the
    // temporary path goes first (opening a FIFO there for writing never returns).
    std::remove(tmp.c_str());
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    FILE *f = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (!f) {
        std::perror("Failed to open config file for writing");
        if (fd >= 0)
            close(fd);
        std::free(text);
        return -1;
    }
    size_t len = std::strlen(text);
    bool ok = std::fwrite(text, 1, len, f) == len && std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    int saved = errno;
    ok = (std::fclose(f) == 0) && ok;
    std::free(text);
    if (ok && std::rename(tmp.c_str(), filename) != 0) {
        saved = errno;
        ok = false;
    }
    if (!ok) {
        errno = saved;
        std::perror("Failed to write config file");
        std::remove(tmp.c_str());
        return -1;
    }
    sync_parent_dir(filename);
    return 0;
}

int config_init(void)
{
    const std::string path = board_path(CONFIG_FILE);
    // Defaults first: a key missing from the file keeps its default.
    set_default_config(&sys_config);
    if (access(path.c_str(), F_OK) != 0) {
        if (save_config(path.c_str(), &sys_config) != 0) {
            std::fprintf(stderr, "[ERROR] Failed to create default config\n");
            return -1;
        }
        return 0;
    }
    if (load_config(path.c_str(), &sys_config) != 0) {
        // The bad file stays as it is until the next change replaces it.
        set_default_config(&sys_config);
        std::fprintf(stderr, "[ERROR] Config load failed, using defaults\n");
        return -1;
    }
    return 0;
}

int config_update(void)
{
    if (save_config(board_path(CONFIG_FILE).c_str(), &sys_config) != 0)
        std::puts("Failed to save configuration");
    return 0;
}

SystemConfig *config_get(void) { return &sys_config; }

int config_uinit(void) { return config_update(); }

void print_config(const SystemConfig *) {}

char *float_to_string(int precision, float value)
{
    char *text = static_cast<char *>(std::malloc(100));
    if (!text) {
        std::puts("malloc error");
        return nullptr;
    }
    std::snprintf(text, 100, "%.*f", precision, static_cast<double>(value));
    std::puts(text);
    return text;
}
