/*
 * Checks the axis range code. CalculateAutoRange widens a min and max to multiples of a decimal
 * step and picks the interval count. StoreAxisRange and CreateAxisNumbers store the ends and build
 * one label per tick. CalculateDrawRangeX takes the x span from loadcase margins, the signal's
 * interval and a curve. SetDiagramAxisRange sets both axes of a diagram and writes the signal's y
 * extent. Curves are built over vectors the test holds, and each label set is released with
 * FreeAxisNumbers.
 */
#include "diagram/axis_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "base/memory.h"

namespace {

// Collects an axis's label texts in tick order, taking labelCount as the number of entries.
std::vector<std::string> Labels(const DiagramAxis &axis) {
    std::vector<std::string> texts;
    for (int32_t k = 0; k < axis.labelCount; ++k) texts.push_back(axis.labels[k].text);
    return texts;
}

// Joins texts with single spaces, so each expected label list can be written as one string.
std::string Joined(const std::vector<std::string> &texts) {
    std::string all;
    for (const auto &t : texts) all += (all.empty() ? "" : " ") + t;
    return all;
}

// A curve whose points live in the fixture.
struct PointCurve {
    std::vector<CurvePoint> points;
    Curve curve{};
    // An empty vector gives a null point array rather than the data pointer of an empty vector.
    explicit PointCurve(std::vector<CurvePoint> p) : points(std::move(p)) {
        curve.pointCount = static_cast<int32_t>(points.size());
        curve.points = points.empty() ? nullptr : points.data();
    }
    // Copying is deleted because curve.points points into this object's own vector, and a copy
    // would keep pointing at the original's storage. Declaring the copy constructor also
    // suppresses the implicit move, so each PointCurve stays where it was built.
    PointCurve(const PointCurve &) = delete;
};

// The ordinate fields hold -kUnset and kUnset. OrdinateFactorsScaleTheExtent restores -kUnset to
// get an unscaled minimum again.
Loadcase AutoLoadcase(double preT = 0.0, double postT = 0.0) {
    Loadcase lc{};
    lc.PreT_LC = preT;
    lc.PostT_LC = postT;
    lc.MinOrd_LC = -kUnset;
    lc.MaxOrd_LC = kUnset;
    return lc;
}

// Builds a signal with the evaluation interval t_min to t_max and a rating type; every other field
// is zero.
Signal IntervalSignal(double tMin, double tMax, int32_t ratingType = kRatingPeak) {
    Signal s{};
    s.t_min = tMin;
    s.t_max = tMax;
    s.ratingType = ratingType;
    return s;
}

// ---------------------------------------------------------------------------
// Nice ranges and their labels.

struct NiceCase {
    // Input ends, expected nice ends, expected interval count, and the expected labels joined by
    // spaces.
    double inMin, inMax;
    double min, max;
    int32_t intervals;
    const char *labels;
};

TEST(AxisRange, NiceRangesAndLabels) {
    const NiceCase cases[] = {
        {0, 7.3, 0, 8, 8, "0 1 2 3 4 5 6 7 8"},
        {-3.2, 5.1, -4, 6, 10, "-4 -3 -2 -1 0 1 2 3 4 5 6"},
        // 0.05 at precision 0 and 1 reads back as 0 and 0.1.
        {0, 0.47, 0, 0.5, 10, "0.00 0.05 0.10 0.15 0.20 0.25 0.30 0.35 0.40 0.45 0.50"},
        // -0.5 + 5 × 0.1 sums to about -5.6e-17: prints as 0.0, never -0.0.
        {0, 0, -0.5, 0.5, 10, "-0.5 -0.4 -0.3 -0.2 -0.1 0.0 0.1 0.2 0.3 0.4 0.5"},
        // -0.4 in single precision lies 6e-9 below -0.4: the zero tick sums to
        // about -1.5e-8, still 0.0.
        {-0.4, 0.5, -0.4, 0.5, 9, "-0.4 -0.3 -0.2 -0.1 0.0 0.1 0.2 0.3 0.4 0.5"},
        // Widened to 0.018 … 0.022; at three decimals 0.0185 reads back within
        // 3 % but prints like 0.018, so a fourth decimal is taken.
        {0.02, 0.02, 0.018, 0.022, 8, "0.0180 0.0185 0.0190 0.0195 0.0200 0.0205 0.0210 0.0215 0.0220"},
        {0, 0.123, 0, 0.15, 5, "0.00 0.03 0.06 0.09 0.12 0.15"},
        {0, 2.5e7, 0, 2.5e7, 5, "0.0e+00 5.0e+06 1.0e+07 1.5e+07 2.0e+07 2.5e+07"},
        {0, 980, 0, 1000, 10, "0 100 200 300 400 500 600 700 800 900 1000"},
        // b = 5e-6 / 1e-6 comes out just above 5 in double: the band of 6.
        {0, 5e-6, 0, 6e-6, 6, "0e+00 1e-06 2e-06 3e-06 4e-06 5e-06 6e-06"},
        {-3e-6, 6e-6, -3e-6, 6e-6, 9, "-3e-06 -2e-06 -1e-06 0e+00 1e-06 2e-06 3e-06 4e-06 5e-06 6e-06"},
        // A negative point widens outward to -1.1 … -0.9.
        {-1, -1, -1.11, -0.9, 7, "-1.11 -1.08 -1.05 -1.02 -0.99 -0.96 -0.93 -0.90"},
        // Ends the wrong way round are swapped.
        {11, 9, 9, 11, 10, "9.0 9.2 9.4 9.6 9.8 10.0 10.2 10.4 10.6 10.8 11.0"},
        {5, 3, 3, 5, 10, "3.0 3.2 3.4 3.6 3.8 4.0 4.2 4.4 4.6 4.8 5.0"},
        {20, 10, 10, 20, 10, "10 11 12 13 14 15 16 17 18 19 20"},
        {20, 11.01, 11, 20, 9, "11 12 13 14 15 16 17 18 19 20"},
        {-0.9, -1.1, -1.11, -0.9, 7, "-1.11 -1.08 -1.05 -1.02 -0.99 -0.96 -0.93 -0.90"},
        {NAN, 1, -0.5, 0.5, 10, "-0.5 -0.4 -0.3 -0.2 -0.1 0.0 0.1 0.2 0.3 0.4 0.5"},
        {0, INFINITY, -0.5, 0.5, 10, "-0.5 -0.4 -0.3 -0.2 -0.1 0.0 0.1 0.2 0.3 0.4 0.5"},
        {-1.7e308, 1.7e308, -0.5, 0.5, 10, "-0.5 -0.4 -0.3 -0.2 -0.1 0.0 0.1 0.2 0.3 0.4 0.5"},
        {1.02e30, -1.02e30, -1.2e30, 1.2e30, 8,
         "-1.2e+30 -9.0e+29 -6.0e+29 -3.0e+29 0.0e+00 3.0e+29 6.0e+29 9.0e+29 1.2e+30"},
        // Every label would print as 100 or 101 at precision 0.
        {100, 101, 100, 101, 10, "100.0 100.1 100.2 100.3 100.4 100.5 100.6 100.7 100.8 100.9 101.0"},
    };
    for (const NiceCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.inMin << " ... " << c.inMax);
        double min = c.inMin;
        double max = c.inMax;
        // Starts from a value outside the 1 to 12 range, so the check on n proves the call wrote
        // it.
        int32_t n = -7;
        // For example, 0 to 7.3 becomes 0 to 8 with 8 intervals of 1, and its labels need no
        // decimals.
        ASSERT_EQ(CalculateAutoRange(&min, &max, &n), 1);
        // The ends are multiples of a decimal step: exact up to the rounding
        // of one product.
        EXPECT_NEAR(min, c.min, 1e-12 * std::fabs(c.max - c.min));
        EXPECT_NEAR(max, c.max, 1e-12 * std::fabs(c.max - c.min));
        EXPECT_EQ(n, c.intervals);

        // StoreAxisRange builds n + 1 labels with just enough decimals or exponent digits that no
        // two neighbours print alike, which the loop below checks.
        DiagramAxis axis{};
        StoreAxisRange(&axis, min, max, n);
        const std::vector<std::string> texts = Labels(axis);
        EXPECT_EQ(Joined(texts), c.labels);
        ASSERT_EQ(axis.labelCount, n + 1);
        for (size_t k = 0; k < texts.size(); ++k) {
            // A label that starts with a minus sign yet parses as 0 is a negative zero, and no
            // tick may show one.
            const bool negativeZero = texts[k][0] == '-' && std::strtod(texts[k].c_str(), nullptr) == 0.0;
            EXPECT_FALSE(negativeZero) << texts[k];
            if (k > 0) {
                EXPECT_NE(texts[k], texts[k - 1]);
            }
        }
        FreeAxisNumbers(&axis);
    }
}

