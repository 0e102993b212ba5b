#pragma once
// Two-point non-uniformity correction stage.
#include "InfraredPara.h"

class Nucb2pBase {
public:
    virtual ~Nucb2pBase() = default;
    // Destination Y16 = ((X - B) * (K & 0x7FFF)) / 8192 over the source size.
    virtual void NUCbyTwoPoint(stIrContent *content) = 0;
};
