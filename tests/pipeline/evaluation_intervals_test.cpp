#include "pipeline/evaluation_intervals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pipeline/loadcase_preparation.h"
#include "prep_world.h"

namespace {

using prepworld::NamedCurve;
using prepworld::Points;
using prepworld::World;

constexpr const char *kHeadX = "11HEAD0000H3ACXA";
constexpr const char *kHeadY = "11HEAD0000H3ACYA";

// Triangle pulse in m/s^2 over [0, end] s, sampled every ms: 0 at 0, peak 9.81 * peak_g at 45 ms, 0 at 90 ms.
std::vector<CurvePoint> Triangle(double peakG = 100, double start = 0.0, double end = 0.1) {
    const int n = static_cast<int>(std::lround((end - start) / 0.001)) + 1;
    return Points(n, start, 0.001, [peakG](double t) {
        const double ms = t * 1000;
        const double g = ms <= 45 ? peakG * ms / 45 : std::max(0.0, peakG * (90 - ms) / 45);
        return 9.81 * g;
    });
}

struct Prepared {
    Loadcase *lc;
    std::string messages;
};

// A VELK load case of the given signals, the same file twice (experiment and simulation).
Prepared Prepare(World &w, const std::vector<prepworld::SignalSetup> &signals, const std::vector<NamedCurve> &curves,
            std::vector<std::vector<NamedCurve>> moreFiles = {}) {
    std::vector<std::string> files = {w.Xydata("exp.dat", curves)};
    for (size_t i = 0; i < moreFiles.size(); ++i) files.push_back(w.Xydata("more" + std::to_string(i) + ".dat", moreFiles[i]));
    files.push_back(w.Xydata("sim.dat", curves));
    Loadcase *lc = w.NewLoadcase(kMethodVelk, signals, files);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReadLoadcaseDatafiles(lc), 0);
    // Without the progress dots, which stand at the start of a line.
    std::string messages;
    for (char c : testing::internal::GetCapturedStderr())
        if (c != '.' || !(messages.empty() || messages.back() == '\n')) messages += c;
    return {lc, messages};
}

// Grid values after a spline through the ms samples: equal to the samples up to rounding.
constexpr double kGrid = 1e-9;

struct IntervalCase {
    const char *what;
    double aThres, bThres, aEval, bDeltaEnd;
    double end;  // curve end in s
    double tMin, tMax;
    std::vector<std::string> warnings;
};

TEST(EvaluationIntervals, AutomaticBoundsFromThresholds) {
    const std::string firstValue =
        "Warning: t_min calculated by A_THRES is first curve value; loadcase LC1, signal 11HEAD0000H3ACXA.\n";
    const std::string lastValue =
        "Warning: t_max calculated by B_THRES is last curve value; loadcase LC1, signal 11HEAD0000H3ACXA.\n";
    const IntervalCase cases[] = {
        // t_a = 20 ms and t_b = 70 ms (first and last points at or above 43 % of the peak).
        {"enlarged by A_EVAL at both ends", 0.43, 0.43, 0.1, 0, 0.1, 15, 75, {}},
        {"no extension beyond the reference curve's end", 0.43, 0.43, 0.1, 0, 0.072, 15, 70, {}},
        {"threshold met at the first and the last point", 0.0, 0.0, 0, 0, 0.1, 0, 100, {firstValue, lastValue}},
        // Plateau-free triangle: the band of 2 % of 100 g is left 2 ms before t_b.
        {"tail cut back over the flat end", 0.43, 0.0, 0, 0.02, 0.1, 20, 89, {lastValue}},
    };
    for (const IntervalCase &c : cases) {
        World w;
        w.params().A_THRES = c.aThres;
        w.params().B_THRES = c.bThres;
        w.params().A_EVAL = c.aEval;
        w.params().B_DELTA_END = c.bDeltaEnd;
        const Prepared r = Prepare(w, {{kHeadX}}, {{kHeadX, Triangle(100, 0.0, c.end)}});
        const Signal &s = r.lc->signals[0];
        EXPECT_NEAR(s.t_min, c.tMin, kGrid) << c.what;
        EXPECT_NEAR(s.t_max, c.tMax, kGrid) << c.what;
        EXPECT_NEAR(s.Y_norm, 100, kGrid) << c.what;  // extremum inside the first interval, in g
        std::string expected;
        for (const std::string &m : c.warnings) expected += m;
        EXPECT_EQ(r.messages, expected) << c.what;
        // The curves lie on the final grid, which starts at t_min.
        EXPECT_NEAR(std::fmod(s.meanCurve->points[0].x - s.t_min, s.t_inter), 0, 1e-9) << c.what;
        EXPECT_NEAR(s.caeCurve->points[s.caeCurve->pointCount - 1].x, c.end * 1000, kGrid) << c.what;
    }
}