TEST(AxisRange, EveryRangeGivesOneToTwelveIntervalsAroundItsInput) {
    // A sweep over magnitudes and signs: the nice range contains its input
    // and has 1 … 12 intervals of one step.
    for (double scale : {1e-12, 3.7e-5, 1.0, 42.0, 9.99e6, 1.3e12}) {
        // 6 scales × 7 starts × 6 widths give 252 ranges.
        for (double a : {-7.3, -1.0, -0.2, 0.0, 0.4, 2.5, 9.1}) {
            for (double width : {0.0, 1e-3, 0.37, 1.0, 4.44, 17.0}) {
                double min = a * scale;
                double max = (a + width) * scale;
                const double inMin = min;
                const double inMax = max;
                int32_t n = 0;
                CalculateAutoRange(&min, &max, &n);
                SCOPED_TRACE(testing::Message() << inMin << " ... " << inMax);
                EXPECT_GE(n, 1);
                EXPECT_LE(n, 12);
                EXPECT_LT(min, max);
                // Zero-width inputs are held only to the interval count and to min < max; their
                // containment is not checked.
                if (inMax - inMin > 1e-20) {
                    // floor(min / step) × step may round back just past min.
                    const double slack = 1e-12 * (max - min);
                    EXPECT_LE(min, inMin + slack);
                    EXPECT_GE(max, inMax - slack);
                }
            }
        }
    }
}

