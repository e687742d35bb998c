#include "reports/hypergraph_session.h"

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
#include "reports/text_escapes.h"

namespace {

void Put(FILE *file, const std::string &text) { std::fputs(text.c_str(), file); }

// "{ PLOT_FILE_n = "../curves/lcL_sigS_exp.dat" }" and the res line of the
// signal; n and n + 1 are its plot-file numbers.
void WritePlotFiles(FILE *file, int n, const SignalPlace &place) {
    const char *extension = CurveExtension(OutputFormat::kHyperGraph);
    for (Picture picture : {Picture::kExp, Picture::kRes}) {
        const std::string curveFile =
            FromSiblingFolder(OutputFolder::kCurves, CurveFileName(place, picture, extension));
        Put(file, VelkFormat("{ PLOT_FILE_%d = \"", n++) + curveFile + "\" }\n");
    }
}

// The plot files of every signal of the load cases, then the *Id line.
void WriteHead(FILE *file, const Loadcase *const *loadcases, const int *numbers, int count) {
    Put(file, "{ safe_quotes_on }\n");
    int n = 1;
    for (int i = 0; i < count; ++i) {
        const Loadcase &lc = *loadcases[i];
        for (int s = 1; s <= lc.signalCount; ++s, n += 2)
            WritePlotFiles(file, n, SignalPlace::FromNumbers(numbers[i], 0, s));
    }
    Put(file, "*Id(\"HyperGraph\", \"7.*\")\n");
}

void WriteSignalHead(FILE *file, const SignalPlace &place) {
    Put(file, "{ safe_quotes_on }\n");
    WritePlotFiles(file, 1, place);
    Put(file, "*Id(\"HyperGraph\", \"7.*\")\n");
}

void WriteAxis(FILE *file, const std::string &label, const char *axis, double min, double max) {
    Put(file, VelkFormat("      *BeginAxis(%s, \"Primary\", on)\n", axis));
    Put(file, "        *Label(\"" + label + "\")\n");
    Put(file, "        *Scale(Linear)\n        *TicMethod(PerAxis)\n");
    Put(file, VelkFormat("        *Min(%f)\n        *Max(%f)\n", min, max));
    Put(file,
        "        *Format(Auto)\n        *Precision(2)\n        *Tics(10)\n        *Grids(1)\n        *Color(67)\n"
        "        *AutoFit(TRUE)\n        *LabelFont(\"Arial\", 0, 0, 24)\n        *TicsFont(\"Arial\", 0, 0, 24)\n"
        "      *EndAxis()\n");
}

void WriteVector(FILE *file, const char *which, const char *component, const std::string &name, int n) {
    Put(file, VelkFormat("        *BeginVector(%s, File)\n", which));
    Put(file, VelkFormat("          *Filename({PLOT_FILE_%d})\n", n));
    Put(file, "          *Datatype(\"Unknown\")\n");
    Put(file, "          *Request(\"" + name + "\")\n");
    Put(file, VelkFormat("          *Component(\"%s\")\n", component));
    Put(file, "          *ScaleFactor(1)\n          *Offset(0)\n          *AxisIndex(1)\n        *EndVector()\n");
}

void WriteCurve(FILE *file, const std::string &name, const std::string &color, int n) {
    Put(file, "      *BeginCurve(On, \"" + name + "\")\n");
    Put(file, "        *Line(1, " + color + ", 3)\n");
    Put(file, "        *Symbol(0, " + color + ", 1)\n");
    Put(file, "        *Shade(False)\n        *Bar(0, 0, 2)\n        *ShowInLegend(True)\n");
    WriteVector(file, "Y", "Column 2", name, n);
    WriteVector(file, "X", "Column 1", name, n);
    Put(file, "        *BeginVector(Time, File)\n");
    Put(file, VelkFormat("          *Filename({PLOT_FILE_%d})\n", n));
    Put(file, "          *Datatype(\"Column 1\")\n          *ScaleFactor(1)\n          *Offset(0)\n        *EndVector()\n");
    Put(file, "      *EndCurve()\n");
}

// The colour of a curve on a page; the reference is not drawn (empty).
std::string CurveColor(const ExportedCurve &entry) {
    switch (entry.role) {
        case ExportRole::kTest:
            return TestCurveColor(entry.index);
        case ExportRole::kMean:
        case ExportRole::kIntervalStart:
        case ExportRole::kIntervalEnd:
            return "0";
        case ExportRole::kSimulation:
            return "2";
        case ExportRole::kCorridor:
            return entry.index < 2 ? "3" : "4";
        case ExportRole::kReference:
            break;
    }
    return "";
}

bool Given(double minOrd, double maxOrd) { return minOrd > -kUnsetLimit && maxOrd < kUnsetLimit; }

// Four pages of a signal on plot files n (exp) and n + 1 (res); n moves on by 2.
void WriteSignalPages(FILE *file, int loadcaseIndex, int signalIndex, int &n) {
    WriteHyperGraphPage(file, 1, loadcaseIndex, signalIndex, 0, 0, &n);
    WriteHyperGraphPage(file, 2, loadcaseIndex, signalIndex, 0, 1, &n);
    ++n;
    WriteHyperGraphPage(file, 3, loadcaseIndex, signalIndex, 1, 0, &n);
    WriteHyperGraphPage(file, 4, loadcaseIndex, signalIndex, 1, 1, &n);
    ++n;
}

}  // namespace

