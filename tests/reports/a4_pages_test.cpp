// The pages of the Animator4 report session, each checked line by line
// against the session text written out here by hand.
#include "reports/a4_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "a4_parseable.h"
#include "a4_test_support.h"
#include "base/memory.h"
#include "reports/a4_commands.h"
#include "reports/a4_signal_pages.h"
#include "reports/time_text.h"

namespace {

using a4_test::MakeCurve;
using a4_test::Session;
using a4_test::SessionWriter;

// A (sub)load case with one signal, `datafiles` data files whose curves of
// the signal are numbered 11, 12, ... (the last one, the simulation, 20), a
// mean curve numbered 13 and generated corridor limits numbered 15 to 18.
Loadcase &MakeRecord(int datafiles, int method) {
    // Every page test builds on this record. Its numbers are chosen so that each one shows up in a
    // known table cell of the signal page.
    Loadcase &record = a4_test::Kept<Loadcase>();
    a4_test::SetText(record.NAM_LC, "Head_Chest");
    a4_test::SetText(record.DES_LC, "Head impact");
    record.METHOD = method;
    // Both ordinate factors start at the unset marker. The biofidelity test later sets both to 1.5
    // to widen the y range.
    record.MinOrd_LC = -kUnset;
    record.MaxOrd_LC = kUnset;
    record.datafiles = GetMemoOf<Datafile>(datafiles);
    record.datafileCount = datafiles;
    for (int k = 0; k < datafiles; ++k) {
        Datafile &d = record.datafiles[k];
        d.curves = a4_test::NewCurves(1);
        d.curveCount = 1;
        // The last data file is the simulation, whose curve is numbered 20 and labelled
        // fw56_driver. Each earlier file k holds test curve 11 + k, so three files give 11, 12 and
        // 20.
        const bool simulation = k == datafiles - 1;
        d.curves[0] = MakeCurve(simulation ? "fw56_driver" : (k == 0 ? "T2301" : "T2302"), simulation ? 20 : 11 + k);
    }
    record.signals = GetMemoOf<Signal>();
    record.signalCount = 1;
    Signal &s = record.signals[0];
    a4_test::SetText(s.name, "11HEAD0000H3ACXA");
    s.meanCurve = a4_test::NewCurves(1);
    *s.meanCurve = MakeCurve("average", 13, {{0, 1}, {50, 2}, {100, 3}});
    a4_test::SetText(s.meanCurve->xName, "Time");
    a4_test::SetText(s.meanCurve->xUnit, "ms");
    a4_test::SetText(s.meanCurve->yName, "Acceleration");
    a4_test::SetText(s.meanCurve->yUnit, "g");
    // caeCurve points into the data-file array, so the simulation is the same curve object the
    // data files hold.
    s.caeCurve = &record.datafiles[datafiles - 1].curves[0];
    s.corridorCurves = a4_test::NewCurves(4);
    const char *limits[] = {"limit_inn_low", "limit_inn_upp", "limit_out_low", "limit_out_upp"};
    for (int c = 0; c < 4; ++c) s.corridorCurves[c] = MakeCurve(limits[c], 15 + c);
    // The first signal-page table shows C1, C2 and C3 (0.50, 0.9512, 0.7256) with weights g_1 and
    // g_2. The second shows K, energyRatio and a phase value of 1.5, which matches m0 3 times
    // t_inter 0.5, next to V, G, P and their weights. The parameter table shows the rest.
    s.C1 = 0.5, s.C2 = 0.9512, s.C3 = 0.7256, s.g_1 = 0.5, s.g_2 = 0.5;
    s.K = 0.98, s.V = 0.9, s.G = 0.8, s.P = 1.0, s.g_V = 0.5, s.g_G = 0.25, s.g_P = 0.25;
    s.energyRatio = 0.75, s.m0 = 3, s.t_inter = 0.5;
    s.t_min = 20, s.t_max = 120, s.yMin = -40, s.yMax = 60;
    s.a_0 = 0.05, s.b_0 = 0.5, s.Y_norm = 85.3, s.D_min = 1, s.D_max = 10;
    return record;
}

// The signal page prints K as the transition exponent 2 and K_V, K_G, K_P as the rating exponents
// "2,1,1".
void SetGlobals() {
    WS->params->K = 2;
    WS->params->K_V = 2;
    WS->params->K_G = 1;
    WS->params->K_P = 1;
}

// ---------------------------------------------------------------------------
// Reader lines

TEST(A4ReaderLines, ExpAndResFilesPerSignalOnlyExpForIso9790) {
    SessionWriter session;
    a4_test::SetText(WS->params->curveExtension, ".dat");
    // The arguments are method, signal count, load-case number and subloadcase number; a
    // subloadcase of 0 leaves the sub part out of the file names. Velk writes an _exp line read
    // with I=all and a _res line named simulation for each signal.
    ReadLoadcaseCurveFiles(kMethodVelk, 2, 1, 0);
    EXPECT_EQ(session.Take(),
              "rea c2d XYCurve curves/lc1_sig1_exp.dat C=\"unknown\" F=\"xy-curve\" I=all\n"
              "rea c2d XYCurve curves/lc1_sig1_res.dat C=\"unknown\" F=\"xy-curve\" N=\"simulation\"\n"
              "rea c2d XYCurve curves/lc1_sig2_exp.dat C=\"unknown\" F=\"xy-curve\" I=all\n"
              "rea c2d XYCurve curves/lc1_sig2_res.dat C=\"unknown\" F=\"xy-curve\" N=\"simulation\"\n");
    // ISO 9790 reads only the _exp files, here for subloadcase 2 of load case 3.
    ReadLoadcaseCurveFiles(kMethodIso9790, 2, 3, 2);
    EXPECT_EQ(session.Take(),
              "rea c2d XYCurve curves/lc3_sub2_sig1_exp.dat C=\"unknown\" F=\"xy-curve\" I=all\n"
              "rea c2d XYCurve curves/lc3_sub2_sig2_exp.dat C=\"unknown\" F=\"xy-curve\" I=all\n");
    ReadLoadcaseCurveFiles(kMethodIso18571, 1, 2, 1);
    EXPECT_EQ(session.Take(),
              "rea c2d XYCurve curves/lc2_sub1_sig1_exp.dat C=\"unknown\" F=\"xy-curve\" I=all\n"
              "rea c2d XYCurve curves/lc2_sub1_sig1_res.dat C=\"unknown\" F=\"xy-curve\" N=\"simulation\"\n");
}

TEST(A4ReaderLines, WithoutCurveExtensionTheNamesEndBare) {
    SessionWriter session;  // OUTPUT_FORMAT 1: no extension
    ReadLoadcaseCurveFiles(kMethodIso9790, 1, 1, 0);
    EXPECT_EQ(session.Take(), "rea c2d XYCurve curves/lc1_sig1_exp C=\"unknown\" F=\"xy-curve\" I=all\n");
}

// ---------------------------------------------------------------------------
// Summary, load-case and subloadcase pages

const char *const kHead = R"(add txt %s Report
sel txt -1
set pos .05 .92
set fon siz 18
set fon sty bol
des all
add txt {VDATUM}
sel txt -1
set pos .8 .92
set fon siz 14
des all
)";

