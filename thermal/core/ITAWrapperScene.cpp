// The measurement settings record and the scene of the instance: the
// measurement parameters, the curves in force and the package header with its
// FPA table, handed out as they live in the instance and restored from a copy.
#include <cstring>
#include <mutex>
#include <string>

#include "ITAWrapper.h"
#include "ImageMeasureStruct.h"
#include "MTWrapper.h"
#include "Mt_Params.h"
#include "Parser.h"
#include "porting.h"

namespace {
constexpr int kTecParamBytes = static_cast<int>(sizeof(IMAGE_MEASURE_STRUCT));
constexpr int kParamBytes = static_cast<int>(sizeof(Mt_Params));
constexpr int kHeadBytes = static_cast<int>(sizeof(DATA_HEAD));
}  // namespace

int ITAWrapper::setMeasureInfo(ITA_MEASURE_INFO info)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    if (params() == nullptr) {
        return ITA_UNSUPPORT_OPERATION;
    }
    // Only the front end of the SPI and I2C modules keeps these parameters.
    return static_cast<MTWrapper *>(m_mt)->setMeasureInfo(info);
}

int ITAWrapper::getMeasureInfo(ITA_MEASURE_INFO *info)
{
    if (info == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    std::lock_guard<InstanceLock> guard(m_lock);
    if (params() == nullptr) {
        return ITA_UNSUPPORT_OPERATION;
    }
    static_cast<MTWrapper *>(m_mt)->getMeasureInfo(info);
    return 0;
}

int ITAWrapper::getScene(ITA_SCENE_PARAM *scene)
{
    if (scene == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    std::lock_guard<InstanceLock> guard(m_lock);
    if (m_productType > 1) {
        IMAGE_MEASURE_STRUCT *tec = tecParams();
        if (tec == nullptr) {
            return ITA_UNSUPPORT_OPERATION;
        }
        scene->paramData = tec;
        scene->paramDataLen = kTecParamBytes;
        scene->reservedData = nullptr;
        scene->reservedDataLen = 0;
    } else {
        Mt_Params *p = params();
        scene->paramData = p;
        scene->paramDataLen = kParamBytes;
        int len = 0;
        scene->reservedData = m_parser->getReservedData(&len, isSubAvgB, avgB);
        scene->reservedDataLen = len;
        if (isDebug) {
            log(LOG_LEVEL_INFO, "getScene %f %f", static_cast<double>(p->emiss), static_cast<double>(p->reflectTemp));
            const std::string path = m_debugger.getPath() + "myGetScene.raw";
            const uint64_t file = porting_file_open(path.c_str(), "wb+");
            if (file != 0) {
                porting_file_write(file, p, kParamBytes);
                porting_file_close(file);
            }
        }
    }
    const int entries = m_parser->getCurves() != nullptr ? m_parser->getCurvesLen() : 0;
    scene->curveData = m_parser->getCurves();
    scene->curveDataLen = entries * static_cast<int>(sizeof(short));
    return entries > 0 ? 0 : ITA_NO_PACKAGE;
}

int ITAWrapper::setScene(ITA_SCENE_PARAM scene)
{
    if (scene.paramData == nullptr || scene.curveData == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    if (scene.paramDataLen < 1 || scene.curveDataLen < 1) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    std::lock_guard<InstanceLock> guard(m_lock);
    const bool tec = m_productType > 1;
    if (tec && tecParams() == nullptr) {
        return ITA_UNSUPPORT_OPERATION;
    }
    // Every length is checked before anything is copied, so a refused scene
    // leaves the one in force whole: a parameter block shorter than the record
    // would restore part of it, and curves shorter than the header describes
    // would leave the conversion reading the curves of another scene.
    if (scene.paramDataLen < (tec ? kTecParamBytes : kParamBytes)) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    const bool withReserved = !tec && scene.reservedData != nullptr && scene.reservedDataLen > 0;
    const auto *reserved = static_cast<unsigned char *>(scene.reservedData);
    const int curveCount = scene.curveDataLen / static_cast<int>(sizeof(short));
    if (!tec) {
        DATA_HEAD head = *m_parser->getPH();
        if (withReserved) {
            if (scene.reservedDataLen < kHeadBytes) {
                return ITA_DATA_SIZE_ERROR;
            }
            std::memcpy(&head, reserved, sizeof head);
        }
        const int needed = Parser::curveEntries(head);
        if (needed == 0) {
            return ITA_NO_PACKAGE;  // nothing says what the curves are
        }
        if (curveCount < needed) {
            return ITA_ARG_OUT_OF_RANGE;
        }
    }
    if (withReserved) {
        // The parser checks the whole blob before it takes any of it.
        bool flag = isSubAvgB;
        short value = avgB;
        const int ret = m_parser->setReservedData(const_cast<unsigned char *>(reserved), scene.reservedDataLen,
                                                  &flag, &value);
        if (ret != 0) {
            return ret;
        }
        isSubAvgB = flag;
        avgB = value;
    }
    int ret = m_parser->setCurves(static_cast<short *>(scene.curveData), curveCount);
    if (ret != 0) {
        return ret;
    }
    m_mt->setMtParams(scene.paramData, scene.paramDataLen);
    ret = m_mt->loadData(m_parser->getPH(), m_parser->getFPArray(), m_parser->getCurves());
    if (ret != 0) {
        return ret;
    }
    return m_mt->refreshCoreParaInfo();
}
