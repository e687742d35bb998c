#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "base/memory.h"
#include "control/block_reading.h"
#include "control/control_file.h"
#include "control/records.h"
#include "control/signal_types.h"
#include "control_test_support.h"
#include "outside_ascii_words.h"

namespace {

using control_test::FreshWorkspace;
using control_test::ReadFile;
using control_test::ScopedChdir;
using control_test::TempDir;
using control_test::WriteFile;

constexpr int kTime = 33;

// A workspace as the start-up leaves it: internal times in s, output times in ms.
Workspace *ConfiguredWorkspace(std::string *controlName) {
    Workspace *ws = FreshWorkspace();
    ws->internalUnits = GetMemoOf<UnitTable>();
    ws->outputUnits = GetMemoOf<UnitTable>();
    ws->internalUnits->scale[kTime] = 1.0;
    ws->outputUnits->scale[kTime] = 0.001;
    ws->controlFile = controlName->c_str();
    return ws;
}

TEST(ControlBlocks, CompleteControlFileFillsEveryRecord) {
    TempDir work;
    WriteFile(work / "ctl.txt", ReadFile(VELK_TEST_DATA_DIR "/complete_control.txt"));
    for (const char *name : {"test1.mme", "my data/test2.mme", "sim.mme"}) WriteFile(work / name, "");
    ScopedChdir inWork(work.path());
    std::string controlName = "ctl.txt";
    Workspace *ws = ConfiguredWorkspace(&controlName);
    testing::internal::CaptureStderr();
    ReadControlFile();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ".");  // no question asked
    EXPECT_EQ(ws->currentFile, nullptr);

    const GlobalParams &p = *ws->params;
    EXPECT_EQ(p.K, 2);
    EXPECT_EQ(p.D_MIN, 0.05);
    EXPECT_EQ(p.D_MAX, 0.3);
    EXPECT_EQ(p.K_V, 1);
    EXPECT_EQ(p.K_G, 2);
    EXPECT_EQ(p.K_P, 3);
    EXPECT_EQ(p.G_V, 0.5);  // divided by G_V + G_G + G_P, exact in binary
    EXPECT_EQ(p.G_G, 0.25);
    EXPECT_EQ(p.G_P, 0.25);
    EXPECT_EQ(p.G_1, 0.4);  // not normalised here
    EXPECT_EQ(p.G_2, 0.6);
    EXPECT_EQ(p.INT_MIN_, 0.8);
    EXPECT_EQ(p.A_THRES, 0.05);
    EXPECT_EQ(p.B_THRES, 0.1);
    EXPECT_EQ(p.A_EVAL, 0.2);
    EXPECT_EQ(p.MIN_NORM, 0.15);
    EXPECT_EQ(p.OUTPUT_FORMAT, 2);
    EXPECT_STREQ(p.curveExtension, ".dat");
    EXPECT_EQ(p.EXPORT_CURVES, 0);
    EXPECT_EQ(p.T_MIN, 0.001);
    EXPECT_EQ(p.T_MAX, 1e41);
    EXPECT_EQ(p.a_0, 0.05);
    EXPECT_EQ(p.b_0, 0.5);
    EXPECT_EQ(p.a_sigma, 0.1);
    EXPECT_EQ(p.b_sigma, 0.2);
    EXPECT_EQ(p.Y_NORM, 1e41);
    EXPECT_EQ(p.yNormType, kRatingPeakLow5);
    EXPECT_EQ(p.PreT_LC, 0.1);
    EXPECT_EQ(p.PostT_LC, 0.2);
    EXPECT_EQ(p.maskIsoChars1to2, 1);
    EXPECT_EQ(p.maskIsoChars11to12, 0);
    EXPECT_EQ(p.B_DELTA_END, 0.01);
    EXPECT_STREQ(p.FONT_SMALL, "10pt\n");  // a line end right behind the word stays
    EXPECT_STREQ(p.FONT_LARGE, "14");
    EXPECT_STREQ(p.DES_MOD, "Model A");
    EXPECT_STREQ(p.DES_GLO, "Basis B");
    EXPECT_EQ(p.WF_NORM, 1);
    EXPECT_EQ(p.envelopeTests, 1);
    EXPECT_STREQ(p.ratingTypeNames[4], "peak high with 5 points");
    const UnitTable &out = *ws->outputUnits;
    EXPECT_EQ(out.dimWeightsGiven[2], 1);
    EXPECT_EQ(out.dimG_V[2], 0.5);
    EXPECT_EQ(out.dimG_P[2], 0.25);
    EXPECT_EQ(out.dimG_1[2], 0.25);
    EXPECT_EQ(out.dimG_2[2], 0.75);
    EXPECT_EQ(out.dimWF[2], 0.25);
    EXPECT_EQ(out.dimWF[14], -1.0);
    EXPECT_EQ(out.dimWeightsGiven[14], 0);
    EXPECT_EQ(ws->paramsFromEncryptedFile, 0);

    ASSERT_EQ(ws->loadcaseCount, 2);
    const Loadcase &front = ws->loadcases[0];
    EXPECT_STREQ(front.NAM_LC, "Frontal");
    EXPECT_STREQ(front.DES_LC, "Full width");
    EXPECT_EQ(front.WF_LC, 0.7);
    EXPECT_EQ(ws->loadcases[1].subloadcases[0].WF_LC, 0.6);
    EXPECT_EQ(front.METHOD, kMethodVelk);
    EXPECT_EQ(front.PreT_LC, 0.3);
    EXPECT_EQ(front.PostT_LC, 0.2);  // x keeps the copied global margin
    EXPECT_EQ(front.MinOrd_LC, 2.0);
    EXPECT_EQ(front.MaxOrd_LC, 1e41);
    EXPECT_EQ(front.subloadcaseCount, 0);

    ASSERT_EQ(front.signalCount, 2);
    const Signal &head = front.signals[0];  // every value from the globals
    EXPECT_STREQ(head.name, "11HEAD0000H3ACXA");
    EXPECT_EQ(head.WF, 1.0);
    EXPECT_EQ(head.Y_norm, 1e41);
    EXPECT_EQ(head.ratingType, kRatingPeakLow5);
    EXPECT_EQ(head.t_min, 0.001);
    EXPECT_EQ(head.t_max, 1e41);
    EXPECT_EQ(head.g_V, 0.5);
    EXPECT_EQ(head.g_G, 0.25);
    EXPECT_EQ(head.g_P, 0.25);
    EXPECT_NEAR(head.g_1, 0.4, 1e-15);  // divided by 0.4 + 0.6, which rounds to 1
    EXPECT_NEAR(head.g_2, 0.6, 1e-15);
    EXPECT_EQ(head.a_0, 0.05);
    EXPECT_EQ(head.b_0, 0.5);
    EXPECT_EQ(head.a_sigma, 0.1);
    EXPECT_EQ(head.b_sigma, 0.2);
    EXPECT_EQ(head.corridorFile, nullptr);
    EXPECT_EQ(head.abscissaCode, nullptr);
    EXPECT_EQ(head.D_min, -1e41);
    EXPECT_EQ(head.D_max, 1e41);
    EXPECT_EQ(head.cfcClass, 0);
    const Signal &chest = front.signals[1];  // every value given
    EXPECT_EQ(chest.WF, 2.0);
    EXPECT_EQ(chest.Y_norm, 12.5);
    EXPECT_EQ(chest.ratingType, kRatingCorridor);
    EXPECT_EQ(chest.t_min, -8e40);
    EXPECT_EQ(chest.t_max, 0.09);
    EXPECT_EQ(chest.g_V, 0.5);
    EXPECT_EQ(chest.g_G, 0.25);
    EXPECT_EQ(chest.g_1, 0.75);
    EXPECT_EQ(chest.g_2, 0.25);
    EXPECT_EQ(chest.a_0, 0.1);
    EXPECT_EQ(chest.b_0, 0.4);
    EXPECT_STREQ(chest.corridorFile, "corridor.txt");
    EXPECT_EQ(chest.a_sigma, 0.0);
    EXPECT_EQ(chest.b_sigma, 0.5);
    EXPECT_EQ(chest.D_min, 0.1);
    EXPECT_EQ(chest.D_max, 0.2);
    EXPECT_EQ(chest.cfcClass, 180);

