/*
 * Shows the simulated screen in an SDL window and turns mouse and keyboard events into calls on
 * the input object. open() builds window, renderer and streaming texture in that order, each
 * needing the one before; present() sends a picture through them and poll() drains the event
 * queue. The other calls check for the part they need, so they do nothing harmful on a closed
 * window. Sizes and mouse positions pass through one zoom factor between screen and window pixels.
 */
#include "sim_window.h"

#include <SDL.h>

#include <algorithm>

namespace {

// The named key of a button, as SDL knows it.
SDL_Keycode named_key(const SimButton &b)
{
    return SDL_GetKeyFromName(b.window_key);
}

}  // namespace

SimWindow::~SimWindow() { close_all(); }

// Releases in the reverse order of creation, because the texture belongs to the renderer and the
// renderer to the window. Clearing the pointers makes a second call harmless, which open() and the
// destructor rely on.
void SimWindow::close_all()
{
    if (texture_)
        SDL_DestroyTexture(texture_);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_) {
        SDL_DestroyWindow(window_);
        // A live window stands for one successful SDL_InitSubSystem, so the two are given back
        // together.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
}

bool SimWindow::open(uint32_t w, uint32_t h, int zoom, const std::string &title, std::string *error)
{
    close_all();
    // SIGINT and SIGTERM belong to the firmware, which ends its loop on them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    w_ = w;
    h_ = h;
    // At least 1, since poll() divides by it. With zoom 2 a 320x240 screen gets a 640x480 window.
    zoom_ = std::max(1, zoom);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               static_cast<int>(w * zoom_), static_cast<int>(h * zoom_), 0);
    if (window_) {
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_)  // no accelerated one (a virtual X server, no GPU)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     static_cast<int>(w), static_cast<int>(h));
    // A missing texture stands for a failure at any of the three steps. The SDL error is read
    // before the clean-up, which could replace it.
    if (!texture_) {
        *error = std::string("no window: ") + SDL_GetError();
        // Without a window close_all() leaves the video subsystem alone, so its count is given
        // back here.
        if (!window_)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        close_all();
        return false;
    }
    // Whole pixels, no smoothing: the screen as it is, only bigger.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // The pixels are copied as they are, so the alpha byte of the framebuffer has no effect on the
    // picture.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return true;
}

std::string SimWindow::driver() const
{
    const char *d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

void SimWindow::set_title(const std::string &title)
{
    if (window_)
        SDL_SetWindowTitle(window_, title.c_str());
}

// Expects w * h * 4 bytes in rows without padding; for a width of 320 the pitch is 1,280. The null
// rectangles stretch the whole texture over the whole window, which is where the zoom happens.
void SimWindow::present(const uint8_t *bgra)
{
    if (!texture_ || !bgra)
        return;
    // ARGB8888 is a 32-bit value, so in memory on this host: B, G, R, A.
    SDL_UpdateTexture(texture_, nullptr, bgra, static_cast<int>(w_ * 4));
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

// Handles all waiting events and returns without blocking, so it has to be called regularly.
// mouse_down_ carries a drag over from one call to the next.
void SimWindow::poll(SimWindowInput &input)
{
    if (!window_)
        return;
    // Window pixels to screen pixels, kept on the screen while dragging outside.
    auto screen = [&](int wx, int wy, int *x, int *y) {
        *x = std::clamp(wx / zoom_, 0, static_cast<int>(w_) - 1);
        *y = std::clamp(wy / zoom_, 0, static_cast<int>(h_) - 1);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        int x, y;
        switch (e.type) {
        // Closing the last window makes SDL send the window event and SDL_QUIT as well, so
        // input.close() can be called twice for one click.
        case SDL_QUIT:
            input.close();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                input.close();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT)
                break;
            mouse_down_ = true;
            // With zoom 2 and a width of 320, window x 639 becomes 319, and 700 on a drag outside
            // is held at 319 too.
            screen(e.button.x, e.button.y, &x, &y);
            input.touch(x, y, true);
            break;
        case SDL_MOUSEMOTION:
            // Movement without the left button held is no touch.
            if (!mouse_down_)
                break;
            screen(e.motion.x, e.motion.y, &x, &y);
            input.touch(x, y, true);
            break;
        case SDL_MOUSEBUTTONUP:
            // A release whose press was never seen here is dropped, so touch-up follows a
            // touch-down.
            if (e.button.button != SDL_BUTTON_LEFT || !mouse_down_)
                break;
            mouse_down_ = false;
            screen(e.button.x, e.button.y, &x, &y);
            input.touch(x, y, false);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key repeats; a button reports its press once.
            if (e.key.repeat)
                break;
            const bool down = e.type == SDL_KEYDOWN;
            const SDL_Keycode k = e.key.keysym.sym;
            bool is_button = false;
            for (const SimButton &b : sim_buttons) {
                // The keypad is counted from 1 because SDL puts KP_0 after KP_9; digits must
                // therefore be '1' to '9'. Digit '3' matches both SDLK_3 and SDLK_KP_3.
                if (k == SDLK_0 + (b.digit - '0') || k == SDLK_KP_1 + (b.digit - '1') || k == named_key(b)) {
                    input.button(b, down);
                    is_button = true;
                }
            }
            // A key bound to a button never reaches the letters below, and those act on the press
            // alone, while buttons report the release too.
            if (is_button || !down)
                break;
            if (k == SDLK_b)
                input.battery_next();
            else if (k == SDLK_c)
                input.charger_next();
            else if (k == SDLK_m)
                input.meter_next();
            break;
        }
        default:
            break;
        }
    }
}

std::string SimWindow::key_help()
{
    std::string text;
    // Pads the key name to eight columns, so a two-letter name gets six spaces. Names must not be
    // longer than eight characters, as the count is unsigned and would wrap.
    for (const SimButton &b : sim_buttons)
        text += std::string("  ") + b.digit + " or " + b.window_key + std::string(8 - std::string(b.window_key).size(), ' ') +
                b.name + " button\n";
    text += "  B             battery: its next charge level\n"
            "  C             charger: its next state\n"
            "  M             meter: its next reading\n"
            "  mouse         the touch screen (press, drag, release)\n"
            "  closing the window ends the firmware as SIGTERM does\n";
    return text;
}

std::string SimWindow::title_keys()
{
    std::string text;
    for (const SimButton &b : sim_buttons)
        text += std::string(text.empty() ? "" : "  ") + b.digit + "/" + b.window_key + " " + b.name;
    return text + "  B battery  C charger  M meter";
}

// Takes window coordinates, with the zoom already in them, not screen coordinates. False leaves
// rgb unwritten.
bool SimWindow::read_pixel(int wx, int wy, uint8_t rgb[3]) const
{
    if (!renderer_)
        return false;
    SDL_Rect r = {wx, wy, 1, 1};
    uint32_t argb = 0;
    if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, &argb, 4) != 0)
        return false;
    // 0xFF102030 gives 0x10, 0x20, 0x30; the alpha byte is dropped.
    rgb[0] = static_cast<uint8_t>(argb >> 16);
    rgb[1] = static_cast<uint8_t>(argb >> 8);
    rgb[2] = static_cast<uint8_t>(argb);
    return true;
}
