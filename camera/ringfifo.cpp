/*
 * Hands temperature matrices from a producer to a reader through a ring of preallocated slots,
 * preferring the newest data over complete delivery. The producer takes the slot at write_idx,
 * fills it without the lock and commits it; the reader marks the newest unread slot as held, then
 * gives it back either consumed or still unread. Manager_Init has to run before the other calls,
 * since they need its mutex, conditions and slot memory.
 */
#include "ringfifo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

BufferManager g_manager;

int Manager_Init(void)
{
    std::memset(&g_manager, 0, sizeof g_manager);
    pthread_mutex_init(&g_manager.mutex, nullptr);
    pthread_cond_init(&g_manager.cond_has_data, nullptr);
    pthread_cond_init(&g_manager.cond_has_space, nullptr);
    // Zero, as the memset leaves it, would name slot 0 as held and make the first producer call
    // wait.
    g_manager.held_idx = -1;
    for (int i = 0; i < RING_SLOTS; ++i) {
        FrameBuffer &b = g_manager.buffers[i];
        b.id = i;
        b.data = static_cast<uint8_t *>(std::calloc(RING_PICTURE_BYTES, 1));
        b.tempdata = static_cast<float *>(std::calloc(RING_MATRIX_FLOATS, sizeof(float)));
        // A slot without memory would be handed to the frame thread and written
        // through a null pointer.
        if (!b.data || !b.tempdata) {
            std::fprintf(stderr, "Manager_Init: buffer %d allocation failed\n", i);
            return -1;
        }
        std::printf("[System] Buffer %d Allocated @ %p\n", i, static_cast<void *>(b.data));
    }
    return 0;
}

FrameBuffer *Camera_Get_Free_Buffer(void)
{
    pthread_mutex_lock(&g_manager.mutex);
    // When full, write_idx has come round to read_idx, so the oldest matrix gives way: read_idx 2
    // with count 3 becomes read_idx 0 with count 2, and the commit brings the count back to 3.
    if (g_manager.count == RING_SLOTS) {
        g_manager.read_idx = (g_manager.read_idx + 1) % RING_SLOTS;
        g_manager.count = RING_SLOTS - 1;
    }
    // Writing the slot under the reader would hand it a half-new matrix.
    while (g_manager.held_idx == g_manager.write_idx)
        pthread_cond_wait(&g_manager.cond_has_space, &g_manager.mutex);
    FrameBuffer *slot = &g_manager.buffers[g_manager.write_idx];
    slot->range = 0;
    slot->center_temp = 0.0f;
    pthread_mutex_unlock(&g_manager.mutex);
    return slot;
}

// The argument is not used: whatever slot write_idx names is published, so commit once per slot
// obtained, after filling it.
void Camera_Commit_Buffer(FrameBuffer *)
{
    pthread_mutex_lock(&g_manager.mutex);
    g_manager.write_idx = (g_manager.write_idx + 1) % RING_SLOTS;
    g_manager.count++;
    pthread_cond_signal(&g_manager.cond_has_data);
    pthread_mutex_unlock(&g_manager.mutex);
}

FrameBuffer *LCD_Get_Ready_Buffer(void)
{
    pthread_mutex_lock(&g_manager.mutex);
    FrameBuffer *slot = nullptr;
    if (g_manager.count > 0) {
        if (g_manager.count > 1) {
            // Steps to the last committed slot: read_idx 1 with count 3 gives (1 + 3 - 1) % 3 = 0.
            g_manager.read_idx = (g_manager.read_idx + g_manager.count - 1) % RING_SLOTS;
            g_manager.count = 1;
        }
        g_manager.held_idx = g_manager.read_idx;
        slot = &g_manager.buffers[g_manager.read_idx];
    }
    pthread_mutex_unlock(&g_manager.mutex);
    return slot;
}

void LCD_Release_Buffer(FrameBuffer *)
{
    pthread_mutex_lock(&g_manager.mutex);
    g_manager.read_idx = (g_manager.read_idx + 1) % RING_SLOTS;
    g_manager.count--;
    g_manager.held_idx = -1;
    pthread_cond_signal(&g_manager.cond_has_space);
    pthread_mutex_unlock(&g_manager.mutex);
}

void LCD_Unhold_Buffer(FrameBuffer *)
{
    pthread_mutex_lock(&g_manager.mutex);
    // With read_idx and count untouched, the matrix still counts as unread.
    g_manager.held_idx = -1;
    pthread_cond_signal(&g_manager.cond_has_space);
    pthread_mutex_unlock(&g_manager.mutex);
}

bool Ring_Peek_Newest(float *dst, float *center_temp, int *range)
{
    if (!dst)
        return false;
    pthread_mutex_lock(&g_manager.mutex);
    const bool any = g_manager.count > 0;
    if (any) {
        // Holding the mutex through the copy keeps the producer from recycling this slot
        // meanwhile.
        const FrameBuffer &newest = g_manager.buffers[(g_manager.read_idx + g_manager.count - 1) % RING_SLOTS];
        std::memcpy(dst, newest.tempdata, RING_MATRIX_FLOATS * sizeof(float));
        if (center_temp)
            *center_temp = newest.center_temp;
        if (range)
            *range = newest.range;
    }
    pthread_mutex_unlock(&g_manager.mutex);
    return any;
}
