#include "control/signal_types.h"

#include <cmath>
#include <cstring>
#include <string>

#include "base/memory.h"
#include "base/messages.h"

namespace {

// How a type's curves get their output unit text and conversion factor.
enum class UnitKind {
    kFixed,    // a fixed unit text, values unchanged
    kPlain,    // the output row's text, values unchanged
    kScaled,   // the output row's text; factor from the data file's units
    kAngle,    // a text chosen by the output angle scale, values unchanged
    kCurrent,  // the data file's current factor over the output scale
    kVoltage,  // the data file's voltage factor over the output scale
};

struct SignalTypeRow {
    const char *code;
    const char *name;
    const char *pamview;    // null: no PAM-View dimension
    UnitKind kind;
    const char *fixedText;  // kFixed only
    // kScaled: the factor is L^l · L2^l2 · M^m · T^t / S[type], with L, L2, M, T
    // the SI values of the data file's length, second length, mass and time
    // units and S the output scale of the type.
    int l, l2, m, t;
};

constexpr const char kDegreeText[] = "\xB0";

// Indexed by type; row 0 is the unknown type.
const SignalTypeRow kTypes[kSignalTypeCount + 1] = {
    {nullptr, "unknown", nullptr, UnitKind::kPlain, nullptr, 0, 0, 0, 0},
    {"AA", "Angular Acceleration", "(RA)/(TI*TI)", UnitKind::kScaled, nullptr, 0, 0, 0, -2},
    {"AC", "Acceleration", "(DS)/(TI*TI)", UnitKind::kScaled, nullptr, 1, 0, 0, -2},
    {"AD", "Auditory Damage Units", "", UnitKind::kFixed, "", 0, 0, 0, 0},
    {"AN", "Angle", "rad", UnitKind::kAngle, nullptr, 0, 0, 0, 0},
    {"AV", "Angular Velocity", "RA/TI", UnitKind::kScaled, nullptr, 0, 0, 0, -1},
    {"CH", "Charge", "", UnitKind::kFixed, "C", 0, 0, 0, 0},
    {"CU", "Current", "", UnitKind::kCurrent, nullptr, 0, 0, 0, 0},
    {"DB", "Decibel", "", UnitKind::kFixed, "db", 0, 0, 0, 0},
    {"DC", "Distance", "DS", UnitKind::kScaled, nullptr, 0, 1, 0, 0},
    {"DS", "Displacement", "DS", UnitKind::kScaled, nullptr, 0, 1, 0, 0},
    {"DV", "Displacement", "DS", UnitKind::kScaled, nullptr, 0, 1, 0, 0},
    {"EN", "Energy", "(MA*DS*DS)/(TI*TI)", UnitKind::kScaled, nullptr, 2, 0, 1, -2},
    {"EV", "Event", "-", UnitKind::kFixed, "-", 0, 0, 0, 0},
    {"FO", "Force", "(MA*DS)/(TI*TI)", UnitKind::kScaled, nullptr, 1, 0, 1, -2},
    // A frequency in the data file's units is a count per time unit T.
    {"FR", "Frequency", "1/TI", UnitKind::kScaled, nullptr, 0, 0, 0, -1},
    // Humidity and strain are per cent: their unit text is one "%", as a
    // report shows it (a doubled sign is how a printf format writes one).
    {"HU", "Humidity", "", UnitKind::kFixed, "%", 0, 0, 0, 0},
    {"IL", "Illuminance", "", UnitKind::kFixed, "lx", 0, 0, 0, 0},
    {"IM", "Impulse", "MA*DS/TI", UnitKind::kScaled, nullptr, 1, 0, 1, -1},
    {"LE", "Lever Arm", "DS", UnitKind::kScaled, nullptr, 0, 1, 0, 0},
    {"LF", "luminous flux", "", UnitKind::kFixed, "lm", 0, 0, 0, 0},
    {"LI", "Luminous Intensity", "", UnitKind::kFixed, "cd", 0, 0, 0, 0},
    {"LU", "Luminance", nullptr, UnitKind::kFixed, "cd/(m*m)", 0, 0, 0, 0},
    {"MA", "Mass", "MA", UnitKind::kScaled, nullptr, 0, 0, 1, 0},
    {"MO", "Moment", "(MA*DS*DS)/(TI*TI)", UnitKind::kScaled, nullptr, 2, 0, 1, -2},
    {"PO", "Power", "(MA*DS*DS)/(TI*TI*TI)", UnitKind::kScaled, nullptr, 2, 0, 1, -3},
    {"PR", "Pressure", "(MA)/(DS*TI*TI)", UnitKind::kScaled, nullptr, -1, 0, 1, -2},
    {"RE", "Resistance", "", UnitKind::kFixed, "", 0, 0, 0, 0},
    {"SA", "Solid angle", nullptr, UnitKind::kPlain, nullptr, 0, 0, 0, 0},
    {"SE", "Sensitivity", "", UnitKind::kFixed, "", 0, 0, 0, 0},
    {"SP", "Peak Sound Pressure Level", "", UnitKind::kFixed, "db", 0, 0, 0, 0},
    {"ST", "Strain", "", UnitKind::kFixed, "%", 0, 0, 0, 0},
    // Temperature curves keep their values: they are shifted by the offsets
    // of their units later, which needs a unit text the temperature rule knows.
    {"TE", "Temperature", "", UnitKind::kPlain, nullptr, 0, 0, 0, 0},
    {"TI", "Time", "TI", UnitKind::kScaled, nullptr, 0, 0, 0, 1},
    {"VA", "Velocity", "DS/TI", UnitKind::kScaled, nullptr, 1, 0, 0, -1},
    {"VD", "Velocity", "DS/TI", UnitKind::kScaled, nullptr, 1, 0, 0, -1},
    {"VE", "Velocity", "DS/TI", UnitKind::kScaled, nullptr, 1, 0, 0, -1},
    {"VO", "Voltage", "", UnitKind::kVoltage, nullptr, 0, 0, 0, 0},
    {"VU", "Volume", "DS*DS*DS", UnitKind::kScaled, nullptr, 0, 3, 0, 0},
    {"AR", "Area", "DS*DS", UnitKind::kScaled, nullptr, 0, 2, 0, 0},
    {"00", "Others", "", UnitKind::kFixed, "", 0, 0, 0, 0},
};

bool InTable(int type) { return type >= 1 && type <= kSignalTypeCount; }

// Multiplies `power` factors of `value` into the numerator (power > 0) or the
// denominator (power < 0), so that M · L² / (T² · S) is computed as written.
void Apply(double value, int power, double *numerator, double *denominator) {
    for (; power > 0; --power) *numerator *= value;
    for (; power < 0; ++power) *denominator *= value;
}

const char *OutputRowText(int type) {
    if (WS == nullptr || WS->outputUnits == nullptr) return "";
    return WS->outputUnits->unitText[type];
}

double OutputScale(int type) {
    if (WS == nullptr || WS->outputUnits == nullptr) return 1.0;
    return WS->outputUnits->scale[type];
}

}  // namespace

