#pragma once
// The NEON vector intrinsics of the _Neon stages. On the device (ARMv7 with NEON,
// or AArch64) they are the compiler's own; on any other host SIMDe provides the
// same names over that host's vector unit (or plain C), so the host's tests run
// the very code the device runs.
#if defined(__ARM_NEON) || defined(__ARM_NEON__)
#include <arm_neon.h>
#else
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/arm/neon.h>
#endif
