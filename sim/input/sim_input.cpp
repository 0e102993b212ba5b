/*
 * Feeds synthetic key and touch records to readers by swapping in an I/O table whose open hook
 * hands out pipe ends in place of input devices. An open of an input path creates a pipe and files
 * its write end in a shared map under the reader's descriptor; sends pick entries from that map by
 * device number, and close removes them. One mutex guards the map and the touch state, while calls
 * that need no pipe bookkeeping pass straight to the host table. The button and touch helpers are
 * built on the single-record send, so a record reaches only readers that opened through this
 * table.
 */
#include "sim_input.h"

#include "board_drv_io.h"
#include "board_path.h"
#include "input.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/input.h>
#include <map>
#include <mutex>
#include <pthread.h>
#include <csignal>
#include <sys/time.h>
#include <unistd.h>

const SimButton sim_buttons[SIM_BUTTONS] = {
    {"multimeter", 1, KEY_CODE_MULTIMETER, '1', "V"},
    {"settings", 1, KEY_CODE_SETTINGS, '2', "S"},
    {"gallery", 1, KEY_CODE_GALLERY, '3', "G"},
    {"capture", 0, KEY_CODE_CAPTURE, '4', "Space"},
    {"power", 0, KEY_CODE_POWER, '5', "P"},
};

const SimButton *sim_button_find(const std::string &name)
{
    // A digit matches only when it is the whole name, so "4" finds capture but "42" finds nothing.
    for (const SimButton &b : sim_buttons)
        if (name == b.name || (name.size() == 1 && name[0] == b.digit))
            return &b;
    // The short form relies on the multimeter staying the first entry of sim_buttons.
    return name == "meter" ? &sim_buttons[0] : nullptr;
}

std::string sim_button_names(void)
{
    std::string names;
    for (const SimButton &b : sim_buttons)
        names += (names.empty() ? "" : ", ") + std::string(b.name);
    return names;
}

namespace {

constexpr int kTouchDevice = 1;
const char kInputPrefix[] = "/dev/input/event";

// The table owns write_fd: it is closed when the reader closes, on uninstall, or when a send finds
// the reader gone. The read end belongs to whoever opened the device.
struct Opener {
    int device;
    int write_fd;
};

// Never destroyed: firmware threads may still close their devices while the
// process exits.
std::mutex &lock = *new std::mutex;
std::map<int, Opener> &openers = *new std::map<int, Opener>;  // by the reader's descriptor
const lv_drv_io_t *previous = nullptr;
bool touching = false;

// The device number of an input device path under the board root, or -1.
int input_device(const char *path)
{
    const std::string prefix = board_path(kInputPrefix);
    if (!path || std::strncmp(path, prefix.c_str(), prefix.size()) != 0)
        return -1;
    const char *digits = path + prefix.size();
    // At most two digits are accepted, which also keeps n within 0..99: "event12" gives 12,
    // "event123" and a bare "event" give -1.
    if (!*digits || std::strlen(digits) > 2)
        return -1;
    int n = 0;
    for (const char *p = digits; *p; ++p) {
        if (*p < '0' || *p > '9')
            return -1;
        n = n * 10 + (*p - '0');
    }
    return n;
}

int hub_open(const char *path, int flags)
{
    const int device = input_device(path);
    if (device < 0)
        return lv_drv_io_host.open(path, flags);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    // The sender never waits for a reader; the reader blocks or not as it asked.
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    // O_NONBLOCK is the only one of the caller's flags that is applied to the pipe.
    if (flags & O_NONBLOCK)
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
    std::lock_guard<std::mutex> guard(lock);
    openers[fds[0]] = Opener{device, fds[1]};
    return fds[0];
}

int hub_close(int fd)
{
    {
        // The entry goes before the descriptor is closed. Once the host frees the number, another
        // thread's open may get the same one, and a late erase would then remove that new opener.
        std::lock_guard<std::mutex> guard(lock);
        auto it = openers.find(fd);
        if (it != openers.end()) {
            ::close(it->second.write_fd);
            openers.erase(it);
        }
    }
    return lv_drv_io_host.close(fd);
}

// These forward unchanged: a descriptor from hub_open is a real pipe end, so the host calls work
// on it directly.
ssize_t hub_read(int fd, void *buf, size_t len) { return lv_drv_io_host.read(fd, buf, len); }
int hub_set_flags(int fd, int flags) { return lv_drv_io_host.set_flags(fd, flags); }
int hub_blank(int fd, int blank) { return lv_drv_io_host.fb_blank(fd, blank); }
int hub_get_fix(int fd, struct fb_fix_screeninfo *fix) { return lv_drv_io_host.fb_get_fix(fd, fix); }
int hub_get_var(int fd, struct fb_var_screeninfo *var) { return lv_drv_io_host.fb_get_var(fd, var); }
int hub_pan(int fd, struct fb_var_screeninfo *var) { return lv_drv_io_host.fb_pan(fd, var); }
void *hub_map(int fd, size_t len) { return lv_drv_io_host.map(fd, len); }

const lv_drv_io_t hub_io = {hub_open, hub_close,   hub_read,    hub_set_flags, hub_blank,
                            hub_get_fix, hub_get_var, hub_pan, hub_map};

bool installed() { return lv_drv_io() == &hub_io; }

}  // namespace

