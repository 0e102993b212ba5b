// Temperatures of the analysis objects: each object's raw-value statistics
// converted by this front end's core.
#include "MTWrapper.h"

int MTWrapper::convertStats(const ITA_AnalysisY16Info *stats, ITA_AnalysisTemp *out, int n)
{
    return m_core->GetAnalysisTempByY16(stats, out, n);
}