TEST(EvaluationIntervals, GivenNormAndBoundsAreConverted) {
    World w;
    // Y_norm given in internal units (m/s^2) becomes g; bounds given in s become ms.
    const Prepared r = Prepare(w, {{kHeadX, 0.01, 0.08, 98.1}}, {{kHeadX, Triangle()}});
    const Signal &s = r.lc->signals[0];
    EXPECT_NEAR(s.Y_norm, 10, 1e-12);
    EXPECT_NEAR(s.t_min, 10, 1e-12);
    EXPECT_NEAR(s.t_max, 80, 1e-12);
    EXPECT_EQ(s.tMinMode, 0);
    EXPECT_EQ(s.tMaxMode, 0);
    EXPECT_EQ(r.messages, "");
}

TEST(EvaluationIntervals, SmallSignalTakesItsSiblingsMagnitudeAndBounds) {
    for (double smallPeak : {3.0, 6.0}) {
        World w;
        w.params().MIN_NORM = 0.05;
        w.params().A_THRES = 0.43;
        w.params().B_THRES = 0.43;
        w.params().A_EVAL = 0.1;
        // The small channel's curves end at 60 ms; its own thresholds would give another interval.
        const Prepared r = Prepare(w, {{kHeadY}, {kHeadX}},
                                   {{kHeadX, Triangle(100)}, {kHeadY, Triangle(smallPeak, 0.0, 0.06)}});
        const Signal &small = r.lc->signals[0];
        if (smallPeak == 3.0) {
            EXPECT_EQ(small.smallSignalOf, 2);
            EXPECT_NEAR(small.Y_norm, 5, 1e-9);  // 0.05 * 100 g
            EXPECT_EQ(small.g_1, 1.0);
            EXPECT_EQ(small.g_2, 0.0);
            // The dominating channel's bounds, even beyond the small channel's curves.
            EXPECT_NEAR(small.t_min, 15, kGrid);
            EXPECT_NEAR(small.t_max, 75, kGrid);
            std::string uncovered;
            for (int d = 0; d < 2; ++d)
                uncovered += std::string(kHeadY) + " from file " + r.lc->datafiles[d].path +
                             " has end time 60.000000 < t_max = 75.000000\n";
            EXPECT_EQ(r.messages, uncovered);
        } else {
            EXPECT_EQ(small.smallSignalOf, 0);
            EXPECT_NEAR(small.Y_norm, 6, 1e-9);
            EXPECT_EQ(small.g_1, 0.5);
        }
    }
}

// A small signal is rated against its sibling's magnitude, so its own
// Y_norm is never read: a 0 there stays harmless, with automatic bounds and
// a generated corridor. A signal with a corridor file and given bounds never
// reads its Y_norm either.
TEST(EvaluationIntervals, AYNormOfZeroThatNothingReadsStays) {
    {
        World w;
        w.params().MIN_NORM = 0.05;
        w.params().A_THRES = 0.43;
        w.params().B_THRES = 0.43;
        const Prepared r = Prepare(w, {{kHeadY, -kUnset, kUnset, 0.0}, {kHeadX}},
                                   {{kHeadX, Triangle(100)}, {kHeadY, Triangle(3.0)}});
        EXPECT_EQ(r.lc->signals[0].smallSignalOf, 2);
        EXPECT_NEAR(r.lc->signals[0].Y_norm, 5, 1e-9);  // 0.05 * 100 g
    }
    {
        World w;
        const std::string file = w.Xydata("a.dat", {{kHeadX, Triangle()}});
        Loadcase *lc = w.NewLoadcase(kMethodVelk, {{kHeadX, 0.01, 0.08, 0.0}}, {file, file});
        lc->signals[0].corridorFile = StrDup("corridor.dat");
        testing::internal::CaptureStderr();
        EXPECT_EQ(ReadLoadcaseDatafiles(lc), 0);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(lc->signals[0].Y_norm, 0.0);
        EXPECT_NEAR(lc->signals[0].t_max, 80, 1e-12);
    }
}

