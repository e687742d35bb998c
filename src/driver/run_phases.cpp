/*
 * Runs the rating phases that main calls in turn. Each phase writes its heading to the log, then
 * RunOnRatedCases passes ForEachRatedCase two callbacks: one logs a load case's name, the other
 * logs a subloadcase's name and runs the phase's step on that rated case. CheckWeights is the
 * exception: it walks every load case directly and then settles their weight sum.
 */
#include "driver/run_phases.h"

#include "base/messages.h"
#include "control/browser.h"
#include "control/rated_cases.h"
#include "control/records.h"
#include "control/startup.h"
#include "driver/totals.h"
#include "pipeline/corridor_files.h"
#include "pipeline/corridor_method.h"
#include "pipeline/cross_correlation.h"
#include "pipeline/iso18571_rating.h"
#include "pipeline/iso9790_rating.h"
#include "pipeline/loadcase_preparation.h"
#include "pipeline/weight_checks.h"

namespace {

void LogName(const char *label, const char *name) {
    WriteToLogFile(label);
    WriteToLogFile(name);
    WriteToLogFile("\n");
}

// Runs step on each rated case with the log lines of the phase; stops at the
// first non-zero result.
template <typename Step>
void RunOnRatedCases(const char *loadcaseLabel, bool logLoadcase, bool logSubloadcase, Step step) {
    ForEachRatedCase(
        [&](Loadcase *rated, int, int subloadcaseIndex) {
            // A negative subloadcase index writes no Subloadcase line, but the step still runs.
            if (subloadcaseIndex >= 0 && logSubloadcase) LogName("Subloadcase ", rated->NAM_LC);
            return step(rated);
        },
        [&](Loadcase *loadcase, int) {
            if (logLoadcase) LogName(loadcaseLabel, loadcase->NAM_LC);
        });
}

}  // namespace

void ReadCurveFiles() {
    WriteToLogFile("Reading curve files:\n");
    RunOnRatedCases("Loadcase ", true, true, ReadLoadcaseDatafiles);
}

void CheckWeights() {
    WriteToLogFile("Checking weight factors\n");
    // Every load case is checked, not only the rated ones, before SettleLoadcaseWeights sums WF_LC
    // over all of them.
    for (int i = 0; i < WS->loadcaseCount; ++i) CheckLoadcaseData(&WS->loadcases[i]);
    SettleLoadcaseWeights();
}

void ReadCorridorFiles() {
    WriteToLogFile("Reading corridor files\n");
    RunOnRatedCases("", false, false, ReadLoadcaseCorridorfiles);
}

void CorridorPass() {
    WriteToLogFile("Corridor correlation:\n");
    RunOnRatedCases("loadcase ", true, true, [](Loadcase *loadcase) {
        if (loadcase->METHOD == kMethodIso9790) return LoadcaseIsoCorrelation(loadcase);
        return LoadcaseCorridorCorrelation(loadcase);
    });
}

void CrossCorrelationPass() {
    WriteToLogFile("Cross correlation\n");
    RunOnRatedCases("loadcase ", true, true, [](Loadcase *loadcase) {
        if (loadcase->METHOD == kMethodIso18571) return LoadcaseIso18571Correlation(loadcase);
        // ISO 9790 cases get no cross correlation, and returning 0 lets the walk go on to the next
        // case.
        if (loadcase->METHOD == kMethodIso9790) return 0;
        return LoadcaseCrossCorrelation(loadcase);
    });
}

int FinishRun() {
    // This line has to come before CloseLogAndMessageFiles, which closes the log it is written to.
    WriteToLogFile("VELKrate successful terminated\n");
    StartBrowser();
    CloseLogAndMessageFiles();
    FreeWorkspace();
    return 0;
}
