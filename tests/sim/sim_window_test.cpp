// The simulator's window on SDL's display-less driver: the picture is shown
// scaled with its colours in place, mouse positions become screen points kept
// on the screen, keys become buttons and controls, held keys do not repeat, and
// closing the window asks to end.
#include "sim_window.h"
#include "input.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Writes every callback as one line into a single log, so a test checks the order across buttons,
// touches and controls as well as their content.
class Recorder : public SimWindowInput {
public:
    void button(const SimButton &b, bool down) override { log.push_back(std::string(b.name) + (down ? " down" : " up")); }
    void touch(int x, int y, bool down) override
    {
        log.push_back("touch " + std::to_string(x) + "," + std::to_string(y) + (down ? " down" : " up"));
    }
    void battery_next() override { log.push_back("battery"); }
    void charger_next() override { log.push_back("charger"); }
    void meter_next() override { log.push_back("meter"); }
    void close() override { log.push_back("close"); }
    std::vector<std::string> log;
};

// Opens a 320x240 picture at scale 3, which makes a window of 960x720. The helpers only queue SDL
// events; nothing reaches the recorder until the test calls win.poll.
class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SDL picks its video driver when video starts, so the variable must be set before the
        // window opens.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string error;
        ASSERT_TRUE(win.open(320, 240, 3, "test", &error)) << error;
        EXPECT_EQ(win.driver(), "dummy");
    }
    static void mouse(Uint32 type, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union whose motion and button parts are laid out differently, so the
        // position must go into the part that matches the type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    static void key(SDL_Keycode k, bool down, bool repeat = false)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    }
    SimWindow win;
    Recorder rec;
};

TEST_F(Window, ShowsThePictureScaledWithItsColours)
{
    std::vector<uint8_t> bgra(320 * 240 * 4, 0);
    // Stores a pixel as blue, green, red, alpha. Pixel 10,20 starts at byte (20 * 320 + 10) * 4 =
    // 25640.
    auto put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        uint8_t *p = &bgra[(static_cast<size_t>(y) * 320 + x) * 4];
        p[0] = b;
        p[1] = g;
        p[2] = r;
        p[3] = 0xFF;
    };
    put(10, 20, 0xE0, 0x40, 0x10);
    put(319, 239, 0x01, 0x02, 0x03);
    win.present(bgra.data());
    // At scale 3, pixel 10,20 covers window columns 30 to 32 and rows 60 to 62, so 32,62 still has
    // its colour while columns 29 and 33 are black. The last pixel, 319,239, covers 957 to 959 by
    // 717 to 719. Each colour has three different values, so swapped channels show.
    struct Probe {
        int wx, wy;
        uint8_t r, g, b;
    } probes[] = {{30, 60, 0xE0, 0x40, 0x10}, {32, 62, 0xE0, 0x40, 0x10}, {33, 60, 0, 0, 0},
                  {29, 60, 0, 0, 0},          {959, 719, 1, 2, 3},        {957, 717, 1, 2, 3}};
    for (const Probe &p : probes) {
        uint8_t rgb[3];
        ASSERT_TRUE(win.read_pixel(p.wx, p.wy, rgb));
        EXPECT_EQ(rgb[0], p.r) << p.wx << "," << p.wy;
        EXPECT_EQ(rgb[1], p.g) << p.wx << "," << p.wy;
        EXPECT_EQ(rgb[2], p.b) << p.wx << "," << p.wy;
    }
}

TEST_F(Window, MouseIsTheTouchScreenInScreenPixels)
{
    mouse(SDL_MOUSEMOTION, 100, 100);  // not pressed: nothing
    // Window positions are divided by 3 and rounded down: 100,61 gives 33,20. Outside the window
    // they are held at the edge, so 2000,-7 becomes 319,0.
    mouse(SDL_MOUSEBUTTONDOWN, 100, 61);
    mouse(SDL_MOUSEMOTION, 2000, -7);
    mouse(SDL_MOUSEMOTION, 959, 719);
    mouse(SDL_MOUSEBUTTONUP, 5, 5);
    mouse(SDL_MOUSEBUTTONUP, 5, 5);  // a second release without a press
    win.poll(rec);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"touch 33,20 down", "touch 319,0 down", "touch 319,239 down",
                                                 "touch 1,1 up"}));
}

TEST_F(Window, KeysAreTheButtonsAndTheControls)
{
    // A button key reports both press and release, while a control acts on the press alone:
    // releasing B adds nothing. Space and the keypad's 2 work like the buttons' digits, V stands
    // for the multimeter, and X and 6 mean nothing.
    key(SDLK_5, true);
    key(SDLK_5, true, true);  // held: the keyboard repeats
    key(SDLK_5, false);
    key(SDLK_SPACE, true);
    key(SDLK_KP_2, true);
    key(SDLK_v, false);
    key(SDLK_b, true);
    key(SDLK_b, false);
    key(SDLK_c, true);
    key(SDLK_m, true);
    key(SDLK_x, true);
    key(SDLK_6, true);
    win.poll(rec);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"power down", "power up", "capture down", "settings down",
                                                 "multimeter up", "battery", "charger", "meter"}));
}

TEST_F(Window, ClosingAsksToEnd)
{
    // The request arrives as a window event with its own sub-type, and the window only passes it
    // on to its listener.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    win.poll(rec);
    EXPECT_EQ(rec.log, std::vector<std::string>{"close"});
}

TEST(WindowHelp, NamesEveryButtonAndControl)
{
    const std::string help = SimWindow::key_help();
    const std::string title = SimWindow::title_keys();
    // Walks the button table itself, so a button added there but left out of the help or the title
    // fails here.
    for (const SimButton &b : sim_buttons) {
        EXPECT_NE(help.find(b.name), std::string::npos) << b.name;
        // The title gives each button as its digit, a slash, its window key, a blank and its name.
        EXPECT_NE(title.find(std::string(1, b.digit) + "/" + b.window_key + " " + b.name), std::string::npos);
    }
    for (const char *control : {"battery", "charger", "meter"}) {
        EXPECT_NE(help.find(control), std::string::npos);
        EXPECT_NE(title.find(control), std::string::npos);
    }
}

}  // namespace
