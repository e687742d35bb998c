#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/memory.h"
#include "control/records.h"
#include "control_test_support.h"
#include "driver/totals.h"

namespace {

using control_test::FreshWorkspace;
using control_test::StdinFrom;

Signal *AddSignal(Loadcase *loadcase, double weight, double c1, double c2, double g1, double g2) {
    Signal *signal = AppendElement(loadcase->signals, loadcase->signalCount);
    signal->WF = weight;
    signal->C1 = c1;
    signal->C2 = c2;
    signal->g_1 = g1;
    signal->g_2 = g2;
    return signal;
}

Loadcase *AddLoadcase(Loadcase *&array, int32_t &count, double weight, int method) {
    Loadcase *loadcase = AppendElement(array, count);
    loadcase->WF_LC = weight;
    loadcase->METHOD = method;
    return loadcase;
}

Workspace *RunWithParams(int wfNorm) {
    Workspace *ws = FreshWorkspace();
    ws->params = GetMemoOf<GlobalParams>();
    ws->params->WF_NORM = wfNorm;
    return ws;
}

TEST(Totals, SignalAndLoadcaseRatingsAreWeightedMeans) {
    Workspace *ws = RunWithParams(0);
    // Arrays grow by moving, so the records are taken by index once all exist.
    AddLoadcase(ws->loadcases, ws->loadcaseCount, 0.3, kMethodVelk);
    AddLoadcase(ws->loadcases, ws->loadcaseCount, 0.3, kMethodVelk);
    Loadcase *first = &ws->loadcases[0];
    Loadcase *second = &ws->loadcases[1];
    AddSignal(first, 1.0, 0.8, 0.6, 0.5, 0.5);
    AddSignal(first, 3.0, 0.4, 0.2, 0.25, 0.75);
    AddLoadcase(second->subloadcases, second->subloadcaseCount, 0.25, kMethodVelk);
    AddLoadcase(second->subloadcases, second->subloadcaseCount, 0.75, kMethodIso9790);
    Loadcase *sub1 = &second->subloadcases[0];
    Loadcase *sub2 = &second->subloadcases[1];
    AddSignal(sub1, 1.0, 1.0, 0.0, 1.0, 0.0);
    AddSignal(sub2, 0.5, 10.0, 0.0, 1.0, 0.0);
    AddSignal(sub2, 0.5, 5.0, 0.0, 1.0, 0.0);

    testing::internal::CaptureStderr();
    SettleLoadcaseWeights();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Sum of the loadcase weights = 0.600000\n");
    EXPECT_EQ(first->WF_LC, 0.3);  // WF_NORM 0 keeps them

    testing::internal::CaptureStderr();
    ComputeTotals();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ".");
    // Tolerances: sums of a few products, exact up to rounding of the last bits.
    EXPECT_NEAR(first->signals[0].C3, 0.7, 1e-15);
    EXPECT_NEAR(first->signals[1].C3, 0.25, 1e-15);
    EXPECT_NEAR(first->rating, 0.3625, 1e-15);  // (1 x 0.7 + 3 x 0.25) / 4
    EXPECT_NEAR(sub1->rating, 1.0, 1e-15);
    EXPECT_NEAR(sub2->rating, 7.5, 1e-15);  // ISO 9790 points add up
    EXPECT_NEAR(second->rating, 5.875, 1e-14);  // 0.25 x 1 + 0.75 x 7.5
    EXPECT_NEAR(ws->params->totalResult, 3.11875, 1e-14);  // (0.3625 x 0.3 + 5.875 x 0.3) / 0.6
}

// An ISO 9790 load case made of subloadcases adds up at every level: the
// points of each subloadcase, the subloadcases into the load case, and the
// load cases into the total, none of them divided by its weight sum (1.2,
// 1.5 and 2 here, so a mean would show at once).
TEST(Totals, AnIso9790LoadcaseOfSubloadcasesAddsUpItsWeightedParts) {
    Workspace *ws = RunWithParams(0);
    AddLoadcase(ws->loadcases, ws->loadcaseCount, 2.0, kMethodIso9790);
    Loadcase *parent = &ws->loadcases[0];
    AddLoadcase(parent->subloadcases, parent->subloadcaseCount, 0.5, kMethodIso9790);
    AddLoadcase(parent->subloadcases, parent->subloadcaseCount, 1.0, kMethodIso9790);
    AddSignal(&parent->subloadcases[0], 0.6, 10.0, 0.0, 1.0, 0.0);
    AddSignal(&parent->subloadcases[0], 0.6, 5.0, 0.0, 1.0, 0.0);
    AddSignal(&parent->subloadcases[1], 1.0, 10.0, 0.0, 1.0, 0.0);
    testing::internal::CaptureStderr();
    ComputeTotals();
    testing::internal::GetCapturedStderr();
    // Tolerance: sums of a few products of short decimals, exact up to the last bits.
    EXPECT_NEAR(parent->subloadcases[0].rating, 9.0, 1e-14);  // 0.6 x 10 + 0.6 x 5, not their mean 7.5
    EXPECT_NEAR(parent->subloadcases[1].rating, 10.0, 1e-14);
    EXPECT_NEAR(parent->rating, 14.5, 1e-14);                 // 0.5 x 9 + 1 x 10, not 9.6667
    EXPECT_NEAR(ws->params->totalResult, 29.0, 1e-13);        // 2 x 14.5, not 14.5
}

