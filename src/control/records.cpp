/*
 * Holds the run's one workspace and tears it down. CreateWorkspace fills WS, and the Free
 * functions walk the ownership tree from the workspace through load cases, subloadcases, data
 * files and signals down to curves and their texts. Each step zeroes the record or count it freed,
 * so a freed part is left empty rather than dangling.
 */
#include "control/records.h"

#include <cstdio>
#include <initializer_list>

#include "base/memory.h"
#include "base/messages.h"

Workspace *WS = nullptr;

namespace {

// Messages reach the workspace's message file and log, and a fatal error names
// the control file while it is parsed.
MessageTargets WorkspaceTargets() {
    // Before CreateWorkspace, and once FreeWorkspace has cleared WS, messages get empty targets
    // instead of reading a missing workspace.
    if (WS == nullptr) return {};
    return {WS->messageFile, WS->logFile, WS->currentFile};
}

// Installed before main wherever WS is linked in: every program, test and
// harness that sets WS has its messages go where a run's go, without a call
// of its own.
[[maybe_unused]] const bool kMessageSinkInstalled = (SetMessageSink(WorkspaceTargets), true);

}  // namespace

void InitDatafileDefaults(Datafile *datafile) {
    datafile->voltageFactor = 1.0;
    datafile->currentFactor = 1.0;
}

Workspace *CreateWorkspace() {
    // One zero-filled block, so every count, pointer and flag starts at 0 or null; only the A4
    // curve counter needs a start value of its own.
    WS = static_cast<Workspace *>(GetMemo(sizeof(Workspace), 1));
    WS->nextA4CurveNumber = 1;
    return WS;
}

namespace {

// Frees a single owned curve (count 1), as the signals hold theirs.
void FreeOneCurve(Curve *&curve) {
    // A local count is needed because FreeCurves zeroes the count it is given; a null curve gives
    // 0, so nothing in it is cleared.
    int32_t count = curve != nullptr ? 1 : 0;
    FreeCurves(curve, count);
}

void CloseFile(FILE *&file) {
    if (file != nullptr) std::fclose(file);
    file = nullptr;
}

void FreeSignal(Signal *signal) {
    FreeMemo(signal->name);
    FreeMemo(signal->corridorFile);
    FreeMemo(signal->abscissaCode);
    FreeCurves(signal->corridorFileCurves, signal->corridorFileCurveCount);
    // The four corridor curves come as one array once the corridor is made.
    int32_t corridorCount = signal->corridorCurves != nullptr ? 4 : 0;
    FreeCurves(signal->corridorCurves, corridorCount);
    for (Curve **curve : {&signal->meanCurve, &signal->sigmaCurve, &signal->testCut, &signal->caeShifted,
                          &signal->warpedTest, &signal->warpedCae, &signal->testSlope, &signal->caeSlope})
        FreeOneCurve(*curve);
    // Only the pointer is dropped, because the curve belongs to a data file. FreeLoadcase frees
    // the data files before the signals, and this is fine because this line never reads through
    // the pointer.
    signal->caeCurve = nullptr;
}

}  // namespace

void ClearCurve(Curve *curve) {
    for (char **text : {&curve->xName, &curve->xUnit, &curve->xPamviewUnit, &curve->yName, &curve->yUnit,
                        &curve->yPamviewUnit, &curve->name, &curve->matchName, &curve->label, &curve->valueFile})
        FreeMemo(*text);
    // After the owned texts and points are freed, the reset record also drops readFault without
    // freeing it. Workspace.readFaults frees that text once, however many curves share it.
    FreeMemo(curve->points);
    *curve = Curve{};
}

// Takes both by reference so the caller's pointer and count are zeroed; with null curves the
// clearing loop is skipped whatever count says.
void FreeCurves(Curve *&curves, int32_t &count) {
    if (curves != nullptr)
        for (int32_t i = 0; i < count; ++i) ClearCurve(&curves[i]);
    FreeMemo(curves);
    count = 0;
}

