#include "pipeline/loadcase_preparation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control/mapping_files.h"
#include "prep_world.h"

namespace {

using prepworld::NamedCurve;
using prepworld::Points;
using prepworld::World;

constexpr const char *kHead = "11HEAD0000H3ACXA";
constexpr const char *kChest = "11CHST0000H3ACXA";

std::vector<CurvePoint> Ramp(int n = 11, double dt = 0.01) {
    return Points(n, 0.0, dt, [](double x) { return 100 * x; });
}

std::string NameOrNull(const char *text) { return text != nullptr ? text : "<null>"; }

// Step 1 only: which curve of the file each signal gets. The load case uses
// ISO9790 with a single data file, so nothing but reading, matching and unit
// conversion touches the curves.
struct MatchCase {
    const char *what;
    std::vector<std::string> fileCurves;
    std::vector<std::string> signals;
    std::vector<std::string> expected;  // Curve.name of curve i after matching
    bool mask1to2 = false, mask11to12 = false;
    const char *laterRowForAlias = nullptr;  // a second name-mapping row with the alias head_x
};

TEST(ReadLoadcaseDatafiles, MatchesCurvesToSignals) {
    const MatchCase cases[] = {
        {"prefix match, file order", {"zz", "11HEAD0000H3ACXA_filtered", kHead}, {kHead}, {"11HEAD0000H3ACXA_filtered"}},
        {"signals sorted into signal order", {kChest, kHead}, {kHead, kChest}, {kHead, kChest}},
        {"matching name cut to 16 characters", {"11HEAD0000H3ACXAxxxx"}, {"11HEAD0000H3ACXAyy"}, {}},
        {"characters 1-2 masked", {"99HEAD0000H3ACXA"}, {kHead}, {"99HEAD0000H3ACXA"}, true},
        {"characters 11-12 masked", {"11HEAD0000ZZACXA"}, {kHead}, {"11HEAD0000ZZACXA"}, false, true},
        {"alias renames", {"head_x"}, {kHead}, {"head_x"}},
        // head_x becomes the chest channel by the later row, so the head
        // signal takes the curve of its own name.
        {"two rows give one alias: the last row wins", {"head_x", "11HEAD0000H3ACXA_own"}, {kHead},
         {"11HEAD0000H3ACXA_own"}, false, false, kChest},
    };
    for (const MatchCase &c : cases) {
        World w;
        w.AddNameMapping(kHead, {"head_x"});
        if (c.laterRowForAlias != nullptr) w.AddNameMapping(c.laterRowForAlias, {"other", "head_x"});
        w.params().maskIsoChars1to2 = c.mask1to2;
        w.params().maskIsoChars11to12 = c.mask11to12;
        std::vector<NamedCurve> curves;
        for (const std::string &name : c.fileCurves) curves.push_back({name, Ramp()});
        std::vector<prepworld::SignalSetup> signals;
        for (const std::string &name : c.signals) signals.push_back({name});
        Loadcase *lc = w.NewLoadcase(kMethodIso9790, signals, {w.Xydata("f.dat", curves)});
        if (c.expected.empty()) {
            // A signal name longer than 16 characters can't match a cut name.
            EXPECT_EXIT(ReadLoadcaseDatafiles(lc), testing::ExitedWithCode(1),
                        testing::HasSubstr("doesn't contain a curve for signal 11HEAD0000H3ACXAyy"))
                << c.what;
            continue;
        }
        ASSERT_EQ(ReadLoadcaseDatafiles(lc), 0) << c.what;
        const Datafile &d = lc->datafiles[0];
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(NameOrNull(d.curves[i].name), c.expected[i]) << c.what;
            EXPECT_EQ(d.curves[i].signalIndex, static_cast<int>(i)) << c.what;
        }
        // Curves that no signal uses are emptied.
        for (int i = lc->signalCount; i < d.curveCount; ++i) {
            EXPECT_EQ(d.curves[i].name, nullptr) << c.what;
            EXPECT_EQ(d.curves[i].pointCount, 0) << c.what;
        }
    }
}