TEST(Totals, FirstLoadcaseDecidesBetweenMeanAndSum) {
    for (int firstMethod : {kMethodIso9790, kMethodVelk}) {
        Workspace *ws = RunWithParams(0);
        const int otherMethod = firstMethod == kMethodVelk ? kMethodIso9790 : kMethodVelk;
        AddLoadcase(ws->loadcases, ws->loadcaseCount, 2.0, firstMethod);
        AddLoadcase(ws->loadcases, ws->loadcaseCount, 1.0, otherMethod);
        Loadcase *first = &ws->loadcases[0];
        AddSignal(first, 1.0, 3.0, 0.0, 1.0, 0.0);
        AddSignal(first, 1.0, 5.0, 0.0, 1.0, 0.0);
        AddSignal(&ws->loadcases[1], 1.0, 6.0, 0.0, 1.0, 0.0);
        testing::internal::CaptureStderr();
        ComputeTotals();
        testing::internal::GetCapturedStderr();
        if (firstMethod == kMethodIso9790) {
            EXPECT_EQ(first->rating, 8.0);
            EXPECT_EQ(ws->params->totalResult, 22.0);  // 8 x 2 + 6 x 1
        } else {
            EXPECT_EQ(first->rating, 4.0);
            EXPECT_EQ(ws->params->totalResult, 14.0 / 3.0);  // (4 x 2 + 6 x 1) / 3
        }
    }
}

TEST(Totals, LoadcaseWeightsSummingToZeroAreOnlyReportedAndNotDividedBy) {
    Workspace *ws = RunWithParams(-1);
    Loadcase *first = AddLoadcase(ws->loadcases, ws->loadcaseCount, 0.0, kMethodVelk);
    AddSignal(first, 1.0, 0.5, 0.5, 1.0, 0.0);
    testing::internal::CaptureStderr();
    SettleLoadcaseWeights();
    ComputeTotals();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Sum of the loadcase weights = 0.000000 = 0\n.");
    EXPECT_EQ(first->rating, 0.5);
    EXPECT_EQ(ws->params->totalResult, 0.0);
}

// A sum below 0.00001 counts as 0, a negative one too: it is only reported,
// the weights stay and nothing is asked, and the overall rating is still
// divided by any sum of a size above 0.00001. Load cases rated 0.8747 with
// WF_LC -1 and 0.5 sum to -0.5 and total 0.8747, not -0.4373, whatever
// WF_NORM says; a single load case of weight -1 rates as one of weight 1,
// where a question could have ended the run.
TEST(Totals, AWeightSumBelowZeroIsOnlyReported) {
    const struct {
        std::vector<double> weights;
        int wfNorm;
        const char *message;
        double total;
    } cases[] = {
        {{-1.0, 0.5}, 0, "Sum of the loadcase weights = -0.500000 = 0\n", 0.8747},
        {{-1.0, 0.5}, 1, "Sum of the loadcase weights = -0.500000 = 0\n", 0.8747},
        {{-1.0}, -1, "Sum of the loadcase weights = -1.000000 = 0\n", 0.8747},
        {{0.5, -0.500004}, 0, "Sum of the loadcase weights = -0.000004 = 0\n", 0.8747 * -0.000004},
        {{0.5, -0.499996}, 0, "Sum of the loadcase weights = 0.000004 = 0\n", 0.8747 * 0.000004},
    };
    for (const auto &c : cases) {
        Workspace *ws = RunWithParams(c.wfNorm);
        for (const double weight : c.weights) {
            Loadcase *loadcase = AddLoadcase(ws->loadcases, ws->loadcaseCount, weight, kMethodVelk);
            AddSignal(loadcase, 1.0, 0.8747, 0.0, 1.0, 0.0);
        }
        StdinFrom("");
        testing::internal::CaptureStderr();
        SettleLoadcaseWeights();
        ComputeTotals();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(c.message) + ".") << c.weights.back();
        EXPECT_EQ(ws->loadcases[0].WF_LC, c.weights[0]);
        // A few products and one division: exact up to the last bits.
        EXPECT_NEAR(ws->params->totalResult, c.total, 1e-12) << c.weights.back() << " " << c.wfNorm;
    }
}

