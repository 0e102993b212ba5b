#ifndef THERMAL_SUPPORT_ITA_LOGGER_H
#define THERMAL_SUPPORT_ITA_LOGGER_H
/*
 * The library's file logger: stamps each line with the local date and time and
 * the level letter, filters by level and appends to a log file that it rotates by
 * size (name.log -> name.1.log -> ... -> name.N.log). Internal to the library.
 */
#include <pthread.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Level of a line; the letter written into the line follows the value. */
typedef enum {
    LOG_LEVEL_VERBOSE = 0, /* "V" */
    LOG_LEVEL_DEBUG = 1,   /* "D" */
    LOG_LEVEL_INFO = 2,    /* "I" */
    LOG_LEVEL_WARN = 3,    /* "W" */
    LOG_LEVEL_ERROR = 4,   /* "E" */
    LOG_LEVEL_FATAL = 5    /* "F" */
} LOG_LEVEL_T;

#define ITA_LOGGER_PATH_SIZE 256

typedef struct ita_logger_sink_s {
    char path[ITA_LOGGER_PATH_SIZE]; /* always ends in ".log" */
    unsigned long maxFileSize;       /* bytes */
    unsigned long curFileSize;       /* size of the open file */
    int maxFileCount;                /* rotated files kept beside the base file */
    int flush;                       /* flush after every line */
    FILE *file;                      /* null while closed */
} ita_logger_sink_s;

typedef void (*ita_logger_handler_t)(int level, const char *line, int length);

typedef struct ita_logger_s {
    pthread_mutex_t mutex;
    ita_logger_handler_t handler; /* null: lines go to the sink */
    int bufSize;
    char *buf;
    int level; /* minimum level written */
    ita_logger_sink_s *sink;
} ita_logger_s;

ita_logger_s *ita_logger_create(void);
void ita_logger_destroy(ita_logger_s *logger);
void ita_logger_set_handler(ita_logger_s *logger, ita_logger_handler_t handler);
void ita_logger_set_level(ita_logger_s *logger, int level);
void ita_logger_set_max_bufsize(ita_logger_s *logger, int size);
void ita_logger_set_file(ita_logger_s *logger, const char *path);
void ita_logger_set_max_filesize(ita_logger_s *logger, unsigned long bytes);
void ita_logger_set_max_filecount(ita_logger_s *logger, int count);
void ita_logger_enable_flush(ita_logger_s *logger, int on);
const char *ita_logger_levelstr(int level);
int ita_logger_print(ita_logger_s *logger, int level, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

#ifdef __cplusplus
}
#endif

#endif
