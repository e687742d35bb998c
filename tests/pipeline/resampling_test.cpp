#include "pipeline/resampling.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/memory.h"
#include "curve_fixtures.h"

namespace {

using fixtures::SetPoints;

// The spline's elimination and evaluation round at the last bit of values of
// order 1; the tolerances below allow for that, nothing more.
constexpr double kRounding = 1e-12;

TEST(CreateSplineCurve, NaturalSplineThroughFourPoints) {
    fixtures::OwnedCurve source, target;
    SetPoints(&source, {{0, 0}, {1, 1}, {2, 0}, {3, 1}});
    source.name = StrDup("channel");
    source.label = StrDup("run1");
    source.signalIndex = 4;
    ASSERT_EQ(CreateSplineCurve(&source, &target, kMethodVelk, 0.0, 0.5), 1);
    // Second derivatives of the natural spline by hand: M = (0, -4, 4, 0).
    const double expected[] = {0, 0.75, 1, 0.5, 0, 0.25, 1};
    ASSERT_EQ(target.pointCount, 7);
    for (int k = 0; k < 7; ++k) {
        EXPECT_NEAR(target.points[k].x, 0.5 * k, kRounding);
        EXPECT_NEAR(target.points[k].y, expected[k], kRounding) << "grid point " << k;
    }
    EXPECT_STREQ(target.label, "run1");
    EXPECT_EQ(target.name, nullptr);  // the name is not a descriptive field
    EXPECT_EQ(target.signalIndex, 4);
    EXPECT_EQ(source.resampleStep, 0.5);

    fixtures::OwnedCurve three, untouched;
    SetPoints(&three, {{0, 0}, {1, 1}, {2, 0}});
    EXPECT_EQ(CreateSplineCurve(&three, &untouched, kMethodVelk, 0.0, 0.5), 0);
    EXPECT_EQ(untouched.pointCount, 0);
    EXPECT_EQ(untouched.points, nullptr);
    EXPECT_EQ(untouched.label, nullptr);
}

struct GridCase {
    double b, c;
    double firstX;
    int count;
};

TEST(CreateSplineCurve, GridIsTheLatticeOverTheSourceSpan) {
    const GridCase cases[] = {
        {0.25, 0.5, 0.25, 6},   // b inside the span: 0.25 .. 2.75
        {2.75, 0.5, 0.25, 6},   // b late in the span: the lattice reaches back to the start
        {-1.1, 0.5, 0.4, 6},    // b before the span: first lattice point after x(0)
        {0.0, 1.0, 0.0, 4},     // grid points on every source point, the last one included
    };
    for (const auto &g : cases) {
        fixtures::OwnedCurve source, target;
        SetPoints(&source, fixtures::Sampled(7, 0.0, 0.5, [](double x) { return x * x; }));
        ASSERT_EQ(CreateSplineCurve(&source, &target, kMethodVelk, g.b, g.c), 1);
        ASSERT_EQ(target.pointCount, g.count) << "b " << g.b << " c " << g.c;
        for (int k = 0; k < g.count; ++k) EXPECT_NEAR(target.points[k].x, g.firstX + k * g.c, kRounding);
    }
}

TEST(CreateSplineCurve, KeepsTheGridPointThatRoundingPutsJustBeyondTheEnd) {
    // x(k) = k / 100 ends at exactly 0.3, while the grid point 3 * 0.1 rounds
    // to a hair above it (as does 0.1 + 0.1 + 0.1).
    std::vector<CurvePoint> points;
    for (int k = 0; k <= 30; ++k) points.push_back({k / 100.0, std::sin(k / 10.0)});
    ASSERT_GT(3 * 0.1, 0.3);
    fixtures::OwnedCurve source, target;
    SetPoints(&source, points);
    ASSERT_EQ(CreateSplineCurve(&source, &target, kMethodVelk, 0.0, 0.1), 1);
    ASSERT_EQ(target.pointCount, 4);
    EXPECT_NEAR(target.points[3].y, std::sin(3.0), kRounding);
    // A step that overshoots the end by a real amount gives no extra point.
    fixtures::OwnedCurve coarse;
    ASSERT_EQ(CreateSplineCurve(&source, &coarse, kMethodVelk, 0.0, 0.033), 1);
    EXPECT_EQ(coarse.pointCount, 10);
}

TEST(CreateSplineCurve, Iso18571CopiesACurveAlreadyOnTheGrid) {
    auto make = [](Curve *c, double readStep, double resampleStep) {
        SetPoints(c, fixtures::Sampled(50, 2e-7, 1e-4, [](double x) { return 1000 * x * x; }));
        c->largestReadStep = readStep;
        c->resampleStep = resampleStep;
    };
    {
        // The step as read decides, even after an earlier resampling changed resampleStep.
        fixtures::OwnedCurve source, target;
        make(&source, 1e-4, 5e-4);
        ASSERT_EQ(CreateSplineCurve(&source, &target, kMethodIso18571, 0.0, 1e-4), 1);
        ASSERT_EQ(target.pointCount, 50);
        EXPECT_EQ(std::memcmp(target.points, source.points, 50 * sizeof(CurvePoint)), 0);
        EXPECT_EQ(source.resampleStep, 5e-4);
    }
    {
        fixtures::OwnedCurve source, target;
        make(&source, 5e-4, 1e-4);
        ASSERT_EQ(CreateSplineCurve(&source, &target, kMethodIso18571, 0.0, 1e-4), 1);
        EXPECT_EQ(target.points[0].x, 1e-4);  // resampled: the grid starts after x(0)
        EXPECT_EQ(source.resampleStep, 1e-4);
    }
    {
        fixtures::OwnedCurve source, target;
        make(&source, 1e-4, 1e-4);
        ASSERT_EQ(CreateSplineCurve(&source, &target, kMethodVelk, 0.0, 1e-4), 1);
        EXPECT_EQ(target.points[0].x, 1e-4);
    }
}

// Repeated times: a sample inserted at one time with a point of a clean curve
// (equal, or closer than a millionth of the mean step) is merged into that
// point with their mean in the spline's own copy, so that the resampled (and
// the ISO18571 copied) curve is the clean twin's, bit for bit, while the
// source keeps every point as read. Beyond the bound, or going back, a time
// is a time of its own.
TEST(CreateSplineCurve, RepeatedTimesAreMergedInTheSplinesOwnCopy) {
    const std::vector<CurvePoint> clean =
        fixtures::Sampled(50, 0.0, 1e-4, [](double x) { return 1000 * x * x + std::sin(3000 * x); });
    const double step = 1e-4 * 49 / 50;  // the mean step of the 51 damaged points
    const double bound = kOneTimeFraction * step;
    const struct {
        const char *what;
        int after;            // the point the inserted sample follows
        double dt, dy;        // the inserted sample's distance from it
        bool merged;
    } cases[] = {
        {"same time, same value", 10, 0, 0, true},
        {"same time, other value", 10, 0, 2, true},
        {"1e-12 s later, same value", 10, 1e-12, 0, true},
        {"1e-12 s after the first point", 0, 1e-12, 0, true},
        {"1e-12 s after the last but one point", 48, 1e-12, 0, true},
        {"0.9 of the bound later, other value", 10, 0.9 * bound, 1, true},
        {"1.1 of the bound later", 10, 1.1 * bound, 0, false},
    };
    for (const auto &c : cases) {
        const CurvePoint at = clean[static_cast<size_t>(c.after)];
        std::vector<CurvePoint> damaged = clean;
        damaged.insert(damaged.begin() + c.after + 1, {at.x + c.dt, at.y + c.dy});
        EXPECT_EQ(HasRepeatedTimes(damaged.data(), 51), c.merged) << c.what;
        std::vector<CurvePoint> twin = clean;
        twin[static_cast<size_t>(c.after)].y = (at.y + (at.y + c.dy)) / 2;
        for (int method : {kMethodVelk, kMethodIso18571}) {
            fixtures::OwnedCurve source, target, twinSource, twinTarget;
            SetPoints(&source, damaged);
            SetPoints(&twinSource, c.merged ? twin : damaged);
            source.largestReadStep = twinSource.largestReadStep = 1e-4;
            ASSERT_EQ(CreateSplineCurve(&source, &target, method, 0.0, 1e-4), 1) << c.what;
            ASSERT_EQ(CreateSplineCurve(&twinSource, &twinTarget, method, 0.0, 1e-4), 1) << c.what;
            ASSERT_EQ(target.pointCount, twinTarget.pointCount) << c.what << " " << method;
            EXPECT_EQ(std::memcmp(target.points, twinTarget.points, sizeof(CurvePoint) * target.pointCount), 0)
                << c.what << " " << method;
            ASSERT_EQ(source.pointCount, 51);
            EXPECT_EQ(std::memcmp(source.points, damaged.data(), sizeof(CurvePoint) * 51), 0) << c.what;
        }
    }
    // A time that goes back is no repeated time (the readers refuse it).
    std::vector<CurvePoint> back = clean;
    back.insert(back.begin() + 11, {clean[10].x - 1e-12, clean[10].y});
    EXPECT_FALSE(HasRepeatedTimes(back.data(), 51));
    // The merge in place: the run's first time, the mean of its values.
    std::vector<CurvePoint> run = {{0, 1}, {1, 2}, {1, 4}, {1 + 1e-9, 6}, {2, 3}};
    ASSERT_EQ(MergeRepeatedTimes(run.data(), 5), 3);
    EXPECT_EQ(run[1].x, 1.0);
    EXPECT_EQ(run[1].y, 4.0);
    EXPECT_EQ(run[2].x, 2.0);
    EXPECT_EQ(run[2].y, 3.0);
}

TEST(GetVelkYValue, IntervalIndexAndLinearValue) {
    fixtures::OwnedCurve c;
    SetPoints(&c, {{0, 10}, {1, 20}, {1, 30}, {2, 50}, {4, 0}});
    struct Case {
        double x;
        int index;
        double y;
    } cases[] = {
        {0.0, 1, 10}, {0.5, 1, 15}, {4.0, 4, 0}, {3.0, 4, 25}, {1.5, 3, 40},
        {-1e-9, 0, 0}, {4.000001, 0, 0}, {NAN, 0, 0},
    };
    for (const auto &k : cases) {
        double y = -1;
        EXPECT_EQ(GetVelkYValue(&c, k.x, &y), k.index) << "x " << k.x;
        EXPECT_DOUBLE_EQ(y, k.y) << "x " << k.x;
    }
    // Two points at the same abscissa: their mean.
    fixtures::OwnedCurve same;
    SetPoints(&same, {{1.0, 3}, {1.0, 5}});
    double y = 0;
    EXPECT_EQ(GetVelkYValue(&same, 1.0, &y), 1);
    EXPECT_EQ(y, 4);
}

// A load case of experiment data files whose resampled curves of signal 0 are given.
struct MeanFixture {
    Loadcase lc{};
    explicit MeanFixture(const std::vector<std::vector<CurvePoint>> &curves, double step) {
        lc.signalCount = 1;
        lc.signals = GetMemoOf<Signal>();
        lc.signals[0].name = StrDup("SIGNAL0000000000");
        lc.signals[0].t_inter = step;
        lc.datafileCount = static_cast<int32_t>(curves.size()) + 1;  // plus the simulation
        lc.datafiles = GetMemoOf<Datafile>(lc.datafileCount);
        for (size_t j = 0; j < curves.size(); ++j) {
            lc.datafiles[j].resampledCurves = GetMemoOf<Curve>();
            SetPoints(&lc.datafiles[j].resampledCurves[0], curves[j]);
            lc.datafiles[j].resampledCurves[0].label = StrDup("exp");
        }
        lc.datafiles[curves.size()].resampledCurves = GetMemoOf<Curve>();
    }
    ~MeanFixture() {
        Signal &s = lc.signals[0];
        for (Curve **c : {&s.meanCurve, &s.sigmaCurve}) {
            if (*c != nullptr) EmptyCurveRecord(*c);
            FreeMemo(*c);
        }
        FreeMemo(s.name);
        for (int j = 0; j < lc.datafileCount; ++j) {
            EmptyCurveRecord(lc.datafiles[j].resampledCurves);
            FreeMemo(lc.datafiles[j].resampledCurves);
        }
        FreeMemo(lc.datafiles);
        FreeMemo(lc.signals);
    }
    MeanFixture(const MeanFixture &) = delete;
    MeanFixture &operator=(const MeanFixture &) = delete;
    const Curve &mean() const { return *lc.signals[0].meanCurve; }
    const Curve &sigma() const { return *lc.signals[0].sigmaCurve; }
};

// The cursor's look-ups at increasing abscissas give GetVelkYValue's results,
// bit for bit: inside intervals, on points (where the search picks the side),
// outside, going back, and on curves that are not strictly increasing.
TEST(CurveCursor, SameResultsAsTheSearch) {
    std::vector<std::vector<CurvePoint>> curves = {
        {{0, 1}, {1, 2}},
        {{0, 10}, {1, 20}, {1, 30}, {2, 50}, {4, 0}},  // a repeated abscissa
        {{0, 0}, {2, 1}, {1, 5}, {3, 2}},              // not sorted
        {{0, 0}, {NAN, 1}, {3, 2}},
        {{5, 5}},
    };
    std::vector<CurvePoint> grid;
    for (int i = 0; i < 2001; ++i) grid.push_back({i * 1e-5, std::sin(i * 0.01)});
    curves.push_back(grid);
    std::vector<double> queries = {-1, 0, 1e-6, 0.5, 1, 1.0000001, 2, 2.5, 3, 1.5, 4, 4.5, NAN, 0.01, 0.02};
    for (int i = -3; i < 2100; ++i) queries.push_back(i * 1e-5);         // on the grid's points
    for (int i = 0; i < 4000; ++i) queries.push_back(i * 0.5e-5 + 3e-7);  // between them
    // Every point of curves of every short length, where the search's path
    // to a point differs from length to length; values whose interpolation
    // at the end of an interval is not the point's own value in the last bit.
    for (int n = 2; n <= 40; ++n) {
        std::vector<CurvePoint> small;
        for (int i = 0; i < n; ++i) small.push_back({i * 0.1, 1.0 / (3 + i * i)});
        curves.push_back(small);
    }
    for (int i = 0; i < 40; ++i) queries.push_back(i * 0.1);
    for (const auto &points : curves) {
        fixtures::OwnedCurve c;
        SetPoints(&c, points);
        CurveCursor cursor(&c);
        for (int pass = 0; pass < 2; ++pass)
            for (double x : queries) {
                double expected = -1, y = -1;
                const int index = GetVelkYValue(&c, x, &expected);
                EXPECT_EQ(cursor.ValueAt(x, &y), index) << "x " << x << ", " << points.size() << " points";
                EXPECT_EQ(std::memcmp(&y, &expected, sizeof y), 0) << "x " << x << ", " << points.size() << " points";
            }
    }
}

TEST(MeanExperimentCurve, MeanAndPopulationDeviation) {
    MeanFixture f({{{0, 1}, {1, 1}}, {{0, 2}, {1, 3}}, {{0, 6}, {1, 5}}}, 1.0);
    MeanExperimentCurve(&f.lc, 0, 1);
    ASSERT_EQ(f.mean().pointCount, 2);
    EXPECT_DOUBLE_EQ(f.mean().points[0].y, 3);
    EXPECT_DOUBLE_EQ(f.sigma().points[0].y, std::sqrt(14.0 / 3));
    EXPECT_DOUBLE_EQ(f.mean().points[1].y, 3);
    EXPECT_DOUBLE_EQ(f.sigma().points[1].y, std::sqrt(8.0 / 3));
    EXPECT_STREQ(f.mean().label, "SIGNAL0000000000");
    EXPECT_EQ(f.sigma().label, nullptr);
}

TEST(MeanExperimentCurve, GridCoversTheUnionOfTheCurves) {
    MeanFixture f({fixtures::Sampled(11, 0.0, 0.01, [](double) { return 1.0; }),
                   fixtures::Sampled(11, 0.02, 0.01, [](double) { return 3.0; })},
                  0.01);
    MeanExperimentCurve(&f.lc, 0, 1);
    ASSERT_EQ(f.mean().pointCount, 13);
    EXPECT_NEAR(f.mean().points[12].x, 0.12, kRounding);
    const double expected[] = {1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3};
    for (int i = 0; i < 13; ++i) EXPECT_DOUBLE_EQ(f.mean().points[i].y, expected[i]) << "grid point " << i;
    EXPECT_DOUBLE_EQ(f.sigma().points[0].y, 0);
    EXPECT_DOUBLE_EQ(f.sigma().points[5].y, 1);
}

TEST(MeanExperimentCurve, GridPointWithoutContributionTakesSpanningCurvesOrThePreviousMean) {
    // Curve A ends at 0.05; curve B runs off the grid (0.0705 ..) with a gap
    // after 0.0905: point 0.06 has no curve at all, 0.10 and 0.11 lie inside
    // B's gap and take B's interpolated value.
    MeanFixture f({fixtures::Sampled(6, 0.0, 0.01, [](double) { return 2.0; }),
                   {{0.0705, 4}, {0.0805, 4}, {0.0905, 4}, {0.1205, 7}, {0.1305, 7}}},
                  0.01);
    MeanExperimentCurve(&f.lc, 0, 1);
    ASSERT_EQ(f.mean().pointCount, 14);
    EXPECT_DOUBLE_EQ(f.mean().points[6].y, 2);   // previous mean, nothing spans 0.06
    EXPECT_DOUBLE_EQ(f.sigma().points[6].y, 0);
    EXPECT_DOUBLE_EQ(f.mean().points[7].y, 4);   // B's first point counts at 0.07
    EXPECT_NEAR(f.mean().points[10].y, 4 + 3 * (0.0095 / 0.03), kRounding);
    EXPECT_NEAR(f.mean().points[11].y, 4 + 3 * (0.0195 / 0.03), kRounding);
    EXPECT_DOUBLE_EQ(f.mean().points[12].y, 7);
}

TEST(CurveRecords, SortPutsUnusedCurvesLastAndCopyTakesOnlyDescriptiveFields) {
    Curve curves[4]{};  // plain records: only their sort keys are set
    const int32_t index[] = {kUnmatchedSignal, 2, 0, 1};
    for (int i = 0; i < 4; ++i) curves[i].signalIndex = index[i];
    std::qsort(curves, 4, sizeof(Curve), CurveSort);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(curves[i].signalIndex, i);
    EXPECT_EQ(curves[3].signalIndex, kUnmatchedSignal);

    fixtures::OwnedCurve source, target;
    source.name = StrDup("name");
    source.xUnit = StrDup("ms");
    source.matchName = StrDup("match");
    source.signalType = 14;
    source.signalIndex = 3;
    source.yMin = -2;
    source.yMax = 5;
    source.resampleStep = 0.1;
    SetPoints(&source, {{0, 1}});
    target.yName = StrDup("kept");
    CopyCurveValues(&target, &source);
    EXPECT_STREQ(target.xUnit, "ms");
    EXPECT_NE(target.xUnit, source.xUnit);
    EXPECT_STREQ(target.matchName, "match");
    EXPECT_STREQ(target.yName, "kept");
    EXPECT_EQ(target.name, nullptr);
    EXPECT_EQ(target.pointCount, 0);
    EXPECT_EQ(target.resampleStep, 0);
    EXPECT_EQ(target.signalType, 14);
    EXPECT_EQ(target.signalIndex, 3);
    EXPECT_EQ(target.yMin, -2);
    EXPECT_EQ(target.yMax, 5);
}

}  // namespace
