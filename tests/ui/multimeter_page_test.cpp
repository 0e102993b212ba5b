// The multimeter page over the meter protocol, with the simulated chip's
// display frames fed in as the receive thread would and every command it is
// sent acknowledged: entry and exit in Auto, the function buttons, HOLD, and
// the reading with its maximum and minimum.
#include <cmath>

#include "board_pwm.h"
#include "language.h"
#include "multimeter_page.h"
#include "meter_fixture.h"
#include "ui_img.h"

namespace {

// Commands in the order they were sent. The list lives as long as the program, so SetUp empties it
// for each test.
std::vector<uint16_t> &sent()
{
    static std::vector<uint16_t> v;
    return v;
}

// Replaces the sending end of the meter link, so a click on the page runs through command,
// acknowledgement and decoded record without a real chip.
class MultimeterPage : public MeterUiTest {
protected:
    void SetUp() override
    {
        MeterUiTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked before going on.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(board_pwm_export(), 0);  // a function change beeps
        sent().clear();
        // The chip takes every command and acknowledges it at once.
        dvom_uart_tx_queue_enqueue = [](uint16_t c) {
            // The acknowledgement is fed before the enqueue call returns. That is why tests can
            // look at the record straight after a click, with no time run in between.
            sent().push_back(c);
            dvom_uart_tx(c);
            meter_feed(sim_meter_ack_bytes(c));
        };
        display(SimMeterDisplay::text("AUto"));  // the chip has answered
    }

