#pragma once
// The three-slot ring of temperature matrices and the readout it feeds. The
// frame thread puts the matrix of each good frame in; the user interface's
// overlays and the picture trailer take the newest one through GetTemperature
// (defined with the library glue). Index and count changes happen under the
// ring's mutex; the matrices themselves are written and read outside it, each
// by the side that holds the slot.
#include <pthread.h>
#include <stdbool.h>
#include <stdint.h>

#define RING_SLOTS 3
#define RING_PICTURE_BYTES 307200   // 320 x 240 x 4; the device leaves it unfilled
#define RING_MATRIX_FLOATS 10800    // 120 x 90 temperatures in degrees C, row-major

typedef struct {
    int id;              // slot number 0..2
    uint8_t *data;       // RING_PICTURE_BYTES
    float *tempdata;     // RING_MATRIX_FLOATS
    uint64_t timestamp;  // not filled on this device
    // The library's measuring range the matrix was measured in
    // (ITA_INDUSTRY_LOW 1, ITA_INDUSTRY_HIGH 2), 0 when not known: the readout
    // shows a value that range cannot measure as out of range.
    int range;
    // The centre point of the frame the matrix was measured on, degrees C:
    // the matrix is handed over again with later frames until the next one
    // is measured, and their centres are not its.
    float center_temp;
} FrameBuffer;

// Unread matrices are read_idx, read_idx + 1, ... (count of them, modulo 3);
// write_idx is the next slot to fill.
typedef struct {
    FrameBuffer buffers[RING_SLOTS];
    pthread_mutex_t mutex;
    pthread_cond_t cond_has_data;   // signalled on commit
    pthread_cond_t cond_has_space;  // signalled when the reader gives a slot back
    int read_idx;
    int write_idx;
    int count;
    int held_idx;  // slot the reader is reading, -1 when none
} BufferManager;

extern BufferManager g_manager;

// Creates the ring; called once before any thread starts. 0, or -1 when the
// slots cannot be allocated.
int Manager_Init(void);

// Producer. The slot to fill next, its range not known until the producer
// says; when the ring is full the oldest matrix is dropped first. Never the
// slot the reader holds: the producer waits for the reader to give it back (a
// readout is one pass over one matrix).
FrameBuffer *Camera_Get_Free_Buffer(void);
void Camera_Commit_Buffer(FrameBuffer *slot);

// Consumer. The newest matrix (older unread ones are skipped), or null when
// none is unread; the slot is held until it is given back with either call.
FrameBuffer *LCD_Get_Ready_Buffer(void);
// Gives the slot back as read: it leaves the ring.
void LCD_Release_Buffer(FrameBuffer *slot);
// Gives the slot back unconsumed: the newest matrix stays readable until a
// newer one arrives.
void LCD_Unhold_Buffer(FrameBuffer *slot);

// Onlooker (the simulator's report): copies the newest unread matrix into
// `dst` (RING_MATRIX_FLOATS values), the centre of its frame into
// `*center_temp` and its range into `*range` (each when not null) without
// taking it from the reader. False, with all untouched, when none is unread. The copy is made under the ring's
// mutex; the producer never writes an unread slot, so it is whole.
bool Ring_Peek_Newest(float *dst, float *center_temp, int *range);

// Screen coordinates of the 320 x 240 picture.
typedef struct {
    int x;
    int y;
} Point;

// The text of a value that the measuring range in force cannot measure.
#define TEMP_TEXT_OVER "OVER"

// One readout. Texts are NUL-terminated, at most 19 characters, already in the
// chosen unit (or TEMP_TEXT_OVER); the floats are degrees Celsius, also for a
// value out of range. All zero when no matrix was available.
typedef struct {
    float max_temp;
    char max_temp_value[20];
    Point max_temp_point;
    float min_temp;
    char min_temp_value[20];
    Point min_temp_point;
    float center_temp;
    char center_temp_value[20];
    Point center_temp_point;
    char temp_value[20];
    Point temp_point;
    char max_region_temp_value[20];
    char min_region_temp_value[20];
    Point max_region_temp_point;
    Point min_region_temp_point;
} s_temp_info;

// The newest matrix's readout: global extremes and centre, the spot at
// `temp_point` when `is_temp_on`, the extremes of the box between the two
// corners when `is_region_on`; with the automatic measuring range it also
// switches the library between its low and high ranges.
s_temp_info GetTemperature(bool is_temp_on, bool is_region_on, Point temp_point, Point temp_point_topLeft,
                           Point bottomRight);

float celsius_to_fahrenheit(float c);