TEST(Totals, WeightSumOutsideToleranceIsNormalisedAsWfNormSays) {
    const struct {
        int wfNorm;
        const char *answer;
        double expected;
        const char *stderrText;
    } cases[] = {
        {1, "", 0.5, "Sum of the loadcase weights = 2.000000\n"},
        {0, "", 1.0, "Sum of the loadcase weights = 2.000000\n"},
        {-1, "normalise\n", 0.5, "Sum of the loadcase weights = 2.000000\n[A]bort, [N]ormalise or [K]eep ? "},
        {-1, "keep\n", 1.0, "Sum of the loadcase weights = 2.000000\n[A]bort, [N]ormalise or [K]eep ? "},
    };
    for (const auto &c : cases) {
        Workspace *ws = RunWithParams(c.wfNorm);
        AddLoadcase(ws->loadcases, ws->loadcaseCount, 1.0, kMethodVelk);
        AddLoadcase(ws->loadcases, ws->loadcaseCount, 1.0, kMethodVelk);
        StdinFrom(c.answer);
        testing::internal::CaptureStderr();
        SettleLoadcaseWeights();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.stderrText);
        EXPECT_EQ(ws->loadcases[0].WF_LC, c.expected) << c.wfNorm << c.answer;
        EXPECT_EQ(ws->loadcases[1].WF_LC, c.expected);
    }
    // Within 0.01 of 1 nothing is said.
    Workspace *ws = RunWithParams(-1);
    AddLoadcase(ws->loadcases, ws->loadcaseCount, 0.505, kMethodVelk);
    AddLoadcase(ws->loadcases, ws->loadcaseCount, 0.5, kMethodVelk);
    testing::internal::CaptureStderr();
    SettleLoadcaseWeights();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ws->loadcases[0].WF_LC, 0.505);
}

TEST(TotalsDeathTest, AbortEndsTheRunWithExitCodeZero) {
    Workspace *ws = RunWithParams(-1);
    AddLoadcase(ws->loadcases, ws->loadcaseCount, 0.5, kMethodVelk);
    StdinFrom("A\n");
    EXPECT_EXIT(SettleLoadcaseWeights(), testing::ExitedWithCode(0), "0\\.500000\n\\[A\\]bort");
}

// A rating that is no finite number ends the run before anything is
// written, naming the first record that holds one: a signal, a (sub)load
// case, or the total.
TEST(TotalsDeathTest, RatingsThatAreNoFiniteNumberEndTheRun) {
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    const struct {
        const char *what;
        double c1;             // the signal's C1
        double subSignalWeight; // the weight of the signal of the second load case's subloadcase
        double subWeight;       // the weight of that subloadcase
        double loadcaseWeight; // the second load case's weight
        const char *message;
    } cases[] = {
        {"signal", nan, 1.0, 1.0, 1.0, "Error: the rating of signal SIG, loadcase FIRST is not a finite number\n$"},
        // An infinite rating stays infinite up to the total: no NaN on the way.
        {"signal +inf", inf, 1.0, 1.0, 1.0,
         "Error: the rating of signal SIG, loadcase FIRST is not a finite number\n$"},
        {"all finite", 1.0, 1.0, 1.0, 1.0, nullptr},
        {"subloadcase", 1.0, inf, 1.0, 1.0,
         "Error: the rating of subloadcase SUB, loadcase SECOND is not a finite number\n$"},
        {"load case", 1.0, 1.0, inf, 1.0, "Error: the rating of loadcase SECOND is not a finite number\n$"},
        {"total", 1.0, 1.0, 1.0, inf, "Error: the total result is not a finite number\n$"},
    };
    for (const auto &c : cases) {
        Workspace *ws = RunWithParams(0);
        AddLoadcase(ws->loadcases, ws->loadcaseCount, 1.0, kMethodVelk);
        AddLoadcase(ws->loadcases, ws->loadcaseCount, c.loadcaseWeight, kMethodVelk);
        Loadcase *first = &ws->loadcases[0];
        Loadcase *second = &ws->loadcases[1];
        first->NAM_LC = StrDup("FIRST");
        second->NAM_LC = StrDup("SECOND");
        AddSignal(first, 1.0, c.c1, 0.0, 1.0, 0.0)->name = StrDup("SIG");
        Loadcase *sub = AddLoadcase(second->subloadcases, second->subloadcaseCount, c.subWeight, kMethodVelk);
        sub->NAM_LC = StrDup("SUB");
        AddSignal(sub, c.subSignalWeight, 0.5, 0.0, 1.0, 0.0)->name = StrDup("SUBSIG");
        if (c.message == nullptr) {
            testing::internal::CaptureStderr();
            ComputeTotals();
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(ws->params->totalResult, 0.75) << c.what;  // (1 x 1 + 0.5 x 1) / 2
            continue;
        }
        EXPECT_EXIT(ComputeTotals(), testing::ExitedWithCode(1), testing::ContainsRegex(c.message)) << c.what;
    }
}

}  // namespace
