/*
 * Writes the curve export files, one per signal and picture kind, in the XYDATA, curve-plot or
 * PAM-View layout that the output format code selects. ExportedCurves lists what a file holds and
 * in what order. WriteSignalFile walks that list and writes each entry through WriteLabelled,
 * which also hands out Animator4 numbers from WS->nextA4CurveNumber. The numbers are stored on the
 * Curve records, so the order of files and of list entries decides which number a session page
 * later uses for each curve.
 */
#include "reports/curve_export.h"

#include <cstring>

#include "base/message_format.h"
#include "base/messages.h"
#include "base/output_files.h"
#include "pipeline/curve_formats.h"
#include "reports/text_escapes.h"

namespace {

// XYDATA keeps the points after time 0 (within a rounding margin) and stops at
// the first point beyond 200, before the time shift.
constexpr double kXydataFirstX = -1e-7;
constexpr double kXydataLastX = 200.0;

// The second point of an interval mark lies a hair to the right of the first,
// so that the mark is a steep line rather than a vertical one.
constexpr double kMarkSlant = 1.0001;

// Declared noreturn: WriteSignalFile goes on writing without checking the file again, so
// VelkPrintError must end the run.
[[noreturn]] void CannotCreate(const std::string &path) {
    VelkPrintMessage("Error: Can't create file ");
    VelkPrintError(path.c_str());
}

// Points are filtered on their unshifted x. For x values -0.001, 0, 200, 200.5 and 150, the first
// is skipped, 0 and 200 are written, and the loop stops at 200.5, so 150 is never reached. The
// shift changes only the printed x.
void WriteXydata(FILE *file, const Curve *curve, const std::string &label, double shift) {
    std::fprintf(file, "%s, %s\n", kXydataKeyword, label.c_str());
    for (int i = 0; i < curve->pointCount; ++i) {
        const CurvePoint &p = curve->points[i];
        if (p.x > kXydataLastX) break;
        if (p.x > kXydataFirstX) std::fprintf(file, "%16e    %16e\n", p.x + shift, p.y);
    }
    std::fprintf(file, "%s\n\n", kXydataEnd);
}

void WriteCurveplot(FILE *file, const Curve *curve, const std::string &label, int headerFlag, double shift) {
    // Only the first curve of a file writes the keyword and the axis lines; later curves append
    // their own labelled point blocks.
    if (headerFlag == 1) {
        std::fprintf(file, "%s\n\n", kCurveplotKeyword);
        std::fprintf(file, "%s [%s]\n", OrEmpty(curve->xName), OrEmpty(curve->xUnit));
        std::fprintf(file, "%s [%s]\n", OrEmpty(curve->yName), OrEmpty(curve->yUnit));
        std::fputs("\n", file);
    }
    std::fprintf(file, "%s %s%d\n", label.c_str(), kCurveplotPointsTag, curve->pointCount);
    for (int i = 0; i < curve->pointCount; ++i)
        std::fprintf(file, "%20e%20e\n", curve->points[i].x + shift, curve->points[i].y);
    std::fprintf(file, "%s\n", kCurveplotEnd);
}

void WritePamview(FILE *file, const Curve *curve, const std::string &label, double shift) {
    static_assert(kPamviewPointCountColumns.Width() == 5 && kPamviewNameColumns.Width() == 12 &&
                      kPamviewHeaderCountColumns.Width() == 5 && kPamviewXColumns.Width() == 20 &&
                      kPamviewYColumns.Width() == 20,
                  "the PAM-View formats below write these columns");
    // Fixed columns: the point count, the label cut or padded to 12 characters, and the header
    // line count. The static_assert keeps these widths in step with the column constants.
    std::fprintf(file, "%5d%-12.12s%5d\n", curve->pointCount, label.c_str(), kPamviewWrittenHeaderLines);
    std::fputs("\n", file);
    std::fprintf(file, "%s\n", OrEmpty(curve->yName));
    std::fprintf(file, "%s\n", OrEmpty(curve->xName));
    std::fprintf(file, "%s %s\n", kPamviewTitle, label.c_str());
    // A unit without its dimension expression gets the empty unit line.
    std::fprintf(file, "%s %s\n", kPamviewAbscissaUnit, curve->xUnit != nullptr ? OrEmpty(curve->xPamviewUnit) : "");
    std::fprintf(file, "%s %s\n", kPamviewOrdinateUnit, curve->yUnit != nullptr ? OrEmpty(curve->yPamviewUnit) : "");
    for (int i = 0; i < curve->pointCount; ++i)
        std::fprintf(file, "%20e%20e\n", curve->points[i].x + shift, curve->points[i].y);
}

// Writes the curve under the given label; the number, when above 0, becomes
// the curve's and the counter moves on.
void WriteLabelled(FILE *file, Curve *curve, const std::string &label, int formatCode, int headerFlag, int a4Number,
                   double shift) {
    // Callers pass the counter's current value, so numbers run on in write order: with the counter
    // at 7, three numbered curves get 7, 8 and 9, leaving it at 10. A number of 0 leaves the
    // curve's own number untouched.
    if (a4Number > 0) {
        curve->a4Number = a4Number;
        ++WS->nextA4CurveNumber;
    }
    switch (OutputFormatOf(formatCode)) {
        case OutputFormat::kHyperGraph:
            WriteXydata(file, curve, label, shift);
            break;
        case OutputFormat::kLsPrePost:
            WriteCurveplot(file, curve, label, headerFlag, shift);
            break;
        case OutputFormat::kPamView:
            WritePamview(file, curve, label, shift);
            break;
        case OutputFormat::kNone:
            break;  // no curve format: the file stays empty, the numbers are still given
    }
}

// An interval mark: two points at the bound, from the signal's lowest to its
// highest ordinate, with the axes of the mean curve. Its texts are borrowed.
Curve IntervalMark(const Signal *signal, double t, CurvePoint (&points)[2]) {
    // The mark's points live in the caller's array, so the returned curve is valid only as long as
    // that array is.
    Curve mark{};
    if (const Curve *mean = signal->meanCurve) {
        mark.xName = mean->xName;
        mark.xUnit = mean->xUnit;
        mark.xPamviewUnit = mean->xPamviewUnit;
        mark.yName = mean->yName;
        mark.yUnit = mean->yUnit;
        mark.yPamviewUnit = mean->yPamviewUnit;
    }
    points[0] = {t, signal->yMin};
    // For t = 50 the second point lies at 50.005; at t = 0 both points share x = 0.
    points[1] = {t * kMarkSlant, signal->yMax};
    mark.points = points;
    mark.pointCount = 2;
    return mark;
}

// Interval marks are never shifted, and their format comes from the global output format code.
void WriteIntervalMark(FILE *file, const Signal *signal, ExportRole role, int headerFlag, bool numbered) {
    CurvePoint points[2];
    const bool start = role == ExportRole::kIntervalStart;
    Curve mark = IntervalMark(signal, start ? signal->t_min : signal->t_max, points);
    WriteLabelled(file, &mark, start ? "t_min" : "t_max", WS->params->OUTPUT_FORMAT, headerFlag,
                  numbered ? WS->nextA4CurveNumber : 0, 0.0);
}

// Whether the curve gets an Animator4 number: every curve of an exp file, and
// the simulation curve of a res file.
bool Numbered(Picture kind, ExportRole role) {
    // In a res file only the simulation curve is numbered, so the mean, the reference and the
    // limits keep the numbers the exp file gave them.
    return kind == Picture::kExp || role == ExportRole::kSimulation;
}

void WriteSignalFile(const std::string &path, const Loadcase &loadcase, Signal *signal, int signalIndex,
                     Picture kind) {
    FILE *file = CreateOutputFile(path);
    if (file == nullptr) CannotCreate(path);
    const int format = WS->params->OUTPUT_FORMAT;
    // The reference is moved to the left by m0 * t_inter: with m0 = 3 and t_inter = 0.1, every
    // time drops by 0.3.
    const double referenceShift = -(signal->m0 * signal->t_inter);
    int headerFlag = 1;
    for (const ExportedCurve &entry : ExportedCurves(loadcase, *signal, signalIndex, kind)) {
        const bool numbered = Numbered(kind, entry.role);
        // The number is read before writing, because WriteLabelled advances the counter.
        const int number = numbered ? WS->nextA4CurveNumber : 0;
        switch (entry.role) {
            case ExportRole::kIntervalStart:
            case ExportRole::kIntervalEnd:
                WriteIntervalMark(file, signal, entry.role, headerFlag, numbered);
                break;
            case ExportRole::kReference: {
                // The reference is the mean curve under another label; the mean
                // keeps its own number although the counter passes this one.
                Curve *mean = entry.curve;
                const int32_t meanNumber = mean->a4Number;
                WriteLabelled(file, mean, kReferenceLabel, format, headerFlag, number, referenceShift);
                mean->a4Number = meanNumber;
                break;
            }
            default:
                WriteLabelled(file, entry.curve, ExportedLabel(entry), format, headerFlag, number, 0.0);
                break;
        }
        headerFlag = 0;
    }
    CloseOutputFile(file, path);
}

void AddCorridors(std::vector<ExportedCurve> &list, const Signal &signal, bool fileCurvesOnly) {
    // All corridor-file curves are listed, without a cap, and they take precedence. The four
    // generated limits are left out when fileCurvesOnly is set, as it is for ISO 9790.
    if (signal.corridorFileCurveCount > 0 && signal.corridorFileCurves != nullptr) {
        for (int c = 0; c < signal.corridorFileCurveCount; ++c)
            list.push_back({ExportRole::kCorridor, &signal.corridorFileCurves[c], c});
    } else if (!fileCurvesOnly && signal.corridorCurves != nullptr) {
        for (int c = 0; c < 4; ++c) list.push_back({ExportRole::kCorridor, &signal.corridorCurves[c], c});
    }
}

// Whether the (sub)load case's signals get a res file.
bool ResFileWritten(const Loadcase &loadcase) { return loadcase.METHOD != kMethodIso9790; }

}  // namespace