    ASSERT_EQ(front.datafileCount, 3);
    const Datafile &test1 = front.datafiles[0];
    EXPECT_STREQ(test1.path, "test1.mme");
    EXPECT_EQ(test1.timeShift, 500.0);  // 0.5 s in ms
    EXPECT_STREQ(test1.unitSystem, "mm-kg-ms");
    EXPECT_EQ(test1.gUnits, 0);
    EXPECT_EQ(test1.lengthFactor, 0.001);
    EXPECT_EQ(test1.length2Factor, 0.001);
    EXPECT_EQ(test1.massFactor, 1.0);
    EXPECT_EQ(test1.timeFactor, 0.001);
    EXPECT_EQ(test1.voltageFactor, 1.0);
    const Datafile &test2 = front.datafiles[1];
    EXPECT_STREQ(test2.path, "my data/test2.mme");
    EXPECT_EQ(test2.gUnits, 1);
    EXPECT_EQ(test2.lengthFactor, 1.0);
    EXPECT_EQ(test2.massFactor, 1000.0);
    EXPECT_EQ(test2.timeFactor, 1.0);
    const Datafile &sim = front.datafiles[2];  // short form: the g flag of the line before
    EXPECT_STREQ(sim.path, "sim.mme");
    EXPECT_EQ(sim.gUnits, 1);
    EXPECT_EQ(sim.unitSystem, nullptr);
    EXPECT_EQ(sim.timeShift, 0.0);
    EXPECT_EQ(sim.lengthFactor, 0.0);
    EXPECT_EQ(sim.timeFactor, 0.0);

    const Loadcase &side = ws->loadcases[1];
    EXPECT_EQ(side.METHOD, kMethodVelk);  // its last METHOD line
    EXPECT_EQ(side.signalCount, 0);
    ASSERT_EQ(side.subloadcaseCount, 3);
    const Loadcase &driver = side.subloadcases[0];
    EXPECT_STREQ(driver.NAM_LC, "Driver");
    EXPECT_STREQ(driver.DES_LC, "left");
    EXPECT_EQ(driver.WF_LC, 0.6);
    EXPECT_EQ(driver.METHOD, kMethodIso18571);
    EXPECT_EQ(driver.PreT_LC, 0.4);   // the load case's
    EXPECT_EQ(driver.PostT_LC, 0.2);  // x: the global one, not the load case's 0.5
    EXPECT_EQ(driver.MinOrd_LC, 1.5);
    EXPECT_EQ(driver.MaxOrd_LC, 1e41);
    ASSERT_EQ(driver.signalCount, 1);
    const Signal &iso = driver.signals[0];
    EXPECT_EQ(iso.Y_norm, 1e41);
    EXPECT_EQ(iso.ratingType, kRatingCorridor);
    EXPECT_EQ(iso.t_min, -1e41);
    EXPECT_EQ(iso.t_max, 1e41);
    EXPECT_EQ(iso.a_0, 0.05);  // fixed by ISO/TS 18571
    EXPECT_EQ(iso.b_0, 0.5);
    EXPECT_EQ(iso.a_sigma, 0.0);
    EXPECT_EQ(iso.b_sigma, 0.0);
    EXPECT_EQ(iso.corridorFile, nullptr);
    ASSERT_EQ(driver.datafileCount, 2);
    EXPECT_EQ(driver.datafiles[0].lengthFactor, 0.001);
    EXPECT_EQ(driver.datafiles[0].length2Factor, 1.0);
    EXPECT_EQ(driver.datafiles[1].gUnits, 0);

    const Loadcase &passenger = side.subloadcases[1];
    // No METHOD of its own: one data file passes, and at its end it takes the load case's.
    EXPECT_EQ(passenger.METHOD, kMethodIso9790);
    EXPECT_EQ(passenger.PostT_LC, 0.5);
    EXPECT_EQ(passenger.datafileCount, 1);

    const Loadcase &rear = side.subloadcases[2];
    EXPECT_EQ(rear.METHOD, kMethodIso9790);
    ASSERT_EQ(rear.signalCount, 1);
    EXPECT_STREQ(rear.signals[0].abscissaCode, "AC");
    EXPECT_EQ(rear.signals[0].g_V, 0.5);
    EXPECT_EQ(rear.signals[0].ratingType, kRatingPeakHigh5);
    EXPECT_EQ(rear.signals[0].Y_norm, 0.0);
    EXPECT_STREQ(rear.signals[0].corridorFile, "corr.txt");
}


// Every global parameter, so that nothing is asked; a test line after them overrides one.
const std::string kGlobals =
    "K 2\nD_MIN 0.0\nD_MAX 0.2\nK_V 1\nK_G 1\nK_P 1\nG_V 1\nG_G 1\nG_P 1\nG_1 0.5\nG_2 0.5\n"
    "INT_MIN 0.8\nA_THRES 0.1\nB_THRES 0.1\nA_EVAL 0.1\nMIN_NORM 0.1\nOUTPUT_FORMAT E\n"
    "T_MIN/T_MAX x x\na_0/b_0 0.05 0.5\na_sigma/b_sigma 0 0\nY_NORM extremum\nPreT_LC/PostT_LC 0.1 0.1\n"
    "ISONAME_1-2/11-12 y y\nB_DELTA_END 0.1\nFONT_SMALL 10\nFONT_LARGE 12\nDES_MOD model\nDES_GLO basis\n"
    "WF_NORM yes\n";

// Reads "BEGIN GLOBAL_PARAMETERS", kGlobals, the given lines and the END line.
const GlobalParams &ReadGlobals(const std::string &lines) {
    TempDir work;
    WriteFile(work / "ctl.txt", "BEGIN GLOBAL_PARAMETERS\n" + kGlobals + lines + "END GLOBAL_PARAMETERS\n" +
                                    "BEGIN LOADCASE\nNAM_LC a\nDES_LC b\nWF_LC 1\nEND LOADCASE\n");
    ScopedChdir inWork(work.path());
    static std::string controlName = "ctl.txt";
    Workspace *ws = ConfiguredWorkspace(&controlName);
    testing::internal::CaptureStderr();
    ReadControlFile();
    testing::internal::GetCapturedStderr();
    return *ws->params;
}

