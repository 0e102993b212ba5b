// The function record of a module's configuration text applied at
// registration: each setting only when its key was given.
#include <new>

#include "CorvelLog.h"
#include "ITAWrapper.h"
#include "MTTEC.h"
#include "Monitor.h"
#include "Parser.h"

bool ITAWrapper::applyFunctionConfig(const ITA_FUNCTION_CONFIG &f)
{
    auto given = [&f](int key) { return f.present[key] == 1; };
    // Intervals, periods and counts are unsigned settings: a negative one
    // would turn into a schedule of decades.
    auto counted = [&](int key, int value, const char *name) {
        if (!given(key)) {
            return false;
        }
        if (value < 0) {
            log(LOG_LEVEL_WARN, "ReadConfig ignored %s=%d", name, value);
            return false;
        }
        return true;
    };

    // Product types are 0 (the I2C module), 1 (the SPI module) and 2 and above
    // (TEC modules); any other number names no module, and the instance would
    // run with neither a detector driver nor a TEC measurement.
    if (given(FUNC_CONF_PRODUCT_TYPE) && f.productType < 0) {
        log(LOG_LEVEL_WARN, "ReadConfig ignored productType=%d", f.productType);
    } else if (given(FUNC_CONF_PRODUCT_TYPE)) {
        m_productType = static_cast<ITAProductType>(f.productType);
        m_parser->setProductType(m_productType);
        m_monitor->setProductType(m_productType);
        m_mt->setProductType(m_productType);
        if (f.productType > 1 && m_mt->getTECParams() == nullptr) {
            auto *tec = new (std::nothrow) MTTEC(m_range, m_width, m_height, m_productType);
            if (tec == nullptr) {
                // The default measurement stays; the TEC cycle refuses without its record.
                log(LOG_LEVEL_ERROR, "productType=%d: TEC measurement ret=%d", f.productType, ITA_OUT_OF_MEMORY);
            } else {
                delete m_mt;
                m_mt = tec;
                m_mt->setLogger(m_logger);
                tec->getTECParams()->isDebug = isDebug ? 1 : 0;
            }
        }
    }
    if (given(FUNC_CONF_INTERNAL_FLASH)) {
        log(LOG_LEVEL_INFO, "internalFlash=%d", f.internalFlash);
        m_internalFlash = f.internalFlash;
        m_parser->setBuiltInFlash(f.internalFlash, m_registry, m_cameraID);
    }
    if (given(FUNC_CONF_IS_SUB_AVG_B)) {
        isSubAvgB = f.isSubAvgB != 0;
    }
    if (counted(FUNC_CONF_SHUTTER_COLLECT_INTERVAL, f.shutterCollectInterval, "shutterCollectInterval")) {
        shutterCollectInterval = f.shutterCollectInterval;
    }
    if (counted(FUNC_CONF_COLLECT_INTERVAL, f.collectInterval, "collectInterval")) {
        collectInterval = f.collectInterval;
    }
    if (counted(FUNC_CONF_COLLECT_NUMBER_OF_TIMES, f.collectNumberOfTimes, "collectNumberOfTimes")) {
        // A collection holds MAX_COLLECT_SAMPLES samples, and one without any
        // would average what an earlier one left.
        if (f.collectNumberOfTimes >= 1 && f.collectNumberOfTimes <= MAX_COLLECT_SAMPLES) {
            collectNumberOfTimes = f.collectNumberOfTimes;
        } else {
            log(LOG_LEVEL_WARN, "ReadConfig ignored collectNumberOfTimes=%d", f.collectNumberOfTimes);
        }
    }
    if (given(FUNC_CONF_SHUTTER_TEMP_UPPER)) {
        m_monitor->setShutterTempUpper(f.shutterTempUpper);
    }
    if (given(FUNC_CONF_NUC_TEMP_UPPER)) {
        m_monitor->setNucTempUpper(f.nucTempUpper);
    }
    if (counted(FUNC_CONF_SHUTTER_INTERVAL_BOTTOM, f.shutterIntervalBottom, "shutterIntervalBottom")) {
        m_monitor->setShutterIntervalBottom(static_cast<unsigned>(f.shutterIntervalBottom));
    }
    if (counted(FUNC_CONF_NUC_INTERVAL_BOTTOM, f.nucIntervalBottom, "nucIntervalBottom")) {
        m_monitor->setNucIntervalBottom(static_cast<unsigned>(f.nucIntervalBottom));
    }
    if (given(FUNC_CONF_MAX_FRAMERATE)) {
        maxFramerate = f.maxFramerate;
    }

    // The six shutter periods go over together; a set the scheduler refuses
    // leaves the defaults to the caller.
    if (!given(FUNC_CONF_BOOT_TIME_TO_NOW1)) {
        return false;
    }
    const int periods[] = {f.bootTimeToNow1, f.shutterPeriod1, f.bootTimeToNow2,
                           f.shutterPeriod2, f.bootTimeToNow3, f.shutterPeriod3};
    for (int v : periods) {
        if (v < 0) {
            log(LOG_LEVEL_WARN, "ReadConfig ignored shutter periods %d", v);
            return false;
        }
    }
    return m_monitor->setShutterParam(periods[0], periods[1], periods[2], periods[3], periods[4], periods[5]) == 0;
}