// kHead holds exactly one %s, so replacing the first occurrence fills in the page kind.
std::string Head(const std::string &kind) {
    std::string head = kHead;
    head.replace(head.find("%s"), 2, kind);
    return head;
}

// The "Rating of:" line sits just under the head, at height .89.
std::string RatingOf(const std::string &text) {
    return "add txt Rating of: " + text + "\nsel txt -1\nset pos .05 .89\nset fon siz 14\ndes all\n";
}

TEST(A4MainPage, TwoLoadCasesWithTotalWeightOne) {
    SessionWriter session;
    GlobalParams &p = *WS->params;
    a4_test::SetText(p.DES_MOD, "Compact sedan FE model");
    a4_test::SetText(p.DES_GLO, "Tests of 2023");
    // totalResult fills the total row. Its weight cell is the literal 1.0, whatever the load-case
    // weights add up to: 0.6 + 0.3 here.
    p.totalResult = 0.8123;
    for (const char *name : {"Frontal", "Sled"}) {
        Loadcase *lc = AppendElement(WS->loadcases, WS->loadcaseCount);
        a4_test::SetText(lc->NAM_LC, name);
    }
    WS->loadcases[0].rating = 0.85, WS->loadcases[0].WF_LC = 0.6;
    WS->loadcases[1].rating = 0.7556, WS->loadcases[1].WF_LC = 0.3;  // weights need not sum to 1
    WriteVelkA4MainPage();
    // The table has load-case count + 3 rows of 0.035 each. Five rows give a height of 0.175 and a
    // lower edge at 0.795 - 0.175 = 0.62.
    EXPECT_EQ(session.Take(), Session("set pag ori por\n" + Head("Summary") + RatingOf("Compact sedan FE model") +
                                      R"(add txt Description: Tests of 2023
sel txt -1
set pos .05 .843
set fon siz 14
des all
add txt Rating:
sel txt -1
set pos .05 .81
set fon siz 14
des all
add tab 4 5
sel tab -1
set fon siz 14
set pos .1 0.620000
set siz .8 0.175000
des all
cal tab A1TAB1="No."
cal tab B1TAB1="Load Case"
cal tab C1TAB1="Rating"
cal tab D1TAB1="Weight"
cal tab A2TAB1= 1
cal tab B2TAB1= "Frontal"
cal tab C2TAB1= "  0.850"
cal tab D2TAB1= "  0.60"
cal tab A3TAB1= 2
cal tab B3TAB1= "Sled"
cal tab C3TAB1= "  0.7556"
cal tab D3TAB1= "  0.30"
sel clm 1 1
set siz 0.08 0.035000
set tep hce
des all
sel clm 2 1
set siz 0.48 0.035000
des all
sel clm 3-4 1
set siz 0.12 0.035000
set tep hce
des all
sel row 4 1
set fra lef stp 5
set fra rig stp 5
des all
cal tab B5TAB1= "Total rating"
cal tab C5TAB1= "  0.8123"
cal tab D5TAB1= 1.0
sel taf A5 1
set fra lef stp 5
set fra top stp 5
set fra bot stp 5
des all
)"));
}

TEST(A4MainPage, WithoutModelDescriptionTheHeadHasNoRatingLine) {
    SessionWriter session;
    WriteVelkA4MainPage();
    const std::string text = session.Take();
    EXPECT_EQ(text.find("Rating of:"), std::string::npos);
    EXPECT_NE(text.find(Session("add txt Description: \n")), std::string::npos);  // DES_GLO unset: empty
    // With no load cases the table has 3 rows: its height is 3 × 0.035 = 0.105, and its lower edge
    // is 0.795 - 0.105 = 0.69.
    EXPECT_NE(text.find(Session("add tab 4 3\nsel tab -1\nset fon siz 14\nset pos .1 0.690000\nset siz .8 0.105000\n")),
              std::string::npos);
}

// A load case made of two subloadcases, then its second subloadcase's page.
TEST(A4LoadcasePage, LoadCaseOfSubloadcasesAndASubloadcasePage) {
    SessionWriter session;
    Loadcase &lc = a4_test::Kept<Loadcase>();
    a4_test::SetText(lc.NAM_LC, "Frontal_FW56");
    a4_test::SetText(lc.DES_LC, "Full-width barrier");
    lc.rating = 0.8;
    lc.WF_LC = 0.5;
    for (const char *name : {"Head_Chest", "Femurs"}) {
        Loadcase *sub = AppendElement(lc.subloadcases, lc.subloadcaseCount);
        a4_test::SetText(sub->NAM_LC, name);
    }
    lc.subloadcases[0].rating = 0.9, lc.subloadcases[0].WF_LC = 0.7;
    lc.subloadcases[1].rating = 0.5667, lc.subloadcases[1].WF_LC = 0.3;
    Loadcase &femurs = lc.subloadcases[1];
    a4_test::SetText(femurs.DES_LC, "Axial forces");
    for (const char *name : {"11FEMRLE00H3FOZA", "11FEMRRI00H3FOZA"}) {
        Signal *s = AppendElement(femurs.signals, femurs.signalCount);
        a4_test::SetText(s->name, name);
        s->WF = 0.5;
    }
    femurs.signals[0].C3 = 0.6;
    femurs.signals[1].C3 = 0.5333;

    // On load-case and subloadcase pages the rows are 0.028 high: 5 rows give 0.140, with the
    // lower edge at 0.795 - 0.140 = 0.655.
    const std::string table = R"(add txt Rating:
sel txt -1
set pos .05 .81
set fon siz 14
des all
add tab 4 5
sel tab -1
set fon siz 14
set pos .1 0.655000
set siz .8 0.140000
des all
cal tab A1TAB1="No."
)";
    const std::string columns = R"(sel clm 1 1
set siz 0.08 0.028
set tep hce
des all
sel clm 2 1
set siz 0.48 0.028
des all
sel clm 3-4 1
set siz 0.12 0.028
set tep hce
des all
sel row 4 1
set fra lef stp 5
set fra rig stp 5
des all
)";
    const std::string frames = R"(sel taf A5 1
