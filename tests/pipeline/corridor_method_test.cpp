/*
 * Checks the corridor rating of a loadcase against worked numbers. Each test builds a
 * CorridorCase, may change its signal or params, then calls Rate, which runs
 * LoadcaseCorridorCorrelation once and returns what it wrote to stderr. C1 is the mean of the
 * per-point scores over the interval. A point scores 1 inside the inner band, 0 outside the outer
 * band, and ((outer - |deviation|) / (outer - inner)) raised to the exponent between the two.
 * Every change to the signal or params must come before Rate.
 */
#include "pipeline/corridor_method.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "rating_test_support.h"

namespace {

using namespace rating_test;

// One signal on the grid 0, 1, 2, ... (step 1): reference and simulation
// curves, interval [0, last point], Y_norm 1.
struct CorridorCase : TestWorkspace {
    // Three data files switch on deviation widening and the experiment envelope; the default two
    // leave both off.
    TestLoadcase lc;
    CorridorCase(std::vector<double> reference, std::vector<double> simulation, double a0, double b0,
                 int method = kMethodVelk, int datafiles = 2)
        : lc("LC", method, datafiles, 1) {
        // This is the band-score exponent; tests that need another one set params.K after
        // construction, before Rate.
        params.K = 2;
        Signal &s = lc.signal();
        // a_0 and b_0 are the inner and outer half widths around the reference.
        s.a_0 = a0;
        s.b_0 = b0;
        s.Y_norm = 1;
        s.t_min = 0;
        // The interval ends at the last reference point, so every point is rated unless a test
        // moves t_min or t_max.
        s.t_max = static_cast<double>(reference.size() - 1);
        s.t_inter = 1;
        FillCurve(&lc.reference(), Grid(0, 1, reference), "SIGNAL1");
        FillCurve(&lc.simulation(), Grid(0, 1, simulation), "sim");
        Curve &sim = lc.simulation();
        // The corridor curves take their names and units from the simulation, as the first test
        // checks.
        sim.xName = StrDup("Time");
        sim.xUnit = StrDup("s");
        sim.yName = StrDup("Acceleration");
        sim.yUnit = StrDup("m/s**2");
        sim.yPamviewUnit = StrDup("(DS)/(TI*TI)");
        // Each data file as read repeats the reference, so by default no experiment widens the
        // outer corridor.
        for (int f = 0; f < datafiles; ++f) FillCurve(&lc.asRead(f), Grid(0, 1, reference));
    }
    std::string Rate() {
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadcaseCorridorCorrelation(&lc.loadcase), 0);
        return testing::internal::GetCapturedStderr();
    }
    Signal &signal() { return lc.signal(); }
    // k picks the curve in the order inner lower, inner upper, outer lower, outer upper; i is the
    // point index.
    double Limit(int k, int i) { return lc.signal().corridorCurves[k].points[i].y; }
};

TEST(CorridorMethod, ScoresAtTheBandEdgesWithExponentTwo) {
    // Inner half width 1, outer 3 around 0.
    CorridorCase c({0, 0, 0, 0, 0, 0}, {0.5, 2, 3, -2, 1, -3.5}, 1, 3);
    // Only the progress dots, no warning.
    EXPECT_EQ(c.Rate(), "...");
    // 1 + 0.25 + 0 + 0.25 + 1 + 0 over six points
    EXPECT_DOUBLE_EQ(c.signal().C1, 2.5 / 6);
    // The extremes come from the outer limits.
    EXPECT_EQ(c.signal().yMin, -3);
    EXPECT_EQ(c.signal().yMax, 3);

    const char *labels[] = {"limit_inn_low", "limit_inn_upp", "limit_out_low", "limit_out_upp"};
    const double levels[] = {-1, 1, -3, 3};
    for (int k = 0; k < 4; ++k) {
        const Curve &limit = c.signal().corridorCurves[k];
        EXPECT_STREQ(limit.label, labels[k]);
        EXPECT_STREQ(limit.xName, "Time");
        EXPECT_STREQ(limit.yUnit, "m/s**2");
        EXPECT_STREQ(limit.yPamviewUnit, "(DS)/(TI*TI)");
        EXPECT_EQ(limit.xPamviewUnit, nullptr);
        EXPECT_EQ(limit.name, nullptr);
        ASSERT_EQ(limit.pointCount, 6);
        EXPECT_EQ(limit.points[4].x, 4);
        EXPECT_EQ(limit.points[4].y, levels[k]);
    }
}

