// First-fit allocator over one static pool. Blocks carry an 8-byte header (size
// with the used bit in bit 0, size of the previous block) so neighbours merge on free.
#include <cstring>

#include "lv_mem.h"

namespace {

// The caller's data starts right after this header. Sizes are multiples of 8, which leaves bit 0
// free for the used mark, and prev_size lets a free step back to its neighbour without a scan.
struct block_hdr {
    uint32_t size;      // whole block in bytes, multiple of 8; bit 0 set when used
    uint32_t prev_size; // whole previous block, 0 for the first
};

alignas(16) uint8_t pool[LV_MEM_SIZE];
bool pool_ready;
uint32_t used_now, used_max;

block_hdr *hdr_at(uint32_t off) { return reinterpret_cast<block_hdr *>(pool + off); }
uint32_t block_size(const block_hdr *h) { return h->size & ~1u; }
bool block_used(const block_hdr *h) { return h->size & 1u; }
uint32_t off_of(const block_hdr *h) { return (uint32_t)(reinterpret_cast<const uint8_t *>(h) - pool); }

// Makes the whole pool one free block, so every pointer handed out earlier becomes invalid.
void pool_init()
{
    block_hdr *h = hdr_at(0);
    h->size = LV_MEM_SIZE;
    h->prev_size = 0;
    used_now = used_max = 0;
    pool_ready = true;
}

// Must run whenever a block's size changes through a split or merge, or the following block would
// step back to the wrong header. The last block has no follower to update.
void set_next_prev(block_hdr *h)
{
    uint32_t next = off_of(h) + block_size(h);
    if (next < LV_MEM_SIZE) hdr_at(next)->prev_size = block_size(h);
}

} // namespace

extern "C" {

void lv_mem_init(void) { pool_init(); }

void lv_mem_deinit(void) { pool_ready = false; }

void *lv_mem_alloc(size_t size)
{
    if (!pool_ready) pool_init();
    if (size == 0 || size > LV_MEM_SIZE - sizeof(block_hdr)) return nullptr;
    // Adds the header and rounds up to 8: a request for 20 bytes takes a block of 32, with 24
    // usable.
    uint32_t need = (uint32_t)((size + sizeof(block_hdr) + 7) & ~(size_t)7);
    for (uint32_t off = 0; off < LV_MEM_SIZE;) {
        block_hdr *h = hdr_at(off);
        uint32_t bs = block_size(h);
        if (!block_used(h) && bs >= need) {
            // A smaller remainder stays in the block and counts as used: needing 32 from a free
            // block of 56 hands out all 56, while one of 64 is split in two.
            if (bs - need >= 32) { // split off the rest as a free block
                h->size = need;
                block_hdr *rest = hdr_at(off + need);
                rest->size = bs - need;
                rest->prev_size = need;
                set_next_prev(rest);
                bs = need;
            }
            h->size = bs | 1u;
            used_now += bs;
            if (used_now > used_max) used_max = used_now;
            return h + 1;
        }
        off += bs;
    }
    return nullptr;
}

void lv_mem_free(void *data)
{
    if (!data || !pool_ready) return;
    block_hdr *h = static_cast<block_hdr *>(data) - 1;
    if (!block_used(h)) return; // double free: ignore rather than corrupt the pool
    h->size &= ~1u;
    used_now -= block_size(h);
    uint32_t off = off_of(h);
    uint32_t next = off + block_size(h);
    // Free blocks never stay side by side, so merging with one neighbour on each side is enough.
    // The used bit is already clear here, so the sizes add up cleanly.
    if (next < LV_MEM_SIZE && !block_used(hdr_at(next))) h->size += block_size(hdr_at(next));
    if (h->prev_size) {
        block_hdr *prev = hdr_at(off - h->prev_size);
        if (!block_used(prev)) {
            prev->size += block_size(h);
            // The merged block now starts at the previous header, and the back link set below must
            // carry its full size.
            h = prev;
        }
    }
    set_next_prev(h);
}

// Grows by allocating, copying and freeing, so both blocks exist for a moment. When no room is
// found it returns NULL and the old block stays valid. Shrinking keeps the block and its size.
void *lv_mem_realloc(void *data_p, size_t new_size)
{
    if (!data_p) return lv_mem_alloc(new_size);
    if (new_size == 0) {
        lv_mem_free(data_p);
        return nullptr;
    }
    block_hdr *h = static_cast<block_hdr *>(data_p) - 1;
    size_t old = block_size(h) - sizeof(block_hdr);
    if (new_size <= old) return data_p;
    void *n = lv_mem_alloc(new_size);
    if (!n) return nullptr;
    memcpy(n, data_p, old);
    lv_mem_free(data_p);
    return n;
}

void lv_mem_monitor(lv_mem_monitor_t *mon)
{
    if (!pool_ready) pool_init();
    memset(mon, 0, sizeof *mon);
    mon->total_size = LV_MEM_SIZE;
    for (uint32_t off = 0; off < LV_MEM_SIZE;) {
        block_hdr *h = hdr_at(off);
        uint32_t bs = block_size(h);
        if (block_used(h)) {
            mon->used_cnt++;
        } else {
            mon->free_cnt++;
            mon->free_size += bs - (uint32_t)sizeof(block_hdr);
            if (bs - sizeof(block_hdr) > mon->free_biggest_size) mon->free_biggest_size = bs - (uint32_t)sizeof(block_hdr);
        }
        off += bs;
    }
    mon->max_used = used_max;
    // Free space leaves out headers, so even an empty pool reports some use. The 64-bit product
    // cannot overflow.
    mon->used_pct = (uint8_t)(100 - (uint64_t)mon->free_size * 100 / LV_MEM_SIZE);
    // The share of free space outside the largest block: free blocks of 300 and 100 bytes give 100
    // - 300 * 100 / 400 = 25.
    mon->frag_pct = mon->free_size ? (uint8_t)(100 - (uint64_t)mon->free_biggest_size * 100 / mon->free_size) : 0;
}

void *lv_mem_buf_get(uint32_t size) { return lv_mem_alloc(size); }

void lv_mem_buf_release(void *p) { lv_mem_free(p); }

} // extern "C"