set fra lef stp 5
set fra top stp 5
set fra bot stp 5
des all
)";
    // A subloadcase of -1 makes this a load-case page. Its rows are the subloadcases, under the
    // column title Experiment, and index 1 is shown as load case 2.
    WriteVelkA4LoadcasePage(&lc, 1, -1);
    EXPECT_EQ(session.Take(), Session("add pag\n" + Head("Load Case") + RatingOf("Frontal_FW56") +
                                      "add txt Description: Full-width barrier\nsel txt -1\nset pos .05 .843\n"
                                      "set fon siz 14\ndes all\n" +
                                      table + R"(cal tab B1TAB1="Experiment"
cal tab C1TAB1="Rating"
cal tab D1TAB1="Weight"
cal tab A2TAB1= 1
cal tab B2TAB1= "Head_Chest"
cal tab C2TAB1= "  0.90"
cal tab D2TAB1= "  0.70"
cal tab A3TAB1= 2
cal tab B3TAB1= "Femurs"
cal tab C3TAB1= "  0.5667"
cal tab D3TAB1= "  0.30"
)" + columns + R"(cal tab B5TAB1= "Total rating for load case 2"
cal tab C5TAB1= "  0.80"
cal tab D5TAB1= "  0.50"
)" + frames));

    // The subloadcase's own rating fills its total row, so it is set to the value its parent's
    // table lists.
    femurs.rating = 0.5667;
    // A subloadcase page: its rows are the signals, with C3 as rating and WF as weight. The total
    // row numbers it experiment 2 and takes its rating and WF_LC.
    WriteVelkA4LoadcasePage(&femurs, 1, 1);
    EXPECT_EQ(session.Take(), Session("add pag\n" + Head("Experiment") + RatingOf("Femurs") +
                                      "add txt Description: Axial forces\nsel txt -1\nset pos .05 .843\n"
                                      "set fon siz 14\ndes all\n" +
                                      table + R"(cal tab B1TAB1="Signal"
cal tab C1TAB1="Rating"
cal tab D1TAB1="Weight"
cal tab A2TAB1= 1
cal tab B2TAB1= "11FEMRLE00H3FOZA"
cal tab C2TAB1= "  0.60"
cal tab D2TAB1= "  0.50"
cal tab A3TAB1= 2
cal tab B3TAB1= "11FEMRRI00H3FOZA"
cal tab C3TAB1= "  0.5333"
cal tab D3TAB1= "  0.50"
)" + columns + R"(cal tab B5TAB1= "Total rating for experiment 2"
cal tab C5TAB1= "  0.5667"
cal tab D5TAB1= "  0.30"
)" + frames));
}

// ---------------------------------------------------------------------------
// Axis titles, interval curves, number forms

TEST(A4AxisTitles, EachGroupOnlyWithItsText) {
    SessionWriter session;
    Curve &curve = a4_test::Kept<Curve>();
    a4_test::SetText(curve.xName, "Time");
    a4_test::SetText(curve.yName, "Force");
    SetPlotAxisTitlesA4(&curve);  // no unit texts: only the title groups
    EXPECT_EQ(session.Take(), Session("use axi 1 1\nedi obj tit\nset str Time\nedi off\n"
                                      "use axi 2 1\nedi obj tit\nset str Force\nedi off\n"));
    // With xName freed and a y unit set, the x title group disappears, while the y title and its
    // [kN] subtitle come out as two separate groups.
    a4_test::SetText(curve.yUnit, "kN");
    FreeMemo(curve.xName);
    SetPlotAxisTitlesA4(&curve);
    EXPECT_EQ(session.Take(), Session("use axi 2 1\nedi obj tit\nset str Force\nedi off\n"
                                      "use axi 2 1\nedi obj sub\nset str [kN]\nedi off\n"));
}

TEST(A4IntervalCurves, NamesFromZeroBasedIndicesAndCreatedOnlyWhenAsked) {
    SessionWriter session;
    Signal s{};
    s.t_min = 0.02, s.t_max = 0.12, s.yMin = -1.5, s.yMax = 2.25;
    const std::string add = R"(add cur -1 {Vt_min}
use cur -1 1
del obj tit
sel cur -1 1
set col for black
des all
add cur -1 {Vt_max}
use cur -1 1
del obj tit
sel cur -1 1
set col for black
des all
)";
    // Indices 0, -1, 0 give the names t_min_0_0 and t_max_0_0, with the -1 left out. Each set is a
    // vertical line of two points at its time, running from yMin to yMax.
    AddVelkA4IntervallCurves(&s, 0, -1, 0, true);
    EXPECT_EQ(session.Take(), Session("> c2d cre set t_min_0_0 2 0.020000 -1.500000 0.020000 2.250000\n"
                                      "> set var num t_min {V{VLASTSLOT}:CURVEID}\n"
                                      "> c2d cre set t_max_0_0 2 0.120000 -1.500000 0.120000 2.250000\n"
                                      "> set var num t_max {V{VLASTSLOT}:CURVEID}\n" +
                                      add));
    AddVelkA4IntervallCurves(&s, 2, 1, 3, true);
    const std::string text = session.Take();
    // rfind with a start position of 0 succeeds only at the start, so this checks that the text
    // begins with the t_min_2_1_3 line.
    EXPECT_EQ(text.rfind("c2d cre set t_min_2_1_3 2 ", 0), 0u);
    EXPECT_NE(text.find("\nc2d cre set t_max_2_1_3 2 0.120000"), std::string::npos);
    // Passing false writes no creation lines, only the two add groups that refer to the curves
    // through their t_min and t_max variables.
    AddVelkA4IntervallCurves(&s, 2, 1, 3, false);
    EXPECT_EQ(session.Take(), Session(add));
}

