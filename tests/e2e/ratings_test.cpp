#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;
using e2e::ReadFile;
using e2e::WriteFile;

const char kQuestion[] = "[A]bort, [N]ormalise or [K]eep ? ";

// Every global parameter given except WF_NORM, which the tests add or leave
// to its prompt. Numbers are in the units of internal_units.txt, which the
// runs take equal to the output units (ms, kN).
const std::string kGlobals =
    "BEGIN GLOBAL_PARAMETERS\n"
    "DES_MOD model\n"
    "DES_GLO basis\n"
    "K 2\n"
    "a_0/b_0 0.05 0.5\n"
    "a_sigma/b_sigma 0 0\n"
    "K_V 1\nK_G 1\nK_P 1\n"
    "G_V 1\nG_G 1\nG_P 1\n"
    "D_MIN 0.01\nD_MAX 0.1\nINT_MIN 0.8\n"
    "G_1 0.5\nG_2 0.5\n"
    "T_MIN/T_MAX 0 90\n"
    "Y_NORM extremum\n"
    "A_THRES 0.05\nB_THRES 0.1\nA_EVAL 0\nB_DELTA_END 0\nMIN_NORM 0\n"
    "ISONAME_1-2/11-12 no no\n"
    "OUTPUT_FORMAT hypergraph\nEXPORT_CURVES no\n"
    "PreT_LC/PostT_LC 0.1 0.1\n"
    "FONT_SMALL 12px\nFONT_LARGE 16px\n";

const char kLeft[] = "11FEMRLE00H3FOZ0";
const char kRight[] = "11FEMRRI00H3FOZ0";

// A force pulse of 101 points over 0 .. 100 ms with its peak `peak` at 40 ms.
std::string Pulse(const std::string &name, double peak) {
    std::string text = "XYDATA, " + name + "\n";
    char line[64];
    for (int t = 0; t <= 100; ++t) {
        const double y = peak * std::exp(-((t - 40) / 15.0) * ((t - 40) / 15.0)) * (1 + 0.002 * t);
        std::snprintf(line, sizeof line, "%d %.17g\n", t, y);
        text += line;
    }
    return text + "ENDATA\n";
}

std::string SignalLine(const char *name, double weight, const std::string &type = "x",
                       const std::string &g12 = "x x", const std::string &corridor = "NOTSPEC") {
    char head[64];
    std::snprintf(head, sizeof head, "%s %g ", name, weight);
    return head + type + " x x x x x " + g12 + " x x " + corridor + " x x x x\n";
}

std::string Datafiles(const std::vector<std::string> &files) {
    std::string text = "BEGIN DATAFILES\n";
    for (const auto &file : files) text += file + " 0 mm-kg-ms n\n";
    return text + "END DATAFILES\n";
}

struct RatingRun {
    e2e::TempDir work;
    RatingRun() {
        // Control-file numbers in the output units, so that nothing is converted.
        WriteFile(work / "internal_units.txt", ReadFile(e2e::SourceDir() / "config" / "output_units.txt"));
        WriteFile(work / "test.dat", Pulse(kLeft, 10) + Pulse(kRight, 6));
        WriteFile(work / "sim.dat", Pulse(kLeft, 10) + Pulse(kRight, 6));
    }
    e2e::RunResult Run(const std::string &control, const std::string &answers,
                       std::vector<std::string> args = {"-p", "ctl.txt"}) {
        WriteFile(work / "ctl.txt", control);
        e2e::RunOptions options;
        options.workDir = work.path();
        options.args = std::move(args);
        options.stdinText = answers;
        options.env = {{"INST_PATH", e2e::SourceDir().string()}, {"BROWSER", std::nullopt}};
        return e2e::Run(VELKRATE_BIN, options);
    }
    std::string Result() const { return ReadFile(work / "result_VELKrate.txt"); }
};

bool Contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The prompt for WF_NORM, answered with a word that leaves it unset.
const char kWfNormPrompt[] = "WF_NORM not defined. Should all weighting factors be normalized (y/n) ?\n";

