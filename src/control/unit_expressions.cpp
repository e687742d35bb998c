/*
 * Maps a signal type and a unit text to the SI value of one unit through a per-type Expression in
 * kExpressions, which is indexed by type. The Expression's Form decides how the text is read: it
 * is ignored (giving 1), passed whole to one unit-scale rule, matched against a single base
 * spelling, or split at its first '/' into a numerator and a denominator whose rule results are
 * divided. The PartRule adapters fix retry at 0 so the unit_scales getters fit a (file, text)
 * shape. The local tables cover cubed-time and length-times-squared-time denominators that
 * unit_scales has no rule for. An unknown text ends the run through EndWithUnknownUnit or
 * EndWithUnknownUnitOfType, so a rule that returns gives a known scale.
 */
#include "control/unit_expressions.h"

#include <cmath>
#include <cstring>
#include <string>

#include "base/text_helpers.h"
#include "control/signal_types.h"
#include "control/unit_scales.h"

namespace {

using PartRule = double (*)(const char *file, const char *text);

// A fixed spelling and the SI value of one unit of it, searched by Find.
struct UnitSpelling {
    const char *text;
    double value;
};

// Linear search over [begin, end) with an exact strcmp. The first equal spelling sets *value and
// wins; on no match *value is left untouched and false is returned.
bool Find(const UnitSpelling *begin, const UnitSpelling *end, const char *text, double *value) {
    for (const UnitSpelling *s = begin; s != end; ++s) {
        if (std::strcmp(text, s->text) == 0) {
            *value = s->value;
            return true;
        }
    }
    return false;
}

// Denominators of the forms below.

// A denominator that is one of the squared-time spellings.
bool SquaredTime(const char *text, double *value) {
    *value = GetSquareTimeUnitScale(text);
    // GetSquareTimeUnitScale gives 0 for a text it does not know. The smallest known squared time,
    // ms*ms, is 0.000001, far above this threshold, so the test only separates unknown from known.
    return std::fabs(*value) > 0.000000001;
}

double SquaredTimeOrUnknown(const char *file, const char *text) {
    double value = 0;
    // EndWithUnknownUnit does not return, so a value reaches the caller only for a known squared
    // time; for example, "min^2" gives 3600.
    if (!SquaredTime(text, &value)) EndWithUnknownUnit("Error: unknown time unit: %s, file: %s", nullptr, text, file);
    return value;
}

// Compared as written: a power denominator in parentheses is unknown.
double CubedTime(const char *file, const char *text) {
    // Values are in seconds cubed: min^3 is 60^3 = 216000 and h^3 is 3600^3 = 46656000000.
    static const UnitSpelling kCubed[] = {{"s*s*s", 1},         {"s3", 1},           {"s^3", 1},
                                          {"ms*ms*ms", 0.000000001}, {"min^3", 216000}, {"min3", 216000},
                                          {"h^3", 46656000000.0}, {"h3", 46656000000.0}};
    double value = 0;
    if (!Find(std::begin(kCubed), std::end(kCubed), text, &value))
        EndWithUnknownUnit("Error: unknown time unit: %s, file: %s", nullptr, text, file);
    return value;
}

// Length times squared time, compared without surrounding blanks and parentheses.
double LengthSquaredTime(const char *file, const char *text) {
    // Each value is the length factor times the squared-time factor, in either order: mm*ms*ms is
    // 0.001 * 0.000001 = 0.000000001.
    static const UnitSpelling kProducts[] = {
        {"m*s*s", 1},           {"s*s*m", 1},           {"mm*s*s", 0.001},          {"s*s*mm", 0.001},
        {"m*ms*ms", 0.000001}, {"ms*ms*m", 0.000001}, {"mm*ms*ms", 0.000000001}, {"ms*ms*mm", 0.000000001}};
    // CleanUnitString takes a writable buffer, so it works on a copy; the caller's text, which the
    // message also shows, stays as given.
    std::string copy(text);
    double value = 0;
    if (!Find(std::begin(kProducts), std::end(kProducts), CleanUnitString(copy.data()), &value))
        EndWithUnknownUnit("Error: unknown unit: %s, file: %s", nullptr, text, file);
    return value;
}

// These adapters fix retry at 0 so that each unit_scales getter fits the PartRule shape (file,
// text) stored in Expression.
double Time(const char *file, const char *text) { return GetTimeUnitScale(file, text, 0); }
double Length(const char *file, const char *text) { return GetLengthUnitScale(file, text, 0); }
double Mass(const char *file, const char *text) { return GetMassUnitScale(file, text, 0); }
double Angle(const char *file, const char *text) { return GetAngleUnitScale(file, text, 0); }
double Current(const char *file, const char *text) { return GetCurrentUnitScale(file, text, 0); }
double Voltage(const char *file, const char *text) { return GetVoltageUnitScale(file, text, 0); }
double Force(const char *file, const char *text) { return GetForceUnitScale(file, text, 0); }
double Energy(const char *file, const char *text) { return GetEnergyUnitScale(file, text, 0); }
double Power(const char *file, const char *text) { return GetPowerUnitScale(file, text, 0); }
double Pressure(const char *file, const char *text) { return GetPressureUnitScale(file, text, 0); }
double Moment(const char *file, const char *text) { return GetMomentUnitScale(file, text, 0); }
double Frequency(const char *file, const char *text) { return GetFrequencyUnitScale(file, text, 0); }
double Volume(const char *file, const char *text) { return GetKubicLengthUnitScale(file, text, 0); }
double Area(const char *file, const char *text) { return GetSquareLengthUnitScale(file, text, 0); }
// Type 21 is the LI entry of kExpressions, so this uses that type's mapping rows and quantity
// name, with "cd" as the only fixed spelling.
double LuminousIntensity(const char *file, const char *text) {
    return GetDefaultUnitScale(file, 21, "cd", text, 0);
}
double AccelerationOrG(const char *file, const char *text) {
    // This is checked before the acceleration rule, so a mapping row for "g" is never consulted;
    // "m/s2" still goes to the rule and gives 1.
    if (std::strcmp(text, "g") == 0) return 9.81;  // m/s² per g
    return GetAccelerationUnitScale(file, text, 0);
}

enum class Form {
    kAnyText,         // 1 whatever the text says
    kWhole,           // whole: the rule applied to the whole text
    kOneSpelling,     // base: the quantity's only spelling
    kQuotient,        // numerator (1 when absent) / denominator; without '/':
                      // whole, else base, else the text is unknown
    kOverSquaredTime, // numerator / squared time when the denominator is one;
                      // otherwise (and without '/') whole
};

// One row of kExpressions. Only the fields its form reads are set; the others are null.
struct Expression {
    Form form;
    PartRule numerator;
    PartRule denominator;
    PartRule whole;
    const char *base;
};

constexpr Expression kAnyText{Form::kAnyText, nullptr, nullptr, nullptr, nullptr};
// Each builder fills exactly the fields its form reads, so every kExpressions row stays one short
// call.
constexpr Expression Whole(PartRule rule) { return {Form::kWhole, nullptr, nullptr, rule, nullptr}; }
constexpr Expression OneSpelling(const char *base) { return {Form::kOneSpelling, nullptr, nullptr, nullptr, base}; }
// whole and base default to null. For a quotient they are only the fallbacks for a text without
// '/', tried in that order.
constexpr Expression Quotient(PartRule numerator, PartRule denominator, PartRule whole = nullptr,
                              const char *base = nullptr) {
    return {Form::kQuotient, numerator, denominator, whole, base};
}
constexpr Expression OverSquaredTime(PartRule numerator, PartRule whole) {
    return {Form::kOverSquaredTime, numerator, nullptr, whole, nullptr};
}

// Indexed by signal type.
const Expression kExpressions[kSignalTypeCount + 1] = {
    kAnyText,                                                   // 0 unknown
    Quotient(Angle, SquaredTimeOrUnknown),                      // AA
    OverSquaredTime(Length, AccelerationOrG),                   // AC
    kAnyText,                                                   // AD
    Whole(Angle),                                               // AN
    Quotient(Angle, Time),                                      // AV
    OneSpelling("C"),                                           // CH
    Whole(Current),                                             // CU
    OneSpelling("db"),                                          // DB
    Whole(Length),                                              // DC
    Whole(Length),                                              // DS
    Whole(Length),                                              // DV
    OverSquaredTime(GetMassSquareLengthUnitScale, Energy),      // EN
    kAnyText,                                                   // EV
    OverSquaredTime(GetMassLengthUnitScale, Force),             // FO
    Quotient(nullptr, Time, Frequency),                         // FR: 1/s, 1/ms
    OneSpelling("%"),                                           // HU
    OneSpelling("lx"),                                          // IL
    Quotient(GetMassLengthUnitScale, Time),                     // IM
    Whole(Length),                                              // LE
    OneSpelling("lm"),                                          // LF
    OneSpelling("cd"),                                          // LI
    Quotient(LuminousIntensity, Area, nullptr, "cd/(m*m)"),     // LU
    Whole(Mass),                                                // MA
    OverSquaredTime(GetMassSquareLengthUnitScale, Moment),      // MO
    Quotient(GetMassSquareLengthUnitScale, CubedTime, Power),   // PO
    Quotient(Mass, LengthSquaredTime, Pressure),                // PR
    Quotient(Voltage, Current, nullptr, "Ohm"),                 // RE
    kAnyText,                                                   // SA
    kAnyText,                                                   // SE
    OneSpelling("db"),                                          // SP
    OneSpelling("%"),                                           // ST
    kAnyText,                                                   // TE: offsets, see GetTemperatureUnitScale
    Whole(Time),                                                // TI
    Quotient(Length, Time),                                     // VA
    Quotient(Length, Time),                                     // VD
    Quotient(Length, Time),                                     // VE
    Whole(Voltage),                                             // VO
    Whole(Volume),                                              // VU
    Whole(Area),                                                // AR
    kAnyText,                                                   // 00
};

}  // namespace

