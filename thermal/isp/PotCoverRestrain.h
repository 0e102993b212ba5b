#pragma once
// Pot-cover (housing vignetting) suppression. The model is the frame smoothed
// by a 5 x 5 mean, relative to its centre; removal subtracts it as captured
// (type 0) or scaled by the shutter temperature's change (types 1 and 2).
// Stateless: the model buffer and the parameters belong to the core.
#include "PotCoverRestrainBase.h"

class PotCoverRestrain : public PotCoverRestrainBase {
public:
    // Builds the model from the source Y16 image of content.
    void CalGuoGaiModel(stIrContent *content, short *model) override;
    // Writes the corrected source Y16 image into the destination Y16 image.
    void DeGuoGai(stIrContent *content, stIrPara *para, short *model) override;
};
