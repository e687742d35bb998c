/*
 * Writes the PAM-View inputs in two steps: first the csh start scripts, then two command files per
 * signal. The master script names each load case's script on its own line. Each load-case script
 * runs PAM-View on the exp and then the res command file of each signal, appending all output to
 * VELKrate.log. A command file opens the signal's curve file, sets units, window and axes, styles
 * the curves and prints a big and a small PNG image. Only a load case's own signals are walked
 * here.
 */
#include "reports/pamview_session.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/message_format.h"
#include "base/messages.h"
#include "base/output_files.h"
#include "control/output_names.h"
#include "control/records.h"
#include "control/signal_types.h"
#include "diagram/axis_range.h"
#include "reports/curve_export.h"
#include "reports/start_scripts.h"
#include "reports/text_escapes.h"

namespace {

void Put(FILE *file, const std::string &text) { std::fputs(text.c_str(), file); }

// Both bounds are strict, so a value equal to either bound is outside.
bool Within(double value, double low, double high) { return value > low && value < high; }

// PAM-View's name of the output unit system, from the SI scales of the
// length, mass and time rows; a unit outside the bands writes nothing.
std::string UnitSystemName() {
    // A null unit table gives an empty name. Each of length, mass and time appends its part:
    // scales 0.001, 1000 and 0.001 give "MM.T.MS", and 1, 1, 1 gives "M.K.S". A part outside the
    // bands is left out, which can leave the name partial.
    const UnitTable *units = WS->outputUnits;
    if (units == nullptr) return "";
    const double length = units->scale[GetSignalType("DS")];
    const double mass = units->scale[GetSignalType("MA")];
    const double time = units->scale[GetSignalType("TI")];
    std::string name;
    if (Within(length, 0.0009, 0.0011))
        name += "MM.";
    else if (Within(length, 0.9, 1.1))
        name += "M.";
    if (Within(mass, 999, 1001))
        name += "T.";
    else if (Within(mass, 0.9, 1.1))
        name += "K.";
    if (Within(time, 0.0009, 0.0011))
        name += "MS";
    else if (Within(time, 0.9, 1.1))
        name += "S";
    return name;
}

// v is the curve's block number in the file; the name is written in quotes and the colour as a
// numeric code.
void WriteAttributes(FILE *file, int v, const std::string &name, const std::string &color) {
    Put(file, VelkFormat("$ Versuch %d\n", v));
    Put(file, "CRVATT:\n\"" + name + "\"\nEND\n");
    Put(file, "CRVLINECOL: " + color + "\n");
    Put(file, "CRVLINESOL:\nCRVLINEWIDTH:  2\nCRVOK:\n");
}

// Prints the active curve window as an A4 PNG to path.
void WriteImage(FILE *file, const std::string &path) {
    Put(file, "$ Bild schreiben\nPSPNG:\nPSA4:\n");
    Put(file, "PSFILE: " + path + "\n");
    Put(file, "PSCURVEWINDOW:\n\"Active Curve Window\"\nEND\nPSOK:\n");
}

// The common head of a command file: open the curve file, the unit system,
// window, colours and both axes.
void WritePamviewShared(FILE *file, const Loadcase *loadcase, const Signal *signal, const std::string &curveFile,
                        const std::string &xName, const std::string &yName, double xMin, double xMax) {
    // Opens the curve file from the curves folder, and the window is titled with the file's bare
    // name.
    Put(file, "OPENEXTERN: " + InFolder(OutputFolder::kCurves, curveFile) + "\n");
    Put(file, "UNITNAME: " + UnitSystemName() + " system\nUNITOK:\n");
    Put(file, "$ Groesse\n$ Position\nPSW2D:\n");
    Put(file, "100 50 \"" + curveFile + "\" \nEND\n");
    Put(file,
        "$ Hintergrundfarbe\nCRVBC: 5\nCRVGENOK:\n$ Legendenfarbe\nCRVLEGC: 0\nCRVGENOK:\n"
        "$ Achsenfarben und Gridstyle\n");
    Put(file, "AORD:\nAXE:\n\"" + yName + "\"\nEND\nACOL: 0\nATEXTCOL: 0\nAGRID:   ON\nADT:\n");
    // The ordinate range is set only when both load-case limits are given, scaled by the signal's
    // extremes; the abscissa range is always set.
    if (loadcase->MinOrd_LC > -kUnsetLimit && loadcase->MaxOrd_LC < kUnsetLimit) {
        Put(file, "ASET:\n");
        Put(file, VelkFormat("AMIN: %f\n", loadcase->MinOrd_LC * signal->yMin));
        Put(file, VelkFormat("AMAX: %f\n", loadcase->MaxOrd_LC * signal->yMax));
    }
    Put(file, "AOK:\n");
    Put(file, "AABSC:\nAXE:\n\"" + xName + "\"\nEND\nACOL: 0\nATEXTCOL: 0\nAGRID:   ON\nASET:\n");
    Put(file, VelkFormat("AMIN: %f\n", xMin));
    Put(file, VelkFormat("AMAX: %f\n", xMax));
    Put(file, "AOK:\n");
}

// Block numbers: the curves count from 1 in the order they are named, the
// marks keep the numbers n + 5 and n + 6 (n data files) in both files.
void WriteCommandFile(const Loadcase &lc, const Signal &signal, const SignalPlace &place, Picture kind, double xMin,
                      double xMax) {
    const std::string path =
        InFolder(OutputFolder::kPamView, PictureSessionName(place, kind, SessionExtension(OutputFormat::kPamView)));
    FILE *file = CreateSessionFile(path);
    const Curve *simulation = signal.caeCurve;
    // Axis names come from the simulation curve, or from SessionName(nullptr) when the signal has
    // none.
    WritePamviewShared(file, &lc, &signal, CurveFileName(place, kind, CurveExtension(OutputFormat::kPamView)),
                       SessionName(simulation != nullptr ? simulation->xName : nullptr),
                       SessionName(simulation != nullptr ? simulation->yName : nullptr), xMin, xMax);
    const int n = lc.datafileCount;
    // v numbers the named curves from 1 in export order, and the reference takes no number. With n
    // = 3 data files, the interval marks are blocks 8 and 9 however many curves came before them.
    int v = 0;
    for (const ExportedCurve &entry : ExportedCurves(lc, signal, place.SignalNumber() - 1, kind)) {
        switch (entry.role) {
            case ExportRole::kReference:
                continue;
            case ExportRole::kTest:
                WriteAttributes(file, ++v, ExportedLabel(entry), TestCurveColor(entry.index));
                break;
            case ExportRole::kMean:
                WriteAttributes(file, ++v, ExportedLabel(entry), "0");
                break;
            case ExportRole::kSimulation:
                WriteAttributes(file, ++v, ExportedLabel(entry), "11");
                break;
            case ExportRole::kCorridor:
                WriteAttributes(file, ++v, ExportedLabel(entry), entry.index < 2 ? "12" : "13");
                break;
            case ExportRole::kIntervalStart:
                WriteAttributes(file, n + 5, ExportedLabel(entry), "0");
                break;
            case ExportRole::kIntervalEnd:
                WriteAttributes(file, n + 6, ExportedLabel(entry), "0");
                break;
        }
    }
    WriteImage(file, InFolder(OutputFolder::kImages, ImageFileName(place, kind, ImageSize::kBig)));
    // The window is resized before the second, small image is printed.
    Put(file, "SSW2D:\n424 334\nEND\n");
    Put(file, "CRVSLG:\n\"100.00\" \"0.00\"\nEND\n");
    WriteImage(file, InFolder(OutputFolder::kImages, ImageFileName(place, kind, ImageSize::kSmall)));
    // Only the res file carries this comment line; both files end with QUIT.
    if (kind == Picture::kRes) Put(file, "$ Pamview beenden\n");
    Put(file, "QUIT:\n");
    CloseOutputFile(file, path);
}

}  // namespace

