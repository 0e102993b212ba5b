#pragma once
// Accuracy review against a black body of known temperature: the frame cycle
// hands in the centre temperature of each frame; the review averages a fixed
// number of them and judges the average against the tolerance of the range.
#include "ITADTD.h"

class CorvelLog;

class StartReview {
public:
    // What a finished review reports to its callback.
    struct Verdict {
        bool pass;
        float average;
        float deviation;
    };

    explicit StartReview(int cameraID);
    StartReview(const StartReview &) = delete;
    StartReview &operator=(const StartReview &) = delete;

    void setLogger(CorvelLog *logger) { m_logger = logger; }
    // Starts (or restarts) a review with these parameters.
    void init(ITARange range, ITAProductType productType, float refTemp, ITAReviewFinish callback, void *user);
    bool active() const { return isActive; }
    // One centre temperature at the frame time now (ms). True when this call
    // judged the review: *verdict holds the result, and the callback (see
    // callback() and user()) is owed by the caller.
    bool review(float temp, unsigned now, Verdict *verdict);
    ITAReviewFinish callback() const { return m_callback; }
    void *user() const { return m_user; }
    int cameraID() const { return m_cameraID; }

private:
    bool humanBodyReview(float temp, unsigned now, Verdict *verdict);
    bool industryReview(float temp, Verdict *verdict);
    // Ends the review with its average; the deviation from the reference.
    float finish();

    // The caller's reference as given: the tolerances are a few tenths of a
    // degree, so a reference cut to whole degrees would judge against the
    // wrong temperature.
    float m_refTemp;
    int collectCount;
    int m_count;
    ITAReviewFinish m_callback;
    ITARange m_range;
    int m_interval;
    bool isActive;
    unsigned lastCollectTime;
    float m_sum;
    float m_average;
    CorvelLog *m_logger;
    int m_cameraID;
    int m_productType;
    void *m_user;
};
