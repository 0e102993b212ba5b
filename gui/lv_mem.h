#pragma once
// The library's own heap: first fit over one fixed pool of LV_MEM_SIZE bytes, so
// the interface's memory use is bounded and never competes with the frame buffers.
#include "lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    uint32_t total_size;
    uint32_t free_cnt;
    uint32_t free_size;
    uint32_t free_biggest_size;
    uint32_t used_cnt;
    uint32_t max_used;
    uint8_t used_pct;
    uint8_t frag_pct;
} lv_mem_monitor_t;

void lv_mem_init(void);
void lv_mem_deinit(void);
void *lv_mem_alloc(size_t size);
void lv_mem_free(void *data);
void *lv_mem_realloc(void *data_p, size_t new_size);
void lv_mem_monitor(lv_mem_monitor_t *mon_p);
// Short-lived buffers (mask parameters while drawing), from the same heap.
void *lv_mem_buf_get(uint32_t size);
void lv_mem_buf_release(void *p);

#ifdef __cplusplus
}
#endif
