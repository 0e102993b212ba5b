/*
 * Builds and tears down the set of stage objects, in a plain or a NEON variant chosen by template
 * arguments. Both public builders share one routine, which hands over either a complete set or one
 * with every pointer null. The caller owns the result and returns it through irDeleteStages. Small
 * wrappers at the end reach the palette store for code that sees only its forward declaration.
 */
#include "InfraredStages.h"

#include <new>

#include "BadPoint.h"
#include "Colorspace.h"
#include "Colorspace_Neon.h"
#include "CustomPalette.h"
#include "ImageDimmer.h"
#include "ImageDimmer_Neon.h"
#include "ImageZoom.h"
#include "ImageZoom_Neon.h"
#include "InfraredGray.h"
#include "InfraredTransform.h"
#include "Nucb2p.h"
#include "PotCoverRestrain.h"
#include "RemoveStripe.h"
#include "RemoveStripe_Neon.h"
#include "SpaceFilter.h"
#include "SpaceFilter_Neon.h"
#include "TimeFilter.h"

namespace {

// The plain zoom keeps row buffers it may have failed to allocate; the NEON
// zoom keeps none.
bool stageReady(const ImageZoom *zoom) { return zoom->isReady(); }
bool stageReady(const ImageZoom_Neon *) { return true; }

// Old pointers are overwritten, not deleted, so a set still holding stages must first go through
// irDeleteStages.
template <class Stripe, class Colour, class Space, class Zoom, class Dimmer>
bool buildStages(IrStageSet *set)
{
    *set = IrStageSet{};
    try {
        // Each object is stored as soon as it exists, so the cleanup can reach it when a later new
        // throws.
        set->nucb2p = new Nucb2p();
        set->badPoint = new BadPoint();
        set->removeStripe = new Stripe();
        set->timeFilter = new TimeFilter();
        set->colorspace = new Colour();
        set->spaceFilter = new Space();
        // The concrete pointer type is kept because it selects the stageReady overload.
        auto *zoom = new Zoom();
        set->imageZoom = zoom;
        set->transform = new InfraredTransform();
        auto *dimmer = new Dimmer();
        set->imageDimmer = dimmer;
        set->infraredGray = new InfraredGray();
        set->potCover = new PotCoverRestrain();
        if (stageReady(zoom) && dimmer->isReady())
            return true;
    } catch (const std::bad_alloc &) {
        // A stage that could not be built: the set is taken down below.
    }
    irDeleteStages(set);
    return false;
}

}  // namespace

bool irBuildPlainStages(IrStageSet *set)
{
    return buildStages<RemoveStripe, Colorspace, SpaceFilter, ImageZoom, ImageDimmer>(set);
}

bool irBuildNeonStages(IrStageSet *set)
{
    return buildStages<RemoveStripe_Neon, Colorspace_Neon, SpaceFilter_Neon, ImageZoom_Neon, ImageDimmer_Neon>(set);
}

void irDeleteStages(IrStageSet *set)
{
    // Deleting null does nothing, so a partly built set may come here.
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

// The full class definition is needed here for delete to run the destructor.
void irDeleteCustomPalette(CustomPalette *store) { delete store; }
