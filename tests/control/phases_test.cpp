/*
 * Runs the phase drivers over a small workspace whose per-method callbacks are replaced by
 * recorders, so the order of the recorded calls shows which callback each case's method selects.
 * Record appends a tag and the case's name to g_calls, and g_failAt lets one chosen call report
 * failure. File tests run in a temporary working directory and check VELKrate.log and
 * VELKrate_a4.ses, and death tests check the fatal message a null callback produces.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "control_test_support.h"
#include "memory.h"
#include "phases.h"
#include "records.h"

namespace {

using control_test::FreshWorkspace;
using control_test::ReadFile;
using control_test::ScopedChdir;
using control_test::TempDir;

std::string g_calls;
// Countdown decremented before each check: 2 makes the second call return 1, while a negative
// start never reaches 0, so no call fails.
int g_failAt = -1;

int Record(const char *what, Loadcase *loadcase) {
    g_calls += std::string(what) + ":" + (loadcase->NAM_LC ? loadcase->NAM_LC : "?") + " ";
    return --g_failAt == 0 ? 1 : 0;
}
int Datafiles(Loadcase *l) { return Record("data", l); }
int Iso(Loadcase *l) { return Record("iso", l); }
int Corridor(Loadcase *l) { return Record("corr", l); }
int Iso18571(Loadcase *l) { return Record("18571", l); }
int Cross(Loadcase *l) { return Record("cross", l); }

Loadcase *Add(Loadcase *&array, int32_t &count, const char *name, int method, int signals) {
    Loadcase *loadcase = AppendElement(array, count);
    loadcase->NAM_LC = StrDup(name);
    loadcase->METHOD = method;
    loadcase->WF_LC = 1.0;
    for (int i = 0; i < signals; ++i) AppendElement(loadcase->signals, loadcase->signalCount)->WF = 1.0;
    return loadcase;
}

// L1 (VELK, signals), L2 of S1 (ISO9790) and S2 (ISO18571), L3 (ISO9790, signals).
Workspace *ThreeLoadcases() {
    Workspace *ws = FreshWorkspace();
    ws->params = GetMemoOf<GlobalParams>();
    Add(ws->loadcases, ws->loadcaseCount, "L1", kMethodVelk, 1);
    // L2 gets no signals of its own, so the phases reach only its subloadcases.
    Loadcase *l2 = Add(ws->loadcases, ws->loadcaseCount, "L2", kMethodVelk, 0);
    Add(l2->subloadcases, l2->subloadcaseCount, "S1", kMethodIso9790, 2);
    Add(l2->subloadcases, l2->subloadcaseCount, "S2", kMethodIso18571, 1);
    Add(ws->loadcases, ws->loadcaseCount, "L3", kMethodIso9790, 1);
    return ws;
}

TEST(Phases, PassesRateEachCaseByItsOwnMethod) {
    TempDir work;
    ScopedChdir inWork(work.path());
    Workspace *ws = ThreeLoadcases();
    ws->logFile = std::fopen("VELKrate.log", "w");
    g_calls.clear();
    g_failAt = -1;
    testing::internal::CaptureStderr();
    // Curve reading skips L2; the corridor pass sends ISO 9790 cases to its first callback and the
    // rest to its second; the cross pass calls nothing for ISO 9790 cases and sends S2 to the ISO
    // 18571 callback.
    ReadCurveFiles(Datafiles);
    CorridorPass(Iso, Corridor);
    CrossCorrelationPass(Iso18571, Cross);
    testing::internal::GetCapturedStderr();
    std::fclose(ws->logFile);
    ws->logFile = nullptr;
    EXPECT_EQ(g_calls,
              "data:L1 data:S1 data:S2 data:L3 "
              "corr:L1 iso:S1 corr:S2 iso:L3 "
              "cross:L1 18571:S2 ");
    // The log names every case, L2 included, under each heading, even where no callback ran for
    // it.
    EXPECT_EQ(ReadFile(work / "VELKrate.log"),
              "Reading curve files:\nLoadcase L1\nLoadcase L2\nSubloadcase S1\nSubloadcase S2\nLoadcase L3\n"
              "Corridor correlation:\nloadcase L1\nloadcase L2\nSubloadcase S1\nSubloadcase S2\nloadcase L3\n"
              "Cross correlation\nloadcase L1\nloadcase L2\nSubloadcase S1\nSubloadcase S2\nloadcase L3\n");
}

TEST(Phases, ANonZeroResultEndsThePhase) {
    ThreeLoadcases();
    g_calls.clear();
    g_failAt = 2;  // the second call fails
    testing::internal::CaptureStderr();
    ReadCurveFiles(Datafiles);
    testing::internal::GetCapturedStderr();
    // The phase stops at the failing call, so S2 and L3 are never read.
    EXPECT_EQ(g_calls, "data:L1 data:S1 ");
}

TEST(PhasesDeathTest, APhaseThatIsNotBuiltEndsTheRun) {
    ThreeLoadcases();
    g_failAt = -1;
    EXPECT_EXIT(ReadCurveFiles(nullptr), testing::ExitedWithCode(1), "Error: Curve reading is not built yet\n$");
    // Only the methods the load cases use are needed.
    EXPECT_EXIT(CorridorPass(nullptr, Corridor), testing::ExitedWithCode(1),
                "Error: ISO 9790 rating is not built yet\n$");
    EXPECT_EXIT(WriteResults(nullptr, nullptr), testing::ExitedWithCode(1),
                "^Error: Result text file is not built yet\n$");
}

std::string g_session;
// Prints its arguments as given; the expected file shows 1-based load case and subloadcase numbers
// here, with 0 for no subloadcase.
void ReaderCommands(int method, int signals, int loadcase, int sub) {
    std::fprintf(WS->a4SessionFile, "read %d %d %d %d\n", method, signals, loadcase, sub);
}
void MainPage() { std::fputs("main\n", WS->a4SessionFile); }
// Page writers instead get the 0-based load case index and subloadcase index, with -1 for none.
void LoadcasePage(Loadcase *l, int i, int j) { std::fprintf(WS->a4SessionFile, "page %s %d %d\n", l->NAM_LC, i, j); }
void BioPage(Loadcase *l, int i, int j, int s) {
    std::fprintf(WS->a4SessionFile, "bio %s %d %d %d\n", l->NAM_LC, i, j, s);
}
void SignalPage(Loadcase *l, int i, int j, int s) {
    std::fprintf(WS->a4SessionFile, "sig %s %d %d %d\n", l->NAM_LC, i, j, s);
}
bool g_curvesWritten = false;
// True only if the curves folder already exists when the curve writer runs, which shows
// WriteA4Session makes it first.
void CurveFiles() { g_curvesWritten = std::filesystem::is_directory("curves"); }

TEST(Phases, Animator4SessionFrame) {
    TempDir work;
    ScopedChdir inWork(work.path());
    Workspace *ws = ThreeLoadcases();
    const A4SessionWriters writers = {ReaderCommands, MainPage, LoadcasePage, BioPage, SignalPage};
    WriteA4Session(nullptr, writers);  // without -a nothing happens
    EXPECT_FALSE(std::filesystem::exists(work / "VELKrate_a4.ses"));

    ws->a4Session = 1;
    ws->noHtml = 1;
    WriteA4Session(CurveFiles, writers);
    EXPECT_TRUE(g_curvesWritten);
    // The session file is closed and its pointer reset once writing ends.
    EXPECT_EQ(ws->a4SessionFile, nullptr);
    // Reader lines for each case with signals come first, then the frame's header, the main page,
    // each case's page followed by a bio page per signal for ISO 9790 cases or a sig page for
    // other methods, and the footer.
    EXPECT_EQ(ReadFile(work / "VELKrate_a4.ses"),
              "read 0 1 1 0\nread 1 2 2 1\nread 2 1 2 2\nread 1 1 3 0\n"
              "v[new]p[new=\"VelkRpt\"]:pre sho\nvie upd man\nmain\n"
              "page L1 0 -1\nsig L1 0 -1 0\n"
              "page L2 1 -1\npage S1 1 0\nbio S1 1 0 0\nbio S1 1 0 1\npage S2 1 1\nsig S2 1 1 0\n"
              "page L3 2 -1\nbio L3 2 -1 0\n"
              "p[VelkRpt]:pre use pag 1\nvie upd aut\n");
}

}  // namespace