TEST(ControlBlocks, GlobalKeywordValues) {
    const GlobalParams *p = &ReadGlobals("K 2.000001\nY_NORM peak_high_5\nT_MIN/T_MAX x 0.08\n");
    EXPECT_EQ(p->K, 2);
    EXPECT_EQ(p->D_MIN, 0.0);
    EXPECT_EQ(p->yNormType, kRatingPeakHigh5);
    EXPECT_EQ(p->Y_NORM, 1e41);
    EXPECT_EQ(p->T_MIN, -1e41);
    EXPECT_EQ(p->T_MAX, 0.08);

    p = &ReadGlobals("Y_NORM 12.5\nT_MIN/T_MAX 0.01\nEXPORT_CURVES No\nOUTPUT_FORMAT LS-PrePost\n");
    EXPECT_EQ(p->Y_NORM, 12.5);
    EXPECT_EQ(p->yNormType, kRatingCorridor);
    EXPECT_EQ(p->T_MIN, 0.01);
    EXPECT_EQ(p->T_MAX, 0.0);  // a missing second word reads as 0
    EXPECT_EQ(p->EXPORT_CURVES, 0);
    EXPECT_EQ(p->OUTPUT_FORMAT, 4);
    EXPECT_STREQ(p->curveExtension, ".cur");
    EXPECT_EQ(WS->noHtml, 0);

    p = &ReadGlobals("EXPORT_CURVES yes\nEXPORT_CURVES 0\nG_V 0\nG_G 0\nG_P 0\nOUTPUT_FORMAT pamview\n"
                     "ISONAME_1-2/11-12 n N\nFONT_SMALL   12pt;x\nFONT_LARGE 14 px\nWF_NORM no\n"
                     "DES_MOD  Model A ; comment\na_0/b_0 0.2\nT_MIN/T_MAX automatic 0.1;c\n");
    EXPECT_EQ(p->EXPORT_CURVES, 1);
    EXPECT_EQ(p->G_V, 0.0);
    EXPECT_EQ(p->G_G, 0.0);
    EXPECT_EQ(p->OUTPUT_FORMAT, 5);
    EXPECT_STREQ(p->curveExtension, ".pv");
    EXPECT_EQ(p->maskIsoChars1to2, 1);
    EXPECT_EQ(p->maskIsoChars11to12, 1);
    EXPECT_STREQ(p->FONT_SMALL, "12pt");
    EXPECT_STREQ(p->FONT_LARGE, "14");
    EXPECT_EQ(p->WF_NORM, 0);
    EXPECT_STREQ(p->DES_MOD, "Model A");
    EXPECT_EQ(p->a_0, 0.2);
    EXPECT_EQ(p->b_0, 0.5);  // a missing second number leaves it
    EXPECT_EQ(p->T_MIN, -1e41);
    EXPECT_EQ(p->T_MAX, 0.1);

    // A sixth value is stored as written: above -1 it replaces the weights
    // of the dimension's signals (0 included), -1 and below mean "not given"
    // and also undo an earlier weight of the same code.
    p = &ReadGlobals("DIM_WEIGHTS AC 2 1 1 1 3\nDIM_WEIGHTS FO 1 1 2 1 1 0.5\nDIM_WEIGHTS FO 1 1 2 3 1\n"
                     "DIM_WEIGHTS\nDIM_WEIGHTS DS none\n"  // no number: ignored
                     "DIM_WEIGHTS VE 1 1 1 1 1 0\nDIM_WEIGHTS MO 1 1 1 1 1 0.5\nDIM_WEIGHTS MO 1 1 1 1 1 -1\n"
                     "DIM_WEIGHTS TE 1 1 1 1 1 -2\n"
                     "DIM_WEIGHTS AN 1e308 0 0 0 1e308\n");  // huge, but their sums are finite
    const UnitTable &out = *WS->outputUnits;
    EXPECT_EQ(out.dimG_V[2], 0.5);
    EXPECT_EQ(out.dimG_G[2], 0.25);
    EXPECT_EQ(out.dimG_P[2], 0.25);
    EXPECT_EQ(out.dimG_1[2], 0.25);
    EXPECT_EQ(out.dimG_2[2], 0.75);
    EXPECT_EQ(out.dimWF[2], -1.0);
    EXPECT_EQ(out.dimWeightsGiven[2], 1);
    EXPECT_EQ(out.dimG_1[14], 0.75);  // the later line for the same code
    EXPECT_EQ(out.dimWF[14], 0.5);
    EXPECT_EQ(out.dimWeightsGiven[10], 0);
    EXPECT_EQ(out.dimWF[GetSignalType("VE")], 0.0);
    EXPECT_EQ(out.dimWF[GetSignalType("MO")], -1.0);
    EXPECT_EQ(out.dimWF[GetSignalType("TE")], -2.0);
    EXPECT_EQ(out.dimWeightsGiven[GetSignalType("TE")], 1);
    EXPECT_EQ(out.dimG_V[4], 1.0);
    EXPECT_EQ(out.dimG_G[4], 0.0);
    EXPECT_EQ(out.dimG_1[4], 0.0);
    EXPECT_EQ(out.dimG_2[4], 1.0);
}

// Every keyword once, its value written without a blank behind the keyword:
// the keywords read one character behind the keyword (the separator) and
// those read right behind it then give different values, so a keyword read
// from the wrong place, into the wrong field or not at all shows.
TEST(ControlBlocks, EveryKeywordReadsItsValueFromItsOwnPlaceIntoItsOwnField) {
    const GlobalParams *p = &ReadGlobals(
        "K 35\nD_MIN90.25\nD_MAX90.5\nK_V92\nK_G93\nK_P94\nG_V92\nG_G91\nG_P91\nG_190.5\nG_290.75\n"
        "INT_MIN.75\nA_THRES90.125\nB_THRES90.375\nA_EVAL90.625\nMIN_NORM90.875\nOUTPUT_FORMATLhyper\n"
        "EXPORT_CURVESno\nT_MIN/T_MAX12 34\na_0/b_01.5 2\na_sigma/b_sigma.25 .5\nY_NORM12.5\n"
        "PreT_LC/PostT_LC12 3\nISONAME_1-2/11-12n n\nB_DELTA_END.05\nFONT_SMALL12pt;\nFONT_LARGE14 px\n"
        "DES_MODModel\nDES_GLOBasis\nWF_NORMy\nDIM_WEIGHTSAC 2 1 1 1 3\n");
    EXPECT_EQ(p->K, 35);
    EXPECT_EQ(p->D_MIN, 0.25);
    EXPECT_EQ(p->D_MAX, 0.5);
    EXPECT_EQ(p->K_V, 2);
    EXPECT_EQ(p->K_G, 3);
    EXPECT_EQ(p->K_P, 4);
    EXPECT_EQ(p->G_V, 0.5);  // 2, 1, 1 divided by their sum: exact in binary
    EXPECT_EQ(p->G_G, 0.25);
    EXPECT_EQ(p->G_P, 0.25);
    EXPECT_EQ(p->G_1, 0.5);
    EXPECT_EQ(p->G_2, 0.75);
    EXPECT_EQ(p->INT_MIN_, 0.75);
    EXPECT_EQ(p->A_THRES, 0.125);
    EXPECT_EQ(p->B_THRES, 0.375);
    EXPECT_EQ(p->A_EVAL, 0.625);
    EXPECT_EQ(p->MIN_NORM, 0.875);
    EXPECT_EQ(p->OUTPUT_FORMAT, 2);  // from "hyper": the L before it is the separator
    EXPECT_EQ(p->EXPORT_CURVES, 0);
    EXPECT_EQ(p->T_MIN, 12.0);
    EXPECT_EQ(p->T_MAX, 34.0);
    EXPECT_EQ(p->a_0, 1.5);
    EXPECT_EQ(p->b_0, 2.0);
    EXPECT_EQ(p->a_sigma, 0.25);
    EXPECT_EQ(p->b_sigma, 0.5);
    EXPECT_EQ(p->Y_NORM, 12.5);
    EXPECT_EQ(p->yNormType, kRatingCorridor);
    EXPECT_EQ(p->PreT_LC, 12.0);
    EXPECT_EQ(p->PostT_LC, 3.0);
    EXPECT_EQ(p->maskIsoChars1to2, 1);
    EXPECT_EQ(p->maskIsoChars11to12, 1);
    EXPECT_EQ(p->B_DELTA_END, 0.05);  // the same strtod reading of the same text
    EXPECT_STREQ(p->FONT_SMALL, "12pt");
    EXPECT_STREQ(p->FONT_LARGE, "14");
    EXPECT_STREQ(p->DES_MOD, "Model");
    EXPECT_STREQ(p->DES_GLO, "Basis");
    EXPECT_EQ(p->WF_NORM, 1);
    EXPECT_EQ(WS->outputUnits->dimWeightsGiven[2], 1);
    EXPECT_EQ(WS->outputUnits->dimG_2[2], 0.75);
}

// The complete fixture with one line replaced, as the text of ctl.txt, and
// the line's number.
struct EditedControl {
    std::string text;
    int line = 0;
};

EditedControl CompleteControlWith(const std::string &from, const std::string &to) {
    EditedControl edited{ReadFile(VELK_TEST_DATA_DIR "/complete_control.txt")};
    const size_t at = edited.text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at == std::string::npos) return edited;
    edited.text.replace(at, from.size(), to);
    edited.line = 1 + static_cast<int>(std::count(edited.text.begin(), edited.text.begin() + static_cast<long>(at), '\n'));
    return edited;
}

