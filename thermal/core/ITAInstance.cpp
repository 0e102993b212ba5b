// Exported functions of the instance and its set-up: creation and release,
// registration, detector configuration, reports, range and debugging.
// Every exported function tests its handle, applies the few argument checks
// it owns and hands the call to one ITAWrapper method, whose result it returns
// unchanged. These functions never log.
#include <new>

#include "ITADTD.h"
#include "ITAHandle.h"
#include "ITAWrapper.h"

HANDLE_T ITA_Init(ITAMode mode, ITARange range, int width, int height, int cameraID)
{
    // Sizes the library cannot represent and failed allocations give no handle,
    // like an empty frame does.
    return handleOf(createInstance(mode, range, width, height, cameraID));
}

void ITA_Uninit(HANDLE_T instance)
{
    // Zero, a value never issued or an instance already released: nothing.
    releaseInstance(instance);
}

ITA_RESULT ITA_Register(HANDLE_T instance, ITA_REGISTRY *registry)
{
    ITA_INSTANCE_OR_FAIL(instance);
    // Registration builds drivers and loads packages: running out of memory
    // there is a result code, never an exception across the interface.
    try {
        return toResult(self->setRegister(registry));
    } catch (const std::bad_alloc &) {
        return ITA_OUT_OF_MEMORY;
    }
}

ITA_RESULT ITA_ConfigureDetector(HANDLE_T instance, int clock)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->configureDetector(clock));
}

ITA_RESULT ITA_DetectorControl(HANDLE_T instance, ITADCType type, void *param)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->detectorControl(type, param));
}

ITA_RESULT ITA_Prepare(HANDLE_T instance, ITA_IMG_INFO *info)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->prepare(info));
}

ITA_RESULT ITA_Version(HANDLE_T instance, ITA_VERSION_INFO *version)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->getVersion(version));
}

ITA_RESULT ITA_GetParamInfo(HANDLE_T instance, ITA_PARAM_INFO *info)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->getParamInfo(info));
}

ITA_RESULT ITA_SetMeasureRange(HANDLE_T instance, ITARange range)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->setMeasureRange(range));
}

ITA_RESULT ITA_Debugger(HANDLE_T instance, ITADebugType type, void *param)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->debugger(type, param));
}