// Curve files are wanted when exporting is asked for, when a post-processor session is written
// with a real curve format, or for the Animator4 session.
bool CurveFilesWanted() {
    const bool session =
        WS->postProcessorMode != 0 && OutputFormatOf(WS->params->OUTPUT_FORMAT) != OutputFormat::kNone;
    return WS->params->EXPORT_CURVES != 0 || session || WS->a4Session != 0;
}

// The entry order is the write order and so the numbering order. A VELK exp file with three data
// files holds tests 0 and 1, the mean, the reference, the four generated limits, t_min and t_max:
// ten entries, all numbered. With one data file there is no mean entry, only the reference.
std::vector<ExportedCurve> ExportedCurves(const Loadcase &loadcase, const Signal &signal, int signalIndex,
                                          Picture kind) {
    std::vector<ExportedCurve> list;
    const int n = loadcase.datafileCount;
    const bool iso9790 = loadcase.METHOD == kMethodIso9790;
    if (kind == Picture::kExp) {
        if (iso9790) {
            if (signal.meanCurve != nullptr) list.push_back({ExportRole::kMean, signal.meanCurve, 0});
            AddCorridors(list, signal, true);
        } else {
            // Data file 0 always; with several files the tests are all but the last.
            for (int i = 0; i < (n > 1 ? n - 1 : n); ++i) {
                const Datafile &datafile = loadcase.datafiles[i];
                if (signalIndex < datafile.curveCount && datafile.curves != nullptr)
                    list.push_back({ExportRole::kTest, &datafile.curves[signalIndex], i});
            }
            if (n > 1 && signal.meanCurve != nullptr) list.push_back({ExportRole::kMean, signal.meanCurve, 0});
            if (signal.meanCurve != nullptr) list.push_back({ExportRole::kReference, signal.meanCurve, 0});
            AddCorridors(list, signal, false);
        }
    } else {
        if (n > 1 && signal.meanCurve != nullptr) list.push_back({ExportRole::kMean, signal.meanCurve, 0});
        if (signal.caeCurve != nullptr) list.push_back({ExportRole::kSimulation, signal.caeCurve, 0});
        if (signal.meanCurve != nullptr) list.push_back({ExportRole::kReference, signal.meanCurve, 0});
        AddCorridors(list, signal, iso9790);
    }
    // Every file ends with the two interval marks, whatever the method.
    list.push_back({ExportRole::kIntervalStart, nullptr, 0});
    list.push_back({ExportRole::kIntervalEnd, nullptr, 0});
    return list;
}

