#pragma once
// Two-point non-uniformity correction: background subtraction and per-pixel gain.
#include "Nucb2pBase.h"

class Nucb2p : public Nucb2pBase {
public:
    void NUCbyTwoPoint(stIrContent *content) override;
};
