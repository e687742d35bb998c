/*
 * Writes the Animator4 report session file, only when that option is set. First come the reader
 * lines for every rated case, then the opening commands and the summary page. Then comes a page
 * for each subloadcase with its signal pages, and a page for each load case from the second
 * callback of ForEachRatedCase. The page writers come in through A4SessionWriters and write
 * through WS->a4SessionFile, which points at the file only while this frame runs.
 */
#include "reports/a4_session.h"

#include <cstdio>

#include "base/message_format.h"
#include "base/output_files.h"
#include "control/output_names.h"
#include "control/rated_cases.h"
#include "reports/a4_pages.h"
#include "reports/a4_signal_pages.h"
#include "reports/curve_export.h"

void WriteA4SessionFrame(void (*writeCurveFiles)(), const A4SessionWriters &writers) {
    if (!WS->a4Session) return;
    if (WS->noHtml) {
        // The HTML pass, which would have exported the curves the session reads, did not run.
        MakeOutputFolder(OutputFolder::kCurves);
        writeCurveFiles();
    }

    WS->a4SessionFile = CreateOutputFile(kA4SessionFile);
    if (WS->a4SessionFile == nullptr) VelkFatal("Can't create Animator4 session file: %s", kA4SessionFile);
    FILE *file = WS->a4SessionFile;

    ForEachRatedCase([&](Loadcase *rated, int loadcaseIndex, int subloadcaseIndex) {
        // Cases are numbered from 1 here; a load case with signals of its own has subloadcaseIndex
        // -1 and so reads as subloadcase 0.
        writers.readLoadcaseCurveFiles(rated->METHOD, rated->signalCount, loadcaseIndex + 1, subloadcaseIndex + 1);
    });
    std::fputs("v[new]p[new=\"VelkRpt\"]:pre sho\n", file);
    std::fputs("vie upd man\n", file);
    writers.writeMainPage();
    ForEachRatedCase(
        [&](Loadcase *rated, int loadcaseIndex, int subloadcaseIndex) {
            // A subloadcase has a page of its own before its signal pages.
            if (subloadcaseIndex >= 0) writers.writeLoadcasePage(rated, loadcaseIndex, subloadcaseIndex);
            for (int j = 0; j < rated->signalCount; ++j) {
                // ISO 9790 cases get the biofidelity page for each signal, all other methods the
                // signal page.
                if (rated->METHOD == kMethodIso9790)
                    writers.writeBiofidelityPage(rated, loadcaseIndex, subloadcaseIndex, j);
                else
                    writers.writeSignalPage(rated, loadcaseIndex, subloadcaseIndex, j);
            }
        },
        [&](Loadcase *loadcase, int loadcaseIndex) { writers.writeLoadcasePage(loadcase, loadcaseIndex, -1); });
    std::fprintf(file, "p[VelkRpt]:pre %s\n", "use pag 1");
    std::fputs("vie upd aut\n", file);
    // Cleared before the file is closed, so the shared pointer never refers to a closed file.
    WS->a4SessionFile = nullptr;
    CloseOutputFile(file, kA4SessionFile);
}

void WriteA4Session() {
    WriteA4SessionFrame(WriteCurveFiles, {ReadLoadcaseCurveFiles, WriteVelkA4MainPage, WriteVelkA4LoadcasePage,
                                          WriteVelkA4BiofidelityPage, WriteVelkA4SignalPage});
}
