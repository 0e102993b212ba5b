#pragma once
// Collector of the two base frames a gain matrix K is made from: a low base
// facing a black body at 20 C and a high base facing one at 50 C, each the
// running pairwise average of four consecutive raw frames. Only one base
// collects at a time, so the work buffer and frame counter serve both.
#include "ITADTD.h"

class CorvelLog;

class CollectK {
public:
    enum Status { IDLE = 0, REQUESTED = 1, COLLECTING = 2, FINISHED = 3 };
    static constexpr int LOW_TEMPERATURE = 20;
    static constexpr int HIGH_TEMPERATURE = 50;

    struct BaseInfo {
        int status;
        int temperature;
        int gear;
        unsigned short *base;  // the finished base, width x height
        ITACollectKFinish callback;
        void *user;
    };

    CollectK(int width, int height, int cameraID);
    ~CollectK();
    CollectK(const CollectK &) = delete;
    CollectK &operator=(const CollectK &) = delete;

    // False when a buffer could not be allocated.
    bool isReady() const;
    void setLogger(CorvelLog *logger) { m_logger = logger; }

    // Starts the base of a temperature of exactly 20 or 50 C: 0; -7 while a
    // base collects; -2 for any other temperature (nothing starts).
    int registryBaseInfo(int gear, float temperature, ITACollectKFinish callback, void *user);
    bool isCollectK() const;
    // Takes one raw frame into the base being collected. Returns the record
    // of the base this frame finished, whose callback the caller owes (the
    // instance calls it once its lock is released), else null.
    const BaseInfo *collectKData(const short *frame);
    // 0 when both bases are finished for this gear, else -1.
    int isSaveK(int gear) const;
    unsigned short *getLowBase() { return m_collectLow.base; }
    unsigned short *getHighBase() { return m_collectHigh.base; }
    void initCollectInit();
    int pixels() const { return m_pixels; }

private:
    // One step of the record's collection; true when this frame finished it.
    bool step(BaseInfo &record, const short *frame, bool low);

    CorvelLog *m_logger;
    int m_pixels;
    int m_cameraID;
    BaseInfo m_collectLow;
    BaseInfo m_collectHigh;
    int m_frameCount;
    int m_framesPerBase;
    short *m_work;
};
