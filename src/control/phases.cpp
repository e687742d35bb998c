/*
 * Runs the phases after the control file. Each phase receives the routines that do its work and
 * checks each one with Require only where it is used. Every phase walks the load cases through
 * ForEachRatedCase, so the order of log lines and the stop on a non-zero step are the same in
 * every pass. FinishRun ends with the workspace freed and WS null.
 */
#include "phases.h"

#include <sys/stat.h>

#include <cstdio>

#include "browser.h"
#include "message_format.h"
#include "messages.h"
#include "control/rated_cases.h"
#include "totals.h"

namespace {

template <typename Routine>
Routine Require(Routine routine, const char *phase) {
    // Returns the routine unchanged so a call reads Require(f, name)(arg). The check runs only
    // where the routine is about to be called, so a null routine in a phase that meets no rated
    // case is never reported.
    if (routine == nullptr) VelkPrintError(VelkFormat("Error: %s is not built yet", phase).c_str());
    return routine;
}

void LogName(const char *label, const char *name) {
    WriteToLogFile(label);
    WriteToLogFile(name);
    WriteToLogFile("\n");
}

// Runs step on each rated case with the log lines of the phase; stops at the
// first non-zero result.
template <typename Step>
void RunOnRatedCases(const char *loadcaseLabel, bool logLoadcase, bool logSubloadcase, Step step) {
    // The load-case callback logs the load case before any of its rated cases. A subloadcase
    // (index 0 or more) is logged just before its step runs. A non-zero step result stops the walk
    // for all the remaining load cases.
    ForEachRatedCase(
        [&](Loadcase *rated, int, int subloadcaseIndex) {
            if (subloadcaseIndex >= 0 && logSubloadcase) LogName("Subloadcase ", rated->NAM_LC);
            return step(rated);
        },
        [&](Loadcase *loadcase, int) {
            if (logLoadcase) LogName(loadcaseLabel, loadcase->NAM_LC);
        });
}

}  // namespace

void ReadCurveFiles(LoadcasePhase readLoadcaseDatafiles) {
    WriteToLogFile("Reading curve files:\n");
    RunOnRatedCases("Loadcase ", true, true, [&](Loadcase *loadcase) {
        return Require(readLoadcaseDatafiles, "Curve reading")(loadcase);
    });
}

void CheckWeights(LoadcasePhase checkLoadcaseData) {
    WriteToLogFile("Checking weight factors\n");
    // Walks the top-level load cases directly, not the rated cases, so a load case without signals
    // is checked too and its subloadcases are not passed one by one. The load-case weights are
    // settled only after every check.
    for (int i = 0; i < WS->loadcaseCount; ++i) Require(checkLoadcaseData, "Weight check")(&WS->loadcases[i]);
    SettleLoadcaseWeights();
}

void ReadCorridorFiles(LoadcasePhase readLoadcaseCorridorfiles) {
    WriteToLogFile("Reading corridor files\n");
    RunOnRatedCases("", false, false, [&](Loadcase *loadcase) {
        return Require(readLoadcaseCorridorfiles, "Corridor file reading")(loadcase);
    });
}

void CorridorPass(LoadcasePhase loadcaseIsoCorrelation, LoadcasePhase loadcaseCorridorCorrelation) {
    WriteToLogFile("Corridor correlation:\n");
    RunOnRatedCases("loadcase ", true, true, [&](Loadcase *loadcase) {
        if (loadcase->METHOD == kMethodIso9790) return Require(loadcaseIsoCorrelation, "ISO 9790 rating")(loadcase);
        return Require(loadcaseCorridorCorrelation, "Corridor method")(loadcase);
    });
}

