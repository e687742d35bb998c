/*
 * Runs two separate phases over every load case of the workspace in order: one prepares its curve
 * files, the other reads its corridor files. A load case with signals of its own is handed over
 * whole, and one without them is handled through its subloadcases. Only the curve phase logs each
 * name.
 */
#include "preparation_phases.h"

#include "corridor_files.h"
#include "loadcase_preparation.h"
#include "messages.h"
#include "records.h"

int ReadAllLoadcaseCurves() {
    WriteToLogFile("Reading curve files:\n");
    for (int l = 0; l < WS->loadcaseCount; ++l) {
        Loadcase *loadcase = &WS->loadcases[l];
        WriteToLogFile("Loadcase ");
        WriteToLogFile(loadcase->NAM_LC);
        WriteToLogFile("\n");
        // When a load case has its own signals, its subloadcases are never visited in either
        // phase.
        if (loadcase->signalCount > 0) {
            const int rc = ReadLoadcaseDatafiles(loadcase);
            // The first non-zero result also skips every load case after this one.
            if (rc != 0) return rc;
            continue;
        }
        for (int u = 0; u < loadcase->subloadcaseCount; ++u) {
            Loadcase *sub = &loadcase->subloadcases[u];
            WriteToLogFile("Subloadcase ");
            WriteToLogFile(sub->NAM_LC);
            WriteToLogFile("\n");
            const int rc = ReadLoadcaseDatafiles(sub);
            if (rc != 0) return rc;
        }
    }
    return 0;
}

int ReadAllCorridorFiles() {
    WriteToLogFile("Reading corridor files\n");
    for (int l = 0; l < WS->loadcaseCount; ++l) {
        Loadcase *loadcase = &WS->loadcases[l];
        if (loadcase->signalCount > 0) {
            const int rc = ReadLoadcaseCorridorfiles(loadcase);
            if (rc != 0) return rc;
            continue;
        }
        for (int u = 0; u < loadcase->subloadcaseCount; ++u) {
            const int rc = ReadLoadcaseCorridorfiles(&loadcase->subloadcases[u]);
            if (rc != 0) return rc;
        }
    }
    return 0;
}
