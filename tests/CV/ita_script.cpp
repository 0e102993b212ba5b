/*
 * Implements the library's functions by writing each call into `ita_script.calls` and answering
 * from the script. A test sets results and output values first, runs the glue, then looks at the
 * calls through count() and names(). Most functions go through record(), which gives the common
 * result; those with a result of their own add their entry themselves. The picture and the 16-bit
 * image live outside the script, so a reset leaves them in place.
 */
#include "ita_script.h"

ItaScript ita_script;

namespace {

// Empty until the first ITA_ISP call fills it.
std::vector<unsigned char> picture;
std::vector<short> y16(120 * 90, 100);

// `op`, `f` and `i` hold whatever argument identifies the call; their meaning depends on the
// function, so compare them only between calls of one function.
ITA_RESULT record(const char *fn, int op = 0, float f = 0, int i = 0)
{
    ita_script.calls.push_back({fn, op, f, i});
    return ita_script.otherResult;
}

}  // namespace

int ItaScript::count(const std::string &fn) const
{
    int n = 0;
    for (const auto &c : calls)
        n += c.fn == fn;
    return n;
}

int ItaScript::count(const std::string &fn, int op) const
{
    int n = 0;
    for (const auto &c : calls)
        n += c.fn == fn && c.op == op;
    return n;
}

std::vector<std::string> ItaScript::names() const
{
    std::vector<std::string> n;
    for (const auto &c : calls)
        n.push_back(c.fn);
    return n;
}

// Assigning a new object clears the recorded calls and the queued results and puts the default
// values back.
void ita_script_reset() { ita_script = ItaScript{}; }

const std::vector<unsigned char> &ita_script_picture() { return picture; }

HANDLE_T ITA_Init(ITAMode mode, ITARange range, int width, int height, int cameraID)
{
    // Three numbers share one field: 120 x 90 with camera 0 is recorded as 120900.
    ita_script.calls.push_back({"ITA_Init", mode, static_cast<float>(range), width * 1000 + height * 10 + cameraID});
    return ita_script.handle;
}

void ITA_Uninit(HANDLE_T) { record("ITA_Uninit"); }

ITA_RESULT ITA_Register(HANDLE_T, ITA_REGISTRY *) { return record("ITA_Register"); }

ITA_RESULT ITA_ConfigureDetector(HANDLE_T, int clock) { return record("ITA_ConfigureDetector", clock); }

ITA_RESULT ITA_Prepare(HANDLE_T, ITA_IMG_INFO *info)
{
    // The size is written even when the scripted result is an error.
    info->imgW = ita_script.pictureW;
    info->imgH = ita_script.pictureH;
    return record("ITA_Prepare");
}

ITA_RESULT ITA_Version(HANDLE_T, ITA_VERSION_INFO *) { return record("ITA_Version"); }

ITA_RESULT ITA_GetParamInfo(HANDLE_T, ITA_PARAM_INFO *info)
{
    if (info)
        info->range = static_cast<ITA_RANGE>(ita_script.paramRange);
    return record("ITA_GetParamInfo");
}

ITA_RESULT ITA_SetMeasureRange(HANDLE_T, ITARange range) { return record("ITA_SetMeasureRange", range); }

ITA_RESULT ITA_Debugger(HANDLE_T, ITADebugType type, void *) { return record("ITA_Debugger", type); }

ITA_RESULT ITA_BaseControl(HANDLE_T, ITABCType type, void *param)
{
    // -1 records that no parameter was passed. Otherwise `param` must point to an int.
    return record("ITA_BaseControl", type, 0, param ? *static_cast<int *>(param) : -1);
}

ITA_RESULT ITA_MeasureControl(HANDLE_T, ITAMCType type, void *param)
{
    ita_script.calls.push_back({"ITA_MeasureControl", type, param ? *static_cast<float *>(param) : 0, 0});
    return ita_script.otherResult;
}

ITA_RESULT ITA_ImageControl(HANDLE_T, ITAICType type, void *param)
{
    // The scale is a float where the other operations take an int, and it has its own result, so a
    // test can let it fail alone.
    if (type == ITA_SET_SCALE) {
        ita_script.calls.push_back({"ITA_ImageControl", type, *static_cast<float *>(param), 0});
        return ita_script.scaleResult;
    }
    return record("ITA_ImageControl", type, 0, param ? *static_cast<int *>(param) : -1);
}

ITA_RESULT ITA_CorrectBadPoints(HANDLE_T, ITACorrectType type, void *param)
{
    // Saving takes an int, the other types a point or null. Point (12, 34) is recorded as 12034,
    // null as -1.
    int arg = -1;
    if (type == ITA_SAVE_POINTS)
        arg = *static_cast<int *>(param);
    else if (param)
        arg = static_cast<ITA_POINT *>(param)->x * 1000 + static_cast<ITA_POINT *>(param)->y;
    return record("ITA_CorrectBadPoints", type, 0, arg);
}

ITA_RESULT ITA_ISP(HANDLE_T, unsigned char *src, int srcSize, ITA_ISP_RES *res)
{
    // The first two bytes form the first 16-bit pixel, low byte first: 0x34, 0x12 gives 0x1234.
    // `src` therefore needs at least two bytes.
    ita_script.calls.push_back({"ITA_ISP", srcSize, 0, src[0] | src[1] << 8});
    ITA_RESULT rc = ITA_OK;
    // One queued result is used up per call.
    if (!ita_script.ispResults.empty()) {
        rc = ita_script.ispResults.front();
        ita_script.ispResults.pop_front();
    }
    const size_t bytes = static_cast<size_t>(ita_script.pictureW) * ita_script.pictureH * 4;
    // Filled again only when the scripted size changes; 324 x 243 needs 314928 bytes. Such a
    // resize can invalidate pointers handed out earlier.
    if (picture.size() != bytes) {
        picture.resize(bytes);
        for (size_t i = 0; i < bytes; ++i)
            picture[i] = static_cast<unsigned char>(i % 251);
    }
    // The outputs are set for an error result too. The buffers stay owned here, the caller only
    // borrows them.
    res->imgDst = picture.data();
    res->y16Data = y16.data();
    res->info.imgW = ita_script.pictureW;
    res->info.imgH = ita_script.pictureH;
    res->info.imgDataLen = static_cast<int>(bytes);
    return rc;
}

ITA_RESULT ITA_MeasureTempPoint(HANDLE_T, short y16Value, float *temp)
{
    ita_script.calls.push_back({"ITA_MeasureTempPoint", 0, 0, y16Value});
    // On an error `*temp` keeps the caller's value, so a test can see whether the glue uses it
    // anyway.
    if (ita_script.pointResult == ITA_OK)
        *temp = ita_script.pointTemp;
    return ita_script.pointResult;
}

ITA_RESULT ITA_MeasureTempMatrix(HANDLE_T, short *, int imgW, int imgH, int, int, int w, int h, float distance,
                                 ITA_MATRIX_TYPE type, float *matrix, int len)
{
    // The sizes are summed into one number: 120 x 90 for image, window and length gives 3 * 10800
    // = 32400.
    ita_script.calls.push_back({"ITA_MeasureTempMatrix", type, distance, imgW * imgH + w * h + len});
    if (ita_script.matrixResult == ITA_OK)
        for (int i = 0; i < len; ++i)
            matrix[i] = ita_script.matrixTemp;
    return ita_script.matrixResult;
}
