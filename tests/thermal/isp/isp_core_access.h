/*
 * Opens the pipeline core's members to tests through static functions. The pointer getters return
 * the core's own arrays read-only, not copies, so they follow later frames and hold only while the
 * core keeps that buffer. stages() gives a writable reference, and installSpies uses the same set
 * to put spies in place of the real stages. All spies share one log, which therefore shows the
 * order of calls across stages.
 */
#pragma once
// Test access to the pipeline core's internals (tables, stage set, limits).
#include "InfraredCore.h"
#include "isp_spy_stages.h"

class CInfraredCoreTestAccess {
public:
    static IrStageSet &stages(CInfraredCore &c) { return c.m_stages; }
    static int maxBadPoint(const CInfraredCore &c) { return c.m_maxBadPoint; }
    static const unsigned short *badList(const CInfraredCore &c) { return c.gBadPointList; }
    static const int *tffTable(const CInfraredCore &c) { return c.m_tffWeight; }
    static const int *rvsTable(const CInfraredCore &c) { return c.m_rvsGreyTable; }
    static const int *rhsTable(const CInfraredCore &c) { return c.m_rhsGreyTable; }
    static const int *rnPosTable(const CInfraredCore &c) { return c.m_rnPosTable; }
    static const int *iiePosTable(const CInfraredCore &c) { return c.m_iiePosTable; }
    static const short *isothermMap(const CInfraredCore &c) { return c.y16ArrZoom; }
    static const int *rnGreyTable(const CInfraredCore &c) { return c.m_rnGreyTable; }
    static const unsigned char *srcColour(const CInfraredCore &c) { return c.m_src.puc_data; }

    // Replaces every stage by a spy writing into `log`.
    static void installSpies(CInfraredCore &c, SpyLog *log)
    {
        // Has to run before the assignments: afterwards it would be handed the new spies instead
        // of the old stages. The log is passed as a pointer, so it must stay valid while frames
        // run.
        irDeleteStages(&c.m_stages);
        c.m_stages.nucb2p = new SpyNuc(log);
        c.m_stages.badPoint = new SpyBadPoint(log);
        c.m_stages.removeStripe = new SpyStripe(log);
        c.m_stages.timeFilter = new SpyTimeFilter(log);
        c.m_stages.colorspace = new SpyColour(log);
        c.m_stages.spaceFilter = new SpySpaceFilter(log);
        c.m_stages.imageZoom = new SpyZoom(log);
        c.m_stages.transform = new SpyTransform(log);
        c.m_stages.imageDimmer = new SpyDimmer(log);
        c.m_stages.infraredGray = new SpyGray(log);
        c.m_stages.potCover = new SpyPotCover(log);
    }
};
