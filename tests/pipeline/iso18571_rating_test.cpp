#include "pipeline/iso18571_rating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "rating_test_support.h"

namespace {

using namespace rating_test;

double Pulse(double t) { return std::sin(0.15 * t) * std::exp(-((t - 50) / 25) * ((t - 50) / 25)) + 0.02 * t; }

// One ISO18571 signal: test and simulation on the grid 0, 1, 2, ... (step 1),
// interval [0, steps].
struct IsoCase : TestWorkspace {
    TestLoadcase lc;
    IsoCase(const std::vector<double> &test, const std::vector<double> &simulation, int steps, double intMin = 0.8,
            int datafiles = 2)
        : lc("LC", kMethodIso18571, datafiles, 1) {
        params.INT_MIN_ = intMin;
        Signal &s = lc.signal();
        s.t_min = 0;
        s.t_max = steps;
        s.t_inter = 1;
        FillCurve(&lc.reference(), Grid(0, 1, test), "SIGNAL1");
        if (datafiles > 0) FillCurve(&lc.simulation(), Grid(0, 1, simulation), "sim");
    }
    std::string Rate() {
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadcaseIso18571Correlation(&lc.loadcase), 0);
        return testing::internal::GetCapturedStderr();
    }
    Signal &signal() { return lc.signal(); }
};

std::vector<double> Sampled(int count, double (*f)(double), double delay = 0, double scale = 1) {
    return Values(count, [&](int i) { return scale * f(i - delay); });
}

TEST(Iso18571Rating, IdenticalCurvesRateOne) {
    IsoCase c(Sampled(101, Pulse), Sampled(101, Pulse), 100);
    EXPECT_EQ(c.Rate(), "...");
    const Signal &s = c.signal();
    EXPECT_EQ(s.m0, 0);
    EXPECT_EQ(s.K, 1.0);
    EXPECT_EQ(s.shiftPoints, 101);
    EXPECT_EQ(s.P, 1.0);
    EXPECT_EQ(s.G, 1.0);
    EXPECT_EQ(s.V, 1.0);
    EXPECT_EQ(s.C2, 1.0);
    EXPECT_EQ(s.D_min, 0);
    EXPECT_DOUBLE_EQ(s.D_max, 0.2 * 99);
    EXPECT_EQ(s.g_V, 0.2);
    EXPECT_EQ(s.g_G, 0.2);
    EXPECT_EQ(s.g_P, 0.2);
    EXPECT_EQ(s.g_1, 0.4);
    EXPECT_EQ(s.g_2, 0.6);

    EXPECT_STREQ(s.testCut->label, "test cut");
    EXPECT_STREQ(s.caeShifted->label, "CAE shifted");
    EXPECT_STREQ(s.warpedTest->label, "experiment");
    EXPECT_STREQ(s.warpedCae->label, "sim");
    ASSERT_EQ(s.warpedTest->pointCount, 101);  // the diagonal
    EXPECT_EQ(s.warpedTest->points[100].x, 101);
    EXPECT_EQ(s.warpedCae->points[100].y, c.lc.simulation().points[100].y);
    EXPECT_EQ(s.testSlope, nullptr);
    EXPECT_EQ(s.caeSlope, nullptr);
}

TEST(Iso18571Rating, PhaseScoreOfADelayedSimulation) {
    {  // delayed by 5 steps, v = 100, INT_MIN 0.8
        IsoCase c(Sampled(101, Pulse), Sampled(101, Pulse, 5), 100);
        c.Rate();
        const Signal &s = c.signal();
        EXPECT_EQ(s.m0, -5);
        EXPECT_EQ(s.K, 1.0);
        EXPECT_EQ(s.shiftPoints, 96);
        // (20.2 - 5) / 20.2; 1 - 0.8 is not exact in binary, hence the tolerance.
        EXPECT_NEAR(s.P, 0.7524752475247525, 1e-15);
        ASSERT_EQ(s.caeShifted->pointCount, 96);
        EXPECT_EQ(s.caeShifted->points[0].y, c.lc.simulation().points[5].y);
        EXPECT_EQ(s.caeShifted->points[0].x, 0);
        EXPECT_EQ(s.testCut->points[95].y, c.lc.reference().points[95].y);
        EXPECT_EQ(s.G, 1.0);  // the cut curves agree point by point
    }
    {  // 20 steps of v = 100 reach the cut-off
        IsoCase c(Sampled(101, Pulse), Sampled(101, Pulse, 20), 100);
        c.Rate();
        EXPECT_EQ(c.signal().m0, -20);
        EXPECT_EQ(c.signal().P, 0);
    }
    {  // INT_MIN 1: only the zero shift
        IsoCase c(Sampled(101, Pulse), Sampled(101, Pulse, 5), 100, 1.0);
        c.Rate();
        EXPECT_EQ(c.signal().m0, 0);
        EXPECT_EQ(c.signal().P, 1);
    }
}