TEST(ReadLoadcaseDatafiles, AliasBeatsTheCurvesOwnName) {
    // The second curve's own name would match the head signal, but its alias
    // turns it into the chest channel; the head signal takes the later curve.
    World w;
    w.AddNameMapping(kChest, {kHead});
    Loadcase *lc = w.NewLoadcase(kMethodIso9790, {{kChest}, {"11HEAD0000H3AC"}},
                                 {w.Xydata("f.dat", {{kHead, Ramp()}, {"11HEAD0000H3ACYA", Ramp()}})});
    ASSERT_EQ(ReadLoadcaseDatafiles(lc), 0);
    EXPECT_STREQ(lc->datafiles[0].curves[0].name, kHead);
    EXPECT_STREQ(lc->datafiles[0].curves[0].matchName, kChest);
    EXPECT_STREQ(lc->datafiles[0].curves[1].name, "11HEAD0000H3ACYA");
}

TEST(ReadLoadcaseDatafilesDeathTest, MatchingFailures) {
    World w;
    const std::string two = w.Xydata("two.dat", {{kHead, Ramp()}, {"11HEAD0000H3ACYA", Ramp()}});
    const std::string path = two;
    {
        Loadcase *lc = w.NewLoadcase(kMethodIso9790, {{kHead}, {kChest}, {"11NECK0000H3FOXA"}}, {two});
        EXPECT_EXIT(ReadLoadcaseDatafiles(lc), testing::ExitedWithCode(1),
                    testing::EndsWith("Error: File " + path + " contains only 2 curves (3 signals)\n"));
    }
    {
        Loadcase *lc = w.NewLoadcase(kMethodIso9790, {{kHead}, {kChest}}, {two});
        EXPECT_EXIT(ReadLoadcaseDatafiles(lc), testing::ExitedWithCode(1),
                    testing::EndsWith("Error: File " + path + " doesn't contain a curve for signal " + kChest +
                                      " ( (sub)loadcase LC1 ) !\n"));
    }
    {
        // The first curve the short name matches is taken already; the search
        // does not go on to the second one.
        Loadcase *lc = w.NewLoadcase(kMethodIso9790, {{kHead}, {"11HEAD0000H3AC"}}, {two});
        EXPECT_EXIT(ReadLoadcaseDatafiles(lc), testing::ExitedWithCode(1),
                    testing::EndsWith("Error: Curve 11HEAD0000H3ACXA used for multiple signals ( (sub)loadcase LC1 ) !\n"));
    }
    {
        w.params().maskIsoChars1to2 = 1;
        Loadcase *lc = w.NewLoadcase(kMethodIso9790, {{kHead}, {"11HEAD0000H3AC"}}, {two});
        EXPECT_EXIT(ReadLoadcaseDatafiles(lc), testing::ExitedWithCode(1),
                    testing::EndsWith("Error: Curve **HEAD0000H3ACXA used for multiple signals ( (sub)loadcase LC1 ) !\n"));
        w.params().maskIsoChars1to2 = 0;
    }
    {
        const std::string back = w.Xydata("back.dat", {{kHead, {{0, 1}, {0.1, 2}, {0.2, 3}, {0.15, 4}}}});
        Loadcase *lc = w.NewLoadcase(kMethodIso9790, {{kHead}}, {back});
        EXPECT_EXIT(ReadLoadcaseDatafiles(lc), testing::ExitedWithCode(1),
                    testing::EndsWith("Error: time values of signal " + std::string(kHead) + " in file " + back +
                                      " are not increasing at point 4\n"));
    }
}

