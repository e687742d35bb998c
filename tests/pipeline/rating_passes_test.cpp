/*
 * Tests the corridor pass, the cross-correlation pass and the signal weight checks on a fixed
 * workspace of three load cases. PassesCase builds that workspace on top of TestWorkspace and
 * gives every signal identical reference and simulation curves, so any difference in results comes
 * from each load case's rating method. LogOf runs one pass with the log sent to a temporary file
 * and returns the log text, which the tests compare whole. In the first test both passes run in
 * order on the same PassesCase.
 */
#include "rating_passes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "rating_test_support.h"

namespace {

using namespace rating_test;

// Three load cases: VELK and ISO9790 with signals of their own, and one made
// of an ISO18571 and a VELK subloadcase. Every signal has the same reference
// and simulation curves on [0, 20].
struct PassesCase : TestWorkspace {
    // Array of three load cases allocated in the constructor; the same pointer is stored in
    // workspace.loadcases, which the destructor frees.
    Loadcase *lcs;
    PassesCase() {
        params.K = 2;
        params.INT_MIN_ = 0.8;
        params.K_V = params.K_G = params.K_P = 1;
        params.D_MAX = 0.1;
        workspace.loadcaseCount = 3;
        workspace.loadcases = lcs = GetMemoOf<Loadcase>(3);
        Prepare(&lcs[0], "LC1", kMethodVelk, 2, 1);
        Prepare(&lcs[1], "LC2", kMethodIso9790, 2, 1);
        lcs[2].NAM_LC = StrDup("LC3");
        lcs[2].subloadcaseCount = 2;
        lcs[2].subloadcases = GetMemoOf<Loadcase>(2);
        Prepare(&lcs[2].subloadcases[0], "SUB1", kMethodIso18571, 2, 1);
        Prepare(&lcs[2].subloadcases[1], "SUB2", kMethodVelk, 2, 1);
        // Every signal gets 21 samples on x = 0..20 with step 1, where y_i = (i % 7) * 0.1 + i *
        // 0.01. For example, i = 8 gives 0.1 + 0.08 = 0.18. The maximum is at i = 20: 6 * 0.1 +
        // 0.2 = 0.8.
        for (Loadcase *lc : {&lcs[0], &lcs[1], &lcs[2].subloadcases[0], &lcs[2].subloadcases[1]}) {
            Signal &s = lc->signals[0];
            s.t_min = 0;
            s.t_max = 20;
            s.t_inter = 1;
            s.Y_norm = 1;
            s.a_0 = 0.05;
            s.b_0 = 0.5;
            const auto y = Values(21, [](int i) { return (i % 7) * 0.1 + i * 0.01; });
            FillCurve(s.meanCurve, Grid(0, 1, y));
            FillCurve(s.caeCurve, Grid(0, 1, y));
        }
        // The ISO 9790 signal is rated peak-high against one corridor-file curve that stays at 0.1
        // from x = 0 to x = 20.
        Signal &bio = lcs[1].signals[0];
        bio.ratingType = kRatingPeakHigh;
        bio.corridorFileCurveCount = 1;
        bio.corridorFileCurves = GetMemoOf<Curve>();
        FillCurve(bio.corridorFileCurves, Grid(0, 20, {0.1, 0.1}));
    }
    ~PassesCase() {
        // Each load case's contents are freed first, then the array they live in.
        for (int i = 0; i < 3; ++i) FreeLoadcase(&lcs[i]);
        FreeMemo(&workspace.loadcases);
    }
    // Returns the first signal of a load case, or of one of its subloadcases when sub is 0 or
    // more.
    Signal &signal(int lc, int sub = -1) {
        return sub < 0 ? lcs[lc].signals[0] : lcs[lc].subloadcases[sub].signals[0];
    }
};

// Points WS->logFile at a temporary file and runs the pass, which must return 0. Stderr is
// captured and discarded. At most 4096 bytes of the log are read back, and the string is then cut
// to the byte count fread returned.
std::string LogOf(int (*pass)()) {
    FILE *log = std::tmpfile();
    WS->logFile = log;
    testing::internal::CaptureStderr();
    EXPECT_EQ(pass(), 0);
    testing::internal::GetCapturedStderr();
    WS->logFile = nullptr;
    std::string text(4096, '\0');
    std::rewind(log);
    text.resize(std::fread(text.data(), 1, text.size(), log));
    std::fclose(log);
    return text;
}

// The corridor log lists every load case and subloadcase with its signal. The cross-correlation
// log names LC2 but no signal under it.
TEST(RatingPasses, EachMethodInItsPass) {
    PassesCase c;
    EXPECT_EQ(LogOf(RunCorridorPass),
              "Corridor correlation:\nloadcase LC1\n  signal SIGNAL1\nloadcase LC2\n  signal SIGNAL1\n"
              "loadcase LC3\nSubloadcase SUB1\n  signal SIGNAL1\nSubloadcase SUB2\n  signal SIGNAL1\n");
    EXPECT_EQ(c.signal(0).C1, 1);
    EXPECT_EQ(c.signal(1).C1, 0);   // ISO 9790 points: the peak 0.8 exceeds the limit 0.1
    EXPECT_NE(c.signal(0).corridorCurves, nullptr);
    EXPECT_EQ(c.signal(1).corridorCurves, nullptr);
    EXPECT_EQ(c.signal(2, 0).C1, 1);
    EXPECT_EQ(c.signal(2, 1).C1, 1);

    EXPECT_EQ(LogOf(RunCrossCorrelationPass),
              "Cross correlation\nloadcase LC1\n  signal SIGNAL1\nloadcase LC2\n"
              "loadcase LC3\nSubloadcase SUB1\n  signal SIGNAL1\nSubloadcase SUB2\n  signal SIGNAL1\n");
    EXPECT_EQ(c.signal(0).K, 1.0);
    EXPECT_EQ(c.signal(1).K, 0.0);  // no cross-correlation for ISO 9790
    EXPECT_EQ(c.signal(2, 0).g_1, 0.4);
    EXPECT_NE(c.signal(2, 0).warpedTest, nullptr);
    EXPECT_EQ(c.signal(2, 1).warpedTest, nullptr);
    EXPECT_EQ(c.signal(2, 1).K, 1.0);
}

// With WF_NORM = 1, the subloadcase weights 3 and 1 are scaled to sum to 1, so the first becomes 3
// / (3 + 1) = 0.75.
TEST(RatingPasses, WeightChecksOfEveryLoadCase) {
    PassesCase c;
    c.params.WF_NORM = 1;
    c.lcs[2].subloadcases[0].WF_LC = 3;
    c.lcs[2].subloadcases[1].WF_LC = 1;
    RunSignalWeightChecks();
    EXPECT_EQ(c.lcs[2].subloadcases[0].WF_LC, 0.75);
    EXPECT_EQ(c.lcs[0].WF_LC, 1);  // the load-case weights are the driver's
}

}  // namespace