TEST(A4TimeForms, MillisecondsOneDecimalOtherwiseFourAndTinyValuesZero) {
    struct Case {
        double factor;
        double value;
        const char *text;
    };
    // Factor 0.001 gives one decimal, while 1.0, 0.0009 and 0.0011 give four; 0.00095 still counts
    // as milliseconds. 1.25 with one decimal prints as 1.2 because printf rounds the exact half to
    // even. ±5e-7 prints as 0.0, never -0.0.
    const Case cases[] = {
        {0.001, 20, "20.0"},     {0.001, 120, "120.0"},  {0.001, 5e-7, "0.0"},     {0.001, -5e-7, "0.0"},
        {1.0, 0.02, "0.0200"},   {1.0, 0.12, "0.1200"},  {1.0, 9.99e-7, "0.0000"}, {1.0, 1e-6, "0.0000"},
        {0.00095, 1.25, "1.2"},  {0.0009, 1.25, "1.2500"}, {0.0011, 1.25, "1.2500"}, {1e-6, -3.5, "-3.5000"},
    };
    for (const Case &c : cases) {
        SessionWriter session(c.factor);
        EXPECT_EQ(PrintTime(c.value), c.text) << c.factor << " " << c.value;
    }
}

// ---------------------------------------------------------------------------
// Signal page

const char *const kIntervalCurvesAdded = R"(add cur -1 {Vt_min}
use cur -1 %d
del obj tit
sel cur -1 %d
set col for black
des all
add cur -1 {Vt_max}
use cur -1 %d
del obj tit
sel cur -1 %d
set col for black
des all
)";

// Replaces every %d with plot number 1.
std::string IntervalCurvesAdded() {
    std::string text = kIntervalCurvesAdded;
    for (size_t at; (at = text.find("%d")) != std::string::npos;) text.replace(at, 2, "1");
    return text;
}