// Repeated times stay in the curve as read where the curve is rated as read
// (ISO 9790 with one data file: its peak must not move). The CFC filter and
// the resampling take one value per time: a filtered curve is merged before
// filtering, a resampled one only in the spline's own copy; both are announced.
TEST(ReadLoadcaseDatafiles, RepeatedTimesAreMergedOnlyWhereOneValuePerTimeIsNeeded) {
    const std::vector<CurvePoint> points = {{0, 1}, {0.1, 2}, {0.1, 4}, {0.1, 6}, {0.2, 3}, {0.3, 5}, {0.4, 2}};
    const struct {
        const char *what;
        int files;
        int cfc;
        int pointsAsRead;
        bool announced;
    } cases[] = {
        {"rated as read", 1, 0, 7, false},
        {"filtered", 1, 60, 5, true},
        {"resampled", 2, 0, 7, true},
    };
    for (const auto &c : cases) {
        World w;
        const std::string file = w.Xydata("eq.dat", {{kHead, points}});
        Loadcase *lc = w.NewLoadcase(kMethodIso9790, {{kHead}}, std::vector<std::string>(c.files, file));
        lc->signals[0].cfcClass = c.cfc;
        testing::internal::CaptureStderr();
        ASSERT_EQ(ReadLoadcaseDatafiles(lc), 0) << c.what;
        const std::string warning = "Warning: signal " + std::string(kHead) + " in file " + file +
                                    " has points with equal time values, merged into their mean\n";
        EXPECT_EQ(testing::internal::GetCapturedStderr().find(warning) != std::string::npos, c.announced) << c.what;
        const Curve &asRead = lc->datafiles[0].curves[0];
        ASSERT_EQ(asRead.pointCount, c.pointsAsRead) << c.what;
        EXPECT_EQ(asRead.points[1].x, 100.0) << c.what;  // 0.1 s in ms
        EXPECT_EQ(asRead.points[2].x, c.pointsAsRead == 7 ? 100.0 : 200.0) << c.what;
        if (c.files == 1 && c.cfc == 0) {
            // The reference curve is the curve as read: its peak is the 6 read.
            const Curve *reference = lc->signals[0].meanCurve;
            ASSERT_EQ(reference->pointCount, 7);
            EXPECT_DOUBLE_EQ(reference->points[3].y, 6.0 / 9.81);  // m/s^2 in g
        }
        if (c.files == 2) {
            // The resampled curve passes through the merged point (100 ms, mean 4).
            const Curve &resampled = lc->datafiles[0].resampledCurves[0];
            ASSERT_EQ(resampled.pointCount, 5);
            EXPECT_DOUBLE_EQ(resampled.points[1].x, 100.0);
            EXPECT_NEAR(resampled.points[1].y, 4.0 / 9.81, 1e-12);  // rounding of the spline at its knot
        }
    }
}

TEST(ReadLoadcaseDatafiles, ConvertsIntoOutputUnits) {
    World w;
    // A data file in mm, kg, ms: forces in kg*mm/ms^2 = kN; the same values
    // in a PAM-View file with its own units N and s.
    const std::string xy = w.Xydata("mm.dat", {{"11NECK0000H3FOXA", Points(5, 0.0, 1.0, [](double x) { return x; })},
                                              {"11NECK0000H3TEXA", Points(5, 0.0, 1.0, [](double) { return 20.0; })}});
    const std::string pv = w.Pamview("si.pv", {{"11NECK0000H3FOXA", Points(5, 0.0, 0.001, [](double) { return 500.0; })}},
                                     "s", "N");
    const std::string xy2 = w.Xydata("k.dat", {{"11NECK0000H3FOXA", Points(5, 0.0, 1.0, [](double x) { return x; })},
                                               {"11NECK0000H3TEXA", Points(5, 0.0, 1.0, [](double) { return 20.0; })}});
    Loadcase *lc = w.NewLoadcase(kMethodIso9790, {{"11NECK0000H3FOXA"}}, {xy, pv});
    Loadcase *temperatures = w.NewLoadcase(kMethodIso9790, {{"11NECK0000H3TEXA"}}, {xy2});
    World::SetUnitSystem(&lc->datafiles[0], 0.001, 1.0, 0.001);
    lc->datafiles[0].timeShift = 2.0;  // output time units
    w.output().dimWeightsGiven[14] = 1;
    w.output().dimG_1[14] = 0.3;
    w.output().dimG_2[14] = 0.7;
    ASSERT_EQ(ReadLoadcaseDatafiles(lc), 0);

    const Curve &force = lc->datafiles[0].curves[0];
    EXPECT_STREQ(force.xUnit, "ms");
    EXPECT_STREQ(force.xPamviewUnit, "TI");
    EXPECT_STREQ(force.yUnit, "kN");
    EXPECT_STREQ(force.yName, "Force");
    EXPECT_EQ(force.signalType, 14);
    // x: ms stays ms, plus the shift; y: kg*mm/ms^2 is kN.
    EXPECT_NEAR(force.points[3].x, 5.0, 1e-12);
    EXPECT_NEAR(force.points[3].y, 3.0, 1e-12);
    const Curve &forceSi = lc->datafiles[1].curves[0];
    EXPECT_NEAR(forceSi.points[3].x, 3.0, 1e-12);  // 0.003 s
    EXPECT_NEAR(forceSi.points[3].y, 0.5, 1e-12);  // 500 N
    EXPECT_STREQ(forceSi.yUnit, "kN");

    EXPECT_EQ(lc->signals[0].g_1, 0.3);
    EXPECT_EQ(lc->signals[0].g_2, 0.7);

    // A temperature curve without a unit text is taken in the output unit,
    // unshifted; no DIM_WEIGHTS for temperatures.
    ASSERT_EQ(ReadLoadcaseDatafiles(temperatures), 0);
    EXPECT_DOUBLE_EQ(temperatures->datafiles[0].curves[0].points[0].y, 20.0);
    EXPECT_EQ(temperatures->signals[0].g_1, 0.5);
}