TEST(AxisRange, ZeroTickOfRangesCrossingZeroPrintsAsZero) {
    // Seeded random ranges lo < 0 < hi over 24 decades, in fixed and in
    // exponent notation. The nice ends are multiples of the step, so one tick
    // is 0 in exact arithmetic; stored in single precision and summed step by
    // step it lands slightly off. Its label must read as 0 without a sign:
    // never "-0.0", "-0.00000" or "-5.6e-17".
    std::mt19937_64 random(28);
    std::uniform_real_distribution<double> decades(-12.0, 12.0);
    std::uniform_real_distribution<double> ratio(-3.0, 3.0);
    int wrong = 0;
    std::string shown;
    for (int trial = 0; trial < 20000; ++trial) {
        const double hiIn = std::pow(10.0, decades(random));
        const double loIn = -hiIn * std::pow(10.0, ratio(random));
        double min = loIn;
        double max = hiIn;
        int32_t n = 0;
        CalculateAutoRange(&min, &max, &n);
        DiagramAxis axis{};
        StoreAxisRange(&axis, min, max, n);
        // Index of the zero tick: the distance from min to 0 in steps, rounded. For -0.5 to 0.5
        // with 10 intervals it is 0.5 / 0.1 = 5.
        const long zero = std::lround(-min / ((max - min) / n));
        // Since lo < 0 < hi and the nice range contains its input, zero must be an inner tick,
        // never an end.
        ASSERT_TRUE(zero > 0 && zero < n) << loIn << " ... " << hiIn;
        const std::string text = axis.labels[zero].text;
        if (text.find('-') != std::string::npos || std::strtod(text.c_str(), nullptr) != 0.0) {
            // Only the first five failing ranges go into the message; wrong counts all of them.
            if (++wrong <= 5) shown += testing::PrintToString(loIn) + " ... " + testing::PrintToString(hiIn) + ": " + text + "\n";
        }
        FreeAxisNumbers(&axis);
    }
    EXPECT_EQ(wrong, 0) << shown;
}

TEST(AxisRange, ExponentLabelsGrowToThreePercent) {
    // The axis starts zeroed, and only intervals, min and max are set before CreateAxisNumbers
    // builds the labels. 1e7 to 3e7 in 4 steps of 5e6 needs one decimal in exponent form.
    DiagramAxis axis{};
    axis.intervals = 4;
    axis.min = 1e7;
    axis.max = 3e7;
    CreateAxisNumbers(&axis);
    EXPECT_EQ(Joined(Labels(axis)), "1.0e+07 1.5e+07 2.0e+07 2.5e+07 3.0e+07");
    // Relabelling with fewer intervals releases exactly the labels held.
    axis.intervals = 1;
    axis.min = 0;
    axis.max = 2e7;
    CreateAxisNumbers(&axis);
    EXPECT_EQ(Joined(Labels(axis)), "0e+00 2e+07");
    // At exactly 1e7 the labels stay in fixed notation.
    axis.max = 1e7;
    CreateAxisNumbers(&axis);
    EXPECT_EQ(Joined(Labels(axis)), "0 10000000");
    FreeAxisNumbers(&axis);
    EXPECT_EQ(axis.labels, nullptr);
    EXPECT_EQ(axis.labelCount, 0);
}