int GetSignalType(const char *code) {
    if (code == nullptr || code[0] == '\0' || code[1] == '\0') return 0;
    for (int type = 1; type <= kSignalTypeCount; ++type) {
        if (code[0] == kTypes[type].code[0] && code[1] == kTypes[type].code[1]) return type;
    }
    std::string message = "Signal type in: '";
    message += code;
    message += "' unknown\n";
    VelkPrintMessage(message.c_str());
    return 0;
}

const char *SignalTypeCode(int type) { return InTable(type) ? kTypes[type].code : nullptr; }

char *GetSignalNameByType(int type) { return StrDup(kTypes[InTable(type) ? type : 0].name); }

char *TypeToPamviewUnitString(int type) { return InTable(type) ? StrDup(kTypes[type].pamview) : nullptr; }

char *TypeToUnitString(const Datafile *datafile, int type, double *factor) {
    if (!InTable(type)) type = 0;
    const SignalTypeRow &row = kTypes[type];
    *factor = 1.0;
    switch (row.kind) {
    case UnitKind::kFixed:
        return StrDup(row.fixedText);
    case UnitKind::kPlain:
        return StrDup(OutputRowText(type));
    case UnitKind::kAngle: {
        const double scale = OutputScale(type);
        if (std::fabs(0.017453292519943295 - scale) < 0.00001) return StrDup(kDegreeText);
        if (std::fabs(0.015707963267948967 - scale) < 0.00001) return StrDup("grad");
        return StrDup("rad");
    }
    case UnitKind::kCurrent:
        *factor = datafile->currentFactor / OutputScale(type);
        return StrDup(OutputRowText(type));
    case UnitKind::kVoltage:
        *factor = datafile->voltageFactor / OutputScale(type);
        return StrDup(OutputRowText(type));
    case UnitKind::kScaled:
        break;
    }
    if (type == kTypeAcceleration && datafile->gUnits) {
        *factor = 9.81 / OutputScale(type);  // m/s² per g
    } else {
        double numerator = 1.0;
        double denominator = 1.0;
        Apply(datafile->massFactor, row.m, &numerator, &denominator);
        Apply(datafile->lengthFactor, row.l, &numerator, &denominator);
        Apply(datafile->length2Factor, row.l2, &numerator, &denominator);
        Apply(datafile->timeFactor, row.t, &numerator, &denominator);
        *factor = numerator / (denominator * OutputScale(type));
    }
    return StrDup(OutputRowText(type));
}
