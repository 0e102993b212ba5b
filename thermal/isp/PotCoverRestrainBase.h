#pragma once
// Pot-cover (housing vignetting) model capture and removal.
#include "InfraredPara.h"

class PotCoverRestrainBase {
public:
    virtual ~PotCoverRestrainBase() = default;
    virtual void CalGuoGaiModel(stIrContent *content, short *model) = 0;
    virtual void DeGuoGai(stIrContent *content, stIrPara *para, short *model) = 0;
};