// Temperatures move by the difference of their units' offsets to kelvin; an
// alias of kelvin is given by the offset 0 (map_units.txt line TE Kelvin, 0).
TEST(ReadLoadcaseDatafiles, TemperaturesMoveByTheOffsetsOfTheirUnits) {
    const struct {
        const char *unit;
        double value;
    } cases[] = {{"C", 293.15}, {"Kelvin", 20.0}};
    for (const auto &c : cases) {
        World w;
        const std::string mapping = "# temperature aliases\nTE Kelvin, 0\n";
        FILE *file = fmemopen(const_cast<char *>(mapping.data()), mapping.size(), "r");
        ReadUnitMappings(file);
        std::fclose(file);
        const std::string pv = w.Pamview(
            "t.pv", {{"11NECK0000H3TEXA", Points(5, 0.0, 0.001, [](double) { return 20.0; })}}, "s", c.unit);
        Loadcase *lc = w.NewLoadcase(kMethodIso9790, {{"11NECK0000H3TEXA"}}, {pv});
        ASSERT_EQ(ReadLoadcaseDatafiles(lc), 0) << c.unit;
        EXPECT_NEAR(lc->datafiles[0].curves[0].points[2].y, c.value, 1e-9) << c.unit;
        EXPECT_STREQ(lc->datafiles[0].curves[0].yUnit, "K");
        Workspace &ws = w.workspace();
        for (int r = 0; r < ws.unitMappingCount; ++r) {
            FreeMemo(ws.unitMappings[r].unitText);
            FreeMemo(ws.unitMappings[r].definition);
        }
        FreeMemo(ws.unitMappings);
        ws.unitMappingCount = 0;
    }
}

TEST(ReadLoadcaseDatafiles, CommonStepAndOverlap) {
    World w;
    // Curves sampled at 0.1 ms and 0.25 ms over 0.1 s; the second starts later.
    const std::string a = w.Xydata("a.dat", {{kHead, Points(1001, 0.0, 1e-4, [](double x) { return x; })}});
    const std::string b = w.Xydata("b.dat", {{kHead, Points(361, 0.01, 2.5e-4, [](double x) { return x; })}});
    Loadcase *lc = w.NewLoadcase(kMethodIso9790, {{kHead}}, {a, b});
    ASSERT_EQ(ReadLoadcaseDatafiles(lc), 0);
    const Signal &s = lc->signals[0];
    EXPECT_EQ(s.tMinMode, 1);
    EXPECT_EQ(s.tMaxMode, 1);
    EXPECT_NEAR(s.t_min, 10.0, 1e-9);   // ms: the later start
    EXPECT_NEAR(s.t_max, 100.0, 1e-9);  // the earlier end
    EXPECT_NEAR(s.t_inter, 0.25, 1e-12);
    ASSERT_NE(lc->datafiles[0].resampledCurves, nullptr);
    EXPECT_NEAR(lc->datafiles[0].resampledCurves[0].points[0].x, 0.0, 1e-9);  // the lattice from t_min reaches back
    EXPECT_NEAR(lc->datafiles[1].curves[0].largestReadStep, 0.25, 1e-9);
}