// VELK: a load case of two subloadcases, each with signal weights 1 and 1.
// Identical test and simulation curves rate 1 everywhere.
TEST(RatingRuns, VelkWithSubloadcaseQuestionsNormaliseAndKeep) {
    RatingRun run;
    std::string control = kGlobals + "END GLOBAL_PARAMETERS\nBEGIN LOADCASE\nNAM_LC LC1\nDES_LC velk\nWF_LC 1\n";
    for (const char *sub : {"SUB1", "SUB2"}) {
        control += std::string("BEGIN SUBLOADCASE\nNAM_SLC ") + sub + "\nDES_SLC part\nWF_SLC 0.5\n";
        control += "BEGIN SIGNALS\n" + SignalLine(kLeft, 1) + SignalLine(kRight, 1) + "END SIGNALS\n";
        control += Datafiles({"test.dat", "sim.dat"}) + "END SUBLOADCASE\n";
    }
    control += "END LOADCASE\n";

    const auto r = run.Run(control, "- n k\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Contains(r.err, kWfNormPrompt));
    const std::string asked1 = std::string("Sum of weights for (sub)loadcase SUB1 = 2.000000 != 1.0\n") + kQuestion;
    const std::string asked2 = std::string("Sum of weights for (sub)loadcase SUB2 = 2.000000 != 1.0\n") + kQuestion;
    ASSERT_TRUE(Contains(r.err, asked1)) << r.err;
    ASSERT_TRUE(Contains(r.err, asked2)) << r.err;
    EXPECT_LT(r.err.find(asked1), r.err.find(asked2));
    EXPECT_FALSE(Contains(r.err, "loadcase LC1 ="));  // the subloadcase weights add up to 1

    const std::string result = run.Result();
    // SUB1 normalised to 0.5 and 0.5, SUB2 kept at 1 and 1 (the WF column of the parameter rows).
    const size_t sub1 = result.find("Subloadcase: SUB1"), sub2 = result.find("Subloadcase: SUB2");
    ASSERT_NE(sub1, std::string::npos);
    ASSERT_NE(sub2, std::string::npos);
    EXPECT_TRUE(Contains(result.substr(sub1, sub2 - sub1), std::string(kLeft) + "    0.50 "));
    EXPECT_TRUE(Contains(result.substr(sub2), std::string(kLeft) + "     1.0 "));
    EXPECT_TRUE(Contains(result, "Subloadcase Rating:     1.0  \n"));
    EXPECT_TRUE(Contains(result, "Total Result:     1.0  \n"));
}

// Subloadcase weights 0.7 and 0.5 sum to 1.2: normalised they are 0.7 / 1.2
// and 0.5 / 1.2, printed 0.583333 and 0.416667. WF_NORM yes normalises
// without a word, and so does the answer y to its prompt; an answer that is
// neither y nor n leaves the sum to the weight question, whose answer n
// normalises; the answer n to the prompt keeps the weights as written.
TEST(RatingRuns, SubloadcaseWeightsNormalisedOrKept) {
    const struct {
        const char *what, *wfNorm, *answers;
        bool asked;  // the weight question
        const char *first, *second;
    } cases[] = {
        {"WF_NORM yes", "WF_NORM yes\n", "", false, "0.583333", "0.416667"},
        {"prompt answered y", "", "y\n", false, "0.583333", "0.416667"},
        {"prompt left open, question answered n", "", "- n\n", true, "0.583333", "0.416667"},
        {"prompt answered n", "", "n\n", false, "0.700000", "0.500000"},
    };
    for (const auto &c : cases) {
        std::string control = kGlobals + c.wfNorm + "END GLOBAL_PARAMETERS\nBEGIN LOADCASE\nNAM_LC LC1\nDES_LC velk\nWF_LC 1\n";
        for (const auto &[sub, weight] : {std::pair{"SUB1", "0.7"}, {"SUB2", "0.5"}}) {
            control += std::string("BEGIN SUBLOADCASE\nNAM_SLC ") + sub + "\nDES_SLC part\nWF_SLC " + weight + "\n";
            control += "BEGIN SIGNALS\n" + SignalLine(kLeft, 0.5) + SignalLine(kRight, 0.5) + "END SIGNALS\n";
            control += Datafiles({"test.dat", "sim.dat"}) + "END SUBLOADCASE\n";
        }
        control += "END LOADCASE\n";
        RatingRun run;
        const auto r = run.Run(control, c.answers);
        ASSERT_EQ(r.exitCode, 0) << c.what << "\n" << r.err;
        EXPECT_EQ(Contains(r.err, kWfNormPrompt), *c.wfNorm == '\0') << c.what;
        EXPECT_EQ(Contains(r.err, std::string("Sum of weights for (sub)loadcase LC1 = 1.200000 != 1.0\n") + kQuestion),
                  c.asked)
            << c.what << "\n" << r.err;
        EXPECT_FALSE(Contains(r.err, "loadcase SUB")) << c.what;  // the signal weights sum to 1
        const std::string result = run.Result();
        EXPECT_TRUE(Contains(result, std::string("Subloadcase: SUB1\npart\nWeight: ") + c.first + "\n"))
            << c.what << "\n" << result;
        EXPECT_TRUE(Contains(result, std::string("Subloadcase: SUB2\npart\nWeight: ") + c.second + "\n")) << c.what;
    }
}

// DIM_WEIGHTS of the dimension codes AA, AD and AN, and of AV, another code
// that begins with A: each line's factors (gv, gg, gp and G_1, G_2, each
// group divided by its sum) and weight reach the signals whose channel code
// holds that code at characters 13 and 14, and only those. A signal of an
// unknown code AZ keeps its own weight 0. The weights sum to 1, so they stay.
TEST(RatingRuns, DimensionWeightsOfTheCodesThatBeginWithA) {
    const struct {
        const char *name;
        const char *dimWeights;                // the DIM_WEIGHTS line's values
        std::vector<std::string> weightAndGs;  // WF, g_V, g_G, g_P, g_1, g_2 as printed
    } cases[] = {
        {"11HEAD0000H3AAXA", "AA 1 0 0 1 0 0.1", {"0.10", "1.0", "0.0", "0.0", "1.0", "0.0"}},
        {"11HEAD0000H3ADXA", "AD 0 1 0 0 1 0.2", {"0.20", "0.0", "1.0", "0.0", "0.0", "1.0"}},
        {"11HEAD0000H3ANXA", "AN 0 0 1 1 1 0.3", {"0.30", "0.0", "0.0", "1.0", "0.50", "0.50"}},
        {"11HEAD0000H3AVXA", "AV 2 1 1 1 3 0.4", {"0.40", "0.50", "0.250", "0.250", "0.250", "0.750"}},
        {"11HEAD0000H3AZXA", nullptr, {"0.0", "0.3333", "0.3333", "0.3333", "0.50", "0.50"}},
    };
    std::string dimWeights, signals, curves;
    for (const auto &c : cases) {
        if (c.dimWeights != nullptr) dimWeights += std::string("DIM_WEIGHTS ") + c.dimWeights + "\n";
        signals += SignalLine(c.name, c.dimWeights != nullptr ? 1 : 0);
        curves += Pulse(c.name, 10);
    }
    RatingRun run;
    WriteFile(run.work / "test.dat", curves);
    WriteFile(run.work / "sim.dat", curves);
    const auto r = run.Run(kGlobals + dimWeights + "WF_NORM yes\nEND GLOBAL_PARAMETERS\nBEGIN LOADCASE\nNAM_LC LC1\n"
                                                   "DES_LC dimensions\nWF_LC 1\nBEGIN SIGNALS\n" +
                               signals + "END SIGNALS\n" + Datafiles({"test.dat", "sim.dat"}) + "END LOADCASE\n",
                           "");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string result = run.Result();
    for (const auto &c : cases) {
        const auto rows = e2e::ResultRows(result, c.name);
        ASSERT_EQ(rows.size(), 2u) << c.name << "\n" << result;
        const auto f = e2e::Fields(rows[0]);
        const std::vector<std::string> printed = {f[1], f[5], f[6], f[7], f[8], f[9]};
        EXPECT_EQ(printed, c.weightAndGs) << c.name;
    }
}

// ISO 9790: one data file, two signals with one-sided limits: 10 points for
// a peak of 10 under the limit 12, 5 points for a peak of 6 between the
// limit 5 and twice it. Points add up with the weights.
std::string Iso9790Control(const std::string &wfNorm) {
    return kGlobals + wfNorm + "END GLOBAL_PARAMETERS\nBEGIN LOADCASE\nNAM_LC LC1\nDES_LC biofidelity\nWF_LC 1\n"
           "METHOD ISO9790\nBEGIN SIGNALS\n" +
           SignalLine(kLeft, 1, "peak_high", "1 0", "limit12.dat") +
           SignalLine(kRight, 1, "peak_high_5", "1 0", "limit5.dat") + "END SIGNALS\n" + Datafiles({"sim.dat"}) +
           "END LOADCASE\n";
}

TEST(RatingRuns, Iso9790PointsKeptOrNormalised) {
    const struct {
        std::string answers, rating;
    } cases[] = {{"- k\n", "   15.0  "}, {"- x\n", "   15.0  "}, {"- N\n", "    7.50 "}};
    for (const auto &c : cases) {
        RatingRun run;
        WriteFile(run.work / "limit12.dat", "XYDATA, level\n0 12\n100 12\nENDATA\n");
        WriteFile(run.work / "limit5.dat", "XYDATA, level\n0 5\n100 5\nENDATA\n");
        const auto r = run.Run(Iso9790Control(""), c.answers);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(Contains(r.err, std::string("Sum of weights for (sub)loadcase LC1 = 2.000000 != 1.0\n") + kQuestion))
            << r.err;
        const std::string result = run.Result();
        EXPECT_TRUE(Contains(result, "Loadcase Rating: " + c.rating + "\n")) << c.answers << result;
        EXPECT_TRUE(Contains(result, "Total Result: " + c.rating + "\n")) << c.answers;
    }
}

// ISO 9790 with one data file rates the curve as read: a curve that holds
// (30, 61.2) and (30, 60.0) peaks at 61.2, above its peak_high limit 61, and
// gets 0 points; only the mean of the two, 60.6, would stay under it.
TEST(RatingRuns, Iso9790RatesACurveWithRepeatedTimesAsRead) {
    const struct {
        const char *peak, *rating;
    } cases[] = {{"30 61.2\n30 60.0\n", "    0.0  "}, {"30 60.6\n", "   10.0  "}};
    for (const auto &c : cases) {
        RatingRun run;
        WriteFile(run.work / "limit61.dat", "XYDATA, level\n0 61\n100 61\nENDATA\n");
        WriteFile(run.work / "sim.dat", "XYDATA, " + std::string(kLeft) + "\n0 0\n10 20\n20 45\n" + c.peak +
                                            "40 40\n50 10\n60 0\nENDATA\n");
        const std::string control = kGlobals + "WF_NORM yes\nEND GLOBAL_PARAMETERS\n"
                                    "BEGIN LOADCASE\nNAM_LC LC1\nDES_LC biofidelity\nWF_LC 1\nMETHOD ISO9790\n"
                                    "BEGIN SIGNALS\n" + SignalLine(kLeft, 1, "peak_high", "1 0", "limit61.dat") +
                                    "END SIGNALS\n" + Datafiles({"sim.dat"}) + "END LOADCASE\n";
        const auto r = run.Run(control, "");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_FALSE(Contains(r.err, "equal time values")) << r.err;  // nothing is merged
        const std::string result = run.Result();
        EXPECT_TRUE(Contains(result, std::string("Loadcase Rating: ") + c.rating + "\n")) << c.peak << result;
    }
}

// ISO 9790 over an abscissa that is no time: a pendulum force rated against
// a force-deflection corridor, column 6 naming the abscissa's dimension (DS).
// The curve's deflections come into the output unit mm by the curve's own
// unit text where it has one (a PAM-View Abs_unit cm: x 10, where its
// DATAFILES line would give x 1000), else by the lengths of that line
// (m-mm-kg-ms: the second length m gives lengths, x 1000; forces in kN). Both files hold the same curve, so both runs agree:
// deflection (mm) and force (kN) 0 0.5, 10 1, 20 3, 30 2.5, 40 3, 50 9.
// The corridor (internal units equal to the output ones) runs from 0 to
// 40 mm: lower 0 to 2 kN, upper 1 to 4 kN, so W = 2 (their distance at
// 40 mm). At 20 mm the force 3 lies 0.5 above the upper limit 2.5, within W:
// 5 points; the 9 kN at 50 mm lies beyond the corridor and is not compared.
// The result file prints the corridor's span, 0 to 40 mm, and the largest
// step, 10 mm. The exported curve is in mm and kN; the outer limits lie W
// below and above; the interval marks run from the outer lower limit's -2 to
// the curve's 9, the end mark's second point at 40 x 1.0001.
TEST(RatingRuns, Iso9790OverADeflectionInTheAbscissasOutputUnit) {
    const std::string head = "Curveplot\n\nDisplacement [mm]\nForce [kN]\n\nD0PEND0000WSFOYA #pts=6\n";
    const std::string points =
        "        0.000000e+00        5.000000e-01\n        1.000000e+01        1.000000e+00\n"
        "        2.000000e+01        3.000000e+00\n        3.000000e+01        2.500000e+00\n"
        "        4.000000e+01        3.000000e+00\n        5.000000e+01        9.000000e+00\n";
    const std::string limits =
        "endcurve\nlimit_inn_low #pts=2\n        0.000000e+00        0.000000e+00\n        4.000000e+01        2.000000e+00\n"
        "endcurve\nlimit_inn_upp #pts=2\n        0.000000e+00        1.000000e+00\n        4.000000e+01        4.000000e+00\n"
        "endcurve\nlimit_out_low #pts=2\n        0.000000e+00       -2.000000e+00\n        4.000000e+01        0.000000e+00\n"
        "endcurve\nlimit_out_upp #pts=2\n        0.000000e+00        3.000000e+00\n        4.000000e+01        6.000000e+00\n"
        "endcurve\nt_min #pts=2\n        0.000000e+00       -2.000000e+00\n        0.000000e+00        9.000000e+00\n"
        "endcurve\nt_max #pts=2\n        4.000000e+01       -2.000000e+00\n        4.000400e+01        9.000000e+00\n"
        "endcurve\n";
    // The same curve as PAM-View exports it: the abscissa's PAM-View dimension.
    const std::string pamview = "    6D0PEND0000WS    6\n\nForce\nDisplacement\nTitle D0PEND0000WSFOYA\nAbs_unit DS\n"
                                "Ord_unit (MA*DS)/(TI*TI)\n" + points;
    // Deflections in cm, forces in N, in PAM-View's columns of 20 characters.
    std::string pamviewFile = "    6curve           6\n\n\n\nTitle D0PEND0000WSFOYA\nAbs_unit cm\nOrd_unit N\n";
    for (const auto &[cm, newton] : {std::pair{0, 500}, {1, 1000}, {2, 3000}, {3, 2500}, {4, 3000}, {5, 9000}}) {
        char line[64];
        std::snprintf(line, sizeof line, "%20d%20d\n", cm, newton);
        pamviewFile += line;
    }
    const struct {
        const char *what, *file, *outputFormat, *extension;
        std::string content, exported;  // the exported file begins with `exported`
    } cases[] = {
        {"unit text cm", "pendulum.pv", "lspost", ".cur", pamviewFile, head + points + limits},
        {"no unit text: the DATAFILES lengths", "pendulum.dat", "lspost", ".cur",
         "XYDATA, D0PEND0000WSFOYA\n0 0.5\n0.01 1\n0.02 3\n0.03 2.5\n0.04 3\n0.05 9\nENDATA\n", head + points + limits},
        {"unit text cm, exported for PAM-View", "pendulum.pv", "pamview", ".pv", pamviewFile, pamview},
    };
    for (const auto &c : cases) {
        RatingRun run;
        WriteFile(run.work / c.file, c.content);
        WriteFile(run.work / "force_deflection.dat", "XYDATA, lower\n0 0\n40 2\nENDATA\nXYDATA, upper\n0 1\n40 4\nENDATA\n");
        const std::string control =
            kGlobals + "OUTPUT_FORMAT " + c.outputFormat + "\nWF_NORM yes\nEND GLOBAL_PARAMETERS\n"
            "BEGIN LOADCASE\nNAM_LC pendulum\nDES_LC thorax\nWF_LC 1\nMETHOD ISO9790\nBEGIN SIGNALS\n"
            "D0PEND0000WSFOYA 1 corridor x x DS x x 1 0 x x force_deflection.dat x x x x\nEND SIGNALS\n"
            "BEGIN DATAFILES\n" + c.file + " 0 m-mm-kg-ms n\nEND DATAFILES\nEND LOADCASE\n";
        const auto r = run.Run(control, "", {"-p", "-a", "ctl.txt"});
        ASSERT_EQ(r.exitCode, 0) << c.what << "\n" << r.err;
        const std::string result = run.Result();
        const auto rows = e2e::ResultRows(result, "D0PEND0000WSFOYA");
        ASSERT_EQ(rows.size(), 2u) << c.what << "\n" << result;
        const auto parameters = e2e::Fields(rows[0]), ratings = e2e::Fields(rows[1]);
        EXPECT_EQ(parameters[3] + " " + parameters[4], "0.0 40.0") << c.what;  // t_min, t_max
        EXPECT_EQ(ratings[1], "5.0") << c.what;                                // C1
        EXPECT_EQ(ratings.back(), "10.0") << c.what;                           // t_inter
        const std::string exported = ReadFile(run.work / "curves" / (std::string("lc1_sig1_exp") + c.extension));
        EXPECT_EQ(exported.substr(0, c.exported.size()), c.exported) << c.what;
    }
}

// ISO/TS 18571: identical curves rate 1; the answer A ends the run before
// any result is written; WF_NORM yes normalises without asking.
TEST(RatingRuns, Iso18571AbortAndNormaliseWithoutQuestion) {
    const std::string body = "END GLOBAL_PARAMETERS\nBEGIN LOADCASE\nNAM_LC LC1\nDES_LC iso\nWF_LC 1\nMETHOD ISO18571\n"
                             "BEGIN SIGNALS\n" +
                             SignalLine(kLeft, 1) + SignalLine(kRight, 1) + "END SIGNALS\n" +
                             Datafiles({"test.dat", "sim.dat"}) + "END LOADCASE\n";
    {
        RatingRun run;
        WriteFile(run.work / "result_VELKrate.txt", "old result\n");
        const auto r = run.Run(kGlobals + body, "- a\n");
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err.substr(r.err.size() - (sizeof kQuestion - 1)), kQuestion);
        EXPECT_EQ(run.Result(), "old result\n");  // nothing removed, nothing written
        EXPECT_FALSE(Contains(ReadFile(run.work / "VELKrate.log"), "successful"));
    }
    {
        RatingRun run;
        const auto r = run.Run(kGlobals + "WF_NORM yes\n" + body, "");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_FALSE(Contains(r.err, kQuestion));
        const std::string result = run.Result();
        EXPECT_TRUE(Contains(result, std::string(kLeft) + "    0.50 ")) << result;
        EXPECT_TRUE(Contains(result, "   Excellent\n"));
        EXPECT_TRUE(Contains(result, "Total Result: (    1.0  )\n")) << result;
    }
}

