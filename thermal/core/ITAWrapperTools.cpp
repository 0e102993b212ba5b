// Production tools of the instance: each hands its arguments unchanged to the
// tool box's operation of the same name.
#include "ITAWrapper.h"
#include "ToolBox.h"

// No instance lock is taken and no instance state but m_toolBox is read, so this layer does not
// wait for a running frame. Without a tool box pOutINT is left unwritten.
int ITAWrapper::AutoResponseRate(short y16Before, short y16After, int current, int *pOutINT, short target,
                                 short tolerance)
{
    if (m_toolBox == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return m_toolBox->AutoResponseRate(y16Before, y16After, current, pOutINT, target, tolerance);
}

// The sizes are passed on without a check at this level; they must describe the caller's buffers.
int ITAWrapper::AutoGetKMatirx(short *pLowBase, short *pHighBase, int width, int height, unsigned short *pKMatrix)
{
    if (m_toolBox == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return m_toolBox->AutoGetKMatirx(pLowBase, pHighBase, width, height, pKMatrix);
}

// The tool box gets the caller's own matrix, not a copy, so whatever it changes there is changed
// for the caller.
int ITAWrapper::AutoCorrectBadPoint(unsigned short *pKMatrix, int width, int height, unsigned short threshold,
                                    int *pBadPointInfo)
{
    if (m_toolBox == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return m_toolBox->AutoCorrectBadPoint(pKMatrix, width, height, threshold, pBadPointInfo);
}

// x, y, width and height are all int, so a swapped pair would still compile; keep the order of the
// tool box.
int ITAWrapper::AddBadPoint(unsigned short *pKMatrix, int x, int y, int width, int height)
{
    if (m_toolBox == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return m_toolBox->AddBadPoint(pKMatrix, x, y, width, height);
}

// Neither lineIndex nor mode is interpreted here; a new mode value needs no change in this layer.
int ITAWrapper::AddBadLine(unsigned short *pKMatrix, int lineIndex, int width, int height, ITA_ADDBADLINE_MODE mode)
{
    if (m_toolBox == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return m_toolBox->AddBadLine(pKMatrix, lineIndex, width, height, mode);
}

// The return value is only a status; the verdict goes through pResult, which a missing tool box
// leaves unset.
int ITAWrapper::IfConsistency(float temp, float *pOtherPointTemp, int otherPointNum, ITA_IFCONSISTENCY_TYPE *pResult)
{
    if (m_toolBox == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return m_toolBox->IfConsistency(temp, pOtherPointTemp, otherPointNum, pResult);
}

// Check the status before using pValidCurveLength: without a tool box neither the curve nor its
// length is written.
int ITAWrapper::GenerateCurve(double *pTempMatrix, short *pY16, int arrLength, int limit, short *pCurve,
                              int curveLength, int *pValidCurveLength)
{
    if (m_toolBox == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return m_toolBox->GenerateCurve(pTempMatrix, pY16, arrLength, limit, pCurve, curveLength, pValidCurveLength);
}

// Both drifts are int pointers side by side, so an exchange would go unnoticed by the compiler.
int ITAWrapper::AutoGetDrift(ITA_DRIFT_INFO *pDriftInfo, int driftInfoLength, int *pShutterDrift, int *pLenDrift)
{
    if (m_toolBox == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return m_toolBox->AutoGetDrift(pDriftInfo, driftInfoLength, pShutterDrift, pLenDrift);
}

// Temperatures are float but distances double, and the two counts are neighbouring ints whose
// order must be kept.
int ITAWrapper::AutoMeasureDistanceCoff(float *pTempMatrix, double *pDistance, int numOfBlackBody, int numOfDistance,
                                        int standDistance, int *pDistanceCoff, ITA_DISTANCECOFF_MODE mode)
{
    if (m_toolBox == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return m_toolBox->AutoMeasureDistanceCoff(pTempMatrix, pDistance, numOfBlackBody, numOfDistance, standDistance,
                                              pDistanceCoff, mode);
}

// Here the matrices are double and the two ambient values float, the reverse of the distance tool.
int ITAWrapper::AutoMeasureAmbientCoff(double *pStandardAmbientTemp, float standardAmbient,
                                       double *pCurrentAmbientTemp, float currentAmbient, int tempMatrixSize, int *pK3,
                                       int *pB2)
{
    if (m_toolBox == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return m_toolBox->AutoMeasureAmbientCoff(pStandardAmbientTemp, standardAmbient, pCurrentAmbientTemp,
                                             currentAmbient, tempMatrixSize, pK3, pB2);
}

// The index list and its count are separate outputs; both stay as they were when no tool box
// exists.
int ITAWrapper::AutoCheckTemperature(float *pStandTemp, float *pMeasureTemp, int arrLength, int *pNonConformTempIndex,
                                     int *pNonConformTempNum)
{
    if (m_toolBox == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return m_toolBox->AutoCheckTemperature(pStandTemp, pMeasureTemp, arrLength, pNonConformTempIndex,
                                           pNonConformTempNum);
}
