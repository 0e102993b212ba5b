/*
 * Averages a run of temperature readings and judges how far the average lies from the reference
 * given to init(). review() routes each reading by range: the body path takes readings spaced by
 * the clock, the industry path one per call. Both add into m_sum and collectCount, and once
 * m_count readings are in, finish() closes the run and returns the deviation the verdict is built
 * from. init() has to come first: without an active run review() returns false and leaves the
 * verdict untouched, as it does again after a verdict.
 */
#include "StartReview.h"

#include <cmath>

#include "CorvelLog.h"

namespace {
constexpr int kBodySamples = 30;
constexpr int kIndustrySamples = 50;
constexpr int kBodyIntervalS = 1;
constexpr unsigned kMsPerSecond = 1000;
constexpr float kBodyTolerance = 0.5f;          // deviation below it passes
constexpr float kColdToleranceSpi = 5.0f;       // references below 1 C, the 120x90 module
constexpr float kColdTolerance = 4.0f;          // references below 1 C, other modules
constexpr float kWarmTolerance = 2.0f;          // references of 1..100 C
constexpr float kHotRelativeTolerance = 0.02f;  // references above 100 C
constexpr int kSpiModule = 1;
}  // namespace

StartReview::StartReview(int cameraID)
    : m_refTemp(0.0f),
      collectCount(0),
      m_count(kIndustrySamples),
      m_callback(nullptr),
      m_range(ITA_HUMAN_BODY),
      m_interval(kBodyIntervalS),
      isActive(false),
      lastCollectTime(0),
      m_sum(0.0f),
      m_average(0.0f),
      m_logger(nullptr),
      m_cameraID(cameraID),
      m_productType(0),
      m_user(nullptr)
{
}

void StartReview::init(ITARange range, ITAProductType productType, float refTemp, ITAReviewFinish callback,
                       void *user)
{
    m_refTemp = refTemp;
    m_range = range;
    m_productType = productType;
    m_callback = callback;
    m_user = user;
    collectCount = 0;
    isActive = true;
    m_sum = 0.0f;
    m_average = 0.0f;
    if (range == ITA_HUMAN_BODY) {
        m_count = kBodySamples;
        m_interval = kBodyIntervalS;
    } else {
        // The interval is left alone because the industry path counts calls and does not look at
        // the clock.
        m_count = kIndustrySamples;
    }
}

bool StartReview::review(float temp, unsigned now, Verdict *verdict)
{
    if (!isActive) {
        return false;
    }
    if (m_range == ITA_HUMAN_BODY) {
        return humanBodyReview(temp, now, verdict);
    }
    if (m_range == ITA_INDUSTRY_LOW || m_range == ITA_INDUSTRY_HIGH) {
        return industryReview(temp, verdict);
    }
    return false;
}

float StartReview::finish()
{
    isActive = false;
    collectCount = 0;
    // Dividing by m_count is right only because both callers wait until that many readings are in
    // the sum.
    m_average = m_sum / static_cast<float>(m_count);
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "m_sum=%.2f,m_average=%.2f", static_cast<double>(m_sum),
               static_cast<double>(m_average));
    return std::fabs(m_average - m_refTemp);
}

bool StartReview::humanBodyReview(float temp, unsigned now, Verdict *verdict)
{
    // The unsigned difference stays correct when the millisecond counter wraps: with 32 bits, now
    // = 200 and lastCollectTime = 4294967000 give 496 ms, still short of 1000, so this reading is
    // passed over.
    if (now - lastCollectTime >= static_cast<unsigned>(m_interval) * kMsPerSecond) {
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "lastCollectTime=%u,currentTime=%d,collectCount=%d\n", lastCollectTime,
                   static_cast<int>(now), collectCount);
        m_sum += temp;
        ++collectCount;
        lastCollectTime = now;
    }
    if (collectCount < m_count) {
        return false;
    }
    const float deviation = finish();
    const bool pass = deviation < kBodyTolerance;
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "status:%d,temp:%.2f,averTemp:%.2f,deviation:%.2f", pass,
               static_cast<double>(m_refTemp), static_cast<double>(m_average), static_cast<double>(deviation));
    *verdict = {pass, m_average, deviation};
    return true;
}

bool StartReview::industryReview(float temp, Verdict *verdict)
{
    // Calls 1 to 50 only collect. Call 51 judges, and its own temperature is not part of the
    // average.
    if (collectCount < m_count) {
        m_sum += temp;
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "temp=%.2f,collectCount=%d", static_cast<double>(temp), collectCount);
        ++collectCount;
        return false;
    }
    const float deviation = finish();
    bool pass;
    // The bands follow whole-degree references: below 1, 1 to 100, above 100.
    if (m_refTemp < 1.0f) {
        // The bound itself passes here, unlike in the other bands. A deviation of 4.5 passes for
        // product type 1 and fails for the others.
        pass = deviation <= (m_productType == kSpiModule ? kColdToleranceSpi : kColdTolerance);
    } else if (m_refTemp <= 100.0f) {
        pass = deviation < kWarmTolerance;
    } else {
        // At a reference of 300 a deviation of 5.7 gives 0.019 and passes, while 6.3 gives 0.021
        // and fails.
        pass = deviation / m_refTemp < kHotRelativeTolerance;
    }
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "status:%d,temp:%.2f,averTemp:%.2f,deviation:%.2f,collectCount=%d", pass,
               static_cast<double>(m_refTemp), static_cast<double>(m_average), static_cast<double>(deviation),
               collectCount);
    *verdict = {pass, m_average, deviation};
    return true;
}
