#include "pipeline/corridor_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prep_world.h"

namespace {

using prepworld::NamedCurve;
using prepworld::Points;
using prepworld::World;

constexpr int kTypeMass = 23;  // kg in both unit systems: ordinates pass unchanged

// A (sub)load case with one signal whose reference curve is sampled every
// 0.5 ms from 0 to 10 ms, and a corridor file of the given curves (abscissas
// in s, the internal unit; they arrive in ms).
Loadcase *WithCorridor(World &w, int method, int ratingType, const std::vector<NamedCurve> &curves) {
    Loadcase *lc = w.NewLoadcase(method, {{"11HEAD0000H3MAXA"}}, {});
    Signal &s = lc->signals[0];
    s.corridorFile = StrDup(w.Xydata("corridor.dat", curves).c_str());
    s.ratingType = ratingType;
    s.t_min = 0;
    s.t_max = 9;
    s.yMin = -40;
    s.yMax = 60;
    s.meanCurve = GetMemoOf<Curve>();
    s.meanCurve->signalType = kTypeMass;
    const auto grid = Points(21, 0.0, 0.5, [](double) { return 0.0; });
    s.meanCurve->pointCount = static_cast<int32_t>(grid.size());
    s.meanCurve->points = GetMemoOf<CurvePoint>(s.meanCurve->pointCount);
    for (size_t k = 0; k < grid.size(); ++k) s.meanCurve->points[k] = grid[k];
    return lc;
}

using Polyline = std::vector<CurvePoint>;

Polyline PointsOf(const Curve &c) { return Polyline(c.points, c.points + c.pointCount); }

MATCHER_P(IsPolyline, expected, "") {
    const Polyline &actual = arg;
    if (actual.size() != expected.size()) return false;
    for (size_t k = 0; k < actual.size(); ++k)
        if (std::fabs(actual[k].x - expected[k].x) > 1e-9 || std::fabs(actual[k].y - expected[k].y) > 1e-9) return false;
    return true;
}

std::vector<std::string> Labels(const Signal &s) {
    std::vector<std::string> labels;
    for (int k = 0; k < s.corridorFileCurveCount; ++k) labels.push_back(s.corridorFileCurves[k].label);
    return labels;
}

const std::vector<std::string> kLimitNames = {"limit_inn_low", "limit_inn_upp", "limit_out_low", "limit_out_upp"};

TEST(ReadLoadcaseCorridorfiles, Iso9790OneSidedLimitBecomesALevel) {
    World w;
    Loadcase *lc = WithCorridor(w, kMethodIso9790, kRatingPeakHigh, {{"limit", {{0.001, 80}, {0.002, 95}, {0.003, 99}}}});
    lc->signals[0].t_max = 10;
    ASSERT_EQ(ReadLoadcaseCorridorfiles(lc), 0);
    const Signal &s = lc->signals[0];
    ASSERT_EQ(s.corridorFileCurveCount, 1);
    EXPECT_THAT(PointsOf(s.corridorFileCurves[0]), IsPolyline(Polyline{{0, 80}, {10, 80}}));
    EXPECT_STREQ(s.corridorFileCurves[0].label, "corridor");  // the reader's label stays
    EXPECT_EQ(s.yMax, 80);
}

// A one-sided limit reads only its level, so a single point is as good as
// the two of its twin: both become the same level line over the interval.
TEST(ReadLoadcaseCorridorfiles, Iso9790OnePointLevelIsItsTwoPointTwin) {
    for (int type : {kRatingPeakLow5, kRatingPeakLow, kRatingPeakHigh5, kRatingPeakHigh}) {
        std::vector<Polyline> shaped;
        for (const Polyline &limit : {Polyline{{0.001, 25}}, Polyline{{0.001, 25}, {0.002, 25}}}) {
            World w;
            Loadcase *lc = WithCorridor(w, kMethodIso9790, type, {{"limit", limit}});
            ASSERT_EQ(ReadLoadcaseCorridorfiles(lc), 0) << type;
            const Signal &s = lc->signals[0];
            ASSERT_EQ(s.corridorFileCurveCount, 1);
            EXPECT_EQ(s.yMax, 60);  // 25 lies inside the range
            shaped.push_back(PointsOf(s.corridorFileCurves[0]));
        }
        EXPECT_THAT(shaped[0], IsPolyline(Polyline{{0, 25}, {9, 25}})) << type;
        EXPECT_THAT(shaped[1], IsPolyline(shaped[0])) << type;
    }
}

TEST(ReadLoadcaseCorridorfiles, Iso9790TimeWindowSpansTheDiagram) {
    for (bool flat : {false, true}) {
        World w;
        Loadcase *lc = WithCorridor(w, kMethodIso9790, kRatingPeak,
                                    {{"a", {{0.002, -1}, {0.002, 1}}}, {"b", {{0.005, -1}, {0.005, 1}}}});
        Signal &s = lc->signals[0];
        if (flat) s.yMin = s.yMax = 0;
        ASSERT_EQ(ReadLoadcaseCorridorfiles(lc), 0);
        const double lo = flat ? -0.5 : -40, hi = flat ? 0.5 : 60;
        ASSERT_EQ(s.corridorFileCurveCount, 4);
        EXPECT_EQ(Labels(s), kLimitNames);
        EXPECT_THAT(PointsOf(s.corridorFileCurves[0]), IsPolyline(Polyline{{2, lo}, {2, hi}}));
        EXPECT_THAT(PointsOf(s.corridorFileCurves[1]), IsPolyline(Polyline{{5, lo}, {5, hi}}));
        EXPECT_THAT(PointsOf(s.corridorFileCurves[2]), IsPolyline(Polyline{{-1, lo}, {-1, hi}}));
        EXPECT_THAT(PointsOf(s.corridorFileCurves[3]), IsPolyline(Polyline{{8, lo}, {8, hi}}));
        EXPECT_NEAR(s.auxWidth, 3, 1e-12);
        EXPECT_EQ(s.timeWindow, 1);
    }
}

TEST(ReadLoadcaseCorridorfiles, Iso9790LevelWindowAndCorridorPair) {
    {
        World w;
        Loadcase *lc = WithCorridor(w, kMethodIso9790, kRatingPeak,
                                    {{"lo", {{0.002, 10}, {0.004, 12}}}, {"hi", {{0.001, 30}, {0.003, 33}, {0.005, 35}}}});
        ASSERT_EQ(ReadLoadcaseCorridorfiles(lc), 0);
        const Signal &s = lc->signals[0];
        // The second curve is cut to its first two points, then both span the interval [0, 9].
        EXPECT_THAT(PointsOf(s.corridorFileCurves[0]), IsPolyline(Polyline{{0, 10}, {9, 10}}));
        EXPECT_THAT(PointsOf(s.corridorFileCurves[1]), IsPolyline(Polyline{{0, 30}, {9, 30}}));
        EXPECT_THAT(PointsOf(s.corridorFileCurves[2]), IsPolyline(Polyline{{0, -10}, {9, -10}}));
        EXPECT_THAT(PointsOf(s.corridorFileCurves[3]), IsPolyline(Polyline{{0, 50}, {9, 50}}));
        EXPECT_EQ(s.auxWidth, 20);
        EXPECT_EQ(s.yMin, -40);  // -10 lies inside the range
        EXPECT_EQ(s.timeWindow, 0);
    }
    {
        World w;
        Loadcase *lc = WithCorridor(w, kMethodIso9790, kRatingCorridor,
                                    {{"lo", {{0, 0}, {0.004, 4}, {0.008, 0}}}, {"hi", {{0, 1}, {0.004, 6}, {0.008, 1}}}});
        ASSERT_EQ(ReadLoadcaseCorridorfiles(lc), 0);
        const Signal &s = lc->signals[0];
        EXPECT_EQ(s.auxWidth, 2);
        EXPECT_THAT(PointsOf(s.corridorFileCurves[2]), IsPolyline(Polyline{{0, -2}, {4, 2}, {8, -2}}));
        EXPECT_THAT(PointsOf(s.corridorFileCurves[3]), IsPolyline(Polyline{{0, 3}, {4, 8}, {8, 3}}));
        EXPECT_EQ(Labels(s), kLimitNames);
    }
}

TEST(ReadLoadcaseCorridorfiles, VelkIntervalFitsIntoTheCorridor) {
    World w;
    const Polyline span = {{0.0012, 0}, {0.0077, 0}};
    Loadcase *lc = WithCorridor(w, kMethodVelk, kRatingCorridor, {{"1", span}, {"2", span}, {"3", span}, {"4", span}});
    testing::internal::CaptureStderr();
    ASSERT_EQ(ReadLoadcaseCorridorfiles(lc), 0);
    const std::string path = lc->signals[0].corridorFile;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: Start time of corridor 1 in file " + path + " t_start = 1.200000 > t_min = 0.000000\n" +
                  "Error: End time of corridor 1 in file " + path + " t_end = 7.700000 < t_max = 9.000000\n");
    EXPECT_EQ(lc->signals[0].t_min, 1.5);
    EXPECT_EQ(lc->signals[0].t_max, 7.5);
    EXPECT_EQ(Labels(lc->signals[0]), kLimitNames);
}