// Other roles use the curve's label through SessionName; an entry without a curve passes a null
// label.
std::string ExportedLabel(const ExportedCurve &entry) {
    switch (entry.role) {
        case ExportRole::kReference:
            return kReferenceLabel;
        case ExportRole::kIntervalStart:
            return "t_min";
        case ExportRole::kIntervalEnd:
            return "t_max";
        default:
            return SessionName(entry.curve != nullptr ? entry.curve->label : nullptr);
    }
}

void WriteCurves(FILE *file, Curve *curve, int formatCode, int headerFlag, int a4Number, double timeShift) {
    WriteLabelled(file, curve, SessionName(curve->label), formatCode, headerFlag, a4Number, timeShift);
}

void Write_Pamview_Curve(FILE *file, const Curve *curve, double timeShift) {
    WritePamview(file, curve, SessionName(curve->label), timeShift);
}

// Writes both marks without a curve-plot header; they are numbered only when numbered is exactly
// 1.
void CreateIntervallCurves(FILE *file, Signal *signal, int numbered) {
    WriteIntervalMark(file, signal, ExportRole::kIntervalStart, 0, numbered == 1);
    WriteIntervalMark(file, signal, ExportRole::kIntervalEnd, 0, numbered == 1);
}

void WriteLoadcaseCurveFiles(Loadcase *loadcase, int L, int k) {
    // Without a curve format (code 1) there is no extension either.
    const char *extension = WS->params->curveExtension;
    for (int s = 0; s < loadcase->signalCount; ++s) {
        Signal *signal = &loadcase->signals[s];
        // k is 0 for a load case with signals of its own; signals are numbered from 1 in the file
        // names.
        const SignalPlace place = SignalPlace::FromNumbers(L, k, s + 1);
        WriteSignalFile(InFolder(OutputFolder::kCurves, CurveFileName(place, Picture::kExp, extension)), *loadcase,
                        signal, s, Picture::kExp);
        if (ResFileWritten(*loadcase))
            WriteSignalFile(InFolder(OutputFolder::kCurves, CurveFileName(place, Picture::kRes, extension)),
                            *loadcase, signal, s, Picture::kRes);
    }
}


void WriteCurveFiles() {
    // A load case with signals of its own writes only those; its subloadcases are written only
    // when it has no signals.
    for (int i = 0; i < WS->loadcaseCount; ++i) {
        Loadcase *loadcase = &WS->loadcases[i];
        if (loadcase->signalCount > 0) {
            WriteLoadcaseCurveFiles(loadcase, i + 1, 0);
            continue;
        }
        for (int k = 0; k < loadcase->subloadcaseCount; ++k)
            WriteLoadcaseCurveFiles(&loadcase->subloadcases[k], i + 1, k + 1);
    }
}
