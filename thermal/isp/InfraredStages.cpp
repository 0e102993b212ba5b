#include "InfraredStages.h"

#include <new>

#include "BadPoint.h"
#include "Colorspace.h"
#include "CustomPalette.h"
#include "ImageDimmer.h"
#include "ImageZoom.h"
#include "InfraredGray.h"
#include "InfraredTransform.h"
#include "Nucb2p.h"
#include "PotCoverRestrain.h"
#include "RemoveStripe.h"
#include "SpaceFilter.h"
#include "TimeFilter.h"

bool irBuildPlainStages(IrStageSet *set)
{
    *set = IrStageSet{};
    try {
        set->nucb2p = new Nucb2p();
        set->badPoint = new BadPoint();
        set->removeStripe = new RemoveStripe();
        set->timeFilter = new TimeFilter();
        set->colorspace = new Colorspace();
        set->spaceFilter = new SpaceFilter();
        auto *zoom = new ImageZoom();
        set->imageZoom = zoom;
        set->transform = new InfraredTransform();
        auto *dimmer = new ImageDimmer();
        set->imageDimmer = dimmer;
        set->infraredGray = new InfraredGray();
        set->potCover = new PotCoverRestrain();
        if (zoom->isReady() && dimmer->isReady())
            return true;
    } catch (const std::bad_alloc &) {
        // A stage that could not be built: the set is taken down below.
    }
    irDeleteStages(set);
    return false;
}

void irDeleteStages(IrStageSet *set)
{
    delete set->nucb2p;
    delete set->badPoint;
    delete set->removeStripe;
    delete set->timeFilter;
    delete set->colorspace;
    delete set->spaceFilter;
    delete set->imageZoom;
    delete set->transform;
    delete set->imageDimmer;
    delete set->infraredGray;
    delete set->potCover;
    *set = IrStageSet{};
}

int irCustomPaletteCount(const CustomPalette *store) { return store ? store->getCount() : 0; }

unsigned char *irCustomPaletteData(CustomPalette *store) { return store ? store->getData() : nullptr; }

void irDeleteCustomPalette(CustomPalette *store) { delete store; }
