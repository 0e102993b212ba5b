// The default light theme at this display's density: the paddings, borders and
// colours that each kind of widget gets when created.
#include "lv_obj_private.h"

namespace {

// Shared by all themed objects, which hold pointers to these styles and not their own copies. The
// struct must stay in place while such objects exist. Being static it starts zeroed, so ready is
// false until theme_init has run.
struct theme_styles {
    lv_style_t scr, card, btn, bar_bg, bar_ind, scrollbar;
    lv_style_t knob, sw_main, sw_ind, sw_ind_checked, sw_knob, roller, selected, pad_small, list, list_selected;
    bool ready;
} th;

// Scales by the density of the default display, even when the object being styled sits on another
// one.
lv_coord_t dpx(lv_coord_t n) { return lv_disp_dpx(lv_disp_get_default(), n); }

// Builds the styles on first use and leaves them alone afterwards. Width and density of the
// default display are read at that moment, so a later change has no effect until _lv_theme_deinit
// clears ready and the next object triggers a rebuild.
void theme_init()
{
    if (th.ready) return;
    const lv_color_t primary = lv_palette_main(LV_PALETTE_BLUE);
    const lv_color_t text = lv_color_hex(0x212121);
    const lv_color_t grey = lv_color_hex(0xE0E0E0);
    const lv_coord_t disp_w = lv_disp_get_hor_res(lv_disp_get_default());
    // A width of exactly 320 still counts as small; 321 gets the larger paddings.
    const bool small = disp_w <= 320;
    const lv_coord_t pad_def = small ? dpx(16) : dpx(20);
    const lv_coord_t pad_small = small ? dpx(10) : dpx(12);
    const lv_coord_t radius = dpx(8);

    lv_style_init(&th.scr);
    lv_style_set_bg_opa(&th.scr, LV_OPA_COVER);
    lv_style_set_bg_color(&th.scr, lv_color_hex(0xF5F5F5));
    lv_style_set_text_color(&th.scr, text);
    lv_style_set_pad_row(&th.scr, pad_small);
    lv_style_set_pad_column(&th.scr, pad_small);

    // The base look for plain containers, rollers, drop-downs and their lists. A change here shows
    // in all four.
    lv_style_init(&th.card);
    lv_style_set_radius(&th.card, radius);
    lv_style_set_bg_opa(&th.card, LV_OPA_COVER);
    lv_style_set_bg_color(&th.card, lv_color_white());
    lv_style_set_border_color(&th.card, grey);
    lv_style_set_border_width(&th.card, dpx(2));
    lv_style_set_border_post(&th.card, true);
    lv_style_set_text_color(&th.card, text);
    lv_style_set_pad_all(&th.card, pad_def);
    lv_style_set_pad_gap(&th.card, pad_small);

    lv_style_init(&th.btn);
    lv_style_set_radius(&th.btn, radius);
    lv_style_set_bg_opa(&th.btn, LV_OPA_COVER);
    lv_style_set_bg_color(&th.btn, primary);
    lv_style_set_text_color(&th.btn, lv_color_white());
    lv_style_set_shadow_color(&th.btn, lv_palette_main(LV_PALETTE_GREY));
    lv_style_set_shadow_width(&th.btn, dpx(3));
    lv_style_set_shadow_opa(&th.btn, LV_OPA_50);
    // The light theme scales this offset twice for the density: 4 -> 3 -> 2 px at 130 dpi.
    lv_style_set_shadow_ofs_y(&th.btn, dpx(dpx(4)));
    lv_style_set_pad_hor(&th.btn, pad_def);
    lv_style_set_pad_ver(&th.btn, pad_small);
    lv_style_set_pad_gap(&th.btn, dpx(5));

    lv_style_init(&th.bar_bg);
    lv_style_set_radius(&th.bar_bg, LV_RADIUS_CIRCLE);
    // A muted primary: the colour at 20 % over whatever lies below (black on the boot screen).
    lv_style_set_bg_opa(&th.bar_bg, LV_OPA_20);
    lv_style_set_bg_color(&th.bar_bg, primary);

    lv_style_init(&th.bar_ind);
    lv_style_set_radius(&th.bar_ind, LV_RADIUS_CIRCLE);
    lv_style_set_bg_opa(&th.bar_ind, LV_OPA_COVER);
    lv_style_set_bg_color(&th.bar_ind, primary);
    // Scrollbars of screens and containers: grey at 40 %, 7 dp from the edges.
    lv_style_init(&th.scrollbar);
    lv_style_set_bg_color(&th.scrollbar, lv_palette_main(LV_PALETTE_GREY));
    lv_style_set_bg_opa(&th.scrollbar, LV_OPA_40);
    lv_style_set_radius(&th.scrollbar, LV_RADIUS_CIRCLE);
    lv_style_set_pad_all(&th.scrollbar, dpx(7));

    // Slider knob: a primary circle reaching 6 dp past the track.
    lv_style_init(&th.knob);
    lv_style_set_bg_color(&th.knob, primary);
    lv_style_set_bg_opa(&th.knob, LV_OPA_COVER);
    lv_style_set_radius(&th.knob, LV_RADIUS_CIRCLE);
    lv_style_set_pad_all(&th.knob, dpx(6));

    // Switch: a light grey track, primary when checked, a white knob 4 dp inside.
    lv_style_init(&th.sw_main);
    lv_style_set_bg_color(&th.sw_main, grey);
    lv_style_set_bg_opa(&th.sw_main, LV_OPA_COVER);
    lv_style_set_radius(&th.sw_main, LV_RADIUS_CIRCLE);
    // The switch's event handler reads this from LV_PART_MAIN, so it has to be set on this style
    // and not on the knob's. Zero would make the knob jump.
    lv_style_set_anim_time(&th.sw_main, 120);
    lv_style_init(&th.sw_ind);
    // Sets no background opacity, so the default of transparent applies and an unchecked switch
    // shows its grey track. The checked style supplies the colour and opacity.
    lv_style_set_radius(&th.sw_ind, LV_RADIUS_CIRCLE);
    lv_style_init(&th.sw_ind_checked);
    lv_style_set_bg_color(&th.sw_ind_checked, primary);
    lv_style_set_bg_opa(&th.sw_ind_checked, LV_OPA_COVER);
    lv_style_init(&th.sw_knob);
    lv_style_set_bg_color(&th.sw_knob, lv_color_white());
    lv_style_set_bg_opa(&th.sw_knob, LV_OPA_COVER);
    lv_style_set_radius(&th.sw_knob, LV_RADIUS_CIRCLE);
    // Negative padding pulls the knob's edges inwards. At 130 dpi dpx(4) is 3, so on a switch 30
    // px high the knob is drawn 30 - 2 * 3 = 24 px high.
    lv_style_set_pad_all(&th.sw_knob, -dpx(4));

    // Roller: a card with centred, widely spaced rows that glide in 200 ms.
    lv_style_init(&th.roller);
    lv_style_set_anim_time(&th.roller, 200);
    lv_style_set_text_line_space(&th.roller, dpx(20));
    lv_style_set_text_align(&th.roller, LV_TEXT_ALIGN_CENTER);
    lv_style_init(&th.selected);
    lv_style_set_bg_color(&th.selected, primary);
    lv_style_set_bg_opa(&th.selected, LV_OPA_COVER);
    lv_style_set_text_color(&th.selected, lv_color_white());

    // Drop-down: a card with small paddings; its list a card with wide rows.
    lv_style_init(&th.pad_small);
    lv_style_set_pad_all(&th.pad_small, pad_small);
    lv_style_init(&th.list);
    lv_style_set_text_line_space(&th.list, dpx(20));
    lv_style_init(&th.list_selected);
    lv_style_set_bg_color(&th.list_selected, primary);
    lv_style_set_bg_opa(&th.list_selected, LV_OPA_COVER);
    lv_style_set_text_color(&th.list_selected, lv_color_white());
    th.ready = true;
}

} // namespace

