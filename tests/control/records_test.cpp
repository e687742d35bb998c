/*
 * Checks the release functions of the run's records: FreeMemo on single blocks, ClearCurve and
 * FreeCurves on curves, FreeLoadcase on one load case and FreeWorkspace on the global workspace
 * WS, along with the unset-value tests, the workspace and data-file defaults and the message
 * functions. Builder helpers give every owned pointer its own allocation, plus one borrowed
 * pointer, so that under a leak checker a block left behind or freed twice shows up. Tests that
 * point WS at a local or freshly created workspace reset it to null at the end.
 */
#include "control/records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/memory.h"
#include "base/messages.h"
#include "read_all.h"

namespace {

// FreeMemo takes the pointer itself; its address is the wrong level of
// indirection and does not compile.
template <class T>
constexpr bool kFreeMemoTakesPointer = requires(T *pointer) { FreeMemo(pointer); };
template <class T>
constexpr bool kFreeMemoTakesAddress = requires(T *pointer) { FreeMemo(&pointer); };
// Checked at compile time for a plain character pointer and a record type alike.
static_assert(kFreeMemoTakesPointer<char> && kFreeMemoTakesPointer<Curve>);
static_assert(!kFreeMemoTakesAddress<char> && !kFreeMemoTakesAddress<Curve>);

TEST(Records, FreeMemoFreesAndResetsThePointer) {
    char *text = StrDup("text");
    FreeMemo(text);
    // The caller's own variable is reset, not just the block freed.
    EXPECT_EQ(text, nullptr);
    FreeMemo(text);  // null again: nothing to do
    EXPECT_EQ(text, nullptr);
}

// Returns by value a curve that owns a separate copy of the label in each of its nine text fields
// and an array of points; the caller must release it.
Curve OwnedCurve(const char *label, int points) {
    Curve curve{};
    for (char **text : {&curve.xName, &curve.xUnit, &curve.xPamviewUnit, &curve.yName, &curve.yUnit,
                        &curve.yPamviewUnit, &curve.name, &curve.matchName, &curve.label})
        *text = StrDup(label);
    curve.pointCount = points;
    curve.points = GetMemoOf<CurvePoint>(points);
    curve.signalIndex = 3;
    return curve;
}

Curve *OwnedCurves(int count) {
    Curve *curves = GetMemoOf<Curve>(count);
    for (int i = 0; i < count; ++i) curves[i] = OwnedCurve("c", 2);
    return curves;
}

// Gives a load case two data files of three curves each plus the given numbers of signals and
// subloadcases; each subloadcase gets two signals and none of its own, so the recursion is one
// level deep.
void FillLoadcase(Loadcase *loadcase, int signals, int subloadcases) {
    loadcase->NAM_LC = StrDup("LC");
    loadcase->DES_LC = StrDup("description");
    loadcase->datafileCount = 2;
    loadcase->datafiles = GetMemoOf<Datafile>(2);
    for (int d = 0; d < 2; ++d) {
        Datafile &datafile = loadcase->datafiles[d];
        datafile.path = StrDup("file.cur");
        datafile.unitSystem = StrDup("mm kg ms");
        datafile.curveCount = 3;
        datafile.curves = OwnedCurves(3);
        // Resampled curves exist only when there are signals, one per signal, since each signal's
        // caeCurve points into them.
        if (signals > 0) datafile.resampledCurves = OwnedCurves(signals);
    }
    loadcase->signalCount = signals;
    loadcase->signals = signals > 0 ? GetMemoOf<Signal>(signals) : nullptr;
    for (int s = 0; s < signals; ++s) {
        Signal &signal = loadcase->signals[s];
        signal.name = StrDup("HEAD");
        signal.corridorFile = StrDup("corridor.cur");
        signal.abscissaCode = StrDup("TI");
        for (Curve **curve : {&signal.meanCurve, &signal.sigmaCurve, &signal.testCut, &signal.caeShifted,
                              &signal.warpedTest, &signal.warpedCae, &signal.testSlope, &signal.caeSlope})
            *curve = OwnedCurves(1);
        signal.corridorFileCurveCount = 2;
        signal.corridorFileCurves = OwnedCurves(2);
        signal.corridorCurves = OwnedCurves(4);
        // caeCurve borrows a curve from data file 1's resampled array, so releasing it from the
        // signal as well would free it twice.
        signal.caeCurve = &loadcase->datafiles[1].resampledCurves[s];  // not owned
    }
    loadcase->subloadcaseCount = subloadcases;
    loadcase->subloadcases = subloadcases > 0 ? GetMemoOf<Loadcase>(subloadcases) : nullptr;
    for (int k = 0; k < subloadcases; ++k) FillLoadcase(&loadcase->subloadcases[k], 2, 0);
}

// Every owned block is filled: under the leak checker a block that
// FreeWorkspace forgot becomes a leak of this test, one it freed twice an error.
TEST(Records, FreeWorkspaceReleasesEverythingTheRecordsOwn) {
    Workspace *ws = CreateWorkspace();
    for (char **text : {&ws->browser, &ws->htmlFile, &ws->installDir, &ws->hyperGraphProgram, &ws->lsPrePostProgram,
                        &ws->pamViewProgram, &ws->resultFile, &ws->paramText, &ws->paramPassword})
        *text = StrDup("text");
    ws->internalUnits = GetMemoOf<UnitTable>();
    ws->outputUnits = GetMemoOf<UnitTable>();
    ws->config = GetMemoOf<DiagramConfig>();
    ws->config->colorCount = 2;
    ws->config->colors = GetMemoOf<ColorDef>(2);
    for (int i = 0; i < 2; ++i) {
        ws->config->colors[i].name = StrDup("red");
        ws->config->colors[i].postName = StrDup("Red");
    }
    ws->config->curveColorCount = 3;
    ws->config->curveColors = GetMemoOf<int32_t>(3);
    ws->params = GetMemoOf<GlobalParams>();
    ws->params->DES_MOD = StrDup("model");
    ws->params->DES_GLO = StrDup("global");
    ws->params->curveExtension = StrDup(".cur");
    ws->loadcaseCount = 2;
    ws->loadcases = GetMemoOf<Loadcase>(2);
    FillLoadcase(&ws->loadcases[0], 2, 0);
    // One load case with signals only and one with subloadcases only, covering both shapes.
    FillLoadcase(&ws->loadcases[1], 0, 2);
    ws->nameMappingCount = 1;
    ws->nameMappings = GetMemoOf<NameMapping>();
    ws->nameMappings[0].name = StrDup("HEAD");
    ws->nameMappings[0].aliasCount = 2;
    ws->nameMappings[0].aliases = GetMemoOf<char *>(2);
    ws->nameMappings[0].aliases[0] = StrDup("a");
    ws->nameMappings[0].aliases[1] = StrDup("b");
    ws->unitMappingCount = 1;
    ws->unitMappings = GetMemoOf<UnitMapping>();
    ws->unitMappings[0].unitText = StrDup("g");
    ws->unitMappings[0].definition = StrDup("9.81 m/s**2");
    ws->logFile = std::tmpfile();
    ws->messageFile = std::tmpfile();
    ASSERT_NE(ws->logFile, nullptr);

    FreeWorkspace();
    // FreeWorkspace also resets the global WS.
    EXPECT_EQ(WS, nullptr);
    FreeWorkspace();  // no workspace: nothing to do
}

TEST(Records, FreeLoadcaseLeavesAZeroedRecord) {
    Loadcase loadcase{};
    FillLoadcase(&loadcase, 1, 1);
    // The record itself lives on the stack; only what it points to is freed, and its fields are
    // left null or zero.
    FreeLoadcase(&loadcase);
    EXPECT_EQ(loadcase.NAM_LC, nullptr);
    EXPECT_EQ(loadcase.signals, nullptr);
    EXPECT_EQ(loadcase.signalCount, 0);
    EXPECT_EQ(loadcase.subloadcases, nullptr);
    EXPECT_EQ(loadcase.datafiles, nullptr);
}

TEST(Records, ClearCurveAndFreeCurvesLeaveNothingBehind) {
    Curve curve = OwnedCurve("label", 4);
    ClearCurve(&curve);
    EXPECT_EQ(curve.label, nullptr);
    EXPECT_EQ(curve.points, nullptr);
    EXPECT_EQ(curve.pointCount, 0);

    Curve *curves = OwnedCurves(3);
    int32_t count = 3;
    // Both arguments are reset through references: the array pointer to null and the count to 0.
    FreeCurves(curves, count);
    EXPECT_EQ(curves, nullptr);
    EXPECT_EQ(count, 0);
}

TEST(Records, UnsetValueTests) {
    // The high boundary lies between 8.9e40 and 9.5e40; the from-first-signal band holds ±8e40 but
    // neither 1e41 nor an ordinary value such as 5.
    EXPECT_TRUE(IsUnsetHigh(1e41));
    EXPECT_TRUE(IsUnsetHigh(9.5e40));
    EXPECT_FALSE(IsUnsetHigh(8.9e40));
    EXPECT_TRUE(IsUnsetLow(-1e41));
    EXPECT_TRUE(IsFromFirstSignal(8e40));
    EXPECT_TRUE(IsFromFirstSignal(-8e40));
    EXPECT_FALSE(IsFromFirstSignal(1e41));
    EXPECT_FALSE(IsFromFirstSignal(5.0));
}

TEST(Records, WorkspaceAndDatafileDefaults) {
    Workspace *ws = CreateWorkspace();
    EXPECT_EQ(ws, WS);
    // CreateWorkspace installs the new workspace as WS and starts the A4 curve counter at 1.
    EXPECT_EQ(ws->nextA4CurveNumber, 1);
    EXPECT_EQ(ws->loadcases, nullptr);
    Loadcase loadcase{};
    Datafile *datafile = AppendElement(loadcase.datafiles, loadcase.datafileCount);
    // Defaults set the voltage and current factors to 1 and leave the time factor at 0.
    InitDatafileDefaults(datafile);
    EXPECT_EQ(loadcase.datafileCount, 1);
    EXPECT_EQ(datafile->voltageFactor, 1.0);
    EXPECT_EQ(datafile->currentFactor, 1.0);
    EXPECT_EQ(datafile->timeFactor, 0.0);
    // Only the shells were allocated here, so they are freed directly, and WS is reset so no later
    // test sees a dangling workspace.
    std::free(loadcase.datafiles);
    std::free(ws);
    WS = nullptr;
}

TEST(WorkspaceMessagesDeathTest, FatalErrorNamesTheFileBeingParsed) {
    Workspace workspace{};
    WS = &workspace;
    // With no current file the error is printed alone, and the child exits with code 1.
    EXPECT_EXIT(VelkPrintError("Error: bad"), testing::ExitedWithCode(1), "^Error: bad\n$");
    workspace.currentFile = "control.txt";
    // Once currentFile is set, the message gains a line naming it.
    EXPECT_EXIT(VelkPrintError("Error: bad"), testing::ExitedWithCode(1), "^Error: bad\nIn file control.txt\n$");
    WS = nullptr;
}

// Messages go to the workspace's message file and log (here one file, so that
// their order shows).
TEST(WorkspaceMessages, ReachTheWorkspaceFiles) {
    Workspace workspace{};
    WS = &workspace;
    workspace.messageFile = std::tmpfile();
    ASSERT_NE(workspace.messageFile, nullptr);
    workspace.logFile = workspace.messageFile;
    testing::internal::CaptureStderr();
    VelkPrintMessage("a message\n");
    WriteToLogFile("a log line\n");
    // stderr gets the message and one '.', while the log line goes only to the file.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "a message\n.");
    // Rewound before reading, since both writes left the stream at its end.
    std::rewind(workspace.messageFile);
    EXPECT_EQ(velk_test::ReadAll(workspace.messageFile), "a message\na log line\n");
    std::fclose(workspace.messageFile);
    WS = nullptr;
}

}  // namespace
