/*
 * Makes the framebuffer file, maps it read-only and tells the simulator when a new picture is in
 * it. create() has to succeed first: it also hands the geometry to the driver's host layer and
 * notes the pan count from which take_new_frame() starts. The mapping lasts until the destructor.
 */
#include "sim_screen.h"

#include "board_drv_io.h"
#include "sim_png.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <unistd.h>

SimScreen::~SimScreen()
{
    if (pixels_)
        munmap(pixels_, BYTES);
}

bool SimScreen::create(const std::string &path, std::string *error)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The emptied file grows to 307,200 zero bytes here, which is the black picture.
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(BYTES)) != 0) {
        *error = "cannot make the framebuffer file " + path + ": " + std::strerror(errno);
        if (fd >= 0)
            close(fd);
        return false;
    }
    void *p = mmap(nullptr, BYTES, PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (p == MAP_FAILED) {
        *error = "cannot map the framebuffer file " + path + ": " + std::strerror(errno);
        return false;
    }
    const lv_drv_fb_geometry_t g = {W, H, 32, 0, 0};
    lv_drv_io_host_set_geometry(&g);
    pixels_ = static_cast<uint8_t *>(p);
    last_pans_ = lv_drv_io_host_pan_count();
    return true;
}

bool SimScreen::take_new_frame()
{
    const uint32_t pans = lv_drv_io_host_pan_count();
    // Several pans between two calls make one picture: a count going from 5 to 8 adds one frame.
    if (pans == last_pans_)
        return false;
    last_pans_ = pans;
    ++frames_;
    return true;
}

int SimScreen::save_png(const std::string &path) const
{
    if (!pixels_)
        return -1;
    return sim_png_write_bgra(path.c_str(), pixels_, W, H, static_cast<size_t>(W) * 4, false);
}
