/*
 * Turns a stream of raw frames into two base frames, one per reference temperature.
 * registryBaseInfo marks a record REQUESTED, and collectKData then moves it through COLLECTING to
 * FINISHED, one frame per call. Both records share m_work and m_frameCount, so a second request is
 * refused while either is active. isSaveK then tells whether both bases belong to the wanted gear.
 */
#include "CollectK.h"

#include <cstring>

#include "CorvelLog.h"
#include "porting.h"

namespace {
constexpr int kInstanceTag = 3;
constexpr int kFramesPerBase = 4;
}  // namespace

CollectK::CollectK(int width, int height, int cameraID)
    : m_logger(nullptr),
      m_pixels(width > 0 && height > 0 ? width * height : 0),
      m_cameraID(cameraID),
      m_collectLow{IDLE, LOW_TEMPERATURE, 0, nullptr, nullptr, nullptr},
      m_collectHigh{IDLE, HIGH_TEMPERATURE, 0, nullptr, nullptr, nullptr},
      m_frameCount(0),
      m_framesPerBase(kFramesPerBase),
      m_work(nullptr)
{
    // An empty size leaves the three buffers null, so isReady stays false and collectKData returns
    // before it touches a frame.
    if (m_pixels == 0) {
        return;
    }
    m_collectLow.base = static_cast<unsigned short *>(porting_calloc_mem(m_pixels, sizeof(short), kInstanceTag));
    m_collectHigh.base = static_cast<unsigned short *>(porting_calloc_mem(m_pixels, sizeof(short), kInstanceTag));
    m_work = static_cast<short *>(porting_calloc_mem(m_pixels, sizeof(short), kInstanceTag));
}

CollectK::~CollectK()
{
    porting_free_mem(m_collectLow.base);
    porting_free_mem(m_collectHigh.base);
    porting_free_mem(m_work);
}

bool CollectK::isReady() const
{
    return m_collectLow.base != nullptr && m_collectHigh.base != nullptr && m_work != nullptr;
}

int CollectK::registryBaseInfo(int gear, float temperature, ITACollectKFinish callback, void *user)
{
    auto collecting = [](const BaseInfo &r) { return r.status == REQUESTED || r.status == COLLECTING; };
    // Both records are tested before either is changed, because a second collection would
    // overwrite the shared m_work. A FINISHED record passes and can be collected again; isSaveK
    // then gives -1 until it is finished anew.
    if (collecting(m_collectLow)) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "collectK lowBase ondoing, ret=%d", ITA_INACTIVE_CALL);
        return ITA_INACTIVE_CALL;
    }
    if (collecting(m_collectHigh)) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "collectK highBase ondoing, ret=%d", ITA_INACTIVE_CALL);
        return ITA_INACTIVE_CALL;
    }
    BaseInfo *record = nullptr;
    if (temperature == static_cast<float>(LOW_TEMPERATURE)) {
        record = &m_collectLow;
    } else if (temperature == static_cast<float>(HIGH_TEMPERATURE)) {
        record = &m_collectHigh;
    } else {
        // A base of another temperature would start nothing: the caller must
        // not take the call for an accepted collection.
        return ITA_ARG_OUT_OF_RANGE;
    }
    record->status = REQUESTED;
    record->gear = gear;
    record->callback = callback;
    record->user = user;
    return 0;
}

bool CollectK::isCollectK() const
{
    auto collecting = [](const BaseInfo &r) { return r.status == REQUESTED || r.status == COLLECTING; };
    return collecting(m_collectLow) || collecting(m_collectHigh);
}

// The first frame seeds m_work, the next three are averaged in, and the fifth call publishes the
// result. As every average halves the earlier sum, later frames weigh more: pixel values 100, 200,
// 300, 400 give 150, 225, then 312, with fractions dropped.
bool CollectK::step(BaseInfo &record, const short *frame, bool low)
{
    if (record.status == REQUESTED) {
        std::memcpy(m_work, frame, sizeof(short) * static_cast<size_t>(m_pixels));
        record.status = COLLECTING;
        ++m_frameCount;
        if (low) {
            CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "startCollect m_collectLow.status=%d", record.status);
        } else {
            CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "startCollect highBase=%d", record.status);
        }
        return false;
    }
    if (record.status != COLLECTING) {
        return false;
    }
    if (m_frameCount < m_framesPerBase) {
        // Raw values are unsigned: both sides are read as such, so values of
        // the upper half of the 16-bit range average like any others.
        for (int i = 0; i < m_pixels; ++i) {
            const unsigned sum = static_cast<unsigned short>(m_work[i]) + static_cast<unsigned short>(frame[i]);
            m_work[i] = static_cast<short>(sum / 2);
        }
        CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG,
                   low ? "m_collectLow on doing,current collect %d frame!" : "m_collectHigh on doing,current collect %d frame!",
                   m_frameCount);
        ++m_frameCount;
        return false;
    }
    // The count has reached 4, so this frame only triggers the finish and its pixels are not used.
    // Resetting the counter here readies it for the other base. The base is copied out of m_work
    // because the next collection reuses that buffer.
    record.status = FINISHED;
    m_frameCount = 0;
    std::memcpy(record.base, m_work, sizeof(short) * static_cast<size_t>(m_pixels));
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, low ? "m_collectLow collect finish!" : "Notify High collect finish!");
    return true;
}

const CollectK::BaseInfo *CollectK::collectKData(const short *frame)
{
    if (frame == nullptr || !isReady()) {
        return nullptr;
    }
    // At most one record is active, so the second assignment cannot hide a finish of the first.
    // The pointer refers to a member, which a later registration rewrites.
    const BaseInfo *finished = nullptr;
    if (step(m_collectLow, frame, true)) {
        finished = &m_collectLow;
    }
    if (step(m_collectHigh, frame, false)) {
        finished = &m_collectHigh;
    }
    return finished;
}

int CollectK::isSaveK(int gear) const
{
    // The gear is compared as well, so a low base of one gear is never paired with a high base of
    // another.
    return m_collectLow.status == FINISHED && m_collectHigh.status == FINISHED && m_collectLow.gear == gear &&
                   m_collectHigh.gear == gear
               ? 0
               : -1;
}

void CollectK::initCollectInit()
{
    m_collectLow.status = IDLE;
    m_collectHigh.status = IDLE;
}