    static void display(const SimMeterDisplay &d) { meter_feed(sim_meter_encode(d)); }
    // Two decimals are fixed here, so 3.5 reads as "3.50" on the page.
    static void volts(double v) { display(SimMeterDisplay::number(v, 2, SIM_METER_DC)); }
    static _dvom_obj snap()
    {
        _dvom_obj o;
        dvom_snapshot(&o);
        return o;
    }
    static const char *text(lv_obj_t *l) { return lv_label_get_text(l); }
    // Both colours go through the display's own colour format before they are compared, so any
    // precision lost there is lost on both sides.
    static bool is(lv_color_t c, uint32_t rgb) { return lv_color_to32(c) == lv_color_to32(lv_color_hex(rgb)); }
    static lv_color_t bg(lv_obj_t *o) { return lv_obj_get_style_bg_color(o, LV_PART_MAIN); }
    static lv_obj_t *icon_of(lv_obj_t *btn) { return lv_obj_get_child(btn, 0); }
    // The recolour counts only at full opacity; with less, the stored colour would not be what is
    // seen.
    static bool icon_is(lv_obj_t *btn, uint32_t rgb)
    {
        return lv_obj_get_style_img_recolor_opa(icon_of(btn), LV_PART_MAIN) == LV_OPA_COVER &&
               is(lv_obj_get_style_img_recolor(icon_of(btn), LV_PART_MAIN), rgb);
    }
    // The thermal view, then the multimeter key.
    void enter()
    {
        boot();
        press(KEY_CODE_MULTIMETER);
        ASSERT_EQ(interface_flags.current_page_flag, MULTIMETER_PAGE);
        ASSERT_EQ(lv_scr_act(), multimeter.main_page);
    }
    // A function button, by the gear it selects (the column scrolls it into
    // reach first, as a finger would).
    static lv_obj_t *button(int gear)
    {
        // Gives null for a gear that is not in the table, and choose() uses the result unchecked,
        // so pass only gears that have a button.
        for (const MultimeterFunction &f : multimeter_functions)
            if (f.gear == gear)
                return *f.btn;
        return nullptr;
    }
    static void choose(int gear)
    {
        lv_obj_t *btn = button(gear);
        lv_obj_t *column = lv_obj_get_parent(btn);
        // Leaves up to 60 pixels above the button: one at y 200 scrolls the column to 140, one at
        // y 40 leaves it at 0. Without animation the position is final before the click.
        lv_obj_scroll_to_y(column, LV_MAX(0, lv_obj_get_y(btn) - 60), LV_ANIM_OFF);
        gui_backend_click_obj(btn);
    }
    // Runs one refresh period, so that the page's timer can carry a newly fed frame into the
    // labels.
    static void refresh() { gui_backend_run(MULTIMETER_REFRESH_MS); }
};

TEST_F(MultimeterPage, EveryVisitStartsInAutoWithHoldOffAndLeavingGoesBackToAuto)
{
    // Left in DC voltage with HOLD on, as a last visit might have.
    Dvom_gears_set(eGears_DCV);
    Dvom_HOLD_set(1);
    interface_flags.multimeter_gear_pressed_index = 3;
    interface_flags.hold_flag = 1;
    // Drops the commands of the preparation above, so the last one found below must come from
    // entering the page.
    sent().clear();
    enter();
    ASSERT_FALSE(sent().empty());
    EXPECT_EQ(sent().back(), dvom_gear_command(eGears_Auto));
    EXPECT_STREQ(text(multimeter.label_type), get_label_text(TEXT_ID_AUTO));
    EXPECT_EQ(interface_flags.multimeter_gear_pressed_index, MULTIMETER_AUTO_INDEX);
    EXPECT_EQ(interface_flags.hold_flag, 0);
    EXPECT_EQ(snap().HOLD, 0);
    EXPECT_TRUE(is(bg(multimeter.label_hold), 0x383838));
    EXPECT_TRUE(is(bg(multimeter.btn_auto), 0x0B0B0B));
    // The tint on entry is 0x0098FF, while a clicked button is checked for 0x0096FF in the next
    // test; the two values are not interchangeable here.
    EXPECT_TRUE(icon_is(multimeter.btn_auto, 0x0098FF));
    EXPECT_STREQ(text(multimeter.label_max), "");
    EXPECT_STREQ(text(multimeter.label_min_unit), "");
    EXPECT_NE(ui_MultimeterPageTimer, nullptr);

    choose(eGears_Res);
    EXPECT_EQ(sent().back(), dvom_gear_command(eGears_Res));
    press(KEY_CODE_MULTIMETER);
    EXPECT_EQ(interface_flags.current_page_flag, HOME_PAGE);
    // Leaving sends Auto by itself: the command before it was the one for resistance.
    EXPECT_EQ(sent().back(), dvom_gear_command(eGears_Auto));
    EXPECT_EQ(snap().gears, eGears_Auto);
    EXPECT_EQ(ui_MultimeterPageTimer, nullptr);
    EXPECT_EQ(multimeter.label_time, nullptr);
    gui_backend_run(2000);  // the clock and the refresh leave the closed page alone

    // Back again: Auto, whatever was chosen.
    press(KEY_CODE_MULTIMETER);
    EXPECT_STREQ(text(multimeter.label_type), get_label_text(TEXT_ID_AUTO));
    EXPECT_TRUE(is(bg(multimeter.btn_resistor), 0x4F4F4F));
    EXPECT_TRUE(is(bg(multimeter.btn_auto), 0x0B0B0B));
}

TEST_F(MultimeterPage, FunctionButtonsSendTheirCommandAndTurnHoldOff)
{
    enter();
    int previous = eGears_Auto;
    // No gear follows itself, and the first differs from the Auto the page opens in. The checks on
    // the previous button depend on this, since a repeated gear would have to be marked and
    // unmarked at once. Auto comes last to be tried as a real change.
    for (const int gear : {eGears_Res, eGears_Diode, eGears_DCV, eGears_ACV, eGears_Cap, eGears_OnOff, eGears_Auto}) {
        const MultimeterFunction *f = nullptr;
        for (const MultimeterFunction &m : multimeter_functions)
            if (m.gear == gear)
                f = &m;
        ASSERT_NE(f, nullptr);
        SCOPED_TRACE(get_label_text(static_cast<TEXT_ID>(f->name)));
        // HOLD is off at this point in every round, because the choice before turned it off, so a
        // single click turns it on.
        gui_backend_click_obj(multimeter.label_hold);
        ASSERT_EQ(snap().HOLD, 1);
        choose(gear);
        EXPECT_EQ(sent().back(), dvom_gear_command(gear));
        EXPECT_EQ(snap().gears, gear);
        EXPECT_STREQ(text(multimeter.label_type), get_label_text(static_cast<TEXT_ID>(f->name)));
        EXPECT_EQ(interface_flags.multimeter_gear_pressed_index, f->index);
        EXPECT_EQ(interface_flags.hold_flag, 0);
        EXPECT_EQ(snap().HOLD, 0);
        EXPECT_TRUE(is(bg(multimeter.label_hold), 0x383838));
        EXPECT_TRUE(is(bg(*f->btn), 0x0B0B0B));
        EXPECT_TRUE(icon_is(*f->btn, 0x0096FF));
        // The mark must move, not spread: the button chosen before goes back to the idle
        // background and icon tint.
        EXPECT_TRUE(is(bg(button(previous)), 0x4F4F4F));
        EXPECT_TRUE(icon_is(button(previous), 0x9E9E9E));
        previous = gear;
    }
}

TEST_F(MultimeterPage, HoldTogglesAndFreezesTheReading)
{
    enter();
    choose(eGears_DCV);
    volts(1.25);
    refresh();
    EXPECT_STREQ(text(multimeter.label_number), "1.25");
    gui_backend_click_obj(multimeter.label_hold);
    EXPECT_EQ(interface_flags.hold_flag, 1);
    EXPECT_TRUE(is(bg(multimeter.label_hold), 0x0096FF));
    // Arrives while HOLD is on, so the label must still show 1.25 after a refresh.
    volts(3.5);
    refresh();
    EXPECT_STREQ(text(multimeter.label_number), "1.25");
    gui_backend_click_obj(multimeter.label_hold);
    EXPECT_EQ(interface_flags.hold_flag, 0);
    EXPECT_TRUE(is(bg(multimeter.label_hold), 0x383838));
    // Fed again after the release, so the check does not depend on what became of the frame
    // received during HOLD.
    volts(3.5);
    refresh();
    EXPECT_STREQ(text(multimeter.label_number), "3.50");
}

TEST_F(MultimeterPage, ReadingMaximumAndMinimumFollowTheMeter)
{
    enter();
    // In Auto the extremes stay empty.
    volts(2.0);
    refresh();
    EXPECT_STREQ(text(multimeter.label_max), "");
    EXPECT_STREQ(text(multimeter.label_min), "");

    choose(eGears_DCV);
    // One visit in DC voltage, each step building on the extremes of those before. 4.56 raises
    // only the maximum and 0.500 lowers only the minimum. 950.0 mV is 0.95 V, between the two, so
    // neither moves; comparing the bare number 950 would wrongly make it the maximum. The expected
    // text keeps the decimals of the reading it came from.
    struct {
        SimMeterDisplay d;
        const char *number, *unit, *max, *min;
    } const steps[] = {
        {SimMeterDisplay::number(1.23, 2, SIM_METER_DC), "1.23", "V", "1.23", "1.23"},
        {SimMeterDisplay::number(4.56, 2, SIM_METER_DC), "4.56", "V", "4.56", "1.23"},
        {SimMeterDisplay::number(0.5, 3, SIM_METER_DC), "0.500", "V", "4.56", "0.500"},
        {SimMeterDisplay::number(950, 1, SIM_METER_DC | SIM_METER_MILLI), "950.0", "mV", "4.56", "0.500"},
        // A status word replaces the number; the extremes are left as they are.
        {SimMeterDisplay::text(" 0L ", SIM_METER_DC), numerical_state_str[DVOM_STATE_OL], "V", "4.56", "0.500"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.number);
        display(s.d);
        refresh();
        EXPECT_STREQ(text(multimeter.label_number), s.number);
        EXPECT_STREQ(text(multimeter.label_unit), s.unit);
        EXPECT_STREQ(text(multimeter.label_max), s.max);
        EXPECT_STREQ(text(multimeter.label_max_unit), "V");
        EXPECT_STREQ(text(multimeter.label_min), s.min);
        // The unit stays right beside its value.
        EXPECT_EQ(x(multimeter.label_min_unit), x(multimeter.label_min) + lv_obj_get_width(multimeter.label_min));
    }
    EXPECT_STREQ(unit_str[snap().current.unit_], "V");

    // Choosing the function again keeps it marked and starts the extremes over.
    choose(eGears_DCV);
    EXPECT_TRUE(is(bg(multimeter.btn_voltage), 0x0B0B0B));
    EXPECT_STREQ(text(multimeter.label_max), "");
    EXPECT_STREQ(text(multimeter.label_min_unit), "");
}

TEST_F(MultimeterPage, ScreenshotsInBothLanguages)
{
    struct {
        SYSTEMLANGUAGE lang;
        const char *file;
    } const cases[] = {{LANGUAGE_CHINESE, "multimeter_cn.png"}, {LANGUAGE_ENGLISH, "multimeter_en.png"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // Each language starts from a fresh interface and meter record, so nothing read or chosen
        // in the first round shows in the second picture.
        restart_gui();
        dvom_reset();
        display(SimMeterDisplay::text("AUto"));
        // Set before enter(), which boots the interface and builds the page in this language.
        config_get()->system.language = c.lang;
        enter();
        choose(eGears_DCV);
        // Choosing the function may have scrolled the column, so it goes back to the top to give
        // both pictures the same view.
        lv_obj_scroll_to_y(lv_obj_get_parent(multimeter.btn_auto), 0, LV_ANIM_OFF);
        // Two different readings; the second, 3.30, is the one on display when the picture is
        // taken.
        volts(12.34);
        volts(3.3);
        refresh();
        EXPECT_STREQ(text(multimeter.label_type), get_label_text(TEXT_ID_DC_VOLTAGE));
        save_screen(c.file);
    }
}

}  // namespace