// ---------------------------------------------------------------------------
// The x range of a diagram.

TEST(AxisRange, DrawRangeX) {
    // The mean curve spans x -0.01 to 0.12 and the early corridor curve -0.03 to 0.2. The signal
    // interval is 0.02 to 0.08.
    PointCurve mean({{-0.01, 0}, {0.0, 1}, {0.05, 2}, {0.12, 1}});
    PointCurve corridorEarly({{-0.03, 0}, {0.2, 0}});
    PointCurve empty({});
    // 0 keeps the signal's interval and -1 runs from the first or to the last point. A preT of -2
    // starts at 0. A fraction widens by that share of the interval: 0.5 of 0.02 to 0.08 adds 0.03
    // on each side, giving -0.01 to 0.11.
    struct Case {
        const char *what;
        double preT, postT;
        int32_t ratingType;
        const Curve *curve;
        double min, max;
    } cases[] = {
        {"no margins", 0, 0, kRatingPeak, &mean.curve, 0.02, 0.08},
        {"from the first point", -1, 0, kRatingPeak, &mean.curve, -0.01, 0.08},
        {"from 0", -2, 0, kRatingPeak, &mean.curve, 0.0, 0.08},
        {"to the last point", 0, -1, kRatingPeak, &mean.curve, 0.02, 0.12},
        {"half an interval each side", 0.5, 0.5, kRatingPeak, &mean.curve, -0.01, 0.11},
        // Margins reaching past the data stop at its first and last point.
        {"bounded by the data", 2, 2, kRatingPeak, &mean.curve, -0.01, 0.12},
        {"corridor file widens", 0, 0, kRatingCorridor, &mean.curve, -0.03, 0.2},
        {"no corridor widening for peaks", 0, 0, kRatingPeak, &mean.curve, 0.02, 0.08},
        {"missing curve", 0.5, 0.5, kRatingPeak, nullptr, 0, 1},
        {"curve without points", 0.5, 0.5, kRatingPeak, &empty.curve, 0, 1},
    };
    // The corridor list holds one curve with points and one without. The widening applies with
    // kRatingCorridor and not with kRatingPeak, and the empty curve leaves the -0.03 to 0.2 from
    // the other.
    Curve corridorCurves[2] = {corridorEarly.curve, empty.curve};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Loadcase lc = AutoLoadcase(c.preT, c.postT);
        Signal s = IntervalSignal(0.02, 0.08, c.ratingType);
        s.corridorFileCurves = corridorCurves;
        s.corridorFileCurveCount = 2;
        // NAN starting values make the test fail if either end is left unwritten.
        double min = NAN;
        double max = NAN;
        CalculateDrawRangeX(&lc, &s, c.curve, &min, &max);
        // Sums of two decimal fractions: a few ulps.
        EXPECT_NEAR(min, c.min, 1e-15);
        EXPECT_NEAR(max, c.max, 1e-15);
    }
}

// A single point, with margins to the first and last point, gives a zero-width range that is
// widened by 10 % outward. 2.0 gives 1.8 to 2.2, and -1.0 gives -1.1 to -0.9 with the factors
// swapped. 0, which no factor can widen, gives -0.5 to 0.5.
TEST(AxisRange, NarrowDrawRangeWidensOutward) {
    struct Case {
        double x;
        double min, max;
    } cases[] = {
        {-1.0, -1.1, -0.9},  // ×0.9 / ×1.1 would give -0.9 … -1.1
        {0.0, -0.5, 0.5},
        {2.0, 1.8, 2.2},
    };
    for (const auto &c : cases) {
        PointCurve single({{c.x, 3.0}});
        Loadcase lc = AutoLoadcase(-1, -1);
        Signal s = IntervalSignal(c.x, c.x);
        double min = 0;
        double max = 0;
        CalculateDrawRangeX(&lc, &s, &single.curve, &min, &max);
        EXPECT_DOUBLE_EQ(min, c.min) << c.x;
        EXPECT_DOUBLE_EQ(max, c.max) << c.x;
        int32_t n = 0;
        // The widened range must also give a valid nice range.
        CalculateAutoRange(&min, &max, &n);
        EXPECT_LT(min, max);
        EXPECT_GE(n, 1);
    }
}

