#pragma once
// Statistics of the analysis objects, shared by the measurement front ends:
// shapes become pixel lists, and each object's raw values are summed up on a
// frame; the front end converts them with its own core.
#include "ITADTD.h"
#include "PolygonAnalysiser.h"

class CorvelLog;

// Every shape to a pixel list, all added in one step: 0, ITA_NULL_PTR_ERR,
// ITA_ILLEGAL_PAPAM_ERR for count <= 0, the first shape's failure (nothing
// added) or ITA_OUT_OF_MEMORY.
int analysis_add(PolygonAnalysiser &analyser, CorvelLog *logger, ITA_Shape *shapes, int count);
// Max, min and mean raw value of each object on a w x h frame.
int analysis_y16(const PolygonAnalysiser &analyser, CorvelLog *logger, const short *y16, int w, int h,
                 ITA_AnalysisY16Array *out);
// The same statistics less offset (saturated) into a fresh array (porting tag
// 1, free with porting_free_mem) of *n records for an output of outCount
// entries at outArray; 0 with *stats null when there is nothing to convert,
// ITA_NULL_PTR_ERR when there is but outArray is null.
int analysis_stats(const PolygonAnalysiser &analyser, CorvelLog *logger, const short *y16, int w, int h,
                   int outCount, const void *outArray, short offset, ITA_AnalysisY16Info **stats, int *n);