TEST(CorridorMethod, ExponentAndZeroWidthBands) {
    {  // ISO18571 uses 2 whatever the global exponent
        CorridorCase c({0, 0}, {2, 2}, 1, 3, kMethodIso18571);
        c.params.K = 5;
        c.Rate();
        // (3 - 2) / (3 - 1) = 0.5, squared.
        EXPECT_EQ(c.signal().C1, 0.25);
    }
    {
        CorridorCase c({0, 0}, {2, 2}, 1, 3);
        c.params.K = 5;
        c.Rate();
        // 0.5 to the fifth.
        EXPECT_EQ(c.signal().C1, 0.03125);
    }
    {  // a band of width 0 scores 0 outside the inner corridor
        CorridorCase c({0, 0, 0}, {1, 1.5, -1.5}, 1, 1);
        c.Rate();
        // 1 lies on the inner edge and scores 1, while 1.5 and -1.5 score 0.
        EXPECT_DOUBLE_EQ(c.signal().C1, 1.0 / 3);
    }
}

TEST(CorridorMethod, DeviationWideningNeedsThreeDataFiles) {
    for (int files : {2, 3}) {
        CorridorCase c({0, 0}, {0, 0}, 1, 2, kMethodVelk, files);
        // a_sigma scales the deviation curve for the inner limits and b_sigma for the outer ones.
        c.signal().a_sigma = 1;
        c.signal().b_sigma = 2;
        c.signal().sigmaCurve = GetMemoOf<Curve>();
        FillCurve(c.signal().sigmaCurve, Grid(0, 1, {0.5, 0.25}));
        c.Rate();
        const double widen = files == 3 ? 1 : 0;
        // With three files, point 0 moves out by 1 x 0.5 on the inner limit and by 2 x 0.5 on the
        // outer one.
        EXPECT_EQ(c.Limit(0, 0), -1 - 0.5 * widen);
        EXPECT_EQ(c.Limit(1, 1), 1 + 0.25 * widen);
        EXPECT_EQ(c.Limit(2, 0), -2 - 1.0 * widen);
        EXPECT_EQ(c.Limit(3, 0), 2 + 1.0 * widen);
        EXPECT_EQ(c.signal().yMax, 2 + 1.0 * widen);
        // The curve is freed and nulled with two files as well.
        EXPECT_EQ(c.signal().sigmaCurve, nullptr);  // the deviation curve does not survive
    }
}

TEST(CorridorMethod, OuterCorridorTakesInEveryExperiment) {
    CorridorCase c({0, 0, 0, 0}, {0, 0, 0, 0}, 0.5, 1, kMethodVelk, 3);
    // The first test curve as read, on its own grid, leaves the corridor twice.
    FillCurve(&c.lc.asRead(0), {{0, 0}, {0.5, 0}, {1, 3}, {1.5, 0}, {2, -1.5}, {3, 0}});
    FillCurve(&c.lc.asRead(1), {{-1, 0}, {2.5, 0}});  // ends before the last point
    c.Rate();
    // asRead(0) reaches 3 at t = 1 and -1.5 at t = 2, which pushes the outer limits out there; at
    // t = 3 it is back to 0 and the limit stays at b_0.
    EXPECT_EQ(c.Limit(3, 1), 3);
    EXPECT_EQ(c.Limit(2, 2), -1.5);
    EXPECT_EQ(c.Limit(3, 3), 1);
    EXPECT_EQ(c.signal().yMax, 3);
    EXPECT_EQ(c.signal().yMin, -1.5);

    // Not for ISO18571, and not with two data files.
    CorridorCase iso({0, 0, 0, 0}, {0, 0, 0, 0}, 0.5, 1, kMethodIso18571, 3);
    FillCurve(&iso.lc.asRead(0), Grid(0, 1, {0, 3, 0, 0}));
    iso.Rate();
    // The outer upper limit stays at b_0 = 1.
    EXPECT_EQ(iso.Limit(3, 1), 1);
    CorridorCase two({0, 0, 0, 0}, {0, 0, 0, 0}, 0.5, 1, kMethodVelk, 2);
    FillCurve(&two.lc.asRead(0), Grid(0, 1, {0, 3, 0, 0}));
    two.Rate();
    EXPECT_EQ(two.Limit(3, 1), 1);
}