// The phases walk the rated cases in order: a load case with signals, else
// each of its subloadcases, each phase with its own log lines.
TEST(RatingRuns, PhasesWalkTheRatedCasesInOrder) {
    std::string control = kGlobals + "WF_NORM yes\nEND GLOBAL_PARAMETERS\n";
    const std::string signals = "BEGIN SIGNALS\n" + SignalLine(kLeft, 1) + SignalLine(kRight, 1) + "END SIGNALS\n" +
                                Datafiles({"test.dat", "sim.dat"});
    control += "BEGIN LOADCASE\nNAM_LC L1\nDES_LC one\nWF_LC 1\n" + signals + "END LOADCASE\n";
    control += "BEGIN LOADCASE\nNAM_LC L2\nDES_LC two\nWF_LC 1\n";
    control += "BEGIN SUBLOADCASE\nNAM_SLC S1\nDES_SLC velk\nWF_SLC 0.5\n" + signals + "END SUBLOADCASE\n";
    control += "BEGIN SUBLOADCASE\nNAM_SLC S2\nDES_SLC iso\nWF_SLC 0.5\nMETHOD ISO18571\n" + signals +
               "END SUBLOADCASE\n";
    control += "END LOADCASE\n";

    RatingRun run;
    const auto r = run.Run(control, "");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The phase heads and the case lines of the log, in order.
    std::string phases;
    std::istringstream log(ReadFile(run.work / "VELKrate.log"));
    for (std::string line; std::getline(log, line);) {
        for (const char *start : {"Reading curve files:", "Checking weight factors", "Reading corridor files",
                                  "Corridor correlation:", "Cross correlation", "Total correlation", "Loadcase ",
                                  "loadcase ", "Subloadcase ", "VELKrate successful"})
            if (line.rfind(start, 0) == 0) {
                phases += line + "\n";
                break;
            }
    }
    EXPECT_EQ(phases,
              "Reading curve files:\nLoadcase L1\nLoadcase L2\nSubloadcase S1\nSubloadcase S2\n"
              "Checking weight factors\nReading corridor files\n"
              "Corridor correlation:\nloadcase L1\nloadcase L2\nSubloadcase S1\nSubloadcase S2\n"
              "Cross correlation\nloadcase L1\nloadcase L2\nSubloadcase S1\nSubloadcase S2\n"
              "Total correlation\nVELKrate successful terminated\n");
    const std::string result = run.Result();
    EXPECT_LT(result.find("Loadcase: L1"), result.find("Subloadcase: S1"));
    EXPECT_LT(result.find("Subloadcase: S1"), result.find("Subloadcase: S2"));
}

}  // namespace
