/*
 * Tests of CheckLoadcaseData on signal and subloadcase weights. Each case builds a workspace load
 * case, feeds answers to the interactive weight question through stdin, captures stderr, and
 * compares both the printed text and the weights left afterwards. WeightCase wraps one load case
 * whose signals carry the given weights and an optional WF_NORM, while SubloadcaseCase builds a
 * parent of two subloadcases. The death tests cover the paths that end the process: an abort
 * answer, an empty subloadcase, a sum of zero and signal weights outside their range.
 */
#include "pipeline/weight_checks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "rating_test_support.h"

namespace {

using namespace rating_test;

// Points stdin at a file holding the answers to the weight questions.
void AnswerWith(const std::string &text) {
    // The process id in the file name keeps separate test processes from writing the same answer
    // file.
    const std::string path = testing::TempDir() + "weights_" + std::to_string(getpid()) + ".txt";
    FILE *file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(text.c_str(), file);
    std::fclose(file);
    // Once stdin is reopened on the file, every later read of standard input, such as the answer
    // to the weight question, comes from text. With an empty text the reader meets end of file at
    // once.
    ASSERT_NE(std::freopen(path.c_str(), "r", stdin), nullptr);
}

// One signal per listed weight, so {1, 1} gives two signals of WF 1 whose sum is 2.
struct WeightCase : TestWorkspace {
    TestLoadcase lc;
    explicit WeightCase(std::initializer_list<double> weights, int wfNorm = -1)
        : lc("LC", kMethodVelk, 2, static_cast<int>(weights.size())) {
        // -1 leaves the choice to the question. The tests use 0 to keep and 1 to normalise without
        // asking.
        params.WF_NORM = wfNorm;
        int i = 0;
        for (double w : weights) lc.signal(i++).WF = w;
    }
    // Answers are loaded before capturing starts, the check must return 0, and the result is
    // everything written to stderr: the sum message, the question and any other message.
    std::string Check(const std::string &answers = "") {
        AnswerWith(answers);
        testing::internal::CaptureStderr();
        EXPECT_EQ(CheckLoadcaseData(&lc.loadcase), 0);
        return testing::internal::GetCapturedStderr();
    }
    double WF(int i) { return lc.signal(i).WF; }
};

// The question has no trailing newline because the answer follows on the same line, so expected
// texts end right after the "? ".
const char kQuestion[] = "[A]bort, [N]ormalise or [K]eep ? ";

TEST(WeightChecks, SumWithinTheToleranceStays) {
    // 0.5 + 0.3 + 0.205 = 1.005 passes unchanged and without a question, so a sum off by 0.005
    // lies inside the tolerance.
    WeightCase c({0.5, 0.3, 0.205});
    EXPECT_EQ(c.Check(), "");
    EXPECT_EQ(c.WF(2), 0.205);
}

TEST(WeightChecks, SumOfTwoIsPutToTheUser) {
    const std::string asked = std::string("Sum of weights for (sub)loadcase LC = 2.000000 != 1.0\n") + kQuestion;
    const struct {
        const char *answer;
        double weight;
    } cases[] = {{"n\n", 0.5}, {"Normalise\n", 0.5}, {"k\n", 1}, {"x\n", 1}, {"", 1}};
    for (const auto &e : cases) {
        WeightCase c({1, 1});
        EXPECT_EQ(c.Check(e.answer), asked) << e.answer;
        EXPECT_EQ(c.WF(0), e.weight) << e.answer;
        EXPECT_EQ(c.WF(1), e.weight) << e.answer;
    }
}

TEST(WeightChecks, WfNormKeepsOrNormalisesWithoutAQuestion) {
    {
        WeightCase c({1, 1}, 0);
        EXPECT_EQ(c.Check(), "");
        EXPECT_EQ(c.WF(0), 1);
    }
    {
        // WF_NORM 1: weights 1 and 3 sum to 4 and become 1/4 = 0.25 and 3/4 = 0.75, with nothing
        // printed.
        WeightCase c({1, 3}, 1);
        EXPECT_EQ(c.Check(), "");
        EXPECT_EQ(c.WF(0), 0.25);
        EXPECT_EQ(c.WF(1), 0.75);
    }
}

TEST(WeightChecks, DimensionWeightsReplaceTheSignalWeights) {
    WeightCase c({0.1, 0.2, 0.3, 0.4}, 1);
    c.outputUnits.dimWF[2] = 2;  // AC: acceleration
    // The dimension code sits in the name's last four characters. The two AC names take the
    // dimension weight 2, the FO name keeps 0.3, and SHORTNAME is too short to carry a code, so it
    // keeps 0.4 without a message.
    const char *names[] = {"11HEAD0000H3ACXP", "11HEAD0000H3ACYP", "11HEAD0000H3FOXP", "SHORTNAME"};
    for (int i = 0; i < 4; ++i) {
        FreeMemo(c.lc.signal(i).name);
        c.lc.signal(i).name = StrDup(names[i]);
    }
    EXPECT_EQ(c.Check(), "");
    // 2 + 2 + 0.3 + 0.4 = 4.7, then normalised.
    EXPECT_DOUBLE_EQ(c.WF(0), 2 / 4.7);
    EXPECT_DOUBLE_EQ(c.WF(1), 2 / 4.7);
    EXPECT_DOUBLE_EQ(c.WF(2), 0.3 / 4.7);
    EXPECT_DOUBLE_EQ(c.WF(3), 0.4 / 4.7);
}

// The sixth DIM_WEIGHTS value replaces an acceleration signal's weight only
// above -1: a 0 takes the signal out of the sum, -1 and below leave it.
TEST(WeightChecks, DimensionWeightOfZeroReplacesAndMinusOneLeaves) {
    const struct {
        double dimWF;
        double head, chest;  // the weights after the check (WF_NORM 0 keeps them)
    } cases[] = {{0, 0, 0.4}, {-1, 0.6, 0.4}, {-2, 0.6, 0.4}};
    for (const auto &e : cases) {
        WeightCase c({0.6, 0.4}, 0);
        c.outputUnits.dimWF[2] = e.dimWF;  // AC: acceleration
        FreeMemo(c.lc.signal(0).name);
        c.lc.signal(0).name = StrDup("11HEAD0000H3ACXA");
        FreeMemo(c.lc.signal(1).name);
        c.lc.signal(1).name = StrDup("11CHST0000H3DSXB");
        // The captured text is not compared here; only the resulting weights are.
        c.Check();
        EXPECT_EQ(c.WF(0), e.head) << e.dimWF;
        EXPECT_EQ(c.WF(1), e.chest) << e.dimWF;
    }
}

// Signal weights, as DIM_WEIGHTS leaves them, lie in [0, 9e40]: a negative
// one would lift its siblings above their ratings, huge ones overflow the sum.
// Both messages name the signal, its load case and its line.
TEST(WeightChecksDeathTest, SignalWeightsOutsideTheirRange) {
    const struct {
        double first, second;
        const char *message;
    } cases[] = {
        {1.5, -0.5, "^Error: WF = -0.500000 < 0.0, signal S2, loadcase LC, line 0\n$"},
        {0.5, 1e308, "^Error: Signal parameter WF > 9e\\+40, signal S2, loadcase LC, line 0\n$"},
    };
    // Renaming the second signal to S2 lets the message be matched exactly. The anchors make the
    // message the whole captured stderr, and the process must exit with code 1.
    for (const auto &e : cases) {
        WeightCase c({e.first, e.second}, 1);
        FreeMemo(c.lc.signal(1).name);
        c.lc.signal(1).name = StrDup("S2");
        EXPECT_EXIT(CheckLoadcaseData(&c.lc.loadcase), testing::ExitedWithCode(1), testing::ContainsRegex(e.message));
    }
    {
        // 9e40 + 9e40 = 1.8e41 raises no error and normalises to 0.5 each, so the 9e40 bound holds
        // for each weight, not for their sum.
        WeightCase c({9e40, 9e40}, 1);  // the bound itself passes
        EXPECT_EQ(c.Check(), "");
        EXPECT_EQ(c.WF(0), 0.5);
    }
}

TEST(WeightChecks, UnknownDimensionCodeKeepsTheWeightWithAMessage) {
    WeightCase c({1}, 1);
    FreeMemo(c.lc.signal(0).name);
    // QQ is no known dimension code: the check prints the four-character tail it read and leaves
    // the weight at 1.
    c.lc.signal(0).name = StrDup("11HEAD0000H3QQXP");
    EXPECT_EQ(c.Check(), "Signal type in: 'QQXP' unknown\n");
    EXPECT_EQ(c.WF(0), 1);
}

// A load case of two subloadcases: each subloadcase is asked about its own
// signal weights first; the subloadcase weights then add up to 1.
struct SubloadcaseCase : TestWorkspace {
    // The parent owns its subloadcase array, and the destructor frees the whole tree through
    // FreeLoadcase.
    Loadcase parent{};
    SubloadcaseCase() {
        parent.NAM_LC = StrDup("LC");
        parent.subloadcaseCount = 2;
        parent.subloadcases = GetMemoOf<Loadcase>(2);
        const char *names[] = {"SUB1", "SUB2"};
        for (int k = 0; k < 2; ++k) {
            // Two signals of WF 1 each make each subloadcase's sum 2, so both ask the question.
            // Their WF_LC of 0.5 each already add to 1, so the parent asks nothing.
            Prepare(&parent.subloadcases[k], names[k], kMethodVelk, 2, 2);
            parent.subloadcases[k].WF_LC = 0.5;
            for (int i = 0; i < 2; ++i) parent.subloadcases[k].signals[i].WF = 1;
        }
    }
    ~SubloadcaseCase() { FreeLoadcase(&parent); }
};

TEST(WeightChecks, SubloadcasesAreCheckedFirst) {
    SubloadcaseCase c;
    // One line answers both questions in turn: n normalises SUB1 to 0.5 each, and k keeps SUB2 at
    // 1.
    AnswerWith("n k\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(CheckLoadcaseData(&c.parent), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("Sum of weights for (sub)loadcase SUB1 = 2.000000 != 1.0\n") + kQuestion +
                  "Sum of weights for (sub)loadcase SUB2 = 2.000000 != 1.0\n" + kQuestion);
    EXPECT_EQ(c.parent.subloadcases[0].signals[1].WF, 0.5);
    EXPECT_EQ(c.parent.subloadcases[1].signals[1].WF, 1);
    // The subloadcase weights stay at 0.5 because 0.5 + 0.5 already equals 1.
    EXPECT_EQ(c.parent.subloadcases[1].WF_LC, 0.5);
}

TEST(WeightChecksDeathTest, AbortEmptyAndZeroSums) {
    {
        WeightCase c({1, 1});
        AnswerWith("a\n");
        // Answering a ends the process with code 0 directly after the question, with nothing
        // printed after the "? ".
        EXPECT_EXIT(CheckLoadcaseData(&c.lc.loadcase), testing::ExitedWithCode(0),
                    "2.000000 != 1.0\n\\[A\\]bort, \\[N\\]ormalise or \\[K\\]eep \\? $");
    }
    {
        SubloadcaseCase c;
        // An empty subloadcase ends the process with code 1. The count is restored afterwards so
        // the destructor sees the two signals that were allocated.
        c.parent.subloadcases[1].signalCount = 0;
        EXPECT_EXIT(CheckLoadcaseData(&c.parent), testing::ExitedWithCode(1), "Error: Empty \\(Sub\\)loadcase SUB2\n");
        c.parent.subloadcases[1].signalCount = 2;
    }
    {
        // Weights of 4e-6 sum to 8e-6, printed as 0.000008 but still taken as zero, which ends the
        // process with code 1.
        WeightCase c({0.000004, 0.000004});
        EXPECT_EXIT(CheckLoadcaseData(&c.lc.loadcase), testing::ExitedWithCode(1),
                    "Error: Sum of weights for \\(sub\\)loadcase LC = 0.000008 = 0\n");
    }
}

}  // namespace