TEST(CommonTimeStep, SmallestWholeDivisionNotBelowTheLargestStep) {
    World w;
    Loadcase *lc = w.NewLoadcase(kMethodVelk, {{kHead}}, {});
    const Signal *s = &lc->signals[0];
    EXPECT_DOUBLE_EQ(CommonTimeStep(0.1, 0.0003, s, lc), 0.1 / 333);
    EXPECT_DOUBLE_EQ(CommonTimeStep(0.1, 0.00025, s, lc), 0.00025);
    EXPECT_DOUBLE_EQ(CommonTimeStep(1.0, 1.0 / 999.99999995, s, lc), 0.001);
    // A ratio whose fraction is .5 or more still loses its fraction: 10 kHz
    // curves (largest step 0.1 ms) on an interval of 100.56 ms give
    // r = 100.56 / 0.1 = 1005.6, N = 1005 (not 1006) and the step
    // 100.56 / 1005 = 0.10005970... ms, shown as 0.1001; rounding would give
    // 100.56 / 1006 = 0.09996024 ms, below the largest step.
    EXPECT_DOUBLE_EQ(CommonTimeStep(100.56, 0.1, s, lc), 100.56 / 1005);
    EXPECT_NEAR(CommonTimeStep(100.56, 0.1, s, lc), 0.1000597, 1e-7);  // 7 digits of the hand division
    // r = 7.5 exactly: N = 7, step 75 / 7 = 10.714...
    EXPECT_DOUBLE_EQ(CommonTimeStep(75, 10, s, lc), 75.0 / 7);
    EXPECT_EXIT(CommonTimeStep(0.1, 0.0, s, lc), testing::ExitedWithCode(1),
                testing::EndsWith("Error: Can't determine a time step for signal 11HEAD0000H3ACXA, loadcase LC1\n"));
    EXPECT_EXIT(CommonTimeStep(1.0, 1e-9, s, lc), testing::ExitedWithCode(1),
                testing::EndsWith("Error: Can't determine a time step for signal 11HEAD0000H3ACXA, loadcase LC1\n"));
}

TEST(ReadLoadcaseDatafiles, Iso9790WithOneFileKeepsTheCurveAsRead) {
    World w;
    Loadcase *lc = w.NewLoadcase(kMethodIso9790, {{kHead}},
                                 {w.Xydata("a.dat", {{kHead, {{0, 0}, {0.001, 1}, {0.003, 2}, {0.004, 1}}}})});
    ASSERT_EQ(ReadLoadcaseDatafiles(lc), 0);
    const Signal &s = lc->signals[0];
    EXPECT_EQ(lc->datafiles[0].resampledCurves, nullptr);
    EXPECT_EQ(s.caeCurve, &lc->datafiles[0].curves[0]);
    ASSERT_NE(s.meanCurve, nullptr);
    EXPECT_NE(s.meanCurve, s.caeCurve);
    EXPECT_EQ(s.meanCurve->pointCount, 4);
    EXPECT_STREQ(s.meanCurve->label, kHead);
    EXPECT_EQ(s.sigmaCurve, nullptr);
    EXPECT_NEAR(s.t_inter, 2.0, 1e-12);  // the largest step, in ms
}