void WriteHyperGraphPage(FILE *file, int page, int loadcaseIndex, int signalIndex, int kind, int legend,
                         const int *plotFile) {
    const Loadcase &lc = WS->loadcases[loadcaseIndex];
    const Signal &signal = lc.signals[signalIndex];
    const Curve *mean = signal.meanCurve;
    Put(file, VelkFormat("*BeginPage()   // Page %d\n", page));
    Put(file, "  *IsActive()\n");
    Put(file, VelkFormat("  *Name(\"page%d\")\n", page - 1));
    Put(file,
        "  *Layout(1)\n  *AnimationMode(Transient)\n  *Tag() // do not edit\n"
        "  *BeginWindow(Plot)         // Window 1\n    *IsActive()\n    *BeginPlot()\n");
    if (!Given(lc.MinOrd_LC, lc.MaxOrd_LC)) Put(file, "      *Autoscale(Y)\n");
    Put(file,
        "      *PlotType(0)\n      *BeginPlotHeader(On)\n        *PrimaryFont(\"Arial\", 0, 0, 32)\n"
        "        *SecondaryFont(\"Arial\", 0, 0, 24)\n        *TertiaryFont(\"Arial\", 0, 0, 24)\n"
        "        *Color(0)\n");
    Put(file, "        *Text(\"" + SessionName(signal.name) + "\")\n");
    Put(file, "        *HeaderAlignment(2)\n      *EndPlotHeader()\n");
    Put(file, legend != 0 ? "      *BeginLegend(On)\n" : "      *BeginLegend(Off)\n");
    Put(file,
        "        *Font(\"Arial\", 0, 0, 18)\n        *BorderWidth(1)\n        *Color(0)\n        *Leader(Left)\n"
        "        *Location(INSIDE)\n      *EndLegend()\n");
    Put(file,
        "      *UniformAspectRatio(0)\n      *BorderColor(66)\n      *FrameColor(66)\n      *BackgroundColor(1)\n"
        "      *GridLineColor(9)\n      *ZeroLineColor(0)\n");

    double xMin = 0, xMax = 1;
    CalculateDrawRangeX(&lc, &signal, mean, &xMin, &xMax);
    const auto axisLabel = [](const char *name, const char *unit) {
        return SessionName(name) + " [" + SessionName(unit) + "]";
    };
    WriteAxis(file, axisLabel(mean != nullptr ? mean->xName : nullptr, mean != nullptr ? mean->xUnit : nullptr), "X",
              xMin, xMax);
    const bool given = Given(lc.MinOrd_LC, lc.MaxOrd_LC);
    WriteAxis(file, axisLabel(mean != nullptr ? mean->yName : nullptr, mean != nullptr ? mean->yUnit : nullptr), "Y",
              given ? lc.MinOrd_LC * signal.yMin : signal.yMin, given ? lc.MaxOrd_LC * signal.yMax : signal.yMax);

    // The curves of the file the page loads, by their labels in that file.
    const Picture fileKind = kind == 0 ? Picture::kExp : Picture::kRes;
    for (const ExportedCurve &entry : ExportedCurves(lc, signal, signalIndex, fileKind)) {
        if (entry.role == ExportRole::kReference) continue;
        WriteCurve(file, ExportedLabel(entry), CurveColor(entry), *plotFile);
    }
    Put(file, "    *EndPlot()\n  *EndWindow()\n*EndPage()\n");
}

void WriteHyperGraphSessions() {
    const char *extension = SessionExtension(OutputFormat::kHyperGraph);
    WriteStartScripts(WS->hyperGraphProgram, FolderName(OutputFolder::kHyperGraph), extension, "-p ",
                      InFolder(OutputFolder::kImages, kHyperGraphPrintFile).c_str());

    std::vector<const Loadcase *> all;
    std::vector<int> numbers;
    for (int i = 0; i < WS->loadcaseCount; ++i) {
        all.push_back(&WS->loadcases[i]);
        numbers.push_back(i + 1);
    }
    const std::string masterPath = InFolder(OutputFolder::kHyperGraph, MasterSessionName(extension));
    FILE *master = CreateSessionFile(masterPath);
    WriteHead(master, all.data(), numbers.data(), WS->loadcaseCount);

    int masterPlotFile = 1;
    for (int i = 0; i < WS->loadcaseCount; ++i) {
        const Loadcase *lc = &WS->loadcases[i];
        const int L = i + 1;
        const std::string loadcasePath =
            InFolder(OutputFolder::kHyperGraph, LoadcaseSessionName(CasePlace::FromIndices(i), extension));
        FILE *loadcaseFile = CreateSessionFile(loadcasePath);
        WriteHead(loadcaseFile, &lc, &L, 1);
        int loadcasePlotFile = 1;
        for (int s = 0; s < lc->signalCount; ++s) {
            const SignalPlace place = SignalPlace::FromIndices(i, -1, s);
            const std::string signalPath = InFolder(OutputFolder::kHyperGraph, SignalSessionName(place, extension));
            FILE *signalFile = CreateSessionFile(signalPath);
            WriteSignalHead(signalFile, place);
            WriteSignalPages(master, i, s, masterPlotFile);
            WriteSignalPages(loadcaseFile, i, s, loadcasePlotFile);
            int signalPlotFile = 1;
            WriteSignalPages(signalFile, i, s, signalPlotFile);
            CloseOutputFile(signalFile, signalPath);
        }
        CloseOutputFile(loadcaseFile, loadcasePath);
    }
    CloseOutputFile(master, masterPath);
}