TEST(A4SignalPage, SubloadcaseSignalWithThreeDataFilesAndGeneratedLimits) {
    SessionWriter session;
    SetGlobals();
    Loadcase &record = MakeRecord(3, kMethodVelk);
    // Subloadcase index 1 titles the page "experiment 2", and the indices 0, 1, 0 give the
    // interval names t_min_0_1_0 and t_max_0_1_0.
    WriteVelkA4SignalPage(&record, 0, 1, 0);
    // Each of the four generated limits in the first plot drops its legend title.
    const std::string limitFirstPlot = "use cur -1 1\ndel obj tit\nsel cur -1 1\n";
    EXPECT_EQ(session.Take(), Session("add pag\n" + Head("Signal") + RatingOf("Head impact") + R"(add txt Report of signal 1 of experiment 2: 11HEAD0000H3ACXA
sel txt -1
set pos .05 .865
set fon siz 14
set fon sty bol
des all
add txt Overall Rating:   0.7256
sel txt -1
set pos .05 .84
set fon siz 14
set fon sty bol
set col for blue
des all
add plo
sel plo -1
set wid .2
set pos 0.15 0.634000
set siz 0.375 0.196000
des all
add cur -1 11
sel cur -1 1
set col for 0.000000 0.000000 1.000000 0.500000
des all
add cur -1 12
sel cur -1 1
set col for 1.000000 0.000000 0.000000 1.000000
des all
add cur -1 13
use cur -1 1
del obj tit
sel cur -1 1
set col for black
des all
add cur -1 15
)" + limitFirstPlot + "set col for green\ndes all\nadd cur -1 16\n" + limitFirstPlot +
                                      "set col for green\ndes all\nadd cur -1 17\n" + limitFirstPlot +
                                      "set col for blue\ndes all\nadd cur -1 18\n" + limitFirstPlot +
                                      R"(set col for blue
des all
> c2d cre set t_min_0_1_0 2 20.000000 -40.000000 20.000000 60.000000
> set var num t_min {V{VLASTSLOT}:CURVEID}
> c2d cre set t_max_0_1_0 2 120.000000 -40.000000 120.000000 60.000000
> set var num t_max {V{VLASTSLOT}:CURVEID}
)" + IntervalCurvesAdded() + R"(use axi 1 1
edi obj tit
set str Time
edi off
use axi 1 1
edi obj sub
set str [ms]
edi off
use axi 2 1
edi obj tit
set str Acceleration
edi off
use axi 2 1
edi obj sub
set str [g]
edi off
use plo -1
del obj tit
del obj sub
add plo
sel plo -1
set wid .2
set pos 0.555 0.634000
set siz 0.375 0.196000
des all
del axi 2 2
add cur -1 13
sel cur -1 2
set col for black
des all
use cur -1 2
edi obj tit
set str Average of experiments
edi off
add cur -1 20
sel cur -1 2
set col for red
des all
add cur -1 15
edi txt -1
set str Limits inner corridor
edi off
sel cur -1 2
set col for green
des all
add cur -1 16
use cur -1 2
del obj tit
sel cur -1 2
set col for green
des all
add cur -1 17
edi txt -1
set str Limits outer corridor
edi off
sel cur -1 2
set col for blue
des all
add cur -1 18
use cur -1 2
del obj tit
sel cur -1 2
set col for blue
des all
)" + IntervalCurvesAdded() + R"(use axi 1 2
edi obj tit
set str Time
edi off
use axi 1 2
edi obj sub
set str [ms]
edi off
sel leg 1
set pos .15 .5
des all
sel leg 2
set pos .555 .5
des all
use plo -1
del obj tit
del obj sub
add tab 4 4
sel tab -1
set fon siz 14
set pos .1 .26
set siz .8 .22
des all
cal tab A1TAB1="Method"
cal tab B1TAB1="Name"
cal tab C1TAB1="Rating"
cal tab D1TAB1="Weight"
cal tab A2TAB1="1"
cal tab A3TAB1="2"
cal tab A4TAB1="3"
cal tab B2TAB1="Corridor Method"
cal tab B3TAB1="Cross Correlation Method"
cal tab B4TAB1="Combination of 1 and 2"
sel row 1 1
set fon sty bol
des all
sel clm 1 1
set siz 0.12 0.027500
des all
sel clm 2 1
set siz 0.5 0.027500
des all
sel clm 3 1
set siz 0.09 0.027500
set tep hce
des all
sel clm 4 1
set siz 0.09 0.027500
set tep hce
des all
sel taf B3 1
set siz 0.5 0.137500
des all
cal tab C2TAB1= "  0.50"
cal tab C3TAB1= "  0.9512"
cal tab C4TAB1= "  0.7256"
cal tab D2TAB1= "  0.50"
cal tab D3TAB1= "  0.50"
sel taf C3 1
sel taf D3 1
set tep vce
des all
sel taf C4 1
set col for blue
set fon sty bol
des all
add tab 4 4
sel tab -1
set fon siz 14
set pos .228 .295
set col bac glass100
des all
cal tab B1TAB2="Value"
cal tab C1TAB2="Rating"
cal tab D1TAB2="Weight"
cal tab A2TAB2="Cross correlation"
cal tab A3TAB2="Size"
cal tab A4TAB2="Phase shift"
sel row 1 2
set fra lef stp 5
set fra rig stp 5
set fra top stp 5
set col bac glass100
des all
sel clm 1 2
set siz 0.24 0.027500
des all
sel clm 2 2
set siz 0.08 0.027500
set tep hce
des all
sel clm 3 2
set siz 0.08 0.027500
set tep hce
des all
sel clm 4 2
set siz 0.08 0.027500
set tep hce
des all
cal tab B2TAB2= "  0.980"
cal tab C2TAB2= "  0.90"
cal tab D2TAB2= "  0.50"
cal tab B3TAB2= "  0.750"
cal tab C3TAB2= "  0.80"
cal tab D3TAB2= "  0.250"
cal tab B4TAB2= "1.5"
cal tab C4TAB2= "  1.0"
cal tab D4TAB2= "  0.250"
sel tab -1
set siz 0.48 0.110000
des all
add tab 3 8
cal tab A1TAB3="Parameters:"
cal tab A2TAB3="Method1:"
cal tab A8TAB3="Method2:"
cal tab B1TAB3="Evaluation Interval:"
cal tab B2TAB3="Max. half width of inner corridor:"
cal tab B3TAB3="Max. half width of outer corridor:"
cal tab B4TAB3="Corridor curve file:"
cal tab B5TAB3="Reference value:"
cal tab B6TAB3="Transition exponent:"
cal tab B7TAB3="Limits for phase shift:"
cal tab B8TAB3="Rating exponents (shape, magnitude, phase):"
cal tab C1TAB3= "20.0  -  120.0"
cal tab C2TAB3= "  0.050"
cal tab C3TAB3= "  0.50"
cal tab C5TAB3= " 85.30"
cal tab C6TAB3= 2
cal tab C7TAB3= "1.0  -  10.0"
cal tab C8TAB3= "2,1,1"
sel tab -1
set pos .1 .05
set siz .8 .21
sel row 1-9 3
set fra all stp 5
des all
sel clm 1 3
set siz 0.12 0.024
des all
sel clm 2 3
set siz 0.5 0.024
des all
sel clm 3 3
set siz 0.18 0.024
des all
)"));
}

// The numbers a page adds with "add cur -1 N", in order.
std::vector<int> AddedCurves(const std::string &text) {
    // mark is the form an "add cur -1" command takes in the written session. Additions by
    // variable, such as {Vt_min}, are skipped, so the list holds only numbered curves.
    std::vector<int> numbers;
    const std::string mark = "p[VelkRpt]:pre add cur -1 ";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
        const char *digits = text.c_str() + at + mark.size();
        // atoi stops at the newline after the digits, so only the number is read.
        if (*digits != '{') numbers.push_back(std::atoi(digits));
    }
    return numbers;
}

// Session turns the compact lines into their written form before the search.
bool Has(const std::string &text, const std::string &compact) { return text.find(Session(compact)) != std::string::npos; }

TEST(A4SignalPage, LoadCaseSignalTitleAndIntervalCurveNames) {
    SessionWriter session;
    Loadcase &record = MakeRecord(3, kMethodVelk);
    WriteVelkA4SignalPage(&record, 0, -1, 0);
    const std::string text = session.Take();
    EXPECT_TRUE(Has(text, "add txt Report of signal 1 of load case 1: 11HEAD0000H3ACXA\n"));
    EXPECT_NE(text.find("\nc2d cre set t_min_0_0 2 "), std::string::npos);
    EXPECT_NE(text.find("\nc2d cre set t_max_0_0 2 "), std::string::npos);
}