// ---------------------------------------------------------------------------
// Both axes of a picture and the stored y extent.

struct DiagramFixture : testing::Test {
    // One x and one y axis per picture; the destructor frees both label sets.
    DiagramAxis xAxis{};
    DiagramAxis yAxis{};
    std::vector<DiagramCurve> entries;
    Diagram diagram{};

    // SetAxes reads entries.data(), so each Add must come before it: a later push_back could move
    // the vector's storage.
    void Add(Curve *curve, int32_t flags = 0, double xShift = 0.0) {
        DiagramCurve entry{};
        entry.curve = curve;
        entry.flags = flags;
        entry.xShift = xShift;
        entries.push_back(entry);
    }
    // Points the diagram at the fixture's two axes and current entries, then sets both axes and
    // the signal's y extent. Calling it again recomputes into the same axes.
    void SetAxes(const Loadcase &lc, Signal &s, const Curve *bound) {
        diagram.xAxisCount = 1;
        diagram.yAxisCount = 1;
        diagram.xAxes = &xAxis;
        diagram.yAxes = &yAxis;
        diagram.curves = entries.data();
        diagram.curveCount = static_cast<int32_t>(entries.size());
        SetDiagramAxisRange(&diagram, &lc, &s, bound);
    }
    // FreeAxisNumbers also runs on axes that never got labels, as in
    // MissingOrEmptyBoundingCurveLeavesEverythingAlone.
    ~DiagramFixture() override {
        FreeAxisNumbers(&xAxis);
        FreeAxisNumbers(&yAxis);
    }
};

// Only points inside the interval form the y extent. From x = 0.02 on, 1.0 and 7.3 set it, while
// 50 at x = 0 and -40 at x = 0.081 lie outside. The owned marker with its ±100 adds nothing.
TEST_F(DiagramFixture, YExtentInsideTheIntervalWithoutMarkers) {
    PointCurve mean({{0.0, 50}, {0.02, 1.0}, {0.05, 7.3}, {0.08, 2.0}, {0.081, -40}});
    PointCurve marker({{0.05, -100}, {0.05, 100}});
    Add(&mean.curve);
    Add(&marker.curve, kDiagramCurveOwned);
    Add(&mean.curve, 0, -0.05);  // the shift does not move the points for the extent
    Loadcase lc = AutoLoadcase(-1, -1);
    Signal s = IntervalSignal(0.02, 0.08);
    SetAxes(lc, s, &mean.curve);
    // The y axis pads the 6.3 span by 1 % on each side before the nice range is taken, as traced
    // below, and ends at 0 to 8 in steps of 1.
    EXPECT_EQ(s.yMin, 1.0);
    EXPECT_EQ(s.yMax, 7.3);
    // 1 - 0.063 … 7.3 + 0.063: b = 6.426, U 7, g 7.
    EXPECT_EQ(yAxis.min, 0.0);
    EXPECT_EQ(yAxis.max, 8.0);
    EXPECT_EQ(yAxis.intervals, 8);
    EXPECT_EQ(Joined(Labels(yAxis)), "0 1 2 3 4 5 6 7 8");
    // X: 0 … 0.081 from the data: b = 8.1 → U 9, step 0.01.
    EXPECT_EQ(xAxis.min, 0.0);
    // Compared with 0.09 rounded to float, because the ends are stored in single precision.
    EXPECT_EQ(xAxis.max, static_cast<float>(0.09));
    EXPECT_EQ(xAxis.intervals, 9);
    EXPECT_EQ(xAxis.labelCount, 10);
}

