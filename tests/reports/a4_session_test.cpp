/*
 * Checks that WriteA4SessionFrame writes nothing while the workspace's a4Session flag is unset,
 * and that once it is set it writes VELKrate_a4.ses into the current directory. Each writer stub
 * prints a tagged line with its arguments into WS->a4SessionFile, so the expected text records
 * which callbacks the frame calls, with which indices, and in what order around its own
 * presentation lines. The test runs inside a temporary directory, and the frame closes and clears
 * the file pointer when it is done.
 */
#include "reports/a4_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/memory.h"
#include "control/records.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Appends a record with weight 1.0 and the given number of signals, each also weighted 1.0, and
// returns a pointer into the array that AppendElement grows.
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
    // Earlier workspaces stay reachable, as the records of a run do.
    static auto *earlier = new std::vector<Workspace *>;
    // Keeps the previous workspace in a vector that is never freed, so the leak check still finds
    // it reachable after CreateWorkspace replaces WS.
    if (WS != nullptr) earlier->push_back(WS);
    Workspace *ws = CreateWorkspace();
    // CreateWorkspace also makes the new workspace the current WS, which the frame and the writer
    // stubs below use.
    ws->params = GetMemoOf<GlobalParams>();
    Add(ws->loadcases, ws->loadcaseCount, "L1", kMethodVelk, 1);
    Loadcase *l2 = Add(ws->loadcases, ws->loadcaseCount, "L2", kMethodVelk, 0);
    Add(l2->subloadcases, l2->subloadcaseCount, "S1", kMethodIso9790, 2);
    Add(l2->subloadcases, l2->subloadcaseCount, "S2", kMethodIso18571, 1);
    Add(ws->loadcases, ws->loadcaseCount, "L3", kMethodIso9790, 1);
    return ws;
}

// Per the expected text, reader lines come only for leaf cases: one-based load case number, then
// subloadcase number, 0 when there is none.
void ReaderCommands(int method, int signals, int loadcase, int sub) {
    std::fprintf(WS->a4SessionFile, "read %d %d %d %d\n", method, signals, loadcase, sub);
}
void MainPage() { std::fputs("main\n", WS->a4SessionFile); }
// Page stubs get zero-based indices, with -1 as the subloadcase index of a top-level load case.
void LoadcasePage(const Loadcase *l, int i, int j) {
    std::fprintf(WS->a4SessionFile, "page %s %d %d\n", l->NAM_LC, i, j);
}
void BioPage(const Loadcase *l, int i, int j, int s) {
    std::fprintf(WS->a4SessionFile, "bio %s %d %d %d\n", l->NAM_LC, i, j, s);
}
void SignalPage(const Loadcase *l, int i, int j, int s) {
    std::fprintf(WS->a4SessionFile, "sig %s %d %d %d\n", l->NAM_LC, i, j, s);
}
bool g_curvesWritten = false;
// Records whether "curves" exists when the frame calls back; the test expects it to be there by
// then.
void CurveFiles() { g_curvesWritten = fs::is_directory("curves"); }

// Changes the working directory for its lifetime and restores it on destruction, because the frame
// writes its session file by a relative name.
class InDirectory {
public:
    explicit InDirectory(const fs::path &dir) : saved_(fs::current_path()) { fs::current_path(dir); }
    ~InDirectory() { fs::current_path(saved_); }

private:
    fs::path saved_;
};

TEST(A4Session, FrameOrderOfReaderLinesAndPages) {
    velk_test::TempDir work;
    InDirectory inWork(work.path());
    Workspace *ws = ThreeLoadcases();
    const A4SessionWriters writers = {ReaderCommands, MainPage, LoadcasePage, BioPage, SignalPage};
    // a4Session is still 0 here, so even a null curve callback is never reached.
    WriteA4SessionFrame(nullptr, writers);  // without -a nothing happens
    EXPECT_FALSE(fs::exists(work / "VELKrate_a4.ses"));

    ws->a4Session = 1;
    ws->noHtml = 1;
    WriteA4SessionFrame(CurveFiles, writers);
    EXPECT_TRUE(g_curvesWritten);
    EXPECT_EQ(ws->a4SessionFile, nullptr);
    // ISO 9790 cases get one bio line per signal and the others sig lines; L2 has its own page but
    // neither signals nor a reader line.
    EXPECT_EQ(ReadFile(work / "VELKrate_a4.ses"),
              "read 0 1 1 0\nread 1 2 2 1\nread 2 1 2 2\nread 1 1 3 0\n"
              "v[new]p[new=\"VelkRpt\"]:pre sho\nvie upd man\nmain\n"
              "page L1 0 -1\nsig L1 0 -1 0\n"
              "page L2 1 -1\npage S1 1 0\nbio S1 1 0 0\nbio S1 1 0 1\npage S2 1 1\nsig S2 1 1 0\n"
              "page L3 2 -1\nbio L3 2 -1 0\n"
              "p[VelkRpt]:pre use pag 1\nvie upd aut\n");
}

}  // namespace