TEST(A4SignalPage, PlotPlacementFollowsTheDataFileCount) {
    struct Case {
        int datafiles;
        const char *top;
        const char *height;
    };
    // The plots' upper edge stays at 0.830. Up to four data files keep the height at 0.196, and
    // each further file takes 0.024 off it: 5 files give 0.658 + 0.172 and 6 files give 0.682 +
    // 0.148.
    for (const Case &c : {Case{2, "0.634000", "0.196000"}, Case{4, "0.634000", "0.196000"},
                          Case{5, "0.658000", "0.172000"}, Case{6, "0.682000", "0.148000"}}) {
        SessionWriter session;
        Loadcase &record = MakeRecord(c.datafiles, kMethodVelk);
        WriteVelkA4SignalPage(&record, 0, -1, 0);
        const std::string text = session.Take();
        const std::string first = std::string("set pos 0.15 ") + c.top + "\nset siz 0.375 " + c.height + "\n";
        const std::string second = std::string("set pos 0.555 ") + c.top + "\nset siz 0.375 " + c.height + "\n";
        EXPECT_TRUE(Has(text, first)) << c.datafiles;
        EXPECT_TRUE(Has(text, second)) << c.datafiles;
    }
}

TEST(A4SignalPage, TestCurvesTakeTheCurveColoursInTurn) {
    {
        SessionWriter session;
        // The second plot never shows test curves: after the mean 13 comes the simulation 20, then
        // the four limits again.
        Loadcase &record = MakeRecord(2, kMethodVelk);  // one test curve, in the first colour of the list
        WriteVelkA4SignalPage(&record, 0, -1, 0);
        const std::string text = session.Take();
        EXPECT_TRUE(Has(text, "add cur -1 11\nsel cur -1 1\nset col for 0.000000 0.000000 1.000000 0.500000\n"
                              "des all\nadd cur -1 13\n"));
        EXPECT_EQ(AddedCurves(text), (std::vector<int>{11, 13, 15, 16, 17, 18, 13, 20, 15, 16, 17, 18}));
    }
    {
        SessionWriter session;
        // Test curves 11 to 14 take the two colours in turn, blue at half opacity and then red.
        // The simulation, curve 20, is not among them.
        Loadcase &record = MakeRecord(5, kMethodVelk);  // four tests: the two colours twice
        WriteVelkA4SignalPage(&record, 0, -1, 0);
        const std::string text = session.Take();
        const std::string blue = "set col for 0.000000 0.000000 1.000000 0.500000\n";
        const std::string red = "set col for 1.000000 0.000000 0.000000 1.000000\n";
        EXPECT_TRUE(Has(text, "add cur -1 11\nsel cur -1 1\n" + blue + "des all\nadd cur -1 12\nsel cur -1 1\n" +
                                  red + "des all\nadd cur -1 13\nsel cur -1 1\n" + blue +
                                  "des all\nadd cur -1 14\nsel cur -1 1\n" + red + "des all\n"));
    }
}

TEST(A4SignalPage, CorridorFileCurvesReplaceTheGeneratedLimits) {
    // A factor of 1.0 means the times are in seconds, so the page prints them with four decimals.
    SessionWriter session(1.0);
    Loadcase &record = MakeRecord(3, kMethodVelk);
    Signal &s = record.signals[0];
    a4_test::SetText(s.corridorFile, "corridors/head.dat");
    s.corridorFileCurves = a4_test::NewCurves(4);
    s.corridorFileCurveCount = 4;
    for (int c = 0; c < 4; ++c) s.corridorFileCurves[c] = MakeCurve("limit", 31 + c);
    // m0 0 makes the phase-shift value 0.0000, and D_min 5e-7 is small enough to print as 0.0000.
    s.t_min = 0.02, s.t_max = 0.12, s.m0 = 0, s.D_min = 5e-7, s.D_max = 0.01;
    WriteVelkA4SignalPage(&record, 0, -1, 0);
    const std::string text = session.Take();
    // The file's curves 31 to 34 take the place of the generated 15 to 18 in both plots.
    EXPECT_EQ(AddedCurves(text), (std::vector<int>{11, 12, 13, 31, 32, 33, 34, 13, 20, 31, 32, 33, 34}));
    EXPECT_TRUE(Has(text, "cal tab C4TAB3= \"corridors/head.dat\"\n"));
    EXPECT_TRUE(Has(text, "cal tab C1TAB3= \"0.0200  -  0.1200\"\n"));  // seconds: four decimals
    EXPECT_TRUE(Has(text, "cal tab B4TAB2= \"0.0000\"\n"));              // no phase shift
    EXPECT_TRUE(Has(text, "cal tab C7TAB3= \"0.0000  -  0.0100\"\n"));
}

TEST(A4SignalPage, WithoutCorridorFileNoCorridorFileLine) {
    SessionWriter session;
    Loadcase &record = MakeRecord(3, kMethodVelk);
    WriteVelkA4SignalPage(&record, 0, -1, 0);
    // The label "Corridor curve file:" in B4 is still written; only its value cell C4 is left out.
    EXPECT_EQ(session.Take().find("C4TAB3"), std::string::npos);
}

// An ISO/TS 18571 corridor file is taken as read, with any number of curves:
// the page adds those that exist (at most four), the first two as inner limits.
TEST(A4SignalPage, Iso18571CorridorFileWithFewerThanFourCurves) {
    // Five curves show that at most four are added. The outer-corridor label needs a third curve,
    // and the first curve always carries the inner label.
    for (int count : {1, 2, 3, 5}) {
        SessionWriter session;
        Loadcase &record = MakeRecord(3, kMethodIso18571);
        Signal &s = record.signals[0];
        a4_test::SetText(s.corridorFile, "corridors/sled.dat");
        s.corridorFileCurves = a4_test::NewCurves(count);
        s.corridorFileCurveCount = count;
        std::vector<int> limits;
        for (int c = 0; c < count; ++c) {
            s.corridorFileCurves[c] = MakeCurve("limit", 41 + c);
            if (c < 4) limits.push_back(41 + c);
        }
        WriteVelkA4SignalPage(&record, 0, -1, 0);
        const std::string text = session.Take();
        std::vector<int> expected{11, 12, 13};
        expected.insert(expected.end(), limits.begin(), limits.end());
        expected.insert(expected.end(), {13, 20});
        expected.insert(expected.end(), limits.begin(), limits.end());
        EXPECT_EQ(AddedCurves(text), expected) << count;
        EXPECT_TRUE(Has(text, "add cur -1 41\nedi txt -1\nset str Limits inner corridor\n")) << count;
        EXPECT_EQ(text.find("Limits outer corridor") != std::string::npos, count >= 3) << count;
    }
}

