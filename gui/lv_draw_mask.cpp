// The list of active masks and the coverage they leave at a pixel.
#include "lv_obj_private.h"

// Number of occupied slots. The drawing code tests it to take faster paths when it is 0, so each
// change to the slots must update it.
uint8_t _lv_draw_mask_active;

namespace {

// A null param marks a free slot. The parameters are borrowed, so they must stay alive until the
// mask is removed.
struct mask_slot {
    const lv_draw_mask_fade_param_t *param;
    void *custom_id;
};
mask_slot slots[_LV_MASK_MAX_NUM];

// Opacity of one fade at a pixel; outside its coords the mask has no effect, hence 255.
uint32_t fade_at(const lv_draw_mask_fade_param_t *p, lv_coord_t x, lv_coord_t y)
{
    const lv_area_t &a = p->cfg.coords;
    if (x < a.x1 || x > a.x2 || y < a.y1 || y > a.y2) return 255;
    if (y <= p->cfg.y_top) return p->cfg.opa_top;
    if (y >= p->cfg.y_bottom) return p->cfg.opa_bottom;
    int32_t span = p->cfg.y_bottom - p->cfg.y_top + 1;
    int32_t diff = (int32_t)p->cfg.opa_bottom - p->cfg.opa_top;
    // diff is signed, so the fade can run either way. From 0 at y_top = 0 to 255 at y_bottom = 99,
    // row 50 gives 50 * 255 / 100 = 127.
    return (uint32_t)(p->cfg.opa_top + (y - p->cfg.y_top) * diff / span);
}

void recount()
{
    uint8_t n = 0;
    for (const mask_slot &s : slots) n += s.param != nullptr;
    _lv_draw_mask_active = n;
}

} // namespace

uint32_t _lv_draw_mask_value(lv_coord_t x, lv_coord_t y)
{
    uint32_t v = 255;
    for (const mask_slot &s : slots) {
        if (!s.param) continue;
        uint32_t m = fade_at(s.param, x, y);
        // Masks multiply: two at 128 leave 128 * 128 / 255 = 64. Once the result is 0 no further
        // mask can raise it.
        v = m == 255 ? v : v * m / 255;
        if (v == 0) break;
    }
    return v;
}

void _lv_draw_mask_reset(void)
{
    for (mask_slot &s : slots) s = mask_slot{};
    _lv_draw_mask_active = 0;
}

extern "C" {

void lv_draw_mask_fade_init(lv_draw_mask_fade_param_t *param, const lv_area_t *coords, lv_opa_t opa_top,
                            lv_coord_t y_top, lv_opa_t opa_bottom, lv_coord_t y_bottom)
{
    param->type = LV_DRAW_MASK_TYPE_FADE;
    param->cfg.coords = *coords;
    param->cfg.opa_top = opa_top;
    param->cfg.opa_bottom = opa_bottom;
    param->cfg.y_top = y_top;
    param->cfg.y_bottom = y_bottom;
}

// Takes the lowest free slot and returns its index as the id, which may be reused after removal;
// LV_MASK_ID_INV means a null param or a full table.
int16_t lv_draw_mask_add(void *param, void *custom_id)
{
    if (!param) return LV_MASK_ID_INV;
    for (int16_t i = 0; i < _LV_MASK_MAX_NUM; i++) {
        if (!slots[i].param) {
            slots[i] = mask_slot{static_cast<const lv_draw_mask_fade_param_t *>(param), custom_id};
            recount();
            return i;
        }
    }
    LV_LOG_WARN("no place to add the mask");
    return LV_MASK_ID_INV;
}

// Hands the parameter pointer back so that its owner can release it; null for an id out of range
// or an empty slot.
void *lv_draw_mask_remove_id(int16_t id)
{
    if (id < 0 || id >= _LV_MASK_MAX_NUM) return nullptr;
    void *p = const_cast<lv_draw_mask_fade_param_t *>(slots[id].param);
    slots[id] = mask_slot{};
    recount();
    return p;
}

// Removes every mask added with this custom_id but returns only the last one's parameters, or null
// if none matched. A null custom_id matches masks added with null.
void *lv_draw_mask_remove_custom(void *custom_id)
{
    void *p = nullptr;
    for (mask_slot &s : slots) {
        if (s.param && s.custom_id == custom_id) {
            p = const_cast<lv_draw_mask_fade_param_t *>(s.param);
            s = mask_slot{};
        }
    }
    recount();
    return p;
}

void lv_draw_mask_free_param(void *param) { (void)param; } // fade masks own nothing

uint8_t lv_draw_mask_get_cnt(void) { return _lv_draw_mask_active; }

} // extern "C"