TEST(Iso18571Rating, EquallyGoodShiftsKeepTheForwardTestShift) {
    // Period 6: the test shifted by +3 and the simulation shifted by +3 both
    // match exactly; the forward test shift is met first and stays.
    const double pattern[] = {1, 2, 3, -1, -2, -3};
    auto test = Values(31, [&](int i) { return pattern[i % 6]; });
    auto simulation = Values(31, [&](int i) { return pattern[(i + 3) % 6]; });
    IsoCase c(test, simulation, 30, 0.85);  // M = 4
    c.Rate();
    EXPECT_EQ(c.signal().m0, 3);
    EXPECT_EQ(c.signal().K, 1.0);
}

TEST(Iso18571Rating, MagnitudeAndSlopeScores) {
    // Ten points: the warping keeps to the diagonal, and a scaled simulation
    // has the magnitude and slope errors scale - 1.
    const std::vector<double> test = {1, 3, 4, 8, 9, 12, 13, 17, 18, 20};
    const struct {
        double scale, magnitude, slope, c2;  // C2 = (Es + Em + Ep) / 3 with Ep = 1
    } cases[] = {{1.25, 0.5, 0.875, 0.7916666666666667},
                 {1.6, 0, 0.7, 0.5666666666666667},
                 {2, 0, 0.5, 0.5},
                 {3.5, 0, 0, 0.3333333333333333}};
    for (const auto &e : cases) {
        std::vector<double> simulation = test;
        for (double &y : simulation) y *= e.scale;
        IsoCase c(test, simulation, 9);
        c.Rate();
        const Signal &s = c.signal();
        EXPECT_EQ(s.m0, 0) << e.scale;
        EXPECT_EQ(s.warpedTest->pointCount, 10);
        EXPECT_NEAR(s.G, e.magnitude, 1e-12) << e.scale;  // sums of a few rounded terms
        EXPECT_NEAR(s.V, e.slope, 1e-12) << e.scale;
        EXPECT_NEAR(s.C2, e.c2, 1e-12) << e.scale;
    }
}

TEST(Iso18571Rating, SlopesAreSmoothedOverNinePoints) {
    // The test is the line y = i over 21 points (every slope 1, smoothed 1,
    // so the slope reference sum is 21); the simulation is the same line with
    // point 10 raised by d = 94.5, and INT_MIN 1 keeps the zero shift.
    // Slopes of the simulation minus those of the test: +d/2 = 47.25 at point
    // 9, -d/2 at point 11, 0 elsewhere. Smoothed over 9 points (h = 4), a
    // point sees both or neither of them except points 5, 6 (only point 9:
    // 47.25 / 9 = 5.25) and 14, 15 (only point 11: -5.25). Slope error
    // e = 4 x 5.25 / 21 = 1, so Es = (2 - 1) / 2 = 0.5. Over 7 points it would
    // be 4 x 47.25 / 7 / 21 = 1.2857 and Es = 0.357.
    const std::vector<double> test = Values(21, [](int i) { return static_cast<double>(i); });
    std::vector<double> simulation = test;
    simulation[10] += 94.5;
    IsoCase c(test, simulation, 20, 1.0);
    c.Rate();
    EXPECT_EQ(c.signal().m0, 0);
    EXPECT_EQ(c.signal().V, 0.5);  // every term above is exact in binary
}

TEST(Iso18571Rating, ErrorScoresAndZeroReferenceSums) {
    const struct {
        double difference, reference, limit, score;
    } cases[] = {
        {0.25, 1, 0.5, 0.5}, {0.6, 1, 0.5, 0}, {1, 1, 2, 0.5}, {2.5, 1, 2, 0}, {0, 4, 2, 1},
        {0, 0, 0.5, 1},  // nothing to compare and no error
        {3, 0, 0.5, 0},  // an error against a reference sum of 0
        {std::nan(""), 1, 2, 0},
    };
    for (const auto &e : cases)
        EXPECT_EQ(Iso18571ErrorScore(e.difference, e.reference, e.limit), e.score)
            << e.difference << " / " << e.reference;
}

