#pragma once
// Captured pictures: a screen snapshot encoded as a baseline JPEG with a 40-byte
// measurement trailer appended after the end-of-image marker. Decoders ignore
// the trailer; the gallery reads it back.
#include <stddef.h>
#include <stdint.h>

#include "date_time.h"
#include "ringfifo.h"

// The trailer, little-endian in the file, fields in this order with nothing
// between them.
typedef struct {
    DateTime save_time;  // year, month, day, hour, minute
    int emissivity;      // percent (settings)
    int distance;        // centimetres (settings)
    // Degrees Celsius; a quiet NaN where the thermal view showed the value as
    // out of range (TEMP_TEXT_OVER).
    float center_temp;
    float max_temp;  // hottest pixel of the frame
    float min_temp;  // coldest pixel
} JPG_IMAGE_DATA;

#define JPG_TRAILER_SIZE 40
// The end-of-image marker that must stand right before a trailer.
#define JPG_EOI_SIZE 2

// The trailer's 40 file bytes.
void jpeg_trailer_encode(const JPG_IMAGE_DATA *data, uint8_t out[JPG_TRAILER_SIZE]);
// The trailer at the end of `tail` (the last `len` bytes of a file): 0, or -1
// when `len` is below 42 or the end-of-image marker does not precede it.
int jpeg_trailer_parse(const uint8_t *tail, size_t len, JPG_IMAGE_DATA *out);

// Pixels of 4 bytes (blue, green, red, alpha) into 3 bytes (red, green, blue).
void bgra8888_to_rgb888(const uint8_t *src, uint8_t *dst, int width, int height);

// Encodes the snapshot (width x height, 4 bytes a pixel: blue, green, red,
// alpha) at `quality` into `filename` (a device path) and appends the trailer
// of the newest readout. 0, or -1 with nothing left behind.
int save_jpeg(const char *filename, const uint8_t *bgra_data, int width, int height, int quality);
// The same with the trailer of `readout`: the readout whose values the
// snapshot's overlays show. Picture and trailer are written under the hidden
// partial name of `filename` (photo_partial_name), forced to storage and then
// renamed to `filename`, so a capture cut short leaves no damaged picture
// under a picture's name. 0, or -1 with nothing left behind.
int save_jpeg_reading(const char *filename, const uint8_t *bgra_data, int width, int height, int quality,
                      const s_temp_info *readout);
// Appends the trailer of the current readout, clock and settings to an existing
// file and forces it to storage: 0, or -1.
int save_jpeg_date(const char *filename);
// The same with the temperatures of `readout`.
int save_jpeg_date_of(const char *filename, const s_temp_info *readout);
// The trailer of a picture; all zero when the file cannot be read or carries no
// trailer.
JPG_IMAGE_DATA read_jpeg_date(const char *filename);