void WritePamviewSessions() {
    const char *program = WS->pamViewProgram;
    // An unset or empty PAMVIEW program is reported as an error.
    if (program == nullptr || *program == '\0') VelkPrintError("Error: Environement variable PAMVIEW not set!");
    CheckStartScriptTexts(program);

    auto loadcaseScript = [](int i) {
        return InFolder(OutputFolder::kPamView, LoadcaseSessionName(CasePlace::FromIndices(i), kScriptExtension));
    };
    const std::string masterPath = InFolder(OutputFolder::kPamView, MasterSessionName(kScriptExtension));
    FILE *master = CreateSessionFile(masterPath);
    Put(master, "#!/bin/csh -f\n#\n");
    // One line per load case naming its script, in load-case order.
    for (int i = 0; i < WS->loadcaseCount; ++i) Put(master, loadcaseScript(i) + "\n");
    Put(master, "#\n");
    WriteBrowserLines(master);
    CloseStartScript(master, masterPath);

    // The program is quoted once for csh and reused on every line.
    const std::string quoted = CshQuote(program);
    const char *extension = SessionExtension(OutputFormat::kPamView);
    for (int i = 0; i < WS->loadcaseCount; ++i) {
        const Loadcase &lc = WS->loadcases[i];
        const std::string path = loadcaseScript(i);
        FILE *script = CreateSessionFile(path);
        Put(script, "#!/bin/csh -f\n#\n");
        for (int s = 0; s < lc.signalCount; ++s) {
            const SignalPlace place = SignalPlace::FromIndices(i, -1, s);
            Put(script, "#\n");
            for (Picture picture : {Picture::kExp, Picture::kRes})
                Put(script, quoted + " -cmdf " +
                                InFolder(OutputFolder::kPamView, PictureSessionName(place, picture, extension)) +
                                " >>& VELKrate.log\n");
            Put(script, "#\n");
        }
        CloseStartScript(script, path);
    }

    // The command files are written after the scripts. The x range is computed once per signal and
    // shared by its exp and res files.
    for (int i = 0; i < WS->loadcaseCount; ++i) {
        const Loadcase &lc = WS->loadcases[i];
        for (int s = 0; s < lc.signalCount; ++s) {
            const Signal &signal = lc.signals[s];
            double xMin = 0, xMax = 1;
            CalculateDrawRangeX(&lc, &signal, signal.meanCurve, &xMin, &xMax);
            const SignalPlace place = SignalPlace::FromIndices(i, -1, s);
            WriteCommandFile(lc, signal, place, Picture::kExp, xMin, xMax);
            WriteCommandFile(lc, signal, place, Picture::kRes, xMin, xMax);
        }
    }
}
