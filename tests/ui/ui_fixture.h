#pragma once
// The interface on the headless display over a simulated board: a fresh
// graphics library and interface state per test, the device's outline font
// stood in by the host's CJK face, a command runner that answers the SD-card
// query, a picture pump standing in for the frame thread, and keys injected
// where the key readers would latch them.
#include <linux/input.h>
#include <pthread.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "battery.h"
#include "board_command.h"
#include "gui_backend.h"
#include "home_page.h"
#include "input.h"
#include "interface_flags.h"
#include "ir_cv_120_90.h"
#include "ringfifo.h"
#include "sim/sim_fixture.h"
#include "system_config.h"
#include "ui.h"
#include "ui_pages.h"

// Records every command; the SD-card query succeeds while `card` is set and
// the card has not been unmounted (USB sharing unmounts it).
class CardRunner : public CommandRunner {
public:
    std::atomic<bool> card{true};
    std::atomic<bool> mounted{true};
    int run(const char *command) override
    {
        if (std::strcmp(command, "umount /mnt/SDCARD") == 0) {
            mounted = false;
            return 0;
        }
        if (std::strcmp(command, "mount /mnt/SDCARD") == 0) {
            mounted = card.load();
            return card ? 0 : 256;
        }
        if (std::strstr(command, "/mnt/SDCARD") && std::strstr(command, "mount"))
            return card && mounted ? 0 : 256;
        return 0;
    }
    int run_argv(const char *const *) override { return 0; }
};

// A card a computer still holds: it cannot be unmounted.
class BusyCardRunner : public CardRunner {
public:
    int run(const char *command) override
    {
        return std::strcmp(command, "umount /mnt/SDCARD") == 0 ? 256 : CardRunner::run(command);
    }
};

class UiTest : public SimBoardTest {
protected:
    void SetUp() override
    {
        SimBoardTest::SetUp();
        if (HasFatalFailure())
            return;
        namespace fs = std::filesystem;
        fs::create_directories(root_ + "/mnt/SDCARD");
        sim_board_install_ui_font();
        board_set_command_runner(&runner);
        board_command_log_clear();
        static bool ring_made = Manager_Init() == 0;
        ASSERT_TRUE(ring_made);
        g_manager.read_idx = g_manager.write_idx = g_manager.count = 0;
        g_manager.held_idx = -1;
        config_init();
        config_get()->system.first_set_language = false;
        config_get()->temperature.temp_range = TEMP_RANGE_NEG20_150;
        battery_info = {LEVEL_100_BATTERY, 4200, NO_CHARGING};
        shutter_open = 0;
        shutter_closing_flag = 0;
        key_scan_set_ok();
        picture.assign(IR_IMG_BYTES, 0);
        ir_img_data = picture.data();
        data_ready_flag = 0;
        pump_on = pump_pictures();
        if (pump_on)
            pump = std::thread([this] { run_pump(); });
        gui_backend_init();
        ui_forget_state();
    }
    void TearDown() override
    {
        pump_on = false;
        if (pump.joinable())
            pump.join();
        gui_backend_deinit();
        ui_forget_state();
        key_scan_set_ok();
        board_set_command_runner(nullptr);
        pthread_mutex_lock(&buffer_mutex);
        ir_img_data = nullptr;
        data_ready_flag = 0;
        pthread_mutex_unlock(&buffer_mutex);
        SimBoardTest::TearDown();
    }