// A force over a deflection (column 6 DS) that loads and unloads: its
// deflection goes back. Rated as read from a single data file, the loop is
// kept point for point; two data files are resampled over the deflection and
// averaged, so the loop ends the run naming the file, the point and the
// quantity.
TEST(ReadLoadcaseDatafilesDeathTest, ALoopOverADeflectionIsReadOnlyFromASingleDataFile) {
    World w;
    const char *force = "D0PEND0000WSFOYA";
    const std::vector<CurvePoint> loop = {{0, 0}, {5.41, 1.19}, {18.21, 2.96}, {38.0, 4.17}, {28.72, 1.19}, {0, 0}};
    const std::string rising = w.Xydata("rising.dat", {{force, {{0, 0}, {10, 2}, {20, 3}, {40, 4}}}});
    const std::string looped = w.Xydata("loop.dat", {{force, loop}});
    {
        Loadcase *lc = w.NewLoadcase(kMethodIso9790, {{force}}, {looped});
        lc->signals[0].abscissaCode = StrDup("DS");
        ASSERT_EQ(ReadLoadcaseDatafiles(lc), 0);
        const Curve &mean = *lc->signals[0].meanCurve;
        ASSERT_EQ(mean.pointCount, static_cast<int>(loop.size()));
        // The file's deflections in m, shown in mm: one rounding of the factor.
        for (size_t k = 0; k < loop.size(); ++k) EXPECT_NEAR(mean.points[k].x, 1000 * loop[k].x, 1e-9) << k;
    }
    Loadcase *lc = w.NewLoadcase(kMethodIso9790, {{force}}, {rising, looped});
    lc->signals[0].abscissaCode = StrDup("DS");
    EXPECT_EXIT(ReadLoadcaseDatafiles(lc), testing::ExitedWithCode(1),
                testing::EndsWith("Error: the displacement of signal D0PEND0000WSFOYA in file " + looped +
                                  " goes back at point 5, from 38 to 28.72\n"
                                  "It is the signal's abscissa (column 6: DS). With more than one data file the "
                                  "curves are resampled at common values of it and averaged, so the displacement "
                                  "must rise in every file; a loading and unloading loop is rated from a single data "
                                  "file only.\n"));
}

TEST(ReadLoadcaseDatafilesDeathTest, IntervalFailuresOfTheFirstPass) {
    World w;
    const std::string a = w.Xydata("a.dat", {{kHead, Ramp()}, {kChest, Ramp()}});
    const std::string kUnits =
        " is a time in s, the internal time unit; the two times above are in ms, the output time unit.\n";
    struct Case {
        std::vector<prepworld::SignalSetup> signals;
        std::string message;
    } cases[] = {
        {{{kHead, -8e40}}, "Error: Can't use t_min from first signal for first signal: 11HEAD0000H3ACXA, loadcase: LC1.\n\n"},
        {{{kHead, -kUnset, 8e40}}, "Error: Can't use t_max from first signal for first signal: 11HEAD0000H3ACXA, loadcase: LC1.\n\n"},
        // Bounds of records made here have no control-file line: as if answered at a prompt.
        {{{kHead, 0.5}}, "Error: T_min 500.000000 of Evaluation interval > end time of signal: 100.000000, 11HEAD0000H3ACXA, loadcase: LC1.\n"
                         "The bound t_min 0.5 answered at the prompt" + kUnits},
        {{{kHead, -kUnset, -0.5}}, "Error: T_max -500.000000 of Evaluation interval < start time of signal: 0.000000,  11HEAD0000H3ACXA, loadcase: LC1.\n"
                                   "The bound t_max -0.5 answered at the prompt" + kUnits},
        {{{kHead, 0.05, 0.055}}, "Error: Evaluation interval (5.000000) < time step (10.000000), loadcase: LC1, signal: 11HEAD0000H3ACXA\n"},
    };
    for (const Case &c : cases) {
        Loadcase *lc = w.NewLoadcase(kMethodVelk, c.signals, {a, a});
        EXPECT_EXIT(ReadLoadcaseDatafiles(lc), testing::ExitedWithCode(1), testing::EndsWith(c.message));
    }
}

}  // namespace
