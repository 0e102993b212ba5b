#pragma once
// The eleven stage objects of the pipeline core, in the core's field order, and
// the builders of the plain stage set. A stage whose class is not part of the
// build yet is null; the core skips it and refuses to switch it on.
#include "BadPointBase.h"
#include "ColorspaceBase.h"
#include "ImageDimmerBase.h"
#include "ImageZoomBase.h"
#include "InfraredGrayBase.h"
#include "InfraredTransformBase.h"
#include "Nucb2pBase.h"
#include "PotCoverRestrainBase.h"
#include "RemoveStripeBase.h"
#include "SpaceFilterBase.h"
#include "TimeFilterBase.h"

class CustomPalette;

struct IrStageSet {
    Nucb2pBase *nucb2p = nullptr;
    BadPointBase *badPoint = nullptr;
    RemoveStripeBase *removeStripe = nullptr;
    TimeFilterBase *timeFilter = nullptr;
    ColorspaceBase *colorspace = nullptr;
    SpaceFilterBase *spaceFilter = nullptr;
    ImageZoomBase *imageZoom = nullptr;
    InfraredTransformBase *transform = nullptr;
    ImageDimmerBase *imageDimmer = nullptr;
    InfraredGrayBase *infraredGray = nullptr;
    PotCoverRestrainBase *potCover = nullptr;
};

// Fills every pointer of the plain set (null where the class is not built).
// False, with every pointer null, when a stage or its work area could not be
// allocated.
bool irBuildPlainStages(IrStageSet *set);
// The same for the NEON set: the colour, compression, zoom, stripe and space
// filter stages are their NEON twins, the others the plain objects.
bool irBuildNeonStages(IrStageSet *set);
// Deletes every stage and nulls the pointers.
void irDeleteStages(IrStageSet *set);

// The custom palette store, seen from the core: palettes stored, their bytes
// (1024 per palette), and its deletion. A null store holds none.
int irCustomPaletteCount(const CustomPalette *store);
unsigned char *irCustomPaletteData(CustomPalette *store);
void irDeleteCustomPalette(CustomPalette *store);
