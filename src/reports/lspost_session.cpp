/*
 * Writes LS-PrePost command files: master.cfile for the whole report, one per load case and one
 * per signal. Each signal's commands go identically to all three files through Targets, so any one
 * of them reproduces that signal's images. For each picture, WriteDiagram loads the curve file,
 * sets the ranges, styles the curves by their position and prints a big and a small PNG image. A
 * load case with signals of its own draws those; otherwise it draws its subloadcases' signals.
 * Every file ends with "exit".
 */
#include "reports/lspost_session.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/message_format.h"
#include "base/output_files.h"
#include "control/output_names.h"
#include "control/records.h"
#include "diagram/axis_range.h"
#include "reports/curve_export.h"
#include "reports/start_scripts.h"

namespace {

// Every command goes to the three files alike.
struct Targets {
    // Files are written in this order for every command: master, load case, signal.
    std::vector<FILE *> files;
    void Put(const std::string &text) const {
        for (FILE *file : files) std::fputs(text.c_str(), file);
    }
};

// A styled curve: its colour text and width; the reference gets no style.
struct Style {
    std::string color;
    int width;
};

// Returns false only for the reference, which keeps the reset style. The interval marks get width
// 3 and every other curve gets width 2.
bool Styled(const ExportedCurve &entry, Style *style) {
    switch (entry.role) {
        case ExportRole::kTest:
            *style = {TestCurveColor(entry.index), 2};
            return true;
        case ExportRole::kMean:
            *style = {"1", 2};
            return true;
        case ExportRole::kSimulation:
            *style = {"2", 2};
            return true;
        case ExportRole::kCorridor:
            *style = {entry.index < 2 ? "3" : "4", 2};
            return true;
        case ExportRole::kIntervalStart:
        case ExportRole::kIntervalEnd:
            *style = {"1", 3};
            return true;
        case ExportRole::kReference:
            break;
    }
    return false;
}

// One diagram: load the curve file, set the ranges, style the curves by their
// place in the file, print the big image with legend and the small one without.
void WriteDiagram(const Targets &out, const Loadcase &lc, const Signal &signal, const SignalPlace &place,
                  Picture kind) {
    // SignalNumber counts from 1; the curve export takes the index from 0.
    const int signalIndex = place.SignalNumber() - 1;
    const std::string curveFile = CurveFileName(place, kind, CurveExtension(OutputFormat::kLsPrePost));
    out.Put("open xydata " + InFolder(OutputFolder::kCurves, curveFile) + "\n");
    out.Put(VelkFormat("show %s\n", curveFile.c_str()));
    double xMin = 0, xMax = 1;
    CalculateDrawRangeX(&lc, &signal, signal.meanCurve, &xMin, &xMax);
    out.Put(VelkFormat("xyplot %d xmin %f xmax %f\n", 1, xMin, xMax));
    // The y range is set only when both load-case limits are given, and it is scaled by the
    // signal's own extremes; otherwise the program's own range stays.
    if (lc.MinOrd_LC > -kUnsetLimit && lc.MaxOrd_LC < kUnsetLimit)
        out.Put(VelkFormat("xyplot %d ymin %f ymax %f\n", 1, lc.MinOrd_LC * signal.yMin, lc.MaxOrd_LC * signal.yMax));

    const std::vector<ExportedCurve> curves = ExportedCurves(lc, signal, signalIndex, kind);
    // All curves are selected and their line style and symbols reset before each one is styled;
    // six curves give "select 1-6".
    out.Put(VelkFormat("xyplot 1 select 1-%d\n", static_cast<int>(curves.size())));
    out.Put("xyplot 1 attribute lstyle 0\n");
    out.Put("xyplot 1 attribute symbol 0 0\n");
    for (size_t i = 0; i < curves.size(); ++i) {
        Style style;
        if (!Styled(curves[i], &style)) continue;
        // Curve numbers follow the order of ExportedCurves from 1. A skipped reference keeps its
        // number, so the curves after it still match.
        out.Put(VelkFormat("xyplot 1 select %d\n", static_cast<int>(i + 1)));
        out.Put("xyplot 1 attribute color " + style.color + "\n");
        out.Put(VelkFormat("xyplot 1 attribute lwidth %d\n", style.width));
    }
    // The legend is on for the big print and off for the small one; each print captures the window
    // as it stands, so this order matters.
    out.Put("xyplot 1 legend on\n");
    out.Put("print win#1 PNG/I file \" " +
            InFolder(OutputFolder::kImages, ImageFileName(place, kind, ImageSize::kBig)) + "\"\n");
    out.Put("xyplot 1 legend off\n");
    out.Put("print win#1 PNG/I file \" " +
            InFolder(OutputFolder::kImages, ImageFileName(place, kind, ImageSize::kSmall)) + "\"\n");
}

// The commands of one signal into the master file, the load-case file and the
// signal's own file (created and closed here). subloadcaseIndex -1 for a
// signal of a load case; indices from 0.
void WriteLSPostSignal(const Loadcase *loadcase, int loadcaseIndex, int subloadcaseIndex, int signalIndex,
                       FILE *master, FILE *loadcaseFile) {
    const SignalPlace place = SignalPlace::FromIndices(loadcaseIndex, subloadcaseIndex, signalIndex);
    const std::string path =
        InFolder(OutputFolder::kLsPrePost, SignalSessionName(place, SessionExtension(OutputFormat::kLsPrePost)));
    FILE *signalFile = CreateSessionFile(path);
    const Targets out{{master, loadcaseFile, signalFile}};
    const Signal &signal = loadcase->signals[signalIndex];
    WriteDiagram(out, *loadcase, signal, place, Picture::kExp);
    // ISO 9790 draws only the exp diagram.
    if (loadcase->METHOD != kMethodIso9790) WriteDiagram(out, *loadcase, signal, place, Picture::kRes);
    // "exit" goes only to the signal's file; the master and load-case files continue with the next
    // signal.
    std::fputs("exit\n", signalFile);
    CloseOutputFile(signalFile, path);
}

}  // namespace

void WriteLSPostSessions() {
    const char *extension = SessionExtension(OutputFormat::kLsPrePost);
    WriteStartScripts(WS->lsPrePostProgram, FolderName(OutputFolder::kLsPrePost), extension, "c=", nullptr);
    const std::string masterPath = InFolder(OutputFolder::kLsPrePost, MasterSessionName(extension));
    FILE *master = CreateSessionFile(masterPath);
    for (int i = 0; i < WS->loadcaseCount; ++i) {
        const Loadcase *lc = &WS->loadcases[i];
        const std::string loadcasePath =
            InFolder(OutputFolder::kLsPrePost, LoadcaseSessionName(CasePlace::FromIndices(i), extension));
        FILE *loadcaseFile = CreateSessionFile(loadcasePath);
        // A load case's own signals take precedence; its subloadcases are walked only when it has
        // none.
        if (lc->signalCount > 0) {
            for (int s = 0; s < lc->signalCount; ++s) WriteLSPostSignal(lc, i, -1, s, master, loadcaseFile);
        } else {
            for (int k = 0; k < lc->subloadcaseCount; ++k) {
                const Loadcase *sub = &lc->subloadcases[k];
                for (int s = 0; s < sub->signalCount; ++s) WriteLSPostSignal(sub, i, k, s, master, loadcaseFile);
            }
        }
        // Each load-case file and the master end with "exit" after their last signal.
        std::fputs("exit\n", loadcaseFile);
        CloseOutputFile(loadcaseFile, loadcasePath);
    }
    std::fputs("exit\n", master);
    CloseOutputFile(master, masterPath);
}