// Writes the text as ctl.txt into a fresh directory beside the data files it
// names, and a workspace to read it with.
Workspace *PrepareEditedControl(const TempDir &work, const std::string &text) {
    WriteFile(work / "ctl.txt", text);
    for (const char *name : {"test1.mme", "my data/test2.mme", "sim.mme", "1,5_test1.mme"}) WriteFile(work / name, "");
    static std::string controlName = "ctl.txt";
    return ConfiguredWorkspace(&controlName);
}

// A number written with a decimal comma or a thousands mark would read as
// another number (strtod stops at the mark: 1'000 and 1.000.000 are 1, 0,5
// is 0), so wherever the control file holds a number such a value ends the
// run, naming the file, the line and the value. So does a ';' and a digit
// where another number is still to come, and in signal and data-file
// columns, which hold no comments.
TEST(ControlBlocksDeathTest, ANumberCutShortByAMarkInsideItEndsTheRun) {
    const struct {
        const char *from;
        const char *to;
        const char *value;
    } cases[] = {
        {"G_1 0.4\n", "G_1 1'000\n", "1'000"},
        {"K 2\n", "K 2'0\n", "2'0"},
        {"INT_MIN 0.8\n", "INT_MIN 0,8\n", "0,8"},
        {"T_MIN/T_MAX 0.001 automatic", "T_MIN/T_MAX 0,001 automatic", "0,001"},
        {"T_MIN/T_MAX 0.001 automatic", "T_MIN/T_MAX 0.001 0,1", "0,1"},
        {"a_0/b_0 0.05 0.5", "a_0/b_0 0.05 0,5", "0,5"},
        {"Y_NORM peak_low_5", "Y_NORM 12,5", "12,5"},
        {"B_DELTA_END 0.01", "B_DELTA_END 0,01", "0,01"},
        {"DIM_WEIGHTS AC 2 1 1 1 3 0.25", "DIM_WEIGHTS AC 2 1 1 1 3 0,25", "0,25"},
        {"DIM_WEIGHTS AC 2 1 1 1 3 0.25", "DIM_WEIGHTS AC 2'0 1 1 1 3", "2'0"},
        {"WF_LC 0.7", "WF_LC 0,7", "0,7"},
        {"PreT_LC 0.3", "PreT_LC 0,3", "0,3"},
        {"MinOrd_LC 2", "MinOrd_LC 1'500", "1'500"},
        {"WF_SLC 0.6", "WF_SLC 0,6", "0,6"},
        {"MinOrd_SLC 1.5", "MinOrd_SLC 1,5", "1,5"},
        {"11CHST0000H3ACXA 2 12.5", "11CHST0000H3ACXA 2'000 12.5", "2'000"},           // the weight
        {"12.5 y 0.09 2 1 1 3 1 0.1 0.4", "12.5 y 0,09 2 1 1 3 1 0.1 0.4", "0,09"},   // t_max
        {"12.5 y 0.09 2 1 1 3 1 0.1 0.4", "12.5 y 0.09 2 1 1 3 1 0,1 0.4", "0,1"},    // a_0
        {"corridor.txt 0 0.5 0.1 0.2 c", "corridor.txt 0 0'5 0.1 0.2 c", "0'5"},      // b_sigma
        {"corridor.txt 0 0.5 0.1 0.2 c", "corridor.txt 0 0.5 0,1 0.2 c", "0,1"},      // D_MIN
        {"test1.mme 0.5 mm-kg-ms n", "test1.mme 0'5 mm-kg-ms n", "0'5"},              // the time shift
        // Points, typographic apostrophes and the narrow spaces of UTF-8.
        {"Y_NORM peak_low_5", "Y_NORM 1.000.000", "1.000.000"},
        {"Y_NORM peak_low_5", "Y_NORM 1\xC2\xA0" "000", "1\xC2\xA0" "000"},            // no-break space
        {"G_1 0.4\n", "G_1 1\xE2\x80\xAF" "000\n", "1\xE2\x80\xAF" "000"},         // narrow no-break space
        {"MinOrd_LC 2", "MinOrd_LC 1\xE2\x80\x89" "500", "1\xE2\x80\x89" "500"},     // thin space
        {"K 2\n", "K 1\xE2\x80\x99" "000\n", "1\xE2\x80\x99" "000"},               // typographic apostrophe
        {"B_DELTA_END 0.01", "B_DELTA_END 1\xA0" "000", "1\xA0" "000"},                  // no-break space, Latin-1
        {"test1.mme 0.5 mm-kg-ms n", "test1.mme 0.000.5 mm-kg-ms n", "0.000.5"},
        // A ';' where another number is still to come.
        {"a_0/b_0 0.05 0.5", "a_0/b_0 0.05;0.5", "0.05;0.5"},
        {"T_MIN/T_MAX 0.001 automatic", "T_MIN/T_MAX 0;0.15", "0;0.15"},
        {"DIM_WEIGHTS AC 2 1 1 1 3 0.25", "DIM_WEIGHTS AC 2 1 1 1 3;0.25", "3;0.25"},
        {"11CHST0000H3ACXA 2 12.5", "11CHST0000H3ACXA 2.0.1 12.5", "2.0.1"},          // the weight
        {"11CHST0000H3ACXA 2 12.5", "11CHST0000H3ACXA 2 12;5", "12;5"},                // Y_norm
        {"12.5 y 0.09 2 1 1 3 1 0.1 0.4", "12.5 y 0;09 2 1 1 3 1 0.1 0.4", "0;09"},   // t_max
        {"12.5 y 0.09 2 1 1 3 1 0.1 0.4", "12.5 y 0.09 2;1 1 1 3 1 0.1 0.4", "2;1"},  // gv
        {"12.5 y 0.09 2 1 1 3 1 0.1 0.4", "12.5 y 0.09 2 1 1 3 1 0;1 0.4", "0;1"},    // a_0
        {"corridor.txt 0 0.5 0.1 0.2 c", "corridor.txt 0 0.5 0.1 0;2 c", "0;2"},      // D_MAX
        {"test1.mme 0.5 mm-kg-ms n", "test1.mme 0;5 mm-kg-ms n", "0;5"},              // the time shift
        // Any other mark: a byte above 127 (the apostrophe of Windows-1252,
        // Latin-1's acute accent, a figure space in UTF-8) or an ASCII mark.
        {"Y_NORM peak_low_5", "Y_NORM 1\x92" "000", "1\x92" "000"},
        {"K 2\n", "K 2\xB4" "0\n", "2\xB4" "0"},
        {"WF_LC 0.7", "WF_LC 1\xE2\x80\x87" "000", "1\xE2\x80\x87" "000"},
        {"test1.mme 0.5 mm-kg-ms n", "test1.mme 0.5_0 mm-kg-ms n", "0.5_0"},
        // A Fortran exponent glued to the number, and an exponent alone behind it.
        {"Y_NORM peak_low_5", "Y_NORM 5.0D+02", "5.0D\\+02"},
        {"A_THRES 0.05", "A_THRES 0.5d-1 of the peak", "0.5d-1"},  // a Fortran d in lower case
        {"12.5 y 0.09 2 1 1 3 1 0.1 0.4", "12.5D0 y 0.09 2 1 1 3 1 0.1 0.4", "12.5D0"},  // Y_norm
        {"Y_NORM peak_low_5", "Y_NORM 5.0 E+02", "5.0 E\\+02"},
        {"G_1 0.4\n", "G_1 0.4 e-1\n", "0.4 e-1"},
        {"a_0/b_0 0.05 0.5", "a_0/b_0 0.05 0.5 E +01", "0.5 E \\+01"},
        {"MinOrd_SLC 1.5", "MinOrd_SLC 1.5 D+01", "1.5 D\\+01"},
        // Read up to the exponent, the line would give five numbers and no weight.
        {"DIM_WEIGHTS AC 2 1 1 1 3 0.25", "DIM_WEIGHTS AC 2 1 1 1 3 E-1", "3 E-1"},
    };
    for (const auto &c : cases) {
        const EditedControl edited = CompleteControlWith(c.from, c.to);
        TempDir work;
        ScopedChdir inWork(work.path());
        PrepareEditedControl(work, edited.text);
        EXPECT_EXIT(ReadControlFile(), testing::ExitedWithCode(1),
                    "Error: line " + std::to_string(edited.line) + " of file ctl\\.txt: value '" + c.value +
                        "' is not a number" + velk_test::OutsideAsciiWords(c.value) + "\n")
            << c.to;
    }
}

