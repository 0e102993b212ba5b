// Accuracy review: the average of the centre temperatures judged against the
// reference at the tolerances of each range, and the review in the frame cycle.
#include <gtest/gtest.h>

#include <cmath>

#include "StartReview.h"
#include "factory_fixture.h"

namespace {

// One verdict to be reached from a constant reading. The product type matters for the low
// industrial range at a negative reference: at -10 C a deviation of 5.0 passes for type 1 and
// fails for type 0.
struct ReviewCase {
    const char *what;
    ITARange range;
    int productType;
    float reference, average;
    bool pass;
};

class ReviewJudgement : public ::testing::TestWithParam<ReviewCase> {};

TEST_P(ReviewJudgement, AtTheRangeTolerance)
{
    const ReviewCase &c = GetParam();
    StartReview review(4);
    review.init(c.range, static_cast<ITAProductType>(c.productType), c.reference, nullptr, nullptr);
    // Also the number of calls expected below, with one more for the industrial ranges.
    const int samples = c.range == ITA_HUMAN_BODY ? 30 : 50;
    StartReview::Verdict verdict{};
    unsigned now = 5000;
    int calls = 0;
    bool judged = false;
    // The limit ends the loop when no verdict comes. The clock moves on by a whole second per
    // call, so the one-second interval of the body review never holds a sample back.
    while (!judged && calls < 100) {
        judged = review.review(c.average, now, &verdict);
        now += 1000;
        ++calls;
    }
    ASSERT_TRUE(judged);
    // The body review judges with its 30th sample, the industry one on the
    // call after its 50th.
    EXPECT_EQ(calls, c.range == ITA_HUMAN_BODY ? samples : samples + 1);
    EXPECT_EQ(verdict.pass, c.pass);
    EXPECT_NEAR(verdict.average, c.average, 1e-3);
    EXPECT_NEAR(verdict.deviation, std::fabs(c.average - c.reference), 1e-3);
    // A verdict ends the review by itself; nothing here stops it.
    EXPECT_FALSE(review.active());
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, ReviewJudgement,
    ::testing::Values(ReviewCase{"body 0.4 off passes", ITA_HUMAN_BODY, 1, 36.0f, 36.4f, true},
                      ReviewCase{"body 0.5 off fails", ITA_HUMAN_BODY, 1, 36.0f, 36.5f, false},
                      // Against the reference as given, not cut to 36.
                      ReviewCase{"body fraction of a degree", ITA_HUMAN_BODY, 1, 36.6f, 36.9f, true},
                      ReviewCase{"body below the fraction", ITA_HUMAN_BODY, 1, 36.6f, 36.0f, false},
                      ReviewCase{"500 C 1.8 % off passes", ITA_INDUSTRY_HIGH, 1, 500.0f, 509.0f, true},
                      ReviewCase{"500 C 2.2 % off fails", ITA_INDUSTRY_HIGH, 1, 500.0f, 511.0f, false},
                      ReviewCase{"-10 C 5.0 off on the SPI module", ITA_INDUSTRY_LOW, 1, -10.0f, -5.0f, true},
                      ReviewCase{"-10 C 5.0 off on another module", ITA_INDUSTRY_LOW, 0, -10.0f, -5.0f, false},
                      ReviewCase{"-10 C 4.0 off on another module", ITA_INDUSTRY_LOW, 0, -10.0f, -14.0f, true},
                      ReviewCase{"50 C 1.9 off", ITA_INDUSTRY_LOW, 1, 50.0f, 51.875f, true},
                      ReviewCase{"50 C 2.0 off", ITA_INDUSTRY_LOW, 1, 50.0f, 52.0f, false},
                      ReviewCase{"100 C 2.0 off", ITA_INDUSTRY_LOW, 1, 100.0f, 98.0f, false},
                      ReviewCase{"0.5 C 4.5 off", ITA_INDUSTRY_LOW, 1, 0.5f, 5.0f, true}),
    [](const ::testing::TestParamInfo<ReviewCase> &info) {
        // GoogleTest takes only letters, digits and underscores in these names, and they must be
        // unique within the suite. "50 C 1.9 off" becomes "50_C_1_9_off", so two descriptions must
        // differ in more than punctuation.
        std::string name = info.param.what;
        for (char &ch : name) {
            // The cast is needed because isalnum is undefined for a negative char.
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

TEST(ReviewSamples, BodyReviewTakesOneSampleASecond)
{
    StartReview review(4);
    review.init(ITA_HUMAN_BODY, static_cast<ITAProductType>(1), 36.0f, nullptr, nullptr);
    StartReview::Verdict verdict{};
    unsigned now = 10000;
    int calls = 0;
    while (!review.review(36.0f, now, &verdict) && calls < 200) {
        now += 400;  // frames faster than the interval
        ++calls;
    }
    // The clock is not advanced after the call that judges, so it still holds the time of the
    // verdict. Thirty samples have 29 intervals between them, which gives at least 29,000 ms;
    // taking every frame would finish after 29 * 400 = 11,600 ms.
    EXPECT_GE(now - 10000, 29u * 1000u);
    EXPECT_TRUE(verdict.pass);
}

TEST(ReviewSamples, OtherRangesAreNotReviewed)
{
    StartReview review(4);
    review.init(ITA_CUSTOM_RANGE1, static_cast<ITAProductType>(1), 36.0f, nullptr, nullptr);
    StartReview::Verdict verdict{};
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(review.review(36.0f, 1000u * i, &verdict));
    }
}

class Review : public FactoryFixture {
protected:
    // A static function because the library takes a plain callback; the fixture comes back through
    // the user pointer.
    static void done(int cameraID, bool pass, float average, float deviation, void *user)
    {
        auto *self = static_cast<Review *>(user);
        ++self->verdicts;
        self->camera = cameraID;
        self->pass = pass;
        self->average = average;
        self->deviation = deviation;
        // The flag is cleared before the new review starts, so the second verdict does not start a
        // third. The average just delivered becomes the reference of the second review.
        if (self->restart) {
            self->restart = false;
            self->restartResult = ITA_StartReview(self->handle, self->average, done, self);
        }
    }
    // What the instance reads at the centre of a uniform scene.
    float centreTemp(double sceneC)
    {
        bench.frames().setUniformScene(sceneC);
        frame();
        float t = 0;
        // Row 45, column 60 of an image 120 pixels wide.
        EXPECT_EQ(ITA_MeasureTempPoint(handle, res.y16Data[45 * 120 + 60], &t), ITA_OK);
        return t;
    }
    int verdicts = 0, camera = 0;
    bool pass = false;
    float average = 0, deviation = 0;
    bool restart = false;
    // Starts at a nonzero value, so the check for ITA_OK can only succeed once the callback has
    // stored a result.
    int restartResult = 1;
};

TEST_F(Review, CentreOfFiftyFramesAgainstTheBlackBody)
{
    bench.frames().setUniformScene(40.0);
    passFirstNuc();
    // The reference is what the instance itself reads, not the 40.0 of the scene, so an offset
    // between the two does not count as a deviation.
    const float reference = centreTemp(40.0);
    restart = true;
    ASSERT_EQ(ITA_StartReview(handle, reference, done, this), ITA_OK);
    int frames = 0;
    while (verdicts == 0 && frames < 100) {
        frame();
        ++frames;
    }
    // Fifty frames give the samples and the next one the verdict.
    EXPECT_EQ(frames, 51);
    EXPECT_EQ(camera, 1);
    EXPECT_TRUE(pass);
    EXPECT_NEAR(average, reference, 0.05f);
    EXPECT_EQ(restartResult, ITA_OK) << "the callback may start another review";

    // The restarted review pauses while the shutter is closed.
    porting_test::advanceVirtualClock(3'000'000);
    ASSERT_EQ(ITA_BaseControl(handle, ITA_SHUTTER_NOW, nullptr), ITA_OK);
    int busy = 0;
    frames = 0;
    while (verdicts == 1 && frames < 200) {
        // The comparison adds 1 for each frame that reports the closed shutter.
        busy += frame() == ITA_SHUTTER_CLOSING;
        ++frames;
    }
    EXPECT_GT(busy, 5);
    // A busy frame adds no sample, so the 51 frames of an undisturbed review grow by at least the
    // number of busy ones.
    EXPECT_GE(frames, 51 + busy);
    EXPECT_NEAR(average, reference, 0.05f) << "no sample of the closed shutter";
}

TEST_F(Review, WrongReferenceFails)
{
    bench.frames().setUniformScene(40.0);
    passFirstNuc();
    const float reference = centreTemp(40.0) + 2.0f;
    ASSERT_EQ(ITA_StartReview(handle, reference, done, this), ITA_OK);
    framesUntil([&] { return verdicts > 0; }, 100);
    ASSERT_EQ(verdicts, 1);
    EXPECT_FALSE(pass) << "2.0 off at 40 C";
    // The reading lies below the reference, yet the deviation is reported as a positive number.
    EXPECT_NEAR(deviation, 2.0f, 0.05f);
}

}  // namespace
