// The size of an object's own content, for objects sized to their content.
#include "lv_obj_private.h"

// Both results start at 0 and stay there for a class with no branch here, which callers read as no
// content of its own. Only a label looks at avail_w.
void _lv_obj_self_size(const lv_obj_t *obj, lv_coord_t avail_w, lv_coord_t *w, lv_coord_t *h)
{
    *w = *h = 0;
    if (lv_obj_check_type(obj, &lv_label_class)) {
        const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
        if (!font) font = LV_FONT_DEFAULT;
        lv_point_t size;
        // Only wrap mode breaks lines at avail_w. In the other long modes the limit is
        // LV_COORD_MAX, so the label reports its full unwrapped width.
        bool wrap = obj->long_mode == LV_LABEL_LONG_WRAP;
        lv_txt_get_size(&size, _lv_label_text(obj), font, lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN),
                        lv_obj_get_style_text_line_space(obj, LV_PART_MAIN), wrap ? avail_w : LV_COORD_MAX, 0);
        *w = size.x;
        *h = size.y;
    } else if (lv_obj_check_type(obj, &lv_img_class)) {
        _lv_img_self_size(obj, w, h);
    } else if (lv_obj_check_type(obj, &lv_roller_class)) {
        _lv_roller_self_size(obj, w, h);
    } else if (lv_obj_check_type(obj, &lv_dropdown_class)) {
        _lv_dropdown_self_size(obj, w, h);
    }
}
