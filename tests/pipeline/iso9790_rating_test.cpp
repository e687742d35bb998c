#include "pipeline/iso9790_rating.h"

#include <gtest/gtest.h>

#include "rating_test_support.h"

namespace {

using namespace rating_test;

// One signal with the reference curve given as points and the corridor
// curves as the corridor-file reading leaves them.
struct BiofidelityCase : TestWorkspace {
    TestLoadcase lc{"LC", kMethodIso9790, 2, 1};
    BiofidelityCase(int ratingType, const std::vector<CurvePoint> &reference,
                    const std::vector<std::vector<CurvePoint>> &corridor, double tMin = 0, double tMax = 100) {
        Signal &s = lc.signal();
        s.ratingType = ratingType;
        s.t_min = tMin;
        s.t_max = tMax;
        FillCurve(&lc.reference(), reference);
        s.corridorFileCurveCount = static_cast<int>(corridor.size());
        s.corridorFileCurves = GetMemoOf<Curve>(s.corridorFileCurveCount);
        for (size_t k = 0; k < corridor.size(); ++k) FillCurve(&s.corridorFileCurves[k], corridor[k]);
    }
    double Points() {
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadcaseIsoCorrelation(&lc.loadcase), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "...");
        return lc.signal().C1;
    }
};

// A hump that peaks with `peak` at time `at` on the grid 0 .. 100.
std::vector<CurvePoint> Hump(double peak, double at) {
    std::vector<CurvePoint> points;
    for (int t = 0; t <= 100; t += 5) points.push_back({double(t), peak * (1 - std::abs(t - at) / 100)});
    return points;
}

std::vector<CurvePoint> Level(double y, double from = 0, double to = 100) { return {{from, y}, {to, y}}; }

TEST(Iso9790Rating, TimeHistoryAgainstTwoLimitCurves) {
    const struct {
        std::vector<CurvePoint> reference;
        double points;
    } cases[] = {
        {{{0, 0}, {50, 0.5}, {100, -0.5}}, 10},
        {{{0, 0}, {50, -2}, {100, 0}}, 5},                // 0.5 W below the lower limit
        {{{0, 0}, {30, -2}, {50, 3.5}, {100, 0}}, 0},     // beyond hi + W after a 5
        {{{0, 0}, {50, 3}, {100, 0}}, 5},                 // exactly hi + W
        {{{0, 50}, {5, 0}, {50, 0}, {99, 0}, {100, 50}}, 10},  // outside the corridor's span
    };
    for (const auto &e : cases) {
        BiofidelityCase c(kRatingCorridor, e.reference, {Level(-1, 1, 99), Level(1, 5, 95), Level(-3), Level(3)});
        c.lc.signal().auxWidth = 2;
        EXPECT_EQ(c.Points(), e.points);
        EXPECT_EQ(c.lc.signal().t_min, 1);
        EXPECT_EQ(c.lc.signal().t_max, 99);
    }
}

TEST(Iso9790Rating, PeakInAValueWindow) {
    const struct {
        double peak, points;
    } cases[] = {{110, 10}, {120, 10}, {125, 5}, {140, 5}, {141, 0}, {95, 5}, {80, 5}, {79, 0}};
    for (const auto &e : cases) {
        BiofidelityCase c(kRatingPeak, Hump(e.peak, 40), {Level(100), Level(120), Level(80), Level(140)});
        EXPECT_EQ(c.Points(), e.points) << e.peak;
    }
}

TEST(Iso9790Rating, OneSidedLimitsAndTheirBands) {
    const struct {
        int type;
        double limit, peak, points;
    } cases[] = {
        {kRatingPeakHigh5, 2, 2, 10}, {kRatingPeakHigh5, 2, 3, 5},  {kRatingPeakHigh5, 2, 4, 5},
        {kRatingPeakHigh5, 2, 4.1, 0}, {kRatingPeakHigh, 2, 2, 10}, {kRatingPeakHigh, 2, 2.1, 0},
        {kRatingPeakLow5, 10, 10, 10}, {kRatingPeakLow5, 10, 9, 5}, {kRatingPeakLow5, 10, 5, 5},
        {kRatingPeakLow5, 10, 4.9, 0}, {kRatingPeakLow, 10, 10, 10}, {kRatingPeakLow, 10, 9.9, 0},
        // A negative limit: the peak is the minimum, compared on signed values.
        {kRatingPeakLow, -10, -8, 10}, {kRatingPeakLow, -10, -12, 0},
    };
    for (const auto &e : cases) {
        BiofidelityCase c(e.type, Hump(e.peak, 40), {Level(e.limit)});
        EXPECT_EQ(c.Points(), e.points) << e.type << " " << e.limit << " " << e.peak;
    }
    BiofidelityCase beyond(6, Hump(1, 40), {Level(0)});
    EXPECT_EQ(beyond.Points(), 10);
}

TEST(Iso9790Rating, PeakInATimeWindow) {
    // The window [20, 50], widened by its width on each side to [-10, 80].
    auto line = [](double t) { return std::vector<CurvePoint>{{t, -40}, {t, 60}}; };
    const std::vector<std::vector<CurvePoint>> window = {line(20), line(50), line(-10), line(80)};
    const struct {
        std::vector<CurvePoint> reference;
        double points;
    } cases[] = {
        {Hump(5, 30), 10},
        {Hump(5, 60), 5},
        {Hump(5, 90), 0},
        {Hump(5, 10), 5},
        // The negative extremum is the larger one: its time counts.
        {{{0, 0}, {30, -8}, {60, 5}, {100, 0}}, 10},
        {{{0, 0}, {30, 8}, {90, -9}, {100, 0}}, 0},
        // The peak value is met again later, but the curve already holds it
        // at the window's start.
        {{{0, 0}, {20, 5}, {60, 1}, {90, 5}, {100, 0}}, 10},
    };
    for (const auto &e : cases) {
        BiofidelityCase c(kRatingPeak, e.reference, window);
        c.lc.signal().timeWindow = 1;
        EXPECT_EQ(c.Points(), e.points);
    }
    // An interval without points of the reference curve scores nothing.
    BiofidelityCase empty(kRatingPeak, Hump(5, 30), window, 101, 200);
    empty.lc.signal().timeWindow = 1;
    EXPECT_EQ(empty.Points(), 0);
}

TEST(Iso9790RatingDeathTest, SignalWithoutCorridor) {
    BiofidelityCase c(kRatingPeakHigh, Hump(1, 40), {});
    EXPECT_EXIT(LoadcaseIsoCorrelation(&c.lc.loadcase), testing::ExitedWithCode(1),
                "Error: No corridor defined for signal SIGNAL1, loadcase LC\n");
    // A time window needs all four lines.
    BiofidelityCase d(kRatingPeak, Hump(1, 40), {Level(1), Level(2)});
    d.lc.signal().timeWindow = 1;
    EXPECT_EXIT(LoadcaseIsoCorrelation(&d.lc.loadcase), testing::ExitedWithCode(1), "Error: No corridor defined");
}

}  // namespace
