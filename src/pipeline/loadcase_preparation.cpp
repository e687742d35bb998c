#include "pipeline/loadcase_preparation.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/memory.h"
#include "base/message_format.h"
#include "base/messages.h"
#include "control/signal_types.h"
#include "control/unit_expressions.h"
#include "control/unit_scales.h"
#include "pipeline/abscissa.h"
#include "pipeline/cfc_filter.h"
#include "pipeline/curve_reader.h"
#include "pipeline/evaluation_intervals.h"
#include "pipeline/prep_text.h"
#include "pipeline/resampling.h"

namespace {

constexpr size_t kMatchNameLength = 16;


const char *NameOf(const Loadcase *loadcase) { return Shown(loadcase->NAM_LC); }

// A unit text that is empty counts as absent.
bool HasText(const char *text) { return text != nullptr && text[0] != '\0'; }

void Replace(char *&field, char *text) {
    FreeMemo(field);
    field = text;
}

// The signal name or a curve's matching name with the masked ISO characters
// (1-2 and 11-12, counted from 1) replaced by '*'.
std::string Masked(const char *name) {
    std::string text = name != nullptr ? name : "";
    const GlobalParams *params = WS->params;
    if (params != nullptr && params->maskIsoChars1to2)
        for (size_t k = 0; k < 2 && k < text.size(); ++k) text[k] = '*';
    if (params != nullptr && params->maskIsoChars11to12)
        for (size_t k = 10; k < 12 && k < text.size(); ++k) text[k] = '*';
    return text;
}

// Renaming by the name-mapping rows (the last row whose alias equals the
// curve's name wins), the 16-character cut and the type from the name.
void NameCurve(Curve *curve) {
    const char *name = curve->name != nullptr ? curve->name : "";
    FreeMemo(curve->matchName);
    for (int r = 0; r < WS->nameMappingCount; ++r) {
        const NameMapping &row = WS->nameMappings[r];
        for (int a = 0; a < row.aliasCount; ++a) {
            if (row.aliases[a] != nullptr && std::strcmp(row.aliases[a], name) == 0) {
                FreeMemo(curve->matchName);
                curve->matchName = StrDup(row.name);
            }
        }
    }
    if (curve->matchName == nullptr) curve->matchName = StrDup(name);
    if (std::strlen(curve->matchName) > kMatchNameLength) curve->matchName[kMatchNameLength] = '\0';
    if (curve->signalType == 0 && std::strlen(curve->matchName) > 13) curve->signalType = GetSignalType(curve->matchName + 12);
    if (curve->yName == nullptr) curve->yName = GetSignalNameByType(curve->signalType);
}

// Rated on the curves as read: no resampling, and so no merging of repeated
// times, which would move a peak that the rating compares with its limit.
bool RatedAsRead(const Loadcase *loadcase) {
    return loadcase->METHOD == kMethodIso9790 && loadcase->datafileCount <= 1;
}

// Times must not go back. Repeated times (equal, or one time by
// kOneTimeFraction) stay in the curve as read; they are merged into their
// mean only where one value per time is needed, which the warning announces:
// here for a curve that the CFC filter will take (it takes the values as
// samples one step apart), and in the spline's own copy for a resampled one.
void CheckTimes(const Loadcase *loadcase, const Datafile *datafile, const Signal *signal, Curve *curve) {
    const int n = curve->pointCount;
    CurvePoint *p = curve->points;
    const double oneTime = OneTimeBound(p, n);
    bool repeated = false;
    for (int r = 1; r < n; ++r) {
        if (!(p[r].x >= p[r - 1].x))
            VelkFatal("Error: time values of signal %s in file %s are not increasing at point %d", Shown(signal->name),
                         Shown(datafile->path), r + 1);
        if (IsOneTime(p[r - 1].x, p[r].x, oneTime)) repeated = true;
    }
    if (!repeated) return;
    if (signal->cfcClass != 0)
        curve->pointCount = MergeRepeatedTimes(p, n);
    else if (RatedAsRead(loadcase))
        return;
    prep::Warn(VelkFormat("Warning: signal %s in file %s has points with equal time values, merged into their mean\n",
                          Shown(signal->name), Shown(datafile->path)));
}

// A curve over another abscissa than time (a force over a deflection, say) is
// resampled at common values of that abscissa and averaged when the
// (sub)load case has several data files, so the abscissa must rise as a time
// does. Rated as read, from a single data file, it may go back and forth, as
// a loading and unloading loop does.
void CheckAbscissaRises(const Datafile *datafile, const Signal *signal, const Curve *curve) {
    const CurvePoint *p = curve->points;
    for (int r = 1; r < curve->pointCount; ++r) {
        if (p[r].x >= p[r - 1].x) continue;
        const std::string quantity = AbscissaName(signal);
        const char *what = quantity.c_str();
        VelkFatal("Error: the %s of signal %s in file %s goes back at point %d, from %g to %g\n"
                  "It is the signal's abscissa (column 6: %s). With more than one data file the curves are "
                  "resampled at common values of it and averaged, so the %s must rise in every file; a loading "
                  "and unloading loop is rated from a single data file only.",
                  what, Shown(signal->name), Shown(datafile->path), r + 1, p[r - 1].x, p[r].x,
                  Shown(signal->abscissaCode), what);
    }
}

// Step 1: read one data file and put the signal's curve at the signal's index.
int ReadAndMatch(Loadcase *loadcase, Datafile *datafile) {
    const int rc = ReadCurves(datafile->path, &datafile->curves, &datafile->curveCount);
    if (rc != 0) return rc;
    if (datafile->curveCount < loadcase->signalCount) {
        // An XYDATA file whose blocks all lack their end line gives no curve.
        const char *hint = datafile->curveCount == 0 && HoldsXydataWithoutEnd(datafile->path)
                               ? "\nAn XYDATA block ends with a line ENDATA; this file has XYDATA lines but none."
                               : "";
        VelkFatal("Error: File %s contains only %d curves (%d signals)%s", Shown(datafile->path),
                  datafile->curveCount, loadcase->signalCount, hint);
    }

    for (int c = 0; c < datafile->curveCount; ++c) NameCurve(&datafile->curves[c]);

    for (int s = 0; s < loadcase->signalCount; ++s) {
        const Signal &signal = loadcase->signals[s];
        const std::string wanted = Masked(signal.name);
        const size_t length = signal.name != nullptr ? std::strlen(signal.name) : 0;
        Curve *found = nullptr;
        std::string foundName;
        for (int c = 0; c < datafile->curveCount && found == nullptr; ++c) {
            std::string candidate = Masked(datafile->curves[c].matchName);
            if (std::strncmp(wanted.c_str(), candidate.c_str(), length) == 0) {
                found = &datafile->curves[c];
                foundName = candidate;
            }
        }
        if (found == nullptr)
            VelkFatal("Error: File %s doesn't contain a curve for signal %s ( (sub)loadcase %s ) !",
                         Shown(datafile->path), Shown(signal.name), NameOf(loadcase));
        // Only now is it known that the curve is rated.
        if (found->readFault != nullptr) VelkFatal("%s", found->readFault);
        if (found->signalIndex != kUnmatchedSignal)
            VelkFatal("Error: Curve %s used for multiple signals ( (sub)loadcase %s ) !", foundName.c_str(),
                         NameOf(loadcase));
        found->signalIndex = s;
    }

    std::qsort(datafile->curves, static_cast<size_t>(datafile->curveCount), sizeof(Curve), CurveSort);
    for (int c = loadcase->signalCount; c < datafile->curveCount; ++c) EmptyCurveRecord(&datafile->curves[c]);

    for (int s = 0; s < loadcase->signalCount; ++s) {
        Curve *curve = &datafile->curves[s];
        const Signal *signal = &loadcase->signals[s];
        if (curve->pointCount <= 0)
            VelkFatal("Error: Curve %s of signal %s in file %s has no values", Shown(curve->matchName),
                         Shown(signal->name), Shown(datafile->path));
        if (signal->abscissaCode == nullptr)
            CheckTimes(loadcase, datafile, signal, curve);
        else if (!RatedAsRead(loadcase))
            CheckAbscissaRises(datafile, signal, curve);
    }
    return 0;
}

// Step 3.2: one curve into the output units, then shifted by the file's time shift.
void ConvertCurve(Datafile *datafile, const Signal *signal, Curve *curve) {
    const UnitTable *out = WS->outputUnits;
    const char *path = datafile->path;

    double xFactor = 1;
    if (signal->abscissaCode != nullptr) {
        const int xType = AbscissaType(signal);
        if (HasText(curve->xUnit)) {
            xFactor = GetStringUnitsScale(path, curve->xUnit, xType) / out->scale[xType];
            Replace(curve->xUnit, StrDup(out->unitText[xType]));
        } else {
            Replace(curve->xUnit, TypeToUnitString(datafile, xType, &xFactor));
        }
        Replace(curve->xPamviewUnit, TypeToPamviewUnitString(xType));
        Replace(curve->xName, GetSignalNameByType(xType));
    } else {
        xFactor = CurveTimeScale(datafile, curve) / out->scale[kTypeTime];
        if (!HasText(curve->xUnit)) Replace(curve->xPamviewUnit, StrDup("TI"));
        Replace(curve->xUnit, StrDup(out->unitText[kTypeTime]));
    }

    const int type = curve->signalType;
    double yFactor = 1;
    std::string unitAsRead;
    const char *unitFile = path;  // the file that gives the unit, for messages
    if (HasText(curve->yUnit)) {
        // An unknown unit is named with the file that holds it: an ISO-MME
        // channel file, not the main file that the DATAFILES line names.
        if (curve->valueFile != nullptr) unitFile = curve->valueFile;
        unitAsRead = curve->yUnit;
        yFactor = GetStringUnitsScale(unitFile, curve->yUnit, type) / out->scale[type];
        Replace(curve->yUnit, StrDup(out->unitText[type]));
    } else {
        Replace(curve->yUnit, TypeToUnitString(datafile, type, &yFactor));
        unitAsRead = curve->yUnit;
    }
    Replace(curve->yPamviewUnit, TypeToPamviewUnitString(type));

    CurvePoint *p = curve->points;
    const int n = curve->pointCount;
    if (type == kTypeTemperature) {
        // Temperatures move by the difference of the units' offsets to kelvin.
        const double shift = GetTemperatureUnitScale(unitFile, unitAsRead.c_str(), 0) - out->scale[kTypeTemperature];
        for (int k = 0; k < n; ++k) {
            p[k].x *= xFactor;
            p[k].y += shift;
        }
    } else {
        for (int k = 0; k < n; ++k) {
            p[k].x *= xFactor;
            p[k].y *= yFactor;
        }
    }
    for (int k = 0; k < n; ++k) p[k].x += datafile->timeShift;
}

// Step 3: common signal type, conversion, DIM_WEIGHTS.
void ConvertUnits(Loadcase *loadcase) {
    WriteToLogFile("  system of units transformation\n");
    const int files = loadcase->datafileCount;
    for (int s = 0; s < loadcase->signalCount; ++s) {
        Signal *signal = &loadcase->signals[s];
        const int lastType = loadcase->datafiles[files - 1].curves[s].signalType;
        int lastKnownType = 0;
        for (int d = 0; d < files; ++d) {
            Curve *curve = &loadcase->datafiles[d].curves[s];
            if (curve->signalType != 0) lastKnownType = curve->signalType;
            curve->signalType = lastType;
        }
        if (lastKnownType != 0)
            for (int d = 0; d < files; ++d) Replace(loadcase->datafiles[d].curves[s].yName, GetSignalNameByType(lastKnownType));

        for (int d = 0; d < files; ++d) ConvertCurve(&loadcase->datafiles[d], signal, &loadcase->datafiles[d].curves[s]);

        const UnitTable *out = WS->outputUnits;
        const int type = loadcase->datafiles[0].curves[s].signalType;
        if (type >= 0 && type < kSignalTypeRows && out->dimWeightsGiven[type]) {
            signal->g_V = out->dimG_V[type];
            signal->g_G = out->dimG_G[type];
            signal->g_P = out->dimG_P[type];
            signal->g_1 = out->dimG_1[type];
            signal->g_2 = out->dimG_2[type];
        }
    }
}

// A bound of the control file (internal time units) into output time units.
double ToOutputTime(double t) { return t * WS->internalUnits->scale[kTypeTime] / WS->outputUnits->scale[kTypeTime]; }

// A number as its writer most likely wrote it: the fewest digits that read
// back as the same double (10000, not 10000.000000; 0.01, not 0.0100000000).
std::string AsWritten(double value) {
    for (int decimals = 0; decimals <= 17; ++decimals) {
        const std::string text = VelkFormat("%.*f", decimals, value);
        if (std::strtod(text.c_str(), nullptr) == value) return text;
    }
    std::string text;  // too small or too large for decimals: an exponent
    for (int digits = 1; digits <= 17; ++digits) {
        text = VelkFormat("%.*g", digits, value);
        if (std::strtod(text.c_str(), nullptr) == value) break;
    }
    return text;
}

// A given bound that misses a curve. The message's two times are in the
// output time unit while the bound was written in the internal one, so a
// bound written in the wrong unit shows as a number the user never typed:
// the last line says where it was written, as what, and in which units.
[[noreturn]] void BoundMissesCurve(const std::string &message, const char *bound, double written, int line) {
    VelkPrintMessage(message.c_str());
    const std::string where = line > 0 ? VelkFormat("on line %d of %s", line, Shown(WS->controlFile))
                                       : std::string("answered at the prompt");
    VelkPrintError(VelkFormat("The bound %s %s %s is a time in %s, the internal time unit; the two times above "
                              "are in %s, the output time unit.",
                              bound, AsWritten(written).c_str(), where.c_str(),
                              WS->internalUnits->unitText[kTypeTime], WS->outputUnits->unitText[kTypeTime])
                       .c_str());
}

// Step 4: interval bounds, curve extremes and the common time step.
void DetermineTimeStep(Loadcase *loadcase) {
    WriteToLogFile("  Determining maximum time increment\n");
    const char *lcName = NameOf(loadcase);
    for (int s = 0; s < loadcase->signalCount; ++s) {
        Signal *signal = &loadcase->signals[s];
        const char *name = Shown(signal->name);
        signal->yMin = kUnset;
        signal->yMax = -kUnset;
        signal->t_inter = 0;

        const double writtenMin = signal->t_min, writtenMax = signal->t_max;
        if (IsUnsetLow(signal->t_min)) {
            signal->tMinMode = 1;
        } else if (IsFromFirstSignal(signal->t_min)) {
            signal->tMinMode = -1;
            if (s == 0)
                VelkFatal("Error: Can't use t_min from first signal for first signal: %s, loadcase: %s.\n", name,
                             lcName);
        } else {
            signal->tMinMode = 0;
            signal->t_min = ToOutputTime(signal->t_min);
        }
        if (IsUnsetHigh(signal->t_max)) {
            signal->tMaxMode = 1;
        } else if (IsFromFirstSignal(signal->t_max)) {
            signal->tMaxMode = -1;
            if (s == 0)
                VelkFatal("Error: Can't use t_max from first signal for first signal: %s, loadcase: %s.\n", name,
                             lcName);
        } else {
            signal->tMaxMode = 0;
            signal->t_max = ToOutputTime(signal->t_max);
        }

        for (int d = 0; d < loadcase->datafileCount; ++d) {
            Curve *curve = &loadcase->datafiles[d].curves[s];
            const CurvePoint *p = curve->points;
            const int n = curve->pointCount;
            const double first = p[0].x;
            const double last = p[n - 1].x;
            // Only a given bound can miss: an automatic one or one of the
            // first signal is unset here, far beyond every curve time.
            if (signal->t_min > last)
                BoundMissesCurve(
                    VelkFormat("Error: T_min %f of Evaluation interval > end time of signal: %f, %s, loadcase: %s.\n",
                               signal->t_min, last, name, lcName),
                    "t_min", writtenMin, signal->tMinLine);
            if (first > signal->t_max)
                BoundMissesCurve(
                    VelkFormat("Error: T_max %f of Evaluation interval < start time of signal: %f,  %s, loadcase: %s.\n",
                               signal->t_max, first, name, lcName),
                    "t_max", writtenMax, signal->tMaxLine);
            if (first > signal->t_min) signal->t_min = first;
            if (last < signal->t_max) signal->t_max = last;

            double lo = p[0].y, hi = p[0].y, step = n < 2 ? -1e30 : p[1].x - p[0].x;
            for (int k = 1; k < n; ++k) {
                if (p[k].y < lo) lo = p[k].y;
                if (p[k].y > hi) hi = p[k].y;
                if (p[k].x - p[k - 1].x > step) step = p[k].x - p[k - 1].x;
            }
            curve->yMin = lo;
            curve->yMax = hi;
            curve->resampleStep = step;
            curve->largestReadStep = step;
            if (step > signal->t_inter) signal->t_inter = step;
            if (lo < signal->yMin) signal->yMin = lo;
            if (hi > signal->yMax) signal->yMax = hi;
        }

        if (RatedAsRead(loadcase)) continue;
        const double length = signal->t_max - signal->t_min;
        if (signal->t_inter > 0 && signal->t_inter > length)
            VelkFatal("Error: Evaluation interval (%f) < time step (%f), loadcase: %s, signal: %s", length,
                         signal->t_inter, lcName, name);
        signal->t_inter = CommonTimeStep(length, signal->t_inter, signal, loadcase);
    }
}

// Step 5: every curve onto the grid of its signal.
void Resample(Loadcase *loadcase) {
    const int method = loadcase->METHOD;
    if ((method == kMethodIso9790 || method == kMethodIso18571) && loadcase->datafileCount <= 1) return;
    WriteToLogFile(method == kMethodIso18571 ? "  Checking time step\n" : "  Spline interpolation\n");
    for (int d = 0; d < loadcase->datafileCount; ++d) {
        Datafile *datafile = &loadcase->datafiles[d];
        datafile->resampledCurves = GetMemoOf<Curve>(loadcase->signalCount);
        for (int s = 0; s < loadcase->signalCount; ++s) {
            const Signal &signal = loadcase->signals[s];
            CreateSplineCurve(&datafile->curves[s], &datafile->resampledCurves[s], method, signal.t_min,
                              signal.t_inter);
        }
    }
}

}  // namespace