// Reads the type's Expression and handles the three forms that ignore '/' at once; only the
// quotient forms go on to split the text.
double GetStringUnitsScale(const char *file, const char *unit, int type) {
    // A type outside 0..kSignalTypeCount never indexes kExpressions and gives 1, like an any-text
    // type.
    if (type < 0 || type > kSignalTypeCount) return 1.0;
    // A null unit is read as the empty text, so strchr and the rules never receive null.
    if (unit == nullptr) unit = "";
    const Expression &e = kExpressions[type];
    const char *slash = std::strchr(unit, '/');
    switch (e.form) {
    case Form::kAnyText:
        return 1.0;
    case Form::kWhole:
        return e.whole(file, unit);
    case Form::kOneSpelling:
        return GetDefaultUnitScale(file, type, e.base, unit, 0);
    case Form::kQuotient:
    case Form::kOverSquaredTime:
        break;
    }
    // Without '/', PR "kPa" gives Pressure("kPa") = 1000 and RE "Ohm" gives its base 1.
    // kOverSquaredTime rows have no base, so they always end at their whole rule.
    if (slash == nullptr) {
        if (e.whole != nullptr) return e.whole(file, unit);
        if (e.base != nullptr) return GetDefaultUnitScale(file, type, e.base, unit, 0);
        // A quotient-only quantity written without '/' (kph for km/h) has no
        // scale that could convert it.
        EndWithUnknownUnitOfType(type, unit, file);
    }
    // The text is split at the first '/': for "km/h" the numerator text is "km" and the
    // denominator "h". A second '/' stays in the denominator text.
    const std::string numeratorText(unit, static_cast<size_t>(slash - unit));
    const char *denominatorText = slash + 1;
    // The numerator is evaluated first, so its message comes first.
    const double numerator = e.numerator != nullptr ? e.numerator(file, numeratorText.c_str()) : 1.0;
    // For AC "mm/ms*ms" the numerator is Length("mm") = 0.001 and the squared time is 0.000001,
    // giving 1000. A denominator that is no squared time sends the full text, slash included, to
    // the whole rule. An unknown numerator has already ended the run before that.
    if (e.form == Form::kOverSquaredTime) {
        double squaredTime = 0;
        if (SquaredTime(denominatorText, &squaredTime)) return numerator / squaredTime;
        return e.whole(file, unit);
    }
    // Every Quotient row sets a denominator rule, and none of them returns 0: their fixed
    // spellings are non-zero and IsAnswer refuses a zero alias. For example, VE "km/h" gives 1000
    // / 3600 ≈ 0.2778, and FR "1/ms" skips the "1" text and gives 1 / 0.001 = 1000.
    return numerator / e.denominator(file, denominatorText);
}

// Falls back to the data file's timeFactor when the curve has no unit or an empty one. Otherwise
// the text is read as a time, and an unknown text ends the run naming datafile->path.
double CurveTimeScale(const Datafile *datafile, const Curve *curve) {
    // An empty unit text counts as none.
    if (curve->xUnit != nullptr && curve->xUnit[0] != '\0')
        return GetStringUnitsScale(datafile->path, curve->xUnit, kTypeTime);
    return datafile->timeFactor;
}