TEST(Iso18571Rating, ConstantCurvesScoreZeroWithAWarning) {
    IsoCase c(std::vector<double>(21, 2.0), std::vector<double>(21, 3.0), 20);
    EXPECT_EQ(c.Rate(), "...Warning: no valid time shift for signal SIGNAL1, loadcase LC\n");
    const Signal &s = c.signal();
    EXPECT_EQ(s.K, -2);
    EXPECT_EQ(s.P, 0);
    EXPECT_EQ(s.G, 0);
    EXPECT_EQ(s.V, 0);
    EXPECT_EQ(s.C2, 0);
    EXPECT_EQ(s.shiftPoints, 0);
    for (const Curve *curve : {s.testCut, s.caeShifted, s.warpedTest, s.warpedCae}) {
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->pointCount, 0);
    }
    EXPECT_EQ(s.g_1, 0.4);
}

TEST(Iso18571Rating, ShortSimulationBoundsTheWindow) {
    IsoCase c(Sampled(101, Pulse), Sampled(61, Pulse), 100);
    c.Rate();
    EXPECT_EQ(c.signal().m0, 0);
    EXPECT_EQ(c.signal().K, 1.0);
    EXPECT_EQ(c.signal().shiftPoints, 61);
}

TEST(Iso18571Rating, OneDataFileChangesNothing) {
    IsoCase c(Sampled(11, Pulse), {}, 10, 0.8, 1);
    EXPECT_EQ(c.Rate(), "");
    EXPECT_EQ(c.signal().g_1, 0.5);
    EXPECT_EQ(c.signal().D_max, kUnset);
    EXPECT_EQ(c.signal().testCut, nullptr);
}

TEST(Iso18571Rating, CorrelationCoefficient) {
    const auto p = Grid(0, 1, {9, 9, 1, 2, 3}), q = Grid(0, 1, {0, 2, 4, 7});
    double rho = 0;
    ASSERT_EQ(CurveIsoCrossCorrelation(p.data(), q.data(), 1, 1, 1, 3, &rho), 1);
    // means 2 and 13/3; deviations (-1, 0, 1) and (-7/3, -1/3, 8/3)
    EXPECT_NEAR(rho, 0.9933992677987828, 1e-15);  // 5 / sqrt(2 x 114 / 9)
    EXPECT_EQ(CurveIsoCrossCorrelation(p.data(), q.data(), 0, 0, 0, 0, &rho), 0);
    EXPECT_EQ(CurveIsoCrossCorrelation(p.data(), q.data(), 0, 0, 0, 2, &rho), 0);  // constant 9, 9
}

// The shifts are correlated several at a time; the choice must be the one of
// the plain rule with CurveIsoCrossCorrelation, bit for bit.
TEST(Iso18571Rating, BlockedSearchMatchesThePlainRule) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> value(-1, 1);
    for (int trial = 0; trial < 20; ++trial) {
        const int steps = 150 + trial;
        std::vector<double> test(steps + 1), simulation(steps + 1);
        for (double &v : test) v = value(random);
        for (size_t i = 0; i < simulation.size(); ++i) simulation[i] = 0.5 * test[(i + trial) % test.size()] + value(random);
        IsoCase c(test, simulation, steps);
        c.Rate();

        const auto t = Grid(0, 1, test), s = Grid(0, 1, simulation);
        const int count = steps + 1, maxShift = static_cast<int>(0.2 * steps + 0.001);
        double best = -2, rho;
        int m0 = 0;
        for (int i = 0; i <= maxShift; ++i)
            if (CurveIsoCrossCorrelation(t.data(), s.data(), 0, 0, i, count - i, &rho) && rho > best) best = rho, m0 = i;
        for (int k = 0; k <= maxShift; ++k)
            if (CurveIsoCrossCorrelation(s.data(), t.data(), 0, 0, k, count - k, &rho) &&
                (rho > best || (std::fabs(rho - best) < 1e-6 && k < std::abs(m0))))
                best = rho, m0 = -k;
        EXPECT_EQ(c.signal().K, best) << trial;
        EXPECT_EQ(c.signal().m0, m0) << trial;
    }
}

}  // namespace