void FreeLoadcase(Loadcase *loadcase) {
    FreeMemo(loadcase->NAM_LC);
    FreeMemo(loadcase->DES_LC);
    if (loadcase->datafiles != nullptr) {
        for (int32_t d = 0; d < loadcase->datafileCount; ++d) {
            Datafile *datafile = &loadcase->datafiles[d];
            FreeMemo(datafile->path);
            FreeMemo(datafile->unitSystem);
            FreeCurves(datafile->curves, datafile->curveCount);
            // One resampled curve per signal of the load case.
            int32_t resampledCount = loadcase->signalCount;
            // A copy of signalCount is passed because FreeCurves zeroes its count. With 2 data
            // files and 3 signals, each resampled array is freed with 3, and signalCount is still
            // 3 for the signal loop below.
            FreeCurves(datafile->resampledCurves, resampledCount);
        }
        FreeMemo(loadcase->datafiles);
    }
    if (loadcase->signals != nullptr) {
        for (int32_t s = 0; s < loadcase->signalCount; ++s) FreeSignal(&loadcase->signals[s]);
        FreeMemo(loadcase->signals);
    }
    if (loadcase->subloadcases != nullptr) {
        // Subloadcases are Loadcase records, so the same routine frees each of them before their
        // array is freed.
        for (int32_t k = 0; k < loadcase->subloadcaseCount; ++k) FreeLoadcase(&loadcase->subloadcases[k]);
        FreeMemo(loadcase->subloadcases);
    }
    *loadcase = Loadcase{};
}

void FreeWorkspace() {
    Workspace *ws = WS;
    if (ws == nullptr) return;
    // WS is cleared before anything is freed, so a message raised during teardown finds no
    // workspace instead of a half-freed one.
    WS = nullptr;
    for (char **text : {&ws->browser, &ws->htmlFile, &ws->installDir, &ws->hyperGraphProgram, &ws->lsPrePostProgram,
                        &ws->pamViewProgram, &ws->resultFile, &ws->paramText, &ws->paramPassword,
                        &ws->paramFileName})
        FreeMemo(*text);
    FreeMemo(ws->internalUnits);
    FreeMemo(ws->outputUnits);
    if (DiagramConfig *config = ws->config; config != nullptr) {
        if (config->colors != nullptr) {
            for (int32_t i = 0; i < config->colorCount; ++i) {
                FreeMemo(config->colors[i].name);
                FreeMemo(config->colors[i].postName);
            }
            FreeMemo(config->colors);
        }
        FreeMemo(config->curveColors);
        FreeMemo(ws->config);
    }
    if (GlobalParams *params = ws->params; params != nullptr) {
        FreeMemo(params->DES_MOD);
        FreeMemo(params->DES_GLO);
        FreeMemo(params->curveExtension);
        FreeMemo(ws->params);
    }
    if (ws->loadcases != nullptr) {
        for (int32_t i = 0; i < ws->loadcaseCount; ++i) FreeLoadcase(&ws->loadcases[i]);
        FreeMemo(ws->loadcases);
    }
    if (ws->nameMappings != nullptr) {
        for (int32_t i = 0; i < ws->nameMappingCount; ++i) {
            NameMapping *mapping = &ws->nameMappings[i];
            FreeMemo(mapping->name);
            if (mapping->aliases != nullptr) {
                for (int32_t a = 0; a < mapping->aliasCount; ++a) FreeMemo(mapping->aliases[a]);
                FreeMemo(mapping->aliases);
            }
        }
        FreeMemo(ws->nameMappings);
    }
    if (ws->unitMappings != nullptr) {
        for (int32_t i = 0; i < ws->unitMappingCount; ++i) {
            FreeMemo(ws->unitMappings[i].unitText);
            FreeMemo(ws->unitMappings[i].definition);
        }
        FreeMemo(ws->unitMappings);
    }
    if (ws->readFaults != nullptr) {
        for (int32_t i = 0; i < ws->readFaultCount; ++i) FreeMemo(ws->readFaults[i]);
        FreeMemo(ws->readFaults);
    }
    // Files are closed last; those that FinishRun or WriteA4Session already closed are null and
    // are skipped.
    for (FILE **file : {&ws->logFile, &ws->messageFile, &ws->a4SessionFile, &ws->paramFile}) CloseFile(*file);
    FreeMemo(ws);
}