int ReadLoadcaseDatafiles(Loadcase *loadcase) {
    if (loadcase->signalCount <= 0) return 0;
    // A block without any DATAFILES: named by the line that ended it, where
    // the missing block belongs.
    if (loadcase->datafileCount <= 0)
        VelkFatal("Error: No curve file for (sub)loadcase %s, line %d", NameOf(loadcase), loadcase->endLine);

    for (int d = 0; d < loadcase->datafileCount; ++d) {
        const int rc = ReadAndMatch(loadcase, &loadcase->datafiles[d]);
        if (rc != 0) return rc;
    }

    for (int s = 0; s < loadcase->signalCount; ++s) {
        Signal *signal = &loadcase->signals[s];
        if (signal->cfcClass == 0) continue;
        for (int d = 0; d < loadcase->datafileCount; ++d)
            VelkCFCFilter(&loadcase->datafiles[d], signal, &loadcase->datafiles[d].curves[s]);
    }

    ConvertUnits(loadcase);
    DetermineTimeStep(loadcase);
    Resample(loadcase);

    WriteToLogFile("  Calculating mean experiment curve\n");
    for (int s = 0; s < loadcase->signalCount; ++s) SetReferenceCurves(loadcase, s);

    if (loadcase->METHOD == kMethodIso9790) return 0;
    FindSmallSignals(loadcase);
    CalculateEvaluationIntervals(loadcase);
    AssignSmallSignals(loadcase);
    return 0;
}