// A keyword's list of numbers cut by a word, glued to the number before it
// or set apart, in front of a number where another number is still to come:
// the number behind would not be read, and its field would keep its value.
// "; " separates a list wherever the comma is the decimal mark.
TEST(ControlBlocksDeathTest, ANumberListCutByAWordEndsTheRunNamingTheKeyword) {
    const struct {
        const char *from;
        const char *to;
        const char *word;
        const char *keyword;
        const char *number;
        const char *value = nullptr;  // where the word holds a byte outside printable ASCII
    } cases[] = {
        {"a_0/b_0 0.05 0.5", "a_0/b_0 0.01; 0.1", ";", "a_0/b_0", "0.1"},
        {"a_0/b_0 0.05 0.5", "a_0/b_0 0.05 ; 0.5", ";", "a_0/b_0", "0.5"},
        {"a_sigma/b_sigma 0.1 0.2", "a_sigma/b_sigma 0.5; 1", ";", "a_sigma/b_sigma", "1"},
        {"PreT_LC/PostT_LC 0.1 0.2", "PreT_LC/PostT_LC 0.1 ; 0.1", ";", "PreT_LC/PostT_LC", "0.1"},
        {"T_MIN/T_MAX 0.001 automatic", "T_MIN/T_MAX 0.01 ; 0.08", ";", "T_MIN/T_MAX", "0.08"},
        {"T_MIN/T_MAX 0.001 automatic", "T_MIN/T_MAX automatic ; 0.08", ";", "T_MIN/T_MAX", "0.08"},
        {"T_MIN/T_MAX 0.001 automatic", "T_MIN/T_MAX x\t;\t0.08", ";", "T_MIN/T_MAX", "0.08"},
        // The sixth number of DIM_WEIGHTS is still to come, as for a glued ';'.
        {"DIM_WEIGHTS AC 2 1 1 1 3 0.25", "DIM_WEIGHTS DS 1 1 1 1 0 ; 2", ";", "DIM_WEIGHTS", "2"},
        {"DIM_WEIGHTS AC 2 1 1 1 3 0.25", "DIM_WEIGHTS AC 2 1 1 1 3 weight 0.25", "weight", "DIM_WEIGHTS", "0.25"},
        // Marks glued in front of the number, further words of marks, and a
        // number cut short behind the word.
        {"a_0/b_0 0.05 0.5", "a_0/b_0 0.01 ;0.1", ";", "a_0/b_0", "0.1"},
        {"a_sigma/b_sigma 0.1 0.2", "a_sigma/b_sigma 0.5 ;1", ";", "a_sigma/b_sigma", "1"},
        {"DIM_WEIGHTS AC 2 1 1 1 3 0.25", "DIM_WEIGHTS DS 1 1 1 1 0 ;2", ";", "DIM_WEIGHTS", "2"},
        {"T_MIN/T_MAX 0.001 automatic", "T_MIN/T_MAX 0.01 ;0.08", ";", "T_MIN/T_MAX", "0.08"},
        {"a_0/b_0 0.05 0.5", "a_0/b_0 0.01 ; ; 0.1", ";", "a_0/b_0", "0.1"},
        {"a_0/b_0 0.05 0.5", "a_0/b_0 0.01 ; 0,1", ";", "a_0/b_0", "0,1"},
        // A number with a comment or a note glued behind it.
        {"a_0/b_0 0.05 0.5", "a_0/b_0 0.01; 0.1;", ";", "a_0/b_0", "0.1"},
        {"a_0/b_0 0.05 0.5", "a_0/b_0 0.01;0.1;", ";", "a_0/b_0", "0.1"},
        {"T_MIN/T_MAX 0.001 automatic", "T_MIN/T_MAX 0.01 ; 0.08#end", ";", "T_MIN/T_MAX", "0.08"},
        // A word glued to the ';', with a number behind it.
        {"a_0/b_0 0.05 0.5", "a_0/b_0 0.05;was 0.5", ";was", "a_0/b_0", "0.5"},
        {"a_0/b_0 0.05 0.5", "a_0/b_0 0.05 ;was 0.5", ";was", "a_0/b_0", "0.5"},
        // A minus of another kind (U+2212) or a no-break space before the
        // number: the value up to the number's end is no number, and its
        // byte is named.
        {"a_0/b_0 0.05 0.5", "a_0/b_0 0.05 \xE2\x88\x92" "0.5", "", "", "", "\xE2\x88\x92" "0.5"},
        {"PreT_LC/PostT_LC 0.1 0.2", "PreT_LC/PostT_LC 0.1 \xE2\x88\x92" "1", "", "", "", "\xE2\x88\x92" "1"},
        {"T_MIN/T_MAX 0.001 automatic", "T_MIN/T_MAX 0 \xE2\x88\x92" "0.08", "", "", "", "\xE2\x88\x92" "0.08"},
        {"DIM_WEIGHTS AC 2 1 1 1 3 0.25", "DIM_WEIGHTS AC 2 1 1 1 3 \xE2\x88\x92" "0.25", "", "", "",
         "\xE2\x88\x92" "0.25"},
        {"a_0/b_0 0.05 0.5", "a_0/b_0 0.05 \xC2\xA0" "0.5", "", "", "", "\xC2\xA0" "0.5"},
    };
    for (const auto &c : cases) {
        const EditedControl edited = CompleteControlWith(c.from, c.to);
        TempDir work;
        ScopedChdir inWork(work.path());
        PrepareEditedControl(work, edited.text);
        const std::string says =
            c.value == nullptr
                ? "'" + std::string(c.word) + "' stands where " + c.keyword +
                      " expects its next value, before the number " + c.number +
                      ": write the values separated by blanks, and a comment only behind the last one\n"
                : "value '" + std::string(c.value) + "' is not a number" + velk_test::OutsideAsciiWords(c.value) +
                      "\n";
        EXPECT_EXIT(ReadControlFile(), testing::ExitedWithCode(1),
                    "Error: line " + std::to_string(edited.line) + " of file ctl\\.txt: " + says)
            << c.to;
    }
}

// The weight of a signal line is scanned straight into its record: what is
// glued to it would become column 3 and shift every column after it, so it
// must stand alone, whatever is glued to it (a mark and a digit, 2.0.1 or
// 2'000, cut the number short and take the message of every column).
TEST(ControlBlocksDeathTest, AWeightWithTextGluedToItEndsTheRun) {
    for (const char *weight : {"2,", "2abc", "2.0."}) {
        const EditedControl edited =
            CompleteControlWith("11CHST0000H3ACXA 2 12.5", std::string("11CHST0000H3ACXA ") + weight + " 12.5");
        TempDir work;
        ScopedChdir inWork(work.path());
        PrepareEditedControl(work, edited.text);
        EXPECT_EXIT(ReadControlFile(), testing::ExitedWithCode(1),
                    "Error: line " + std::to_string(edited.line) + " of file ctl\\.txt: value '" + weight +
                        "' is not a number\nColumn 2 of a signal line is the weight, a number standing alone")
            << weight;
    }
}