    // False for a test that runs the real frame cycle instead.
    virtual bool pump_pictures() const { return true; }
    // The frame thread's side of the hand-off: a picture is always waiting.
    void run_pump()
    {
        while (pump_on) {
            pthread_mutex_lock(&buffer_mutex);
            if (!data_ready_flag && ir_img_data) {
                data_ready_flag = 1;
                pthread_cond_signal(&data_ready);
            }
            pthread_mutex_unlock(&buffer_mutex);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    // Fills the picture (RGBA as the library delivers it).
    void fill_picture(uint8_t r, uint8_t g, uint8_t b)
    {
        pthread_mutex_lock(&buffer_mutex);
        for (size_t i = 0; i < picture.size(); i += 4) {
            picture[i] = r;
            picture[i + 1] = g;
            picture[i + 2] = b;
            picture[i + 3] = 0xFF;
        }
        pthread_mutex_unlock(&buffer_mutex);
    }
    // One picture handed over as the frame thread does, for a test that
    // publishes its own (pump_pictures() false).
    void publish(uint8_t r, uint8_t g, uint8_t b)
    {
        fill_picture(r, g, b);
        pthread_mutex_lock(&buffer_mutex);
        data_ready_flag = 1;
        pthread_cond_signal(&data_ready);
        pthread_mutex_unlock(&buffer_mutex);
    }

    // A new graphics library and interface state, as at power-on; the settings
    // and the board stay.
    static void restart_gui()
    {
        gui_backend_deinit();
        ui_forget_state();
        gui_backend_init();
    }
    // The region box shown at the next build of the thermal view.
    static void show_box(lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
    {
        interface_flags.show_select_box_flag = 1;
        interface_flags.select_box_pos_x = x;
        interface_flags.select_box_pos_y = y;
        interface_flags.select_box_width = w;
        interface_flags.select_box_height = h;
    }
    // The spot mark shown at the next build of the thermal view.
    static void show_spot(lv_coord_t x, lv_coord_t y)
    {
        interface_flags.show_drag_mark_flag = 1;
        interface_flags.drag_mark_pos_x = x;
        interface_flags.drag_mark_pos_y = y;
    }
    // A widget's place in its parent, the layout brought up to date first.
    static lv_coord_t x(lv_obj_t *o)
    {
        lv_obj_update_layout(o);
        return lv_obj_get_x(o);
    }
    static lv_coord_t y(lv_obj_t *o)
    {
        lv_obj_update_layout(o);
        return lv_obj_get_y(o);
    }
    // The boot screen and its 2.1 s, then the thermal view.
    void boot()
    {
        ui_init();
        gui_backend_run(2200);
    }
    // A key event as a key reader latches it; the reader is given a tick.
    static void key(int code, int state)
    {
        if (code == KEY_CODE_CAPTURE || code == KEY_CODE_POWER)
            input_handle_event0(EV_KEY, code, state);
        else
            input_handle_event1(EV_KEY, code, state);
    }
    void press(int code)
    {
        key(code, 1);
        gui_backend_run(20);
        key(code, 0);
        gui_backend_run(20);
    }
    // A label with exactly this text anywhere on the active screen or the top layer.
    static lv_obj_t *find(const char *text)
    {
        if (lv_obj_t *l = gui_backend_find_label(lv_scr_act(), text))
            return l;
        return gui_backend_find_label(lv_layer_top(), text);
    }
    static bool visible(lv_obj_t *obj)
    {
        for (; obj; obj = lv_obj_get_parent(obj))
            if (lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN))
                return false;
        return true;
    }
    // The screen as drawn now, as a PNG in the test output folder (when the
    // run names one), for a person to look at.
    static void save_screen(const char *name)
    {
        const char *dir = std::getenv("TEST_OUTPUT_DIR");
        if (!dir)
            return;
        std::filesystem::create_directories(dir);
        gui_backend_refresh();
        EXPECT_EQ(gui_backend_save_png((std::filesystem::path(dir) / name).c_str()), 0);
    }
    static std::vector<std::string> commands() { return board_command_log(); }
    std::vector<std::string> pictures() const
    {
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(root_ + "/mnt/SDCARD"))
            names.push_back(e.path().filename().string());
        return names;
    }

    CardRunner runner;
    std::vector<unsigned char> picture;
    std::thread pump;
    std::atomic<bool> pump_on{false};
};
