#pragma once
// The simulator's window: the 320×240 screen scaled by a whole factor, the
// mouse as the touch screen (a press is a touch, a drag moves it), the keyboard
// as the five buttons (digits 1-5 or the named keys of sim_buttons), B, C and M
// for the simulated battery, charger and meter. Closing the window is a request
// to end. Everything runs on the thread that opened the window.
#include "sim_input.h"

#include <cstdint>
#include <string>

// What the window's input asks the simulator to do.
class SimWindowInput {
public:
    virtual ~SimWindowInput() = default;
    virtual void button(const SimButton &b, bool down) = 0;
    virtual void touch(int x, int y, bool down) = 0;
    virtual void battery_next() = 0;
    virtual void charger_next() = 0;
    virtual void meter_next() = 0;
    virtual void close() = 0;
};

class SimWindow {
public:
    SimWindow() = default;
    ~SimWindow();
    SimWindow(const SimWindow &) = delete;
    SimWindow &operator=(const SimWindow &) = delete;

    // Opens a window of w×h screen pixels, each shown as zoom×zoom. False with
    // the reason in *error (no display, no video driver).
    bool open(uint32_t w, uint32_t h, int zoom, const std::string &title, std::string *error);
    bool is_open() const { return window_ != nullptr; }
    // The video driver in use ("x11", "wayland", "dummy", ...).
    std::string driver() const;

    void set_title(const std::string &title);
    // Shows a picture of w×h pixels in the order blue, green, red, alpha.
    void present(const uint8_t *bgra);
    // Hands the pending events to `input`.
    void poll(SimWindowInput &input);

    // What the window shows at window pixel (wx, wy), as red, green, blue.
    bool read_pixel(int wx, int wy, uint8_t rgb[3]) const;

    // The keys of the window, one per line, for the help text and the title.
    static std::string key_help();
    static std::string title_keys();

private:
    void close_all();

    struct SDL_Window *window_ = nullptr;
    struct SDL_Renderer *renderer_ = nullptr;
    struct SDL_Texture *texture_ = nullptr;
    uint32_t w_ = 0, h_ = 0;
    int zoom_ = 1;
    bool mouse_down_ = false;
};