// Only numbers are judged so: text behind a number is not read (0.4abc is
// 0.4, 2,x is 2, 0.6. is 0.6), a ';' behind a keyword's last number begins a
// comment, and names, descriptions, paths, fonts and the unused last word of
// a short DATAFILES line keep their commas, points and apostrophes.
TEST(ControlBlocks, TextBehindANumberAndCommasOutsideNumbersRead) {
    const struct {
        const char *from;
        const char *to;
    } edits[] = {
        {"G_1 0.4\n", "G_1 0.4abc\n"},
        {"K 2\n", "K 2,x\n"},
        {"G_2 0.6\n", "G_2 0.6.\n"},
        {"INT_MIN 0.8\n", "INT_MIN 0.8;1\n"},
        {"T_MIN/T_MAX 0.001 automatic", "T_MIN/T_MAX 0 0.15;2nd try"},
        {"a_0/b_0 0.05 0.5", "a_0/b_0 0.05 0.5;1"},
        {"Y_NORM peak_low_5", "Y_NORM 500;1st guess"},
        {"DES_MOD  Model A ; the model", "DES_MOD sled 1,5 m drop, 1.000\xC2\xA0" "000 runs"},
        {"FONT_SMALL 10pt", "FONT_SMALL 1,5em"},
        {"NAM_LC Frontal ; name", "NAM_LC 1,5m_drop"},
        {"WF_LC 0.7", "WF_LC 0.7,"},
        {"WF_SLC 0.6", "WF_SLC 0.6;2"},
        {"test1.mme 0.5 mm-kg-ms n", "1,5_test1.mme 0.5abc mm-kg-ms n"},
        {"corridor.txt", "2'000_corr.dat"},
        {"sim.mme 1\n", "sim.mme 1,5\n"},
    };
    std::string text = ReadFile(VELK_TEST_DATA_DIR "/complete_control.txt");
    for (const auto &e : edits) {
        const size_t at = text.find(e.from);
        ASSERT_NE(at, std::string::npos) << e.from;
        text.replace(at, std::strlen(e.from), e.to);
    }
    TempDir work;
    ScopedChdir inWork(work.path());
    const Workspace *ws = PrepareEditedControl(work, text);
    testing::internal::CaptureStderr();
    ReadControlFile();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ".");  // no question asked
    const GlobalParams &p = *ws->params;
    EXPECT_EQ(p.G_1, 0.4);
    EXPECT_EQ(p.G_2, 0.6);
    EXPECT_EQ(p.K, 2);
    EXPECT_EQ(p.INT_MIN_, 0.8);
    EXPECT_EQ(p.T_MIN, 0.0);
    EXPECT_EQ(p.T_MAX, 0.15);
    EXPECT_EQ(p.a_0, 0.05);
    EXPECT_EQ(p.b_0, 0.5);
    EXPECT_EQ(p.Y_NORM, 500.0);
    EXPECT_STREQ(p.DES_MOD, "sled 1,5 m drop, 1.000\xC2\xA0" "000 runs");
    EXPECT_STREQ(p.FONT_SMALL, "1,5em\n");
    const Loadcase &front = ws->loadcases[0];
    EXPECT_STREQ(front.NAM_LC, "1,5m_drop");
    EXPECT_EQ(front.WF_LC, 0.7);
    EXPECT_EQ(ws->loadcases[1].subloadcases[0].WF_LC, 0.6);
    EXPECT_STREQ(front.signals[1].corridorFile, "2'000_corr.dat");
    ASSERT_EQ(front.datafileCount, 3);
    EXPECT_STREQ(front.datafiles[0].path, "1,5_test1.mme");
    EXPECT_EQ(front.datafiles[0].timeShift, 500.0);  // 0.5 s in ms
    EXPECT_STREQ(front.datafiles[2].path, "sim.mme");
}

// What is not a number cut short reads as its plain twin: a note mark glued
// to a number begins a note (± as a Latin-1 file holds it, and as UTF-8
// writes it, a byte above 127 and then that mark); a blank ends the number
// whatever stands before it; a sign begins the next number; a ';' that is
// followed by no number begins a comment, and so does any ';' behind a
// keyword's last number (the sixth of DIM_WEIGHTS too); an exponent that
// is part of a word or of a note is no exponent.
TEST(ControlBlocks, NotesCommentsAndSecondWordsBehindANumberReadAsTheTwin) {
    using Field = std::function<double(const GlobalParams &)>;
    const Field g1 = [](const GlobalParams &p) { return p.G_1; };
    const Field yNorm = [](const GlobalParams &p) { return p.Y_NORM; };
    const Field acWeight = [](const GlobalParams &) { return WS->outputUnits->dimWF[2]; };
    const struct {
        const char *line;
        Field field;
        double value;
    } cases[] = {
        {"G_1 0.25abc\n", g1, 0.25},
        {"Y_NORM 5e2\n", yNorm, 500},
        {"G_2 0.25(1/4)\n", [](const GlobalParams &p) { return p.G_2; }, 0.25},
        {"MIN_NORM 0.05#5%\n", [](const GlobalParams &p) { return p.MIN_NORM; }, 0.05},
        {"INT_MIN 0.75=75%\n", [](const GlobalParams &p) { return p.INT_MIN_; }, 0.75},
        {"A_THRES 0.25[1/4]\n", [](const GlobalParams &p) { return p.A_THRES; }, 0.25},
        {"B_THRES 0.25{1/4}\n", [](const GlobalParams &p) { return p.B_THRES; }, 0.25},
        {"Y_NORM 500\xB1" "20\n", yNorm, 500},
        {"Y_NORM 500\xC2\xB1" "20\n", yNorm, 500},
        {"Y_NORM 1 000\n", yNorm, 1},
        {"Y_NORM 1\xE2\x80\x99 000\n", yNorm, 1},
        {"G_1 0.25-1\n", g1, 0.25},
        {"T_MIN/T_MAX 0-0.15\n", [](const GlobalParams &p) { return p.T_MAX; }, -0.15},
        {"T_MIN/T_MAX 0.02;1st try\n", [](const GlobalParams &p) { return p.T_MIN; }, 0.02},
        {"T_MIN/T_MAX 0.02;1st try\n", [](const GlobalParams &p) { return p.T_MAX; }, 0},  // no second word
        {"a_0/b_0 0.02;1st guess\n", [](const GlobalParams &p) { return p.a_0; }, 0.02},
        {"a_0/b_0 0.02;1st guess\n", [](const GlobalParams &p) { return p.b_0; }, 0.5},  // kept
        {"DIM_WEIGHTS AC 2 1 1 1 3;2nd set\n", [](const GlobalParams &) { return WS->outputUnits->dimG_2[2]; },
         0.75},
        {"DIM_WEIGHTS AC 2 1 1 1 3;2nd set\n", acWeight, -1},
        {"DIM_WEIGHTS AC 2 1 1 1 3 ; 2nd set\n", acWeight, -1},
        // Where another number is still to come, a word it may be in its
        // place, a comment that begins with words, and a number behind the
        // last number.
        {"T_MIN/T_MAX automatic 0.08\n", [](const GlobalParams &p) { return p.T_MAX; }, 0.08},
        {"T_MIN/T_MAX automatic 0.08\n", [](const GlobalParams &p) { return p.T_MIN; }, -1e41},
        {"T_MIN/T_MAX x 0.08\n", [](const GlobalParams &p) { return p.T_MAX; }, 0.08},
        {"T_MIN/T_MAX 0.01 x 0.08\n", [](const GlobalParams &p) { return p.T_MAX; }, 1e41},
        {"a_0/b_0 0.02 ; first guess\n", [](const GlobalParams &p) { return p.a_0; }, 0.02},
        {"a_0/b_0 0.02 ; first guess\n", [](const GlobalParams &p) { return p.b_0; }, 0.5},  // kept
        {"a_0/b_0 0.02 0.4 ; 0.7 before\n", [](const GlobalParams &p) { return p.b_0; }, 0.4},
        {"a_0/b_0 0.02 ; 2nd guess\n", [](const GlobalParams &p) { return p.b_0; }, 0.5},  // kept
        // A number followed by letters or by marks other than ';' and the
        // note marks is text; a ';' set apart from the word behind it
        // begins a comment.
        {"a_0/b_0 0.02 ; 0.1,\n", [](const GlobalParams &p) { return p.b_0; }, 0.5},    // kept
        {"a_0/b_0 0.02 ; 5%\n", [](const GlobalParams &p) { return p.b_0; }, 0.5},      // kept
        {"a_0/b_0 0.02 ; 0.5abc\n", [](const GlobalParams &p) { return p.b_0; }, 0.5},  // kept
        {"a_0/b_0 0.02 ; was 0.5\n", [](const GlobalParams &p) { return p.b_0; }, 0.5},  // kept
        {"a_0/b_0 0.02 ; was 0.5\n", [](const GlobalParams &p) { return p.a_0; }, 0.02},
        {"a_0/b_0 0.02 0.4;\n", [](const GlobalParams &p) { return p.b_0; }, 0.4},
        {"T_MIN/T_MAX xyz 0.08\n", [](const GlobalParams &p) { return p.T_MAX; }, 0.08},
        {"DIM_WEIGHTS AC 1 1 1 1 1 1;2nd try\n", acWeight, 1},
        {"DIM_WEIGHTS AC 2 1 1 1 3 0.25;1\n", acWeight, 0.25},
        {"K 3 E\n", [](const GlobalParams &p) { return p.K; }, 3},
        {"G_1 0.25 EOF\n", g1, 0.25},
        {"G_1 0.25 E+\n", g1, 0.25},
        {"G_1 0.25 E1 peak\n", g1, 0.25},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.field(ReadGlobals(c.line)), c.value);
    }
}

