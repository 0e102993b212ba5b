/*
 * Replaces the thermal library in tests: each faked call appends its arguments to ita_calls and
 * returns ita_fake_result, which a test can set to an error. ita_fake_reset() restores the
 * starting values, so one test's calls do not show up in the next.
 */
#include "ita_fake.h"

#include "ir_glue.h"

HANDLE_T instance = 0;
int auto_temp_range = 0;
std::atomic<float> measure_distance_m{0.5f};

std::vector<ItaCall> ita_calls;
ITA_RESULT ita_fake_result = ITA_OK;

void ita_fake_reset(HANDLE_T handle)
{
    instance = handle;
    auto_temp_range = 0;
    measure_distance_m = 0.5f;
    ita_calls.clear();
    ita_fake_result = ITA_OK;
}

ITA_RESULT ITA_ImageControl(HANDLE_T handle, ITAICType type, void *param)
{
    // A null param is recorded as 0.
    ita_calls.push_back({"ITA_ImageControl", handle, type, param ? *static_cast<int *>(param) : 0, 0.0f});
    return ita_fake_result;
}

ITA_RESULT ITA_MeasureControl(HANDLE_T handle, ITAMCType type, void *param)
{
    ita_calls.push_back({"ITA_MeasureControl", handle, type, 0, param ? *static_cast<float *>(param) : 0.0f});
    return ita_fake_result;
}

ITA_RESULT ITA_SetMeasureRange(HANDLE_T handle, ITARange range)
{
    ita_calls.push_back({"ITA_SetMeasureRange", handle, range, 0, 0.0f});
    return ita_fake_result;
}
