#pragma once
// The display of the simulated board: the framebuffer is a regular file of
// 320×240 32-bit pixels (blue, green, red, alpha) that the firmware's display
// driver maps and pans after every flush. The simulator maps the same file,
// so it sees each picture as soon as the driver panned it.
#include <cstddef>
#include <cstdint>
#include <string>

class SimScreen {
public:
    static constexpr uint32_t W = 320;
    static constexpr uint32_t H = 240;
    static constexpr size_t BYTES = W * H * 4;

    SimScreen() = default;
    ~SimScreen();
    SimScreen(const SimScreen &) = delete;
    SimScreen &operator=(const SimScreen &) = delete;

    // Creates `path` (black, parent folders made) and maps it. False with the
    // reason in *error.
    bool create(const std::string &path, std::string *error);

    const uint8_t *pixels() const { return pixels_; }
    // True once per new picture: the driver panned since the last call.
    bool take_new_frame();
    // Pictures taken with take_new_frame().
    uint64_t frames() const { return frames_; }

    // The screen as PNG; 0 or -1.
    int save_png(const std::string &path) const;

private:
    uint8_t *pixels_ = nullptr;
    uint32_t last_pans_ = 0;
    uint64_t frames_ = 0;
};