TEST(ReadLoadcaseCorridorfiles, Iso18571TakesFourNamedConvertedCurvesWithoutCoverage) {
    World w;
    const Polyline span = {{0.0012, 1}, {0.0077, 2}};
    Loadcase *lc = WithCorridor(w, kMethodIso18571, kRatingCorridor, {{"1", span}, {"2", span}, {"3", span}, {"4", span}});
    testing::internal::CaptureStderr();
    ASSERT_EQ(ReadLoadcaseCorridorfiles(lc), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const Signal &s = lc->signals[0];
    EXPECT_EQ(s.t_min, 0);
    EXPECT_EQ(Labels(s), kLimitNames);
    EXPECT_THAT(PointsOf(s.corridorFileCurves[3]), IsPolyline(Polyline{{1.2, 1}, {7.7, 2}}));
}

TEST(ReadLoadcaseCorridorfilesDeathTest, Failures) {
    World w;
    const Polyline late = {{0.012, 0}, {0.02, 0}};
    struct Case {
        int method, ratingType;
        std::vector<NamedCurve> curves;
        std::string message;  // %s: the corridor file
    } cases[] = {
        {kMethodVelk, kRatingCorridor, {{"1", late}, {"2", late}, {"3", late}}, "Error: Corridor file %s contains 3 != 4 curves\n"},
        {kMethodIso18571, kRatingCorridor, {{"1", late}}, "Error: Corridor file %s contains 1 != 4 curves\n"},
        {kMethodIso9790, kRatingPeak, {{"1", late}},
         "Error: Number of corridor curves (1) in file %s doesn't match signal (11HEAD0000H3MAXA) rating method (peak)\n"},
        {kMethodVelk, kRatingCorridor, {{"1", late}, {"2", late}, {"3", late}, {"4", late}},
         "Error: Start time of corridor 1 in file %s t_start = 12.000000 > t_min = 0.000000\n\n"},
        // A limit of fewer points than its shape needs (an empty block; a
        // single point of a window or a corridor pair) would be filled up
        // with (0, 0) into a limit at 0, a time window or a sloping limit.
        {kMethodIso9790, kRatingPeakHigh, {{"level", {}}},
         "Error: Corridor curve 1 (level) in file %s holds 0 points; its limit needs at least 1\n"},
        {kMethodIso9790, kRatingPeakLow5, {{"level", {}}},
         "Error: Corridor curve 1 (level) in file %s holds 0 points; its limit needs at least 1\n"},
        {kMethodIso9790, kRatingPeak, {{"lo", {{0.002, 10}, {0.004, 12}}}, {"hi", {{0.001, 30}}}},
         "Error: Corridor curve 2 (hi) in file %s holds 1 points; its limit needs at least 2\n"},
        {kMethodIso9790, kRatingPeak, {{"lo", {{0.002, 10}}}, {"hi", {{0.001, 30}, {0.003, 30}}}},
         "Error: Corridor curve 1 (lo) in file %s holds 1 points; its limit needs at least 2\n"},
        {kMethodIso9790, kRatingCorridor, {{"lo", {}}, {"hi", {{0, 1}, {0.004, 6}}}},
         "Error: Corridor curve 1 (lo) in file %s holds 0 points; its limit needs at least 2\n"},
        {kMethodIso9790, kRatingCorridor, {{"lo", {{0, 0}, {0.004, 4}}}, {"hi", {{0.004, 6}}}},
         "Error: Corridor curve 2 (hi) in file %s holds 1 points; its limit needs at least 2\n"},
    };
    for (const Case &c : cases) {
        Loadcase *lc = WithCorridor(w, c.method, c.ratingType, c.curves);
        std::string message = c.message;
        message.replace(message.find("%s"), 2, lc->signals[0].corridorFile);
        EXPECT_EXIT(ReadLoadcaseCorridorfiles(lc), testing::ExitedWithCode(1), testing::EndsWith(message)) << message;
    }
}

// The four limits of a VELK corridor file (abscissas in s, 0 to 10 ms),
// inner +-1 and outer +-3 around a peak of 5 at 5 ms.
const Polyline kInnerLow = {{0, -1}, {0.005, 4}, {0.01, -1}};
const Polyline kInnerUpp = {{0, 1}, {0.005, 6}, {0.01, 1}};
const Polyline kOuterLow = {{0, -3}, {0.005, 2}, {0.01, -3}};
const Polyline kOuterUpp = {{0, 3}, {0.005, 8}, {0.01, 3}};

// Well-formed VELK corridor files keep reading: limits that touch, a lower
// and upper limit of one value, a point rounded onto the line of the other
// limit within the digits it is written with, and a crossing that lies
// beyond the rated interval (which ends at 9 ms).
TEST(ReadLoadcaseCorridorfiles, VelkLimitsInTheirOrderAreRead) {
    const std::vector<std::vector<NamedCurve>> files = {
        {{"il", kInnerLow}, {"iu", kInnerUpp}, {"ol", kOuterLow}, {"ou", kOuterUpp}},
        {{"il", kInnerLow}, {"iu", kInnerUpp}, {"ol", kInnerLow}, {"ou", kInnerUpp}},
        {{"il", kInnerLow}, {"iu", kInnerLow}, {"ol", kOuterLow}, {"ou", kOuterUpp}},
        // The inner upper limit passes 3.5615 at 2.5 ms; the outer one is
        // written there as 3.5, to one decimal.
        {{"il", kInnerLow},
         {"iu", {{0, 1}, {0.005, 6.123}, {0.01, 1}}},
         {"ol", kOuterLow},
         {"ou", {{0, 3}, {0.0025, 3.5}, {0.005, 8}, {0.01, 3}}}},
        // The inner upper limit rises above the outer one after 9.5 ms only.
        {{"il", kInnerLow},
         {"iu", {{0, 1}, {0.005, 6}, {0.0095, 1.5}, {0.01, 3.5}}},
         {"ol", kOuterLow},
         {"ou", kOuterUpp}},
        // A step: two points at one time.
        {{"il", kInnerLow}, {"iu", kInnerUpp}, {"ol", kOuterLow}, {"ou", {{0, 3}, {0.005, 8}, {0.005, 9}, {0.01, 3}}}},
    };
    for (size_t i = 0; i < files.size(); ++i) {
        World w;
        Loadcase *lc = WithCorridor(w, kMethodVelk, kRatingCorridor, files[i]);
        ASSERT_EQ(ReadLoadcaseCorridorfiles(lc), 0) << i;
        EXPECT_EQ(Labels(lc->signals[0]), kLimitNames);
    }
}

// A VELK corridor file and the message (%s: the file) that ends its run.
struct VelkCorridorCase {
    std::vector<NamedCurve> curves;
    std::string message;
};

// Both methods that read four limits read them in one order.
constexpr int kFourLimitMethods[] = {kMethodVelk, kMethodIso18571};

void ExpectEachEndsTheRun(const std::vector<VelkCorridorCase> &cases, const std::string &tail) {
    for (const int method : kFourLimitMethods) {
        for (const VelkCorridorCase &c : cases) {
            World w;
            Loadcase *lc = WithCorridor(w, method, kRatingCorridor, c.curves);
            std::string message = c.message + tail;
            message.replace(message.find("%s"), 2, lc->signals[0].corridorFile);
            EXPECT_EXIT(ReadLoadcaseCorridorfiles(lc), testing::ExitedWithCode(1), testing::EndsWith(message))
                << method << ": " << message;
        }
    }
}

// Four curves in another order would rate against a corridor turned inside
// out: the run ends naming the file and the two curves, for VELK and
// ISO/TS 18571 alike.
TEST(ReadLoadcaseCorridorfilesDeathTest, FourLimitsOutOfOrderEndTheRun) {
    const std::string order =
        "; its four curves must be the inner lower, inner upper, outer lower and outer upper limit, in this order";
    const std::string tail = order + "\n";
    const std::vector<VelkCorridorCase> cases = {
        {{{"iu", kInnerUpp}, {"il", kInnerLow}, {"ou", kOuterUpp}, {"ol", kOuterLow}},
         "Error: Corridor file %s: the inner lower limit (curve 1, iu) lies above the inner upper limit (curve 2, il) "
         "at time 0"},
        {{{"ol", kOuterLow}, {"ou", kOuterUpp}, {"il", kInnerLow}, {"iu", kInnerUpp}},
         "Error: Corridor file %s: the inner lower limit (curve 1, ol) lies below the outer lower limit (curve 3, il) "
         "at time 0"},
        {{{"il", kInnerLow}, {"iu", kInnerUpp}, {"ou", kOuterUpp}, {"ol", kOuterLow}},
         "Error: Corridor file %s: the outer lower limit (curve 3, ou) lies above the outer upper limit (curve 4, ol) "
         "at time 0"},
        // Crossing at the peak only, by more than the digits written (8: a unit).
        {{{"il", kInnerLow}, {"iu", {{0, 1}, {0.005, 9.5}, {0.01, 1}}}, {"ol", kOuterLow}, {"ou", kOuterUpp}},
         "Error: Corridor file %s: the inner upper limit (curve 2, iu) lies above the outer upper limit (curve 4, ou) "
         "at time 0.005"},
        // Crossing at a peak of about 1000 by 0.3: three steps of the one
        // decimal written, although only 3e-4 of the value.
        {{{"il", kInnerLow},
          {"iu", {{0, 1}, {0.005, 1000.5}, {0.01, 1}}},
          {"ol", kOuterLow},
          {"ou", {{0, 3}, {0.005, 1000.2}, {0.01, 3}}}},
         "Error: Corridor file %s: the inner upper limit (curve 2, iu) lies above the outer upper limit (curve 4, ou) "
         "at time 0.005"},
    };
    ExpectEachEndsTheRun(cases, tail);
    // A limit whose times go back at line 19 and that crosses the inner one there.
    ExpectEachEndsTheRun({{{{"il", kInnerLow},
                            {"iu", kInnerUpp},
                            {"ol", kOuterLow},
                            {"ou", {{0, 3}, {0.005, 8}, {0.004, 2}, {0.01, 3}}}},
                           "Error: Corridor file %s: the inner upper limit (curve 2, iu) lies above the outer upper "
                           "limit (curve 4, ou) at time 0.005"}},
                         order + "; the times of curve 4 go back at line 19\n");
}

// A limit whose times go back is read as it stands, with a warning for each
// step back that names the file, the curve and the line (the times as
// written); one that then crosses its neighbour inside the rated interval is
// refused by the order check, whose message says where the times go back.
// VELK and ISO/TS 18571 alike; only VELK fits the interval into the limits.
TEST(ReadLoadcaseCorridorfiles, FourLimitTimesThatGoBackAreReadWithAWarning) {
    const std::string tail = "; the limit is read as it stands\n";
    const struct {
        std::vector<NamedCurve> curves;
        std::string stderrText;  // %s: the corridor file
        std::string coverage = "";  // what VELK's fitting of the interval adds
    } cases[] = {
        // The second curve begins at line 6; its third point goes back.
        {{{"il", kInnerLow}, {"iu", {{0, 1}, {0.008, 6}, {0.005, 6}, {0.01, 1}}}, {"ol", kOuterLow}, {"ou", kOuterUpp}},
         "Warning: Corridor file %s: the times of curve 2 (iu) go back at line 9, from 0.008 to 0.005" + tail},
        // Two steps back in one curve, each named.
        {{{"il", {{0, -1}, {0.006, 4}, {0.005, 4}, {0.007, 3}, {0.006, 3}, {0.01, -1}}},
          {"iu", kInnerUpp},
          {"ol", kOuterLow},
          {"ou", kOuterUpp}},
         "Warning: Corridor file %s: the times of curve 1 (il) go back at line 4, from 0.006 to 0.005" + tail +
             "Warning: Corridor file %s: the times of curve 1 (il) go back at line 6, from 0.007 to 0.006" + tail},
        // The last point of the last curve, written in ms for s: the
        // interval then ends where the limit's last time lies.
        {{{"il", kInnerLow}, {"iu", kInnerUpp}, {"ol", kOuterLow}, {"ou", {{0, 3}, {0.005, 8}, {0.0001, 3}}}},
         "Warning: Corridor file %s: the times of curve 4 (ou) go back at line 19, from 0.005 to 0.0001" + tail,
         "Error: End time of corridor 4 in file %s t_end = 0.100000 < t_max = 9.000000\n"},
    };
    for (const int method : kFourLimitMethods) {
        for (const auto &c : cases) {
            World w;
            Loadcase *lc = WithCorridor(w, method, kRatingCorridor, c.curves);
            std::string expected = c.stderrText + (method == kMethodVelk ? c.coverage : "");
            for (size_t at; (at = expected.find("%s")) != std::string::npos;)
                expected.replace(at, 2, lc->signals[0].corridorFile);
            testing::internal::CaptureStderr();
            ASSERT_EQ(ReadLoadcaseCorridorfiles(lc), 0) << expected;
            EXPECT_EQ(testing::internal::GetCapturedStderr(), expected) << method;
            EXPECT_EQ(Labels(lc->signals[0]), kLimitNames);
        }
    }
}

// An ISO 9790 corridor pair is a lower and an upper limit over time: a step
// back in its times is read as it stands with a warning (the pair and its
// outer limits keep the point where it stands), and a lower limit above the
// upper one where both are defined ends the run, by the rule of the four
// limits. Level lines and windows read only their first points: times that
// go back there are no step back and shape as before.
TEST(ReadLoadcaseCorridorfiles, Iso9790CorridorPairIsReadInItsOrder) {
    World w;
    // Lines 2 to 5; line 4 goes back. The widest distance is that of the
    // upper limit's 6 at 4 ms to the lower limit there, on its line from
    // (3, 3.5) to (8, 0): 6 - 2.8 = 3.2.
    Loadcase *lc = WithCorridor(w, kMethodIso9790, kRatingCorridor,
                                {{"lo", {{0, 0}, {0.004, 4}, {0.003, 3.5}, {0.008, 0}}},
                                 {"hi", {{0, 1}, {0.004, 6}, {0.008, 1}}}});
    testing::internal::CaptureStderr();
    ASSERT_EQ(ReadLoadcaseCorridorfiles(lc), 0);
    const Signal &s = lc->signals[0];
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: Corridor file " + std::string(s.corridorFile) +
                  ": the times of curve 1 (lo) go back at line 4, from 0.004 to 0.003; the limit is read as it "
                  "stands\n");
    EXPECT_EQ(Labels(s), kLimitNames);
    EXPECT_NEAR(s.auxWidth, 3.2, 1e-12);  // differences of numbers written with one decimal
    EXPECT_THAT(PointsOf(s.corridorFileCurves[0]), IsPolyline(Polyline{{0, 0}, {4, 4}, {3, 3.5}, {8, 0}}));
    EXPECT_THAT(PointsOf(s.corridorFileCurves[2]), IsPolyline(Polyline{{0, -3.2}, {4, 0.8}, {3, 0.3}, {8, -3.2}}));
    EXPECT_THAT(PointsOf(s.corridorFileCurves[3]), IsPolyline(Polyline{{0, 4.2}, {4, 9.2}, {8, 4.2}}));

    const struct {
        int ratingType;
        std::vector<NamedCurve> curves;
        Polyline first;  // the first limit as shaped
    } levels[] = {
        {kRatingPeak, {{"lo", {{0.004, 10}, {0.002, 10}}}, {"hi", {{0.003, 30}, {0.001, 30}}}}, {{0, 10}, {9, 10}}},
        {kRatingPeakHigh, {{"limit", {{0.002, 80}, {0.001, 95}}}}, {{0, 80}, {9, 80}}},
    };
    for (const auto &c : levels) {
        World w2;
        Loadcase *level = WithCorridor(w2, kMethodIso9790, c.ratingType, c.curves);
        testing::internal::CaptureStderr();
        ASSERT_EQ(ReadLoadcaseCorridorfiles(level), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_THAT(PointsOf(level->signals[0].corridorFileCurves[0]), IsPolyline(c.first));
    }
}

// A corridor pair, a value window or a time window whose two curves are out
// of their order ends the run naming the file and the order they must have.
// The pair is held to its order wherever both limits are defined, whatever
// the signal's interval; over another abscissa than time the message names
// it.
TEST(ReadLoadcaseCorridorfilesDeathTest, Iso9790CorridorPairOutOfOrderEndsTheRun) {
    const std::string order = "; its two curves must be the lower and the upper limit, in this order";
    const std::string levels = "; its two curves must be the lower and the upper level, in this order\n";
    const std::string times = "; its two curves must be the start and the end of the window, in this order\n";
    const Polyline lower = {{0, 0}, {0.004, 4}, {0.008, 0}}, upper = {{0, 1}, {0.004, 6}, {0.008, 1}};
    const struct {
        std::vector<NamedCurve> curves;
        std::string message;  // %s: the corridor file
        int ratingType = kRatingCorridor;
        double tMin = 0, tMax = 9;        // the signal's interval, ms
        const char *abscissa = nullptr;  // the gv column's dimension code
    } cases[] = {
        // Swapped: 1 over 0 at 0 ms lies within the digits written (whole
        // numbers), 6 over 4 at 4 ms does not.
        {{{"hi", upper}, {"lo", lower}},
         "Error: Corridor file %s: the lower limit (curve 1, hi) lies above the upper limit (curve 2, lo) at time "
         "0.004" + order + "\n"},
        // A step back (line 4) whose line from (2, 12) to (8, 0) passes 8
        // at 4 ms, above the upper limit's 6.
        {{{"lo", {{0, 0}, {0.004, 4}, {0.002, 12}, {0.008, 0}}}, {"hi", upper}},
         "Error: Corridor file %s: the lower limit (curve 1, lo) lies above the upper limit (curve 2, hi) at time "
         "0.004" + order + "; the times of curve 1 go back at line 4\n"},
        // Swapped, rated over an interval beyond both limits.
        {{{"hi", upper}, {"lo", lower}},
         "Error: Corridor file %s: the lower limit (curve 1, hi) lies above the upper limit (curve 2, lo) at time "
         "0.004" + order + "\n",
         kRatingCorridor, 42, 48},
        // Over a displacement, the file's abscissas named so.
        {{{"hi", upper}, {"lo", lower}},
         "Error: Corridor file %s: the lower limit (curve 1, hi) lies above the upper limit (curve 2, lo) at "
         "displacement 0.004" + order + "\n",
         kRatingCorridor, 0, 9, "DS"},
        {{{"lo", {{0, 0}, {0.004, 4}, {0.002, 12}, {0.008, 0}}}, {"hi", upper}},
         "Error: Corridor file %s: the lower limit (curve 1, lo) lies above the upper limit (curve 2, hi) at "
         "displacement 0.004" + order + "; the displacement values of curve 1 go back at line 4\n",
         kRatingCorridor, 0, 9, "DS"},
        // The code 00 names no quantity: the abscissa is called so.
        {{{"hi", upper}, {"lo", lower}},
         "Error: Corridor file %s: the lower limit (curve 1, hi) lies above the upper limit (curve 2, lo) at "
         "abscissa 0.004" + order + "\n",
         kRatingCorridor, 0, 9, "00"},
        // Windows: the higher level first, a downward window with its
        // upper level first, the later line first.
        {{{"hi", {{0, 30}, {0.005, 30}}}, {"lo", {{0, 10}, {0.005, 10}}}},
         "Error: Corridor file %s: the lower level (curve 1, hi) lies above the upper level (curve 2, lo)" + levels,
         kRatingPeak},
        {{{"a", {{0, -30}, {0.005, -30}}}, {"b", {{0, -45}, {0.005, -45}}}},
         "Error: Corridor file %s: the lower level (curve 1, a) lies above the upper level (curve 2, b)" + levels,
         kRatingPeak},
        {{{"end", {{0.005, -1}, {0.005, 1}}}, {"start", {{0.002, -1}, {0.002, 1}}}},
         "Error: Corridor file %s: the start of the window (curve 1, end) lies after the end of the window (curve 2, "
         "start)" + times,
         kRatingPeak},
    };
    for (const auto &c : cases) {
        World w;
        Loadcase *lc = WithCorridor(w, kMethodIso9790, c.ratingType, c.curves);
        Signal &s = lc->signals[0];
        s.t_min = c.tMin;
        s.t_max = c.tMax;
        if (c.abscissa != nullptr) s.abscissaCode = StrDup(c.abscissa);
        std::string message = c.message;
        message.replace(message.find("%s"), 2, s.corridorFile);
        EXPECT_EXIT(ReadLoadcaseCorridorfiles(lc), testing::ExitedWithCode(1), testing::EndsWith(message)) << message;
    }
}

// A corridor file in the Colvane layout: each ordinate column is a limit, in
// column order, table after table; its limits are converted, named, ordered
// and checked as those of the other layouts, and a step back is named by
// the file's line, header lines counted. A row's time is that of every
// limit of its table, so one row going back warns for each of them.
// The signal of WithCorridor with a corridor file of the given text.
Loadcase *WithCorridorText(World &w, int method, const std::string &text) {
    Loadcase *lc = WithCorridor(w, method, kRatingCorridor, {});
    Signal &s = lc->signals[0];
    FreeMemo(s.corridorFile);
    s.corridorFile = StrDup(w.Write("corridor.txt", text).c_str());
    return lc;
}

TEST(ReadLoadcaseCorridorfiles, ColvaneCorridorFileIsReadAsTheOtherLayouts) {
    World w;
    Loadcase *lc = WithCorridorText(w, kMethodVelk,
                                    "#$Legtxt \"il\" \"iu\"\n"
                                    "0 -1 1\n"
                                    "0.01 -1 1\n"
                                    "#$Title outer limits\n"
                                    "#$Legtxt \"ol\" \"ou\"\n"
                                    "0 -3 3\n"
                                    "0.008 -3 3\n"
                                    "0.006 -3.5 3.5\n"
                                    "0.01 -3 3\n");
    const Signal &s = lc->signals[0];
    testing::internal::CaptureStderr();
    ASSERT_EQ(ReadLoadcaseCorridorfiles(lc), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: Corridor file " + std::string(s.corridorFile) +
                                                          ": the times of curve 3 (ol) go back at line 8, from 0.008 "
                                                          "to 0.006; the limit is read as it stands\n"
                                                          "Warning: Corridor file " +
                                                          std::string(s.corridorFile) +
                                                          ": the times of curve 4 (ou) go back at line 8, from 0.008 "
                                                          "to 0.006; the limit is read as it stands\n");
    EXPECT_EQ(Labels(s), kLimitNames);
    EXPECT_THAT(PointsOf(s.corridorFileCurves[0]), IsPolyline(Polyline{{0, -1}, {10, -1}}));
    EXPECT_THAT(PointsOf(s.corridorFileCurves[1]), IsPolyline(Polyline{{0, 1}, {10, 1}}));
    EXPECT_THAT(PointsOf(s.corridorFileCurves[2]), IsPolyline(Polyline{{0, -3}, {8, -3}, {6, -3.5}, {10, -3}}));
    EXPECT_THAT(PointsOf(s.corridorFileCurves[3]), IsPolyline(Polyline{{0, 3}, {8, 3}, {6, 3.5}, {10, 3}}));
    EXPECT_EQ(s.t_min, 0);  // the limits span 0 to 10 ms: the interval [0, 9] stays
    EXPECT_EQ(s.t_max, 9);
}

TEST(ReadLoadcaseCorridorfilesDeathTest, ColvaneCorridorColumnsOutOfOrderEndTheRun) {
    for (const int method : kFourLimitMethods) {
        World w;
        // The outer pair in the inner pair's columns.
        Loadcase *lc = WithCorridorText(w, method,
                                        "#$Legtxt \"ol\" \"ou\" \"il\" \"iu\"\n"
                                        "0 -3 3 -1 1\n"
                                        "0.01 -3 3 -1 1\n");
        const Signal &s = lc->signals[0];
        EXPECT_EXIT(ReadLoadcaseCorridorfiles(lc), testing::ExitedWithCode(1),
                    testing::EndsWith("Error: Corridor file " + std::string(s.corridorFile) +
                                      ": the inner lower limit (curve 1, ol) lies below the outer lower limit (curve "
                                      "3, il) at time 0; its four curves must be the inner lower, inner upper, outer "
                                      "lower and outer upper limit, in this order\n"))
            << method;
    }
}

}  // namespace