// Each factor multiplies its own end of the extent. MinOrd_LC = 2 turns yMin 10 into 20, while
// yMax only gets its 1 % padding: 11 + 0.01 = 11.01.
TEST_F(DiagramFixture, OrdinateFactorsScaleTheExtent) {
    PointCurve mean({{0.0, 10}, {1.0, 11}});
    Add(&mean.curve);
    Loadcase lc = AutoLoadcase(-1, -1);
    lc.MinOrd_LC = 2;  // 20 … 11.01 before the nice range: swapped, not fatal
    Signal s = IntervalSignal(0, 1);
    SetAxes(lc, s, &mean.curve);
    EXPECT_EQ(yAxis.min, 11.0);
    EXPECT_EQ(yAxis.max, 20.0);
    EXPECT_EQ(yAxis.intervals, 9);
    EXPECT_EQ(yAxis.labelCount, 10);
    lc.MinOrd_LC = -kUnset;
    // 1.5 scales 11 to 16.5, and the min keeps its padding, 10 - 0.01 = 9.99, giving 9 to 17.
    // s.yMin and s.yMax keep the unscaled 10 and 11.
    lc.MaxOrd_LC = 1.5;  // 9.99 … 16.5
    SetAxes(lc, s, &mean.curve);
    EXPECT_EQ(yAxis.min, 9.0);
    EXPECT_EQ(yAxis.max, 17.0);
    EXPECT_EQ(s.yMin, 10.0);
    EXPECT_EQ(s.yMax, 11.0);
}

// With no point inside the interval, the extent uses every point, -2 to 3, and the axis lies
// strictly outside it.
TEST_F(DiagramFixture, NoPointInsideTheIntervalTakesAllPoints) {
    PointCurve mean({{0.0, 3.0}, {0.01, -2.0}});
    Add(&mean.curve);
    Loadcase lc = AutoLoadcase(-1, -1);
    Signal s = IntervalSignal(0.5, 0.6);
    SetAxes(lc, s, &mean.curve);
    EXPECT_EQ(s.yMin, -2.0);
    EXPECT_EQ(s.yMax, 3.0);
    EXPECT_LT(yAxis.min, -2.0);
    EXPECT_GT(yAxis.max, 3.0);
}

// The owned marker and the empty curve give no point for the extent, which becomes -0.5 to 0.5,
// and the axis becomes -0.6 to 0.6 in single precision. The bounding curve's points are not used
// for the extent.
TEST_F(DiagramFixture, NoPointsAtAllTakeHalfAroundZero) {
    PointCurve bound({{0.0, 3.0}, {1.0, -2.0}});
    PointCurve marker({{0.5, -100}, {0.5, 100}});
    PointCurve empty({});
    Add(&marker.curve, kDiagramCurveOwned);
    Add(&empty.curve);
    Loadcase lc = AutoLoadcase(-1, -1);
    Signal s = IntervalSignal(0, 1);
    SetAxes(lc, s, &bound.curve);
    EXPECT_EQ(s.yMin, -0.5);
    EXPECT_EQ(s.yMax, 0.5);
    EXPECT_EQ(yAxis.min, -0.6f);
    EXPECT_EQ(yAxis.max, 0.6f);
}

// A null or empty bounding curve, and a null diagram, loadcase or signal, leave the signal's
// extent untouched and build no labels.
TEST_F(DiagramFixture, MissingOrEmptyBoundingCurveLeavesEverythingAlone) {
    PointCurve mean({{0.0, 3.0}, {1.0, -2.0}});
    PointCurve empty({});
    Add(&mean.curve);
    Loadcase lc = AutoLoadcase(-1, -1);
    Signal s = IntervalSignal(0, 1);
    s.yMin = 123;
    s.yMax = 456;
    SetAxes(lc, s, nullptr);
    SetAxes(lc, s, &empty.curve);
    EXPECT_EQ(s.yMin, 123);
    EXPECT_EQ(s.yMax, 456);
    EXPECT_EQ(xAxis.labels, nullptr);
    SetDiagramAxisRange(nullptr, &lc, &s, &mean.curve);
    SetDiagramAxisRange(&diagram, nullptr, &s, &mean.curve);
    SetDiagramAxisRange(&diagram, &lc, nullptr, &mean.curve);
    EXPECT_EQ(yAxis.labels, nullptr);
}

// 0.1 is not exact in float, so xAxis.max equals the float nearest 0.1 widened back to double. The
// labels still print with two decimals.
TEST_F(DiagramFixture, RangesAreStoredInSinglePrecision) {
    PointCurve mean({{0.0, 0.0}, {0.1, 0.3}});
    Add(&mean.curve);
    Loadcase lc = AutoLoadcase(-1, -1);
    Signal s = IntervalSignal(0, 0.1);
    SetAxes(lc, s, &mean.curve);
    EXPECT_EQ(xAxis.max, static_cast<double>(static_cast<float>(0.1)));
    EXPECT_EQ(Joined(Labels(xAxis)), "0.00 0.01 0.02 0.03 0.04 0.05 0.06 0.07 0.08 0.09 0.10");
}

}  // namespace