// The filter column is read by its first character; a longer token that
// holds the number of its letter's class reads as that letter, and so do
// tokens without a digit. A token that begins with 0 means no filter. A
// class written apart from its number reads as the two written together; a
// word behind it that is no number is not read.
TEST(ControlBlocks, FilterColumnReadsItsLetterAndTheClassNumberItHolds) {
    const struct {
        const char *token;
        int cfc;
    } cases[] = {
        {"c", 180},       {"A", 1000},    {"b", 600},     {"D", 60},       {"0", 0},
        {"C180", 180},    {"CFC180", 180}, {"a1000", 1000}, {"D60", 60},    {"B600", 600},
        {"cfc_180", 180}, {"C0180", 180}, {"A1000Hz", 1000},
        {"CFC", 180},     {"Bx", 600},    {"dummy", 60},  // no digit: the letter alone counts
        {"060", 0},       {"0CFC60", 0},  {"00", 0},      // a leading 0: no filter
        {"C 180", 180},   {"CFC 180", 180}, {"D\t60", 60}, {"A 1000", 1000},  // a class apart from its number
        {"D head", 60},   {"D 2nd", 60},  {"0 60", 0},
    };
    for (const auto &c : cases) {
        const EditedControl edited = CompleteControlWith("0.1 0.2 c\n", std::string("0.1 0.2 ") + c.token + "\n");
        TempDir work;
        ScopedChdir inWork(work.path());
        const Workspace *ws = PrepareEditedControl(work, edited.text);
        testing::internal::CaptureStderr();
        ReadControlFile();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), ".") << c.token;
        EXPECT_EQ(ws->loadcases[0].signals[1].cfcClass, c.cfc) << c.token;
    }
}

TEST(ControlBlocksDeathTest, ALoadcaseEndingWithTheFileAsksItsQuestions) {
    TempDir work;
    WriteFile(work / "ctl.txt", "BEGIN GLOBAL_PARAMETERS\n" + kGlobals + "END GLOBAL_PARAMETERS\nBEGIN LOADCASE\n" +
                                    "BEGIN SUBLOADCASE\nMETHOD ISO18571\n");
    ScopedChdir inWork(work.path());
    std::string controlName = "ctl.txt";
    Workspace *ws = ConfiguredWorkspace(&controlName);
    control_test::StdinFrom("0.5 sub subdesc 2 name\n");
    testing::internal::CaptureStderr();
    ReadControlFile();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              ".Enter weigth for subloadcase 1 (loadcase 1):\nEnter name for subloadcase 1 (loadcase 1):\n"
              "Enter description for subloadcase 1 (loadcase 1):\nEnter weigth for loadcase 1:\n"
              "Enter name for loadcase 1:\nEnter description for loadcase 1:\n");
    ASSERT_EQ(ws->loadcaseCount, 1);
    const Loadcase &lc = ws->loadcases[0];
    EXPECT_EQ(lc.WF_LC, 2.0);
    EXPECT_STREQ(lc.NAM_LC, "name");
    EXPECT_STREQ(lc.DES_LC, "");  // nothing left to read: an empty text
    ASSERT_EQ(lc.subloadcaseCount, 1);
    EXPECT_EQ(lc.subloadcases[0].WF_LC, 0.5);
    EXPECT_STREQ(lc.subloadcases[0].NAM_LC, "sub");
    EXPECT_EQ(lc.subloadcases[0].METHOD, kMethodIso18571);
}

TEST(BlockReadingDeathTest, ParameterRangeCheck) {
    Workspace workspace{};
    WS = &workspace;
    EXPECT_EQ(CheckParameterAndQuit("Signal", "a_sigma", 1.0, 0, 1), 0);
    EXPECT_EQ(CheckParameterAndQuit("Signal", "a_sigma", std::nan(""), 0, 1), 0);
    EXPECT_EXIT(CheckParameterAndQuit("Signal", "a_sigma", 1.5, 0, 1), testing::ExitedWithCode(1),
                "^\nError: Signal parameter a_sigma > 1.000000\nQuitting\n\n$");
    // min > max: the lower bound is reported.
    EXPECT_EXIT(CheckParameterAndQuit("Global", "K", 5, 10, 1), testing::ExitedWithCode(1),
                "^\nError: Global parameter K < 10.000000\nQuitting\n\n$");
    // The open upper bound as a user writes it, and the place behind the bound.
    EXPECT_EQ(CheckParameterAndQuit("Signal", "G_1", 9e40, 0, 9e40), 0);
    EXPECT_EXIT(CheckParameterAndQuit("Signal", "G_1", 1e41, 0, 9e40, ", signal S, loadcase L, line 7"),
                testing::ExitedWithCode(1), "^\nError: Signal parameter G_1 > 9e\\+40, signal S, loadcase L, line 7\nQuitting\n\n$");
    WS = nullptr;
}