TEST(EvaluationIntervals, CoverageMessagesForCurvesShorterThanTheInterval) {
    World w;
    w.params().A_THRES = 0.43;
    w.params().B_THRES = 0.43;
    w.params().A_EVAL = 0.3;
    // A second experiment starting at 10 ms; the automatic start 20 - 0.3 * 50 = 5 ms lies before it.
    const Prepared r = Prepare(w, {{kHeadX}}, {{kHeadX, Triangle()}}, {{{kHeadX, Triangle(100, 0.01, 0.1)}}});
    const Signal &s = r.lc->signals[0];
    EXPECT_NEAR(s.t_min, 5, kGrid);
    const std::string path = r.lc->datafiles[1].path;
    EXPECT_EQ(r.messages, std::string(kHeadX) + " from file " + path + " has start time 10.000000 > t_min = 5.000000\n");
}

TEST(EvaluationIntervalsDeathTest, Failures) {
    struct Case {
        double aThres, bThres, bDeltaEnd;
        prepworld::SignalSetup signal;
        std::string message;
        const char *corridorFile = nullptr;
    } cases[] = {
        {2.0, 0.1, 0, {kHeadX},
         "Error: A value of a_thres * ynorm is never reached for loadcase LC1, signal 11HEAD0000H3ACXA -> Can't "
         "determine evaluation interval\n"},
        {0.1, 2.0, 0, {kHeadX},
         "Error: A value of b_thres * ynorm is never reached for loadcase LC1, signal 11HEAD0000H3ACXA -> Can't "
         "determine evaluation interval\n"},
        // Y_norm 10 g: 5 times that is first reached at 23 ms, after the given end.
        {5.0, 5.0, 0, {kHeadX, -kUnset, 0.01, 98.1},
         "Error: Calculated t_min= 23.000000 > t_max= 10.000000, loadcase LC1, signal 11HEAD0000H3ACXA\n"},
        {0.0, 0.0, 2.0, {kHeadX}, "Error: B_DELTA_END reduces time interval to 0, loadcase LC1, signal 11HEAD0000H3ACXA\n"},
        // A Y_norm of 0 where the thresholds of an automatic bound read it.
        {0.1, 0.1, 0, {kHeadX, -kUnset, kUnset, 0.0},
         "Error: Y_norm = 0.000000 <= 0.0, signal 11HEAD0000H3ACXA, loadcase LC1, line 0\n"
         "Y_norm sets the thresholds that find this signal's automatic evaluation interval\n"},
        // One automatic bound is enough, even with a corridor file.
        {0.1, 0.1, 0, {kHeadX, -kUnset, 0.08, 0.0},
         "Error: Y_norm = 0.000000 <= 0.0, signal 11HEAD0000H3ACXA, loadcase LC1, line 0\n"
         "Y_norm sets the thresholds that find this signal's automatic evaluation interval\n",
         "corridor.dat"},
        // ... and where the corridor is generated from it.
        {0.1, 0.1, 0, {kHeadX, 0.01, 0.08, 0.0},
         "Error: Y_norm = 0.000000 <= 0.0, signal 11HEAD0000H3ACXA, loadcase LC1, line 0\n"
         "Y_norm sizes the corridor that is generated for this signal (it has no corridor file)\n"},
    };
    for (const Case &c : cases) {
        World w;
        w.params().A_THRES = c.aThres;
        w.params().B_THRES = c.bThres;
        w.params().B_DELTA_END = c.bDeltaEnd;
        const std::string file = w.Xydata("a.dat", {{kHeadX, Triangle()}});
        Loadcase *lc = w.NewLoadcase(kMethodVelk, {c.signal}, {file, file});
        if (c.corridorFile != nullptr) lc->signals[0].corridorFile = StrDup(c.corridorFile);
        EXPECT_EXIT(ReadLoadcaseDatafiles(lc), testing::ExitedWithCode(1), testing::EndsWith(c.message)) << c.message;
    }
}

}  // namespace