// ---------------------------------------------------------------------------
// Biofidelity page

// An ISO 9790 load case of one data file (mean and simulation alike), a
// peak_high_5 signal with a one-curve corridor file.
Loadcase &MakeBiofidelityRecord(int corridorCurves) {
    // With a single data file, that file's curve is the simulation, curve 20 labelled fw56_driver.
    // The page puts this label on the mean curve 13.
    Loadcase &record = MakeRecord(1, kMethodIso9790);
    a4_test::SetText(record.NAM_LC, "Pendulum_thorax");
    record.PreT_LC = 0;
    record.PostT_LC = 0;
    Signal &s = record.signals[0];
    s.ratingType = kRatingPeakHigh5;
    s.C3 = 10;
    s.t_min = 0, s.t_max = 100;
    // Detaching the generated limits leaves the corridor file's curves as the only limits on the
    // page.
    a4_test::Detach(s.corridorCurves);
    s.corridorFileCurves = a4_test::NewCurves(corridorCurves);
    s.corridorFileCurveCount = corridorCurves;
    // Each limit is flat at 1 from 0 to 100, so only the mean curve's y values of -40 to 60 set
    // the y range.
    for (int c = 0; c < corridorCurves; ++c) s.corridorFileCurves[c] = MakeCurve("limit", 21 + c, {{0, 1}, {100, 1}});
    return record;
}

