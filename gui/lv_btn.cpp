// Button: a clickable object sized to its content, styled by the theme.
#include "lv_obj_private.h"

extern "C" {

const lv_obj_class_t lv_btn_class = {&lv_obj_class, "lv_btn", nullptr, LV_SIZE_CONTENT, LV_SIZE_CONTENT};

lv_obj_t *lv_btn_create(lv_obj_t *parent)
{
    lv_obj_t *obj = _lv_obj_alloc(&lv_btn_class, parent);
    obj->flags &= ~LV_OBJ_FLAG_SCROLLABLE;
    obj->flags |= LV_OBJ_FLAG_SCROLL_ON_FOCUS;
    return obj;
}

} // extern "C"
