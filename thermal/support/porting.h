#ifndef THERMAL_SUPPORT_PORTING_H
#define THERMAL_SUPPORT_PORTING_H
/*
 * The thermal library's operating-system layer. Every allocation, file, thread,
 * mutex, sleep and clock reading of the library goes through these functions, so
 * that a device maker can port the library by replacing this one layer. They keep
 * C linkage and leave libthermal.so under their own names.
 *
 * Handles of files, threads and mutexes are the addresses of the underlying
 * objects widened to 64 bits; a file handle of 0 means the open failed.
 */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PORTING_API __attribute__((visibility("default")))

/* Local calendar time with milliseconds, filled by porting_get_time. */
typedef struct {
    uint16_t year;        /* four digits */
    uint16_t month;       /* 1..12 */
    uint16_t day;         /* day of month */
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t millisecond;
} PORTING_TIME;

/* Memory. Tags: 0 image pipeline, 1 measurement, 2 package/configuration/flash/
 * cold-hot record/deciphered text, 3 instance frame and work buffers, 4 logger,
 * autofocus, tools and the allocation table itself. Allocation and release are
 * serialised by one process-wide lock. A negative count or size, a byte count
 * beyond 32 bits or a tag outside 0..4 gives null, as does a failed allocation;
 * nothing is counted then. */
PORTING_API void *porting_calloc_mem(int count, int size, int tag);
PORTING_API void porting_free_mem(void *block);

/* Files: thin stdio wrappers, the handle is the stream. origin is SEEK_SET,
 * SEEK_CUR or SEEK_END. A handle of 0, a null buffer or a negative length gives
 * -1 (0 bytes from read and write) instead of reaching stdio. */
PORTING_API uint64_t porting_file_open(const char *path, const char *mode);
PORTING_API int porting_file_close(uint64_t handle);
PORTING_API int porting_file_read(uint64_t handle, void *buffer, int length);
PORTING_API int porting_file_write(uint64_t handle, const void *data, int length);
PORTING_API int porting_file_flush(uint64_t handle);
PORTING_API long porting_file_tell(uint64_t handle);
PORTING_API int porting_file_seek(uint64_t handle, long offset, int origin);
PORTING_API int porting_file_rewind(uint64_t handle);
PORTING_API int porting_file_delete(const char *path);

/* Threads and mutexes (mutexes are unlocked at creation and not recursive).
 * A handle of 0 is refused with -1; a lock the system refuses ends the process. */
PORTING_API uint64_t porting_thread_create(void (*fn)(void *), void *arg);
PORTING_API int porting_thread_destroy(uint64_t handle);
PORTING_API uint64_t porting_mutex_create(void);
PORTING_API int porting_mutex_destroy(uint64_t handle);
PORTING_API int porting_mutex_lock(uint64_t handle);
PORTING_API int porting_mutex_unlock(uint64_t handle);

/* Sleep and clocks. porting_get_ms and porting_get_us count from the monotonic
 * clock (setting the date never moves a schedule) and return 0 on their first
 * call; porting_get_us wraps after 2^32 us and is only good for differences of
 * close readings. The calendar functions read the wall clock. */
PORTING_API int porting_thread_sleep(int ms);
PORTING_API uint32_t porting_get_ms(void);
PORTING_API int32_t porting_get_us(void);
PORTING_API int porting_get_time(PORTING_TIME *time);
PORTING_API int64_t porting_get_time_second(void);
PORTING_API int64_t porting_get_time_ms(void);

/* Bytes currently held per tag (index = tag) and the allocation table; shared by
 * every library instance, read by the memory-usage report. Internal to the
 * library (not exported).
 *
 * The table is booked at PORTING_NODE_BYTES per node, the size of a node on the
 * 32-bit target, so that the report is the same on every build even though a
 * node is larger where pointers are 64 bits. A free node has a null block; a
 * released one is left as {5, null, 0}. */
#define PORTING_TAG_COUNT 5
#define PORTING_NODE_BYTES 12
#define PORTING_NODE_STEP 128
typedef struct {
    int tag;
    void *block;
    int bytes;
} PORTING_NODE;

extern int32_t g_memArray[PORTING_TAG_COUNT];
extern PORTING_NODE *g_pNode;
extern int g_nodeSize;  /* capacity in nodes */
extern int g_nodeCount; /* nodes in use */

/* Sum of the five per-tag counters, read under the allocation lock. Internal. */
int32_t portingMemoryInUse(void);

/* Takes the mutex only when it is free: 0 when taken, 1 when another holder
 * has it, -1 for a handle of 0. Internal: the instance's waits for a running
 * frame poll with it, so that they can give up. */
int portingMutexTryLock(uint64_t handle);

#ifdef __cplusplus
}
#endif

#endif