TEST(A4BiofidelityPage, OnePlotTheLimitsAndThePoints) {
    SessionWriter session;
    Loadcase &record = MakeBiofidelityRecord(1);
    // Load-case index 2 shows as "load case 3". The page sets portrait orientation itself, right
    // after adding the page.
    WriteVelkA4BiofidelityPage(&record, 2, -1, 0);
    // x: 0 to 100 (the mean curve inside the interval, no margins) is nice
    // already: 10 intervals of 10. y: -40 to 60 widened by 1 % to -41 to 61,
    // made nice with steps of 20: -60 to 80, 7 intervals.
    EXPECT_EQ(session.Take(), Session("add pag\nset pag ori por\n" + Head("Signal") + R"(add txt Peak upper limit Rating of: Pendulum_thorax
sel txt -1
set pos .05 .89
set fon siz 14
des all
add txt Report of signal 1 of load case 3: 11HEAD0000H3ACXA
sel txt -1
set pos .05 .865
set fon siz 14
set fon sty bol
des all
add txt Overall Rating: 10.00
sel txt -1
set pos .05 .84
set fon siz 14
set fon sty bol
set col for blue
des all
add plo
sel plo -1
set pos 0.15 0.634000
set siz 0.7 0.196000
des all
sel leg -1
set pos .1 .502
des all
add cur -1 13
edi txt -1
set str fw56_driver
edi off
sel cur -1 1
set col for black
des all
add cur -1 21
edi txt -1
set str Limits inner corridor
edi off
sel cur -1 1
set col for green
des all
sel axi 1 1
set ran xax 0.000000 100.000000

set ran num xax 10

des all
sel axi 2 1
set ran yax -60.000000 80.000000

set ran num yax 7

des all
use axi 1 1
edi obj tit
set str Time
edi off
use axi 1 1
edi obj sub
set str [ms]
edi off
use axi 2 1
edi obj tit
set str Acceleration
edi off
use axi 2 1
edi obj sub
set str [g]
edi off
add tab 2 2
sel tab -1
set fon siz 14
set pos .1 .417
set siz .8 .07
des all
cal tab A1TAB1="Name"
cal tab B1TAB1="Rating"
cal tab A2TAB1="11HEAD0000H3ACXA"
cal tab B2TAB1="10"
sel taf B1 1
sel taf B2 1
set tep hce
des all
sel taf A1 1
sel taf B1 1
set fon sty bol
des all
)"));
}

TEST(A4BiofidelityPage, FourLimitsOrdinateFactorsAndRatingLabels) {
    SessionWriter session;
    Loadcase &record = MakeBiofidelityRecord(4);
    record.MinOrd_LC = 1.5;
    record.MaxOrd_LC = 1.5;
    Signal &s = record.signals[0];
    s.ratingType = kRatingPeak;
    s.C3 = 2.5;
    // A subloadcase index of 0, rather than -1, titles the signal "experiment 1".
    WriteVelkA4BiofidelityPage(&record, 0, 0, 0);
    const std::string text = session.Take();
    EXPECT_TRUE(Has(text, "add txt Peak Rating of: Pendulum_thorax\n"));
    EXPECT_TRUE(Has(text, "add txt Report of signal 1 of experiment 1: 11HEAD0000H3ACXA\n"));
    // In order, the four limits are inner, inner, outer, outer: green, green, blue, blue. Only the
    // first of each pair keeps a legend text; the second has its text deleted.
    EXPECT_TRUE(Has(text, R"(add cur -1 21
edi txt -1
set str Limits inner corridor
edi off
sel cur -1 1
set col for green
des all
add cur -1 22
del txt -1
sel cur -1 1
set col for green
des all
add cur -1 23
edi txt -1
set str Limits outer corridor
edi off
sel cur -1 1
set col for blue
des all
add cur -1 24
del txt -1
sel cur -1 1
set col for blue
des all
)"));
    // -40 × 1.5 to 60 × 1.5: -60 to 90 in 5 steps of 30.
    EXPECT_TRUE(Has(text, "set ran yax -60.000000 90.000000\n\nset ran num yax 5\n\n"));
    EXPECT_TRUE(Has(text, "add txt Overall Rating: 2.50\n"));
    EXPECT_TRUE(Has(text, "cal tab B2TAB1=\"2\"\n"));  // "%.0f" rounds half to even

    // Types 2 and 3 share one label, and so do 4 and 5. kRatingPeakHigh5, used above, shows as
    // Peak upper limit.
    const struct {
        int type;
        const char *label;
    } labels[] = {{0, "Corridor"}, {1, "Peak"}, {2, "Peak lower limit"}, {3, "Peak lower limit"},
                  {4, "Peak upper limit"}, {5, "Peak upper limit"}};
    for (const auto &l : labels) {
        s.ratingType = l.type;
        WriteVelkA4BiofidelityPage(&record, 0, -1, 0);
        EXPECT_TRUE(Has(session.Take(), std::string("add txt ") + l.label + " Rating of: Pendulum_thorax\n"))
            << l.type;
    }
}

TEST(A4BiofidelityPage, WithoutCorridorFileCurvesOnlyTheMeanIsAdded) {
    SessionWriter session;
    Loadcase &record = MakeBiofidelityRecord(0);
    // With no corridor-file curves left, the plot holds only the mean curve 13, and no Limits
    // label appears.
    a4_test::Detach(record.signals[0].corridorFileCurves);
    WriteVelkA4BiofidelityPage(&record, 0, -1, 0);
    const std::string text = session.Take();
    EXPECT_EQ(AddedCurves(text), std::vector<int>{13});
    EXPECT_EQ(text.find("Limits"), std::string::npos);
}

}  // namespace

// ---------------------------------------------------------------------------
// Hostile names

TEST(A4HostileNames, EveryOutsideTextGoesThroughTheSessionName) {
    // Every one of the quote, braces, backslash and tab in this text shows up as an underscore in
    // each place checked: a"b{c}d\e<tab>f becomes a_b_c_d_e_f.
    const char *hostile = "a\"b{c}d\\e\tf";
    SessionWriter session;
    SetGlobals();
    a4_test::SetText(WS->params->DES_MOD, hostile);
    a4_test::SetText(WS->params->DES_GLO, hostile);
    a4_test::SetText(WS->params->curveExtension, ".dat");
    Loadcase *lc = AppendElement(WS->loadcases, WS->loadcaseCount);
    *lc = MakeRecord(3, kMethodVelk);  // shares the kept record's arrays
    a4_test::SetText(lc->NAM_LC, hostile);
    a4_test::SetText(lc->DES_LC, hostile);
    Signal &s = lc->signals[0];
    a4_test::SetText(s.name, hostile);
    a4_test::SetText(s.corridorFile, hostile);
    a4_test::SetText(s.meanCurve->xName, hostile);
    a4_test::SetText(s.meanCurve->xUnit, hostile);
    a4_test::SetText(s.meanCurve->yName, hostile);
    a4_test::SetText(s.meanCurve->yUnit, hostile);
    a4_test::SetText(lc->datafiles[0].curves[0].label, hostile);
    Loadcase &bio = MakeBiofidelityRecord(1);
    a4_test::SetText(bio.NAM_LC, hostile);
    a4_test::SetText(bio.signals[0].name, hostile);
    a4_test::SetText(bio.datafiles[0].curves[0].label, hostile);

    // All five writers go into one session, so ExpectParseableSession checks their combined text.
    ReadLoadcaseCurveFiles(kMethodVelk, 1, 1, 0);
    WriteVelkA4MainPage();
    WriteVelkA4LoadcasePage(lc, 0, -1);
    WriteVelkA4SignalPage(lc, 0, -1, 0);
    WriteVelkA4BiofidelityPage(&bio, 1, -1, 0);
    const std::string text = session.Take();
    velk_test::ExpectParseableSession(text);
    const std::string shown = "a_b_c_d_e_f";
    EXPECT_TRUE(Has(text, "add txt Rating of: " + shown + "\n"));
    EXPECT_TRUE(Has(text, "add txt Description: " + shown + "\n"));
    EXPECT_TRUE(Has(text, "cal tab B2TAB1= \"" + shown + "\"\n"));
    EXPECT_TRUE(Has(text, "add txt Report of signal 1 of load case 1: " + shown + "\n"));
    EXPECT_TRUE(Has(text, "cal tab C4TAB3= \"" + shown + "\"\n"));
    EXPECT_TRUE(Has(text, "set str [" + shown + "]\n"));
    EXPECT_TRUE(Has(text, "add txt Peak upper limit Rating of: " + shown + "\n"));
    EXPECT_TRUE(Has(text, "cal tab A2TAB1=\"" + shown + "\"\n"));
    EXPECT_TRUE(Has(text, "edi txt -1\nset str " + shown + "\n"));  // the legend of the biofidelity mean
}

TEST(A4HostileNames, NullTextsAreWrittenEmpty) {
    SessionWriter session;
    Loadcase &record = MakeRecord(3, kMethodVelk);
    FreeMemo(record.DES_LC);  // no "Rating of:" line on the signal page
    FreeMemo(record.NAM_LC);
    FreeMemo(record.signals[0].name);
    WriteVelkA4LoadcasePage(&record, 0, -1);
    WriteVelkA4SignalPage(&record, 0, -1, 0);
    const std::string text = session.Take();
    velk_test::ExpectParseableSession(text);
    // A freed NAM_LC is written as an empty quoted cell, and a freed signal name leaves the title
    // ending after the colon.
    EXPECT_TRUE(Has(text, "cal tab B2TAB1= \"\"\n"));
    EXPECT_TRUE(Has(text, "add txt Report of signal 1 of load case 1: \n"));
    EXPECT_TRUE(Has(text, "add txt Description: \n"));
    EXPECT_EQ(text.find("Rating of:"), std::string::npos);
}
