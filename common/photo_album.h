#pragma once
// The picture files on the SD card: naming, listing and deleting.
#include <stddef.h>

#include <string>

// The folder of the pictures, as the file names carry it.
#define PHOTO_DIR "/mnt/SDCARD/"

// Writes a free picture name of the local time into `buffer`:
// "/mnt/SDCARD//YYMMDDhhmmss.jpg", or "..._N.jpg" with the first free counter.
// 0, or -1 ("Filename too long" when the name does not fit `size`; `buffer`
// then holds an empty string).
int generate_unique_filename(char *buffer, size_t size);

// The ".jpg" regular files of `dir_path` (names only, newest first) as a newly
// allocated array of newly allocated strings, their number in `count`; null when
// there are none or on failure. The caller frees the names and the array.
char **read_and_sort_images(const char *dir_path, int *count);

// Removes a picture file: 0, or -1 when it does not exist or cannot be removed.
int delete_image_file(const char *path);

// 1 when the SD card is mounted at /mnt/SDCARD, else 0.
int is_sdcard_mounted(void);

// The hidden name a picture is written under until it is whole:
// "/mnt/SDCARD//.260307090503.jpg.part" for "/mnt/SDCARD//260307090503.jpg".
// Empty when the path names no file.
std::string photo_partial_name(const char *picture_path);
// Removes the partial pictures a capture cut short left in `dir_path` (a
// device path); the number removed.
int photo_remove_partials(const char *dir_path);