// Standard input that is the control file's own source holds no answers:
// the same regular file or the same pipe meets the end of the input at once.
// Another file with the same text, and a terminal (the control file being
// the terminal opened a second time), still give the typed answer.
TEST(BlockReading, QuestionsOnTheControlFilesOwnSourceMeetTheEndOfTheInput) {
    Workspace workspace{};
    WS = &workspace;
    TempDir dir;
    const std::string answer = "0.5\n";
    WriteFile(dir / "other.ctl", answer);
    enum class Source { kSameFile, kOtherFile, kSamePipe, kTerminal };
    const struct {
        const char *what;
        Source source;
        bool ended;
    } cases[] = {
        {"the same regular file", Source::kSameFile, true},
        {"another file with the same text", Source::kOtherFile, false},
        {"the same pipe", Source::kSamePipe, true},
        {"a terminal", Source::kTerminal, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        control_test::StdinFrom(answer);
        int control = -1;
        int keep = -1;  // the far end of a pipe or terminal, open for the test
        if (c.source == Source::kSameFile) {
            control = open(("/proc/self/fd/" + std::to_string(fileno(stdin))).c_str(), O_RDONLY);
        } else if (c.source == Source::kOtherFile) {
            control = open((dir / "other.ctl").c_str(), O_RDONLY);
        } else if (c.source == Source::kSamePipe) {
            int ends[2];
            ASSERT_EQ(pipe(ends), 0);
            ASSERT_EQ(write(ends[1], answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
            keep = ends[1];
            ASSERT_EQ(dup2(ends[0], STDIN_FILENO), STDIN_FILENO);
            close(ends[0]);
            control = dup(STDIN_FILENO);
        } else {
            keep = posix_openpt(O_RDWR | O_NOCTTY);
            ASSERT_GE(keep, 0);
            ASSERT_EQ(grantpt(keep), 0);
            ASSERT_EQ(unlockpt(keep), 0);
            const int terminal = open(ptsname(keep), O_RDWR | O_NOCTTY);
            ASSERT_GE(terminal, 0);
            ASSERT_EQ(write(keep, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
            ASSERT_EQ(dup2(terminal, STDIN_FILENO), STDIN_FILENO);
            close(terminal);
            control = open(ptsname(keep), O_RDONLY | O_NOCTTY);
        }
        ASSERT_GE(control, 0);
        std::clearerr(stdin);
        FILE *controlFile = fdopen(control, "r");
        EndAnswersOnTheControlFile(controlFile);
        EXPECT_EQ(std::getchar(), c.ended ? EOF : '0');
        std::fclose(controlFile);
        if (keep >= 0) close(keep);
    }
    control_test::StdinFrom("");
}

// The answer to a question whose field has no default is read as scanf reads
// it (blank lines skipped, the number at the front of the next word, the rest
// of the word left for the next read); none, or a word that is no number,
// ends the run naming the keyword.
TEST(BlockReadingDeathTest, RequiredAnswersAreNumbersOrEndTheRun) {
    Workspace workspace{};
    WS = &workspace;
    const RequiredAnswer weight{"the weight of loadcase 2", "WF_LC", "LOADCASE"};
    const struct {
        const char *input;
        double number;
        const char *next;  // the word the next read gets
    } numbers[] = {
        {"0.5\nname\n", 0.5, "name"},
        {"\n \t\n-2.5e-1 name", -0.25, "name"},
        {"0.5abc next\n", 0.5, "abc"},
        {"1ex\n", 1.0, "x"},  // scanf's reading: the e is taken, the x left
        {"7", 7.0, ""},
    };
    for (const auto &c : numbers) {
        control_test::StdinFrom(c.input);
        EXPECT_EQ(ReadNumberAnswer(weight), c.number) << c.input;
        char word[32] = "";
        if (std::scanf("%31s", word) != 1) word[0] = '\0';
        EXPECT_STREQ(word, c.next) << c.input;
    }
    // written: the number as typed, where a real number goes on beyond the
    // whole one, for the caller to refuse unless it is whole.
    const struct {
        const char *input;
        int number;
        const char *next;
        double written;
    } wholes[] = {{"2\n", 2, "", 2},
                  {"0x1A\n", 26, "", 26},
                  {"010\n", 8, "", 8},
                  {"2.5\n", 2, ".5", 2.5},
                  {"1e1\n", 1, "e1", 10},
                  {"2.000001\n", 2, ".000001", 2.000001},
                  {"1e\n", 1, "e", 1},
                  {"7,x\n", 7, ",x", 7},
                  {"-2147483648\n", INT32_MIN, "", INT32_MIN},
                  {"2147483647\n", INT32_MAX, "", INT32_MAX}};
    for (const auto &c : wholes) {
        control_test::StdinFrom(c.input);
        double written = 0;
        EXPECT_EQ(ReadWholeNumberAnswer({"K", "K", "GLOBAL_PARAMETERS"}, &written), c.number) << c.input;
        EXPECT_EQ(written, c.written) << c.input;
        char word[32] = "";
        if (std::scanf("%31s", word) != 1) word[0] = '\0';
        EXPECT_STREQ(word, c.next) << c.input;
    }

    const std::string give = ": give WF_LC in the LOADCASE block\n$";
    const struct {
        const char *input;
        std::string message;
    } refused[] = {
        {"", "^Error: no answer for the weight of loadcase 2 \\(end of input\\)" + give},
        {" \n\n", "^Error: no answer for the weight of loadcase 2 \\(end of input\\)" + give},
        {"O.5\n", "^Error: answer 'O.5' for the weight of loadcase 2 is not a number" + give},
        {"  abc def\n", "^Error: answer 'abc' for the weight of loadcase 2 is not a number" + give},
        {"-abc\n", "^Error: answer '-abc' for the weight of loadcase 2 is not a number" + give},
        {"nan\n", "^Error: answer 'nan' for the weight of loadcase 2 is not a number" + give},
        {"-inf\n", "^Error: answer '-inf' for the weight of loadcase 2 is not a finite number" + give},
        {"1e999\n", "^Error: answer '1e999' for the weight of loadcase 2 is not a finite number" + give},
        // A decimal comma or a thousands mark would give 0 and 1.
        {"0,01\n", "^Error: answer '0,01' for the weight of loadcase 2 is not a number" + give},
        {"1'000\n", "^Error: answer '1'000' for the weight of loadcase 2 is not a number" + give},
        {"1.000.000\n", "^Error: answer '1.000.000' for the weight of loadcase 2 is not a number" + give},
        {"1\xC2\xA0" "000\n", "^Error: answer '1\xC2\xA0" "000' for the weight of loadcase 2 is not a number" + give},
    };
    for (const auto &c : refused) {
        control_test::StdinFrom(c.input);
        EXPECT_EXIT(ReadNumberAnswer(weight), testing::ExitedWithCode(1), c.message) << c.input;
    }
    const struct {
        const char *input;
        std::string message;
    } refusedWholes[] = {
        {"x2\n", "^Error: answer 'x2' for K is not a number: give K in the GLOBAL_PARAMETERS block\n$"},
        {"1,5\n", "^Error: answer '1,5' for K is not a number: give K in the GLOBAL_PARAMETERS block\n$"},
        {"1'000\n", "^Error: answer '1'000' for K is not a number: give K in the GLOBAL_PARAMETERS block\n$"},
        {"1\xE2\x80\x99" "000\n",
         "^Error: answer '1\xE2\x80\x99" "000' for K is not a number: give K in the GLOBAL_PARAMETERS block\n$"},
        {"1.000.000\n", "^Error: answer '1.000.000' for K is not a number: give K in the GLOBAL_PARAMETERS block\n$"},
        // "%i" would store the low 32 bits: 2, and 0 for the negative one.
        {"4294967298\n",
         "^Error: answer '4294967298' for K is beyond the range of a whole number: give K in the GLOBAL_PARAMETERS "
         "block\n$"},
        // One past either end of a 32-bit whole number.
        {"2147483648\n",
         "^Error: answer '2147483648' for K is beyond the range of a whole number: give K in the GLOBAL_PARAMETERS "
         "block\n$"},
        {"-2147483649\n",
         "^Error: answer '-2147483649' for K is beyond the range of a whole number: give K in the GLOBAL_PARAMETERS "
         "block\n$"},
        {"-4294967296\n",
         "^Error: answer '-4294967296' for K is beyond the range of a whole number: give K in the GLOBAL_PARAMETERS "
         "block\n$"},
        {"0x100000000\n",
         "^Error: answer '0x100000000' for K is beyond the range of a whole number: give K in the "
         "GLOBAL_PARAMETERS block\n$"},
    };
    for (const auto &c : refusedWholes) {
        control_test::StdinFrom(c.input);
        double written = 0;
        EXPECT_EXIT(ReadWholeNumberAnswer({"K", "K", "GLOBAL_PARAMETERS"}, &written), testing::ExitedWithCode(1),
                    c.message)
            << c.input;
    }

    // Questions whose field has a default take the number a word begins
    // with, keep the default for any other word, and refuse a number cut
    // short by a decimal comma or a thousands mark.
    const RequiredAnswer tMin{"t_min", "T_MIN/T_MAX", "GLOBAL_PARAMETERS"};
    const struct {
        const char *word;
        bool taken;
        double number;
    } defaulted[] = {{"0.02", true, 0.02}, {"0.5abc", true, 0.5}, {"7,x", true, 7.0}, {"automatic", false, -1e41},
                     {"", false, -1e41}};
    for (const auto &c : defaulted) {
        double field = -1e41;
        EXPECT_EQ(ReadDefaultedNumberAnswer(c.word, tMin, &field), c.taken) << c.word;
        EXPECT_EQ(field, c.number) << c.word;
    }
    for (const char *word : {"0,02", "1'000", "1.000.000", "1\xE2\x80\x89" "000", "1\xE2\x80\xAF" "000"})
        EXPECT_EXIT(ReadDefaultedNumberAnswer(word, tMin, nullptr), testing::ExitedWithCode(1),
                    std::string("^Error: answer '") + word +
                        "' for t_min is not a number: give T_MIN/T_MAX in the GLOBAL_PARAMETERS block\n$");
    WS = nullptr;
}

}  // namespace