void sim_input_install(void)
{
    // A second install would save hub_io itself as the previous table, and uninstall could then
    // never get back to the host's.
    if (installed())
        return;
    previous = lv_drv_io();
    lv_drv_io_set(&hub_io);
}

void sim_input_uninstall(void)
{
    if (!installed())
        return;
    // The old table returns first, so opens that start from here on no longer reach hub_open while
    // the pipes are being closed.
    lv_drv_io_set(previous);
    std::lock_guard<std::mutex> guard(lock);
    // The readers keep their ends: they see the end of the file.
    for (auto &o : openers)
        ::close(o.second.write_fd);
    openers.clear();
    touching = false;
}

int sim_input_openers(int device)
{
    std::lock_guard<std::mutex> guard(lock);
    int n = 0;
    for (const auto &o : openers)
        n += o.second.device == device;
    return n;
}

int sim_input_send(int device, uint16_t type, uint16_t code, int32_t value)
{
    struct input_event ev;
    std::memset(&ev, 0, sizeof ev);
    struct timeval now;
    gettimeofday(&now, nullptr);
    ev.input_event_sec = now.tv_sec;
    ev.input_event_usec = now.tv_usec;
    ev.type = type;
    ev.code = code;
    ev.value = value;
    std::lock_guard<std::mutex> guard(lock);
    // A reader gone behind the table's back makes the write fail with EPIPE;
    // the signal that comes with it must not end the simulator.
    sigset_t pipe_only, before;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    // A SIGPIPE caused by write goes to the writing thread, so blocking it in this thread is
    // enough to hold it pending until it can be consumed below.
    pthread_sigmask(SIG_BLOCK, &pipe_only, &before);
    sigset_t pending_before;
    sigpending(&pending_before);
    // A SIGPIPE already pending came from elsewhere and has to survive this call, so it is noted
    // before the first write.
    const bool was_pending = sigismember(&pending_before, SIGPIPE);
    int reached = 0;
    for (auto it = openers.begin(); it != openers.end();) {
        if (it->second.device != device) {
            ++it;
            continue;
        }
        // A pipe takes a record this small whole or not at all.
        const ssize_t n = ::write(it->second.write_fd, &ev, sizeof ev);
        // When a pipe is full the write fails with EAGAIN: the record is lost for that reader,
        // which is not counted but stays in the table.
        if (n == static_cast<ssize_t>(sizeof ev))
            ++reached;
        if (n < 0 && errno == EPIPE) {
            // The reader closed its end without the table (the simulator
            // ignores SIGPIPE): that opener is gone.
            ::close(it->second.write_fd);
            it = openers.erase(it);
            // The zero timeout takes the pending signal without waiting. Left pending, it would be
            // delivered as soon as the mask is restored.
            if (!was_pending) {
                const struct timespec now = {0, 0};
                sigtimedwait(&pipe_only, nullptr, &now);
            }
            continue;
        }
        ++it;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return reached;
}

void sim_input_button(const SimButton &button, bool down)
{
    sim_input_send(button.device, EV_KEY, static_cast<uint16_t>(button.code), down ? 1 : 0);
    sim_input_send(button.device, EV_SYN, SYN_REPORT, 0);
}

void sim_input_touch(int x, int y, bool down)
{
    sim_input_send(kTouchDevice, EV_ABS, ABS_X, x);
    sim_input_send(kTouchDevice, EV_ABS, ABS_Y, y);
    bool changed;
    {
        // The lock covers only the state change, because sim_input_send takes the same
        // non-recursive mutex and would deadlock inside this block.
        std::lock_guard<std::mutex> guard(lock);
        changed = touching != down;
        touching = down;
    }
    // Starting from lifted, the calls down, down, up send BTN_TOUCH 1, nothing, then BTN_TOUCH 0.
    if (changed)
        sim_input_send(kTouchDevice, EV_KEY, BTN_TOUCH, down ? 1 : 0);
    sim_input_send(kTouchDevice, EV_SYN, SYN_REPORT, 0);
}
