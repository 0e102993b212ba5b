#pragma once
// What the meter record does with a decoded reading besides showing it: the
// relative reference, maximum and minimum (plain, or over the history ring with
// its curve) and the record list. Pure functions over the record; the caller
// holds the record's lock and owns the buffers.
#include "dvom_types.h"

// value × 1000^unit: readings of different ranges on one scale.
double dvom_scaled(const _dvom_numerical_content_obj *r);
bool dvom_is_empty(const _dvom_numerical_content_obj *r);
_dvom_numerical_content_obj dvom_empty_reading(void);  // NaN, no unit

// Replaces the current reading by its difference from the reference (when one
// is set), in the largest power of 1,000 that keeps it below 10,000.
void dvom_apply_rel(_dvom_obj *o);

// Maximum and minimum (and the history with its curve) after a decoded
// reading; nothing in the Auto, LIVE and NCV gears or for a special display.
// True when the reading went into the history ring (which then dropped its
// oldest entry).
bool dvom_update_extremes(_dvom_obj *o);

// Takes the newest reading out of the history ring again, puts `oldest` back in
// front and redraws the curve from the ring.
void dvom_history_unshift(_dvom_obj *o, const _dvom_numerical_content_obj *oldest);

// Every history value NaN.
void dvom_history_clear(_dvom_obj *o);

// Stores the current reading in the record list (dropping the oldest when full).
void dvom_record_store(_dvom_obj *o);
