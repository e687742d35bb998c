/*
 * Drives the rating phases over the workspace's load cases. RunPass logs a title and each unit's
 * name, then applies one rating function to each unit until one of them returns non-zero. The
 * rating functions choose the method from each unit's own METHOD.
 */
#include "rating_passes.h"

#include "corridor_method.h"
#include "cross_correlation.h"
#include "iso18571_rating.h"
#include "iso9790_rating.h"
#include "messages.h"
#include "records.h"
#include "weight_checks.h"

namespace {

void LogName(const char *prefix, const Loadcase &loadcase) {
    WriteToLogFile(prefix);
    WriteToLogFile(loadcase.NAM_LC);
    WriteToLogFile("\n");
}

int RateCorridor(Loadcase *loadcase) {
    if (loadcase->METHOD == kMethodIso9790) return LoadcaseIsoCorrelation(loadcase);
    return LoadcaseCorridorCorrelation(loadcase);
}

int RateCrossCorrelation(Loadcase *loadcase) {
    if (loadcase->METHOD == kMethodIso18571) return LoadcaseIso18571Correlation(loadcase);
    // ISO 9790 units get no cross-correlation rating, and the 0 lets the pass go on.
    if (loadcase->METHOD == kMethodIso9790) return 0;
    return LoadcaseCrossCorrelation(loadcase);
}

int RunPass(const char *title, int (*rate)(Loadcase *)) {
    WriteToLogFile(title);
    for (int i = 0; i < WS->loadcaseCount; ++i) {
        Loadcase *loadcase = &WS->loadcases[i];
        LogName("loadcase ", *loadcase);
        if (loadcase->signalCount > 0) {
            // A load case with its own signals is rated as one unit, and its subloadcases are
            // skipped.
            if (const int status = rate(loadcase); status != 0) return status;
            continue;
        }
        for (int k = 0; k < loadcase->subloadcaseCount; ++k) {
            Loadcase *sub = &loadcase->subloadcases[k];
            LogName("Subloadcase ", *sub);
            if (const int status = rate(sub); status != 0) return status;
        }
    }
    return 0;
}

}  // namespace

void RunSignalWeightChecks() {
    // Unlike the passes, this runs once per top-level load case, returns nothing and never stops
    // early.
    for (int i = 0; i < WS->loadcaseCount; ++i) CheckLoadcaseData(&WS->loadcases[i]);
}

int RunCorridorPass() { return RunPass("Corridor correlation:\n", RateCorridor); }

int RunCrossCorrelationPass() { return RunPass("Cross correlation\n", RateCrossCorrelation); }