TEST(CorridorMethod, CorridorFileCurvesGiveTheLimits) {
    CorridorCase c({0, 0, 0, 0, 0}, {0, 0.5, 0.5, 3.5, 0.5}, 1, 3, kMethodVelk, 3);
    Signal &s = c.signal();
    s.a_sigma = 1;
    s.sigmaCurve = GetMemoOf<Curve>();
    FillCurve(s.sigmaCurve, Grid(0, 1, {1, 1, 1, 1, 1}));
    // The four file curves replace the generated limits, in the order of corridorCurves.
    s.corridorFileCurveCount = 4;
    s.corridorFileCurves = GetMemoOf<Curve>(4);
    FillCurve(&s.corridorFileCurves[0], {{0, -1}, {4, -1}});
    FillCurve(&s.corridorFileCurves[1], {{0, 0}, {4, 4}});   // interpolated: 0, 1, 2, 3, 4
    FillCurve(&s.corridorFileCurves[2], {{0, -2}, {4, -2}});
    FillCurve(&s.corridorFileCurves[3], {{0, 4}, {2, 4}});   // ends at 2: 0 beyond
    c.Rate();
    EXPECT_EQ(c.Limit(1, 1), 1);
    EXPECT_EQ(c.Limit(3, 2), 4);
    // Past its last point, a file curve gives the limit 0.
    EXPECT_EQ(c.Limit(3, 3), 0);
    // The extremes come from the file limits.
    EXPECT_EQ(s.yMin, -2);
    EXPECT_EQ(s.yMax, 4);
    // Point 3 lies above the inner upper limit 3 where the outer upper limit
    // has fallen to 0: it scores 0; the other points lie inside.
    EXPECT_DOUBLE_EQ(s.C1, 0.8);
    // No widening by the deviation, which only a generated corridor frees.
    EXPECT_EQ(c.Limit(0, 2), -1);
    // The curve is left in place, unlike the generated case.
    EXPECT_NE(s.sigmaCurve, nullptr);
}

TEST(CorridorMethod, WalkEndsWithTheShorterCurveOrTheInterval) {
    {  // the simulation stops after three points
        CorridorCase c({0, 0, 0, 0, 0}, {0, 2, 0}, 1, 3);
        c.Rate();
        // 1 + 0.25 + 1 over three points.
        EXPECT_DOUBLE_EQ(c.signal().C1, 2.25 / 3);
    }
    {  // t_max 1: two points rated
        CorridorCase c({0, 0, 0, 0, 0}, {0, 2, 5, 5, 5}, 1, 3);
        c.signal().t_max = 1;
        c.Rate();
        // 1 + 0.25 over two points.
        EXPECT_EQ(c.signal().C1, 1.25 / 2);
    }
    {  // the interval starts at point 2
        CorridorCase c({0, 0, 0, 0, 0}, {5, 5, 2, 0, 0}, 1, 3);
        c.signal().t_min = 2;
        c.Rate();
        // Points 2 to 4 give 0.25 + 1 + 1.
        EXPECT_DOUBLE_EQ(c.signal().C1, 2.25 / 3);
    }
}

TEST(CorridorMethod, NoPointAtTheIntervalStartScoresZero) {
    CorridorCase c({0, 0, 0}, {0, 0, 0}, 1, 3);
    c.signal().t_min = 0.5;
    // t_min 0.5 falls between grid points, so nothing is rated and C1 stays 0.
    EXPECT_EQ(c.Rate(), "...Warning: no curve point at t_min for signal SIGNAL1, loadcase LC\n");
    EXPECT_EQ(c.signal().C1, 0);
}

}  // namespace
