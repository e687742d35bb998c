#include "phases.h"

#include <sys/stat.h>

#include <cstdio>

#include "browser.h"
#include "message_format.h"
#include "messages.h"
#include "totals.h"

namespace {

template <typename Routine>
Routine Require(Routine routine, const char *phase) {
    if (routine == nullptr) VelkPrintError(VelkFormat("Error: %s is not built yet", phase).c_str());
    return routine;
}

void LogName(const char *label, const char *name) {
    WriteToLogFile(label);
    WriteToLogFile(name);
    WriteToLogFile("\n");
}

// Runs step on each load case with signals, else on each of its subloadcases,
// with the log lines of the phase; stops at the first non-zero result.
template <typename Step>
void ForEachRatedCase(const char *loadcaseLabel, bool logLoadcase, bool logSubloadcase, Step step) {
    for (int i = 0; i < WS->loadcaseCount; ++i) {
        Loadcase *loadcase = &WS->loadcases[i];
        if (logLoadcase) LogName(loadcaseLabel, loadcase->NAM_LC);
        if (loadcase->signalCount > 0) {
            if (step(loadcase) != 0) return;
            continue;
        }
        for (int k = 0; k < loadcase->subloadcaseCount; ++k) {
            Loadcase *sub = &loadcase->subloadcases[k];
            if (logSubloadcase) LogName("Subloadcase ", sub->NAM_LC);
            if (step(sub) != 0) return;
        }
    }
}

}  // namespace

void ReadCurveFiles(LoadcasePhase readLoadcaseDatafiles) {
    WriteToLogFile("Reading curve files:\n");
    ForEachRatedCase("Loadcase ", true, true, [&](Loadcase *loadcase) {
        return Require(readLoadcaseDatafiles, "Curve reading")(loadcase);
    });
}

void CheckWeights(LoadcasePhase checkLoadcaseData) {
    WriteToLogFile("Checking weight factors\n");
    for (int i = 0; i < WS->loadcaseCount; ++i) Require(checkLoadcaseData, "Weight check")(&WS->loadcases[i]);
    SettleLoadcaseWeights();
}

void ReadCorridorFiles(LoadcasePhase readLoadcaseCorridorfiles) {
    WriteToLogFile("Reading corridor files\n");
    ForEachRatedCase("", false, false, [&](Loadcase *loadcase) {
        return Require(readLoadcaseCorridorfiles, "Corridor file reading")(loadcase);
    });
}

void CorridorPass(LoadcasePhase loadcaseIsoCorrelation, LoadcasePhase loadcaseCorridorCorrelation) {
    WriteToLogFile("Corridor correlation:\n");
    ForEachRatedCase("loadcase ", true, true, [&](Loadcase *loadcase) {
        if (loadcase->METHOD == kMethodIso9790) return Require(loadcaseIsoCorrelation, "ISO 9790 rating")(loadcase);
        return Require(loadcaseCorridorCorrelation, "Corridor method")(loadcase);
    });
}

void CrossCorrelationPass(LoadcasePhase loadcaseIso18571Correlation, LoadcasePhase loadcaseCrossCorrelation) {
    WriteToLogFile("Cross correlation\n");
    ForEachRatedCase("loadcase ", true, true, [&](Loadcase *loadcase) {
        if (loadcase->METHOD == kMethodIso18571)
            return Require(loadcaseIso18571Correlation, "ISO/TS 18571 rating")(loadcase);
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
    const auto readCurveFiles = Require(writers.readLoadcaseCurveFiles, "Animator4 session");
    const auto mainPage = Require(writers.writeMainPage, "Animator4 session");
    const auto loadcasePage = Require(writers.writeLoadcasePage, "Animator4 session");
    const auto biofidelityPage = Require(writers.writeBiofidelityPage, "Animator4 session");
    const auto signalPage = Require(writers.writeSignalPage, "Animator4 session");

    WS->a4SessionFile = std::fopen("VELKrate_a4.ses", "w");
    if (WS->a4SessionFile == nullptr) VelkPrintError("Can't create Animator4 session file: VELKrate_a4.ses");
    FILE *file = WS->a4SessionFile;

    for (int i = 0; i < WS->loadcaseCount; ++i) {
        Loadcase *loadcase = &WS->loadcases[i];
        if (loadcase->signalCount > 0) {
            readCurveFiles(loadcase->METHOD, loadcase->signalCount, i + 1, 0);
            continue;
        }
        for (int k = 0; k < loadcase->subloadcaseCount; ++k) {
            Loadcase *sub = &loadcase->subloadcases[k];
            readCurveFiles(sub->METHOD, sub->signalCount, i + 1, k + 1);
        }
    }
    std::fputs("v[new]p[new=\"VelkRpt\"]:pre sho\n", file);
    std::fputs("vie upd man\n", file);
    mainPage();
    for (int i = 0; i < WS->loadcaseCount; ++i) {
        Loadcase *loadcase = &WS->loadcases[i];
        loadcasePage(loadcase, i, -1);
        if (loadcase->signalCount > 0) {
            for (int j = 0; j < loadcase->signalCount; ++j) {
                if (loadcase->METHOD == kMethodIso9790)
                    biofidelityPage(loadcase, i, -1, j);
                else
                    signalPage(loadcase, i, -1, j);
            }
            continue;
        }
        for (int k = 0; k < loadcase->subloadcaseCount; ++k) {
            Loadcase *sub = &loadcase->subloadcases[k];
            loadcasePage(sub, i, k);
            for (int l = 0; l < sub->signalCount; ++l) {
                if (sub->METHOD == kMethodIso9790)
                    biofidelityPage(sub, i, k, l);
                else
                    signalPage(sub, i, k, l);
            }
        }
    }
    std::fprintf(file, "p[VelkRpt]:pre %s\n", "use pag 1");
    std::fputs("vie upd aut\n", file);
    std::fclose(file);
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
    return 0;
}