void CrossCorrelationPass(LoadcasePhase loadcaseIso18571Correlation, LoadcasePhase loadcaseCrossCorrelation) {
    WriteToLogFile("Cross correlation\n");
    RunOnRatedCases("loadcase ", true, true, [&](Loadcase *loadcase) {
        if (loadcase->METHOD == kMethodIso18571)
            return Require(loadcaseIso18571Correlation, "ISO/TS 18571 rating")(loadcase);
        // ISO 9790 cases were rated in CorridorPass; returning 0 lets the walk go on past them.
        if (loadcase->METHOD == kMethodIso9790) return 0;
        return Require(loadcaseCrossCorrelation, "Cross-correlation method")(loadcase);
    });
}

void WriteResults(int (*outputFile)(), void (*outputHtml)()) {
    Require(outputFile, "Result text file")();
    if (!WS->noHtml) Require(outputHtml, "HTML report")();
}

void WriteA4Session(void (*writeCurveFiles)(), const A4SessionWriters &writers) {
    if (!WS->a4Session) return;
    if (WS->noHtml) {
        // The HTML pass, which would have exported the curves the session reads, did not run.
        Require(writeCurveFiles, "Curve export");
        mkdir("curves", 0750);
        writeCurveFiles();
    }
    // Every writer is checked before the session file is opened, so a missing one ends the run
    // before VELKrate_a4.ses is created.
    const auto readCurveFiles = Require(writers.readLoadcaseCurveFiles, "Animator4 session");
    const auto mainPage = Require(writers.writeMainPage, "Animator4 session");
    const auto loadcasePage = Require(writers.writeLoadcasePage, "Animator4 session");
    const auto biofidelityPage = Require(writers.writeBiofidelityPage, "Animator4 session");
    const auto signalPage = Require(writers.writeSignalPage, "Animator4 session");

    WS->a4SessionFile = std::fopen("VELKrate_a4.ses", "w");
    if (WS->a4SessionFile == nullptr) VelkPrintError("Can't create Animator4 session file: VELKrate_a4.ses");
    FILE *file = WS->a4SessionFile;

    // All curve files are read before the first page is written. Indices become numbers from 1:
    // load case index 0 with signals of its own gives (1, 0), and subloadcase index 1 of load case
    // index 2 gives (3, 2).
    ForEachRatedCase([&](Loadcase *rated, int loadcaseIndex, int subloadcaseIndex) {
        readCurveFiles(rated->METHOD, rated->signalCount, loadcaseIndex + 1, subloadcaseIndex + 1);
    });
    std::fputs("v[new]p[new=\"VelkRpt\"]:pre sho\n", file);
    std::fputs("vie upd man\n", file);
    mainPage();
    // Each load case first gets its page with subloadcase -1, then each subloadcase gets its own
    // page followed by its signal pages. A load case with signals of its own goes straight to its
    // signal pages.
    ForEachRatedCase(
        [&](Loadcase *rated, int loadcaseIndex, int subloadcaseIndex) {
            // A subloadcase has a page of its own before its signal pages.
            if (subloadcaseIndex >= 0) loadcasePage(rated, loadcaseIndex, subloadcaseIndex);
            for (int j = 0; j < rated->signalCount; ++j) {
                if (rated->METHOD == kMethodIso9790)
                    biofidelityPage(rated, loadcaseIndex, subloadcaseIndex, j);
                else
                    signalPage(rated, loadcaseIndex, subloadcaseIndex, j);
            }
        },
        [&](Loadcase *loadcase, int loadcaseIndex) { loadcasePage(loadcase, loadcaseIndex, -1); });
    std::fprintf(file, "p[VelkRpt]:pre %s\n", "use pag 1");
    std::fputs("vie upd aut\n", file);
    std::fclose(file);
    // Reset after closing so that FreeWorkspace, which closes any file still held here, does not
    // close it a second time.
    WS->a4SessionFile = nullptr;
}

int FinishRun() {
    WriteToLogFile("VELKrate successful terminated\n");
    StartBrowser();
    if (WS->messageFile != nullptr) {
        std::fclose(WS->messageFile);
        WS->messageFile = nullptr;
    }
    if (WS->logFile != nullptr) {
        std::fclose(WS->logFile);
        WS->logFile = nullptr;
    }
    FreeWorkspace();
    return 0;
}