// Attaches shared styles according to the object's exact class. A class that is not named here,
// even one derived from a listed class, gets no style from the theme. Each call appends without
// looking for existing entries, so a second call on the same object would add them twice.
void _lv_theme_apply(lv_obj_t *obj)
{
    theme_init();
    if (obj->parent == nullptr) { // screens and layers
        // The top and system layers are left without styles, as an opaque screen background would
        // cover what lies below them. They are recognised by pointer, so the display must already
        // refer to a layer when the theme is applied to it.
        if (obj->class_p == &lv_obj_class && obj->disp && obj != obj->disp->top_layer && obj != obj->disp->sys_layer)
        {
            obj->styles.push_back(lv_style_entry{&th.scr, LV_PART_MAIN, false});
            obj->styles.push_back(lv_style_entry{&th.scrollbar, LV_PART_SCROLLBAR, false});
        }
        return;
    }
    if (obj->class_p == &lv_obj_class) {
        obj->styles.push_back(lv_style_entry{&th.card, LV_PART_MAIN, false});
        obj->styles.push_back(lv_style_entry{&th.scrollbar, LV_PART_SCROLLBAR, false});
    } else if (obj->class_p == &lv_btn_class) {
        obj->styles.push_back(lv_style_entry{&th.btn, LV_PART_MAIN, false});
    } else if (obj->class_p == &lv_bar_class || obj->class_p == &lv_slider_class) {
        obj->styles.push_back(lv_style_entry{&th.bar_bg, LV_PART_MAIN, false});
        obj->styles.push_back(lv_style_entry{&th.bar_ind, LV_PART_INDICATOR, false});
        // A slider is styled as a bar plus a knob, so changes to the bar styles affect both
        // widgets.
        if (obj->class_p == &lv_slider_class) obj->styles.push_back(lv_style_entry{&th.knob, LV_PART_KNOB, false});
    } else if (obj->class_p == &lv_switch_class) {
        obj->styles.push_back(lv_style_entry{&th.sw_main, LV_PART_MAIN, false});
        // Part and state are OR-ed into one selector, which limits this entry to the indicator of
        // a checked switch. It is placed ahead of the general indicator entry.
        obj->styles.push_back(lv_style_entry{&th.sw_ind_checked, LV_PART_INDICATOR | LV_STATE_CHECKED, false});
        obj->styles.push_back(lv_style_entry{&th.sw_ind, LV_PART_INDICATOR, false});
        obj->styles.push_back(lv_style_entry{&th.sw_knob, LV_PART_KNOB, false});
    } else if (obj->class_p == &lv_roller_class) {
        // Roller and card set no property in common, so their relative order does not affect the
        // result.
        obj->styles.push_back(lv_style_entry{&th.roller, LV_PART_MAIN, false});
        obj->styles.push_back(lv_style_entry{&th.card, LV_PART_MAIN, false});
        obj->styles.push_back(lv_style_entry{&th.selected, LV_PART_SELECTED, false});
    } else if (obj->class_p == &lv_dropdown_class) {
        // Here the order matters: both styles set the four paddings, and the small ones are meant
        // to win, so pad_small goes in before card.
        obj->styles.push_back(lv_style_entry{&th.pad_small, LV_PART_MAIN, false});
        obj->styles.push_back(lv_style_entry{&th.card, LV_PART_MAIN, false});
    } else if (obj->class_p == &lv_dropdownlist_class) {
        obj->styles.push_back(lv_style_entry{&th.list, LV_PART_MAIN, false});
        obj->styles.push_back(lv_style_entry{&th.card, LV_PART_MAIN, false});
        // Applies to the selected part in the checked state, so the highlight needs both.
        obj->styles.push_back(lv_style_entry{&th.list_selected, LV_PART_SELECTED | LV_STATE_CHECKED, false});
    }
}

// Objects keep raw pointers into th, so call this once no themed object will be drawn any more.
// Does nothing if the theme was never built.
void _lv_theme_deinit(void)
{
    if (!th.ready) return;
    // Must name every style in theme_styles. One left out would keep its property array, and the
    // next theme_init would initialise over it.
    lv_style_t *all[] = {&th.scr,       &th.card,   &th.btn,          &th.bar_bg,  &th.bar_ind,
                         &th.scrollbar, &th.knob,   &th.sw_main,      &th.sw_ind,  &th.sw_ind_checked,
                         &th.sw_knob,   &th.roller, &th.selected,     &th.pad_small, &th.list, &th.list_selected};
    for (lv_style_t *s : all) lv_style_reset(s);
    // Lets the next _lv_theme_apply build the styles afresh.
    th.ready = false;
}
