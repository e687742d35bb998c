/*
 * Turns a single unit text of one quantity into its SI scale through a table-driven UnitRule per
 * quantity. Each exported getter hands its static rule to ApplyRule. ApplyRule first compares the
 * text with the rule's fixed spellings (exactly, cleaned or upper-cased), then asks
 * CheckForMappedUnit for an alias among the WS->unitMappings rows of the rule's look-up type, and
 * on a named alias repeats once with that name. A text that is still unknown ends the run through
 * EndWithUnknownUnit with the rule's message. GetDefaultUnitScale builds a one-spelling rule on
 * the spot, and the product getters compare cleaned text against fixed tables without aliases.
 */
#include "control/unit_scales.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "base/memory.h"
#include "base/message_format.h"
#include "base/messages.h"
#include "base/text_helpers.h"
#include "control/records.h"
#include "control/signal_types.h"

namespace {

// Look-up types of the rules (the mapping rows they consult).
constexpr int kTypeAC = 2, kTypeAN = 4, kTypeCU = 7, kTypeDS = 10, kTypeEN = 12, kTypeFO = 14,
              kTypeFR = 15, kTypeMA = 23, kTypeMO = 24, kTypePO = 25, kTypePR = 26, kTypeTE = 32, kTypeTI = 33,
              kTypeVO = 37, kTypeVU = 38, kTypeAR = 39;

// Angles are scaled to radians: DEG is kPi / 180 ≈ 0.0174533 and GRAD is kPi / 200.
constexpr double kPi = 3.14159265358979323846;

// Same shape as the table row in unit_expressions.cpp; both sit in anonymous namespaces, so they
// are separate types.
struct UnitSpelling {
    const char *text;
    double value;
};

// How a rule compares a text with its spellings.
enum class Compare {
    kExact,      // whole text, byte for byte
    kCleaned,    // a copy without surrounding white space and parentheses
    kUpperCase,  // a copy with a to z turned into capitals
};

// One quantity's look-up recipe. spellings views a static table, or, in GetDefaultUnitScale, a
// local array that lives through the ApplyRule call.
struct UnitRule {
    int lookupType;
    Compare compare;
    std::span<const UnitSpelling> spellings;
    const char *message;   // the second attempt's message
    const char *quantity;  // non-null: the message names the quantity first
    // Read only by IsAnswer, so it affects aliases alone; fixed spellings are returned as found.
    bool offsets = false;  // values are additive offsets (temperatures), not factors
};

// Each value is the SI value of one unit: km is 1000, so 2 km is 2 * 1000 = 2000 m.
constexpr UnitSpelling kLengths[] = {{"mm", 0.001}, {"cm", 0.01}, {"m", 1}, {"km", 1000}};
constexpr UnitSpelling kTimes[] = {{"ms", 0.001}, {"s", 1}, {"min", 60}, {"h", 3600}};
// kg is 1 because the SI base unit is the kilogram: t is 1000 kg and mg is 0.000001 kg.
constexpr UnitSpelling kMasses[] = {{"kg", 1}, {"g", 0.001}, {"mg", 0.000001}, {"t", 1000}};
constexpr UnitSpelling kForces[] = {{"N", 1}, {"mN", 0.001}, {"kN", 1000}, {"daN", 10}};
constexpr UnitSpelling kEnergies[] = {{"J", 1}, {"mJ", 0.001}, {"kJ", 1000}, {"MJ", 1000000}};
constexpr UnitSpelling kPowers[] = {{"W", 1}, {"mW", 0.001}, {"kW", 1000}, {"MW", 1000000}};
constexpr UnitSpelling kPressures[] = {{"Pa", 1}, {"mPa", 0.001}, {"hPa", 100}, {"kPa", 1000}, {"MPa", 1000000}};
constexpr UnitSpelling kFrequencies[] = {{"Hz", 1}, {"kHz", 1000}, {"MHz", 1000000}, {"GHz", 1000000000}};
constexpr UnitSpelling kCurrents[] = {{"A", 1}, {"kA", 1000}, {"mA", 0.001}};
constexpr UnitSpelling kVoltages[] = {{"V", 1}, {"kV", 1000}, {"mV", 0.001}};
// Compared in capitals; the last one is the ISO 8859-1 degree sign.
constexpr UnitSpelling kAngles[] = {{"RAD", 1}, {"GRAD", kPi / 200}, {"DEG", kPi / 180}, {"\xB0", kPi / 180}};
// A Celsius text gives 273.15, the amount added to reach kelvin. K's 0 is a valid result because
// fixed spellings bypass IsAnswer.
constexpr UnitSpelling kTemperatures[] = {{"K", 0}, {"C", 273.15}};  // offsets to kelvin
// These are compared exactly, so only these spellings match. "m/s2" gives 1, and "mm/min^2" gives
// 0.001 / 3600, since a squared minute is 60 * 60 = 3600 s*s.
constexpr UnitSpelling kAccelerations[] = {
    {"m/s*s", 1},
    {"m/s2", 1},
    {"m/s^2", 1},
    {"m/ms*ms", 1000000},
    {"m/min^2", 1.0 / 3600},
    {"m/min2", 1.0 / 3600},
    {"m/h^2", 1.0 / 12960000},
    {"m/h2", 1.0 / 12960000},
    {"mm/ms*ms", 1000},
    {"mm/s2", 0.001},
    {"mm/s^2", 0.001},
    {"mm/min^2", 0.001 / 3600},
    {"mm/min2", 0.001 / 3600},
    {"mm/h^2", 0.001 / 12960000},
    {"mm/h2", 0.001 / 12960000},
};
// Compared cleaned, so "(l)" matches "l" = 0.001 m*m*m; cm*cm*cm is 0.01^3 = 0.000001.
constexpr UnitSpelling kVolumes[] = {
    {"m*m*m", 1}, {"cm*cm*cm", 0.000001}, {"mm*mm*mm", 0.000000001}, {"l", 0.001}, {"hl", 0.1}, {"ml", 0.000001}};
constexpr UnitSpelling kAreas[] = {{"m*m", 1}, {"cm*cm", 0.0001}, {"mm*mm", 0.000001}, {"km*km", 1000000}};
// Each product multiplies its factors: kN*mm is 1000 * 0.001 = 1 and N*mm is 0.001.
constexpr UnitSpelling kMoments[] = {
    {"N*m", 1},     {"Nm", 1},      {"m*N", 1},
    {"kN*m", 1000}, {"m*kN", 1000},
    {"kN*mm", 1},   {"mm*kN", 1},
    {"mm*N", 0.001}, {"N*mm", 0.001},
};
// t*mm is 1000 * 0.001 = 1; kg*mm is 1 * 0.001 = 0.001.
constexpr UnitSpelling kMassLengths[] = {
    {"kg*m", 1},      {"kgm", 1},       {"m*kg", 1},
    {"t*m", 1000},    {"m*t", 1000},
    {"kg*mm", 0.001}, {"mm*kg", 0.001},
    {"t*mm", 1},      {"mm*t", 1},
};
// t*mm*mm is 1000 * 0.000001 = 0.001.
constexpr UnitSpelling kMassSquareLengths[] = {
    {"kg*m*m", 1},          {"m*m*kg", 1},
    {"t*m*m", 1000},        {"m*m*t", 1000},
    {"t*mm*mm", 0.001},     {"mm*mm*t", 0.001},
    {"kg*mm*mm", 0.000001}, {"mm*mm*kg", 0.000001},
};
// h^2 is 3600 * 3600 = 12960000; GetSquareTimeUnitScale reports any other text as 0.
constexpr UnitSpelling kSquareTimes[] = {
    {"s*s", 1},       {"s2", 1},      {"s^2", 1},
    {"ms*ms", 0.000001},
    {"min^2", 3600},  {"min2", 3600},
    {"h^2", 12960000}, {"h2", 12960000},
};

// Takes the quantity name first, then the unit and the file. Rules with a non-null quantity and
// EndWithUnknownUnitOfType use it.
constexpr const char kUnknownOfQuantity[] = "Error: unknown %s unit: %s, file: %s";
// For product spellings, which name no quantity.
constexpr const char kUnknownProduct[] = "Error: unknown unit: %s, file: %s";

// Each rule's lookupType selects the mapping rows it consults: length aliases come from rows of
// type 10 (kTypeDS) and time aliases from type 33.
const UnitRule kLengthRule{kTypeDS, Compare::kExact, kLengths, "Error: unknown length unit: %s, file: %s", nullptr};
const UnitRule kTimeRule{kTypeTI, Compare::kExact, kTimes, "Error: unknown time unit: %s, file: %s", nullptr};
const UnitRule kMassRule{kTypeMA, Compare::kExact, kMasses, "Error: unknown mass unit: %s, file: %s", nullptr};
const UnitRule kForceRule{kTypeFO, Compare::kExact, kForces, "Error: unknown force unit: %s, file: %s", nullptr};
const UnitRule kEnergyRule{kTypeEN, Compare::kExact, kEnergies, "Error: unknown energy unit: %s, file: %s",
                           nullptr};
const UnitRule kPowerRule{kTypePO, Compare::kExact, kPowers, "Error: unknown power unit: %s, file: %s", nullptr};
const UnitRule kPressureRule{kTypePR, Compare::kExact, kPressures, "Error: unknown pressure unit: %s, file: %s",
                             nullptr};
const UnitRule kFrequencyRule{kTypeFR, Compare::kExact, kFrequencies, kUnknownOfQuantity, "Frequency"};
const UnitRule kCurrentRule{kTypeCU, Compare::kExact, kCurrents, "Error: unknown current unit: %s, file: %s",
                            nullptr};
const UnitRule kVoltageRule{kTypeVO, Compare::kExact, kVoltages, kUnknownOfQuantity, "Voltage"};
// Only the comparison copy is upper-cased, so "deg" and "Deg" match "DEG", but the alias look-up
// receives the text as written.
const UnitRule kAngleRule{kTypeAN, Compare::kUpperCase, kAngles, "Error: unknown angle unit: %s, file: %s",
                          nullptr};
const UnitRule kTemperatureRule{kTypeTE, Compare::kExact, kTemperatures,
                                "Error: unknown temperature unit: %s, file: %s", nullptr, true};
const UnitRule kAccelerationRule{kTypeAC, Compare::kExact, kAccelerations,
                                 "Error: unknown acceleration unit: %s, file: %s", nullptr};
// Cleaned comparison, so "( m*m*m )" matches, whereas surrounding blanks make the text unknown to
// an exact rule.
const UnitRule kVolumeRule{kTypeVU, Compare::kCleaned, kVolumes, "Error: unknown length unit: %s, file: %s",
                           nullptr};
const UnitRule kAreaRule{kTypeAR, Compare::kCleaned, kAreas, "Error: unknown area unit: %s, file: %s", nullptr};
const UnitRule kMomentRule{kTypeMO, Compare::kCleaned, kMoments, "Error: unknown moment unit: %s, file: %s",
                           nullptr};

// Works on a copy so the caller's text stays unchanged. Upper-casing touches only a to z, and the
// first equal spelling wins.
bool FindSpelling(std::span<const UnitSpelling> spellings, Compare compare, const char *unit, double *value) {
    std::string copy(unit);
    const char *compared = copy.c_str();
    if (compare == Compare::kCleaned) {
        compared = CleanUnitString(copy.data());
    } else if (compare == Compare::kUpperCase) {
        for (char &c : copy)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    for (const UnitSpelling &spelling : spellings) {
        if (std::strcmp(compared, spelling.text) == 0) {
            *value = spelling.value;
            return true;
        }
    }
    return false;
}

// An alias answers with a number below 9e40. A scale of 0 is no answer
// either: it would turn every value into 0, or a quotient into a division by 0.
// An offset of 0 is one: it is kelvin's (a map_units.txt line TE Kelvin, 0).
bool IsAnswer(const UnitRule &rule, double value) {
    // kUnset (1e41) fails the first test, so a missing row is no answer; a value of 0 passes only
    // for an offsets rule.
    return value < kUnsetLimit && (rule.offsets || value != 0.0);
}

// Every failing path of ApplyRule ends through here, with the rule's message and optional
// quantity.
[[noreturn]] void EndWithRuleMessage(const UnitRule &rule, const char *unit, const char *file) {
    EndWithUnknownUnit(rule.message, rule.quantity, unit, file);
}

// The shape shared by every single-unit rule: fixed spellings, then the alias
// rows of the rule's type, then one more attempt with the name an alias gave.
double ApplyRule(const UnitRule &rule, const char *file, const char *unit, int retry) {
    // A null text becomes empty, which matches no fixed spelling of the static rules and ends the
    // run unless a mapping row for the empty text answers.
    if (unit == nullptr) unit = "";
    // A text over kMaxUnitTextLength (255) characters is unknown without any comparison or
    // look-up.
    if (std::strlen(unit) > kMaxUnitTextLength) EndWithRuleMessage(rule, unit, file);
    double value = 0;
    if (FindSpelling(rule.spellings, rule.compare, unit, &value)) return value;
    std::string attempt;
    // attempt receives a copy of unit, or the unit name an alias row gives; a row mapping "x1" to
    // "mm" leaves "mm" in attempt.
    const double mapped = CheckForMappedUnit(unit, rule.lookupType, &attempt);
    if (IsAnswer(rule, mapped)) return mapped;
    // There is only one extra attempt: at retry 1 an alias naming yet another unit is not
    // followed. Without a matching row, attempt equals unit, so the second pass repeats the
    // look-up and ends with the message, which then names attempt.
    if (retry == 0) return ApplyRule(rule, file, attempt.c_str(), 1);
    // Reached only when retry is non-zero, since retry 0 always returns through the recursive
    // call.
    EndWithRuleMessage(rule, unit, file);
}

// Product spellings: compared with a cleaned copy, no aliases.
bool FindProduct(std::span<const UnitSpelling> spellings, const char *unit, double *value) {
    // A null text counts as unknown; each caller then ends the run or returns 0.
    if (unit == nullptr) return false;
    return FindSpelling(spellings, Compare::kCleaned, unit, value);
}

// The unit text and the file name are arguments of the fixed format, never
// part of it.
std::string FormatUnknownUnit(const char *format, const char *quantity, const char *unit, const char *file) {
    unit = Shown(unit);
    file = Shown(file);
    // The first pass, with a null buffer, only measures the formatted length. The buffer gets one
    // more byte for the terminating NUL that the second pass writes. A negative length leaves a
    // one-byte buffer and an empty result.
    const int length = quantity != nullptr ? std::snprintf(nullptr, 0, format, quantity, unit, file)
                                           : std::snprintf(nullptr, 0, format, unit, file);
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    if (quantity != nullptr)
        std::snprintf(text.data(), text.size(), format, quantity, unit, file);
    else
        std::snprintf(text.data(), text.size(), format, unit, file);
    // Drops the NUL so that the string's size is the message length.
    text.resize(text.size() - 1);
    return text;
}

}  // namespace

void EndWithUnknownUnit(const char *format, const char *quantity, const char *unit, const char *file) {
    VelkPrintError(FormatUnknownUnit(format, quantity, unit, file).c_str());
}

// The type's name is formatted into the text before FreeMemo releases it, which is why the message
// is built before the free and printed after.
void EndWithUnknownUnitOfType(int type, const char *unit, const char *file) {
    char *name = GetSignalNameByType(type);
    const std::string text = FormatUnknownUnit(kUnknownOfQuantity, name, unit, file);
    FreeMemo(name);
    VelkPrintError(text.c_str());
}

// Rows are scanned in order, and the first row of this type with an equal unit text decides, so a
// later duplicate row is never used.
double CheckForMappedUnit(const char *unit, int type, std::string *out) {
    if (unit == nullptr) unit = "";
    *out = unit;
    // Without a workspace there are no rows. *out already holds the unit, so a retry repeats the
    // same text.
    if (WS == nullptr) return kUnset;
    for (int i = 0; i < WS->unitMappingCount; ++i) {
        const UnitMapping &row = WS->unitMappings[i];
        if (row.signalType != type || row.unitText == nullptr || std::strcmp(row.unitText, unit) != 0) continue;
        // A null definition is read as empty, which parses as no number and leaves *out empty.
        const char *definition = row.definition != nullptr ? row.definition : "";
        char *end = nullptr;
        // strtod reads only a leading number: "0.0254" answers with 0.0254, while "mm" parses
        // nothing and becomes the name in *out. "inf" and "nan" parse but are not finite, so they
        // are names too.
        const double value = std::strtod(definition, &end);
        // Only a finite number is a factor; anything else names a unit.
        if (end != definition && std::isfinite(value)) return value;
        *out = definition;
        return kUnset;
    }
    return kUnset;
}

// Each getter binds one static rule and passes retry through, so ApplyRule's second pass stays
// bounded.
double GetLengthUnitScale(const char *file, const char *unit, int retry) {
    return ApplyRule(kLengthRule, file, unit, retry);
}
double GetTimeUnitScale(const char *file, const char *unit, int retry) {
    return ApplyRule(kTimeRule, file, unit, retry);
}
double GetMassUnitScale(const char *file, const char *unit, int retry) {
    return ApplyRule(kMassRule, file, unit, retry);
}
double GetForceUnitScale(const char *file, const char *unit, int retry) {
    return ApplyRule(kForceRule, file, unit, retry);
}
double GetEnergyUnitScale(const char *file, const char *unit, int retry) {
    return ApplyRule(kEnergyRule, file, unit, retry);
}
double GetPowerUnitScale(const char *file, const char *unit, int retry) {
    return ApplyRule(kPowerRule, file, unit, retry);
}
double GetPressureUnitScale(const char *file, const char *unit, int retry) {
    return ApplyRule(kPressureRule, file, unit, retry);
}
double GetFrequencyUnitScale(const char *file, const char *unit, int retry) {
    return ApplyRule(kFrequencyRule, file, unit, retry);
}
double GetCurrentUnitScale(const char *file, const char *unit, int retry) {
    return ApplyRule(kCurrentRule, file, unit, retry);
}
double GetVoltageUnitScale(const char *file, const char *unit, int retry) {
    return ApplyRule(kVoltageRule, file, unit, retry);
}
double GetAngleUnitScale(const char *file, const char *unit, int retry) {
    return ApplyRule(kAngleRule, file, unit, retry);
}
// Returns an additive offset, not a factor: "C" gives 273.15 and "K" gives 0.
double GetTemperatureUnitScale(const char *file, const char *unit, int retry) {
    return ApplyRule(kTemperatureRule, file, unit, retry);
}
double GetAccelerationUnitScale(const char *file, const char *unit, int retry) {
    return ApplyRule(kAccelerationRule, file, unit, retry);
}
double GetKubicLengthUnitScale(const char *file, const char *unit, int retry) {
    return ApplyRule(kVolumeRule, file, unit, retry);
}
double GetSquareLengthUnitScale(const char *file, const char *unit, int retry) {
    return ApplyRule(kAreaRule, file, unit, retry);
}
double GetMomentUnitScale(const char *file, const char *unit, int retry) {
    return ApplyRule(kMomentRule, file, unit, retry);
}

// The quantity name is copied into a std::string before FreeMemo because the rule keeps
// quantity.c_str() for its message. The local spelling array lives until ApplyRule returns.
double GetDefaultUnitScale(const char *file, int type, const char *base, const char *unit, int retry) {
    char *name = GetSignalNameByType(type);
    const std::string quantity(name);
    FreeMemo(name);
    // A null base becomes the empty spelling, which only an empty unit text matches, with scale 1.
    const UnitSpelling spelling[] = {{base != nullptr ? base : "", 1}};
    const UnitRule rule{type, Compare::kExact, spelling, kUnknownOfQuantity, quantity.c_str()};
    return ApplyRule(rule, file, unit, retry);
}

// Cleaned comparison and no aliases: "( t*mm )" gives 1, and an unknown text ends the run without
// naming a quantity.
double GetMassLengthUnitScale(const char *file, const char *unit) {
    double value = 0;
    if (!FindProduct(kMassLengths, unit, &value)) EndWithUnknownUnit(kUnknownProduct, nullptr, unit, file);
    return value;
}

double GetMassSquareLengthUnitScale(const char *file, const char *unit) {
    double value = 0;
    if (!FindProduct(kMassSquareLengths, unit, &value)) EndWithUnknownUnit(kUnknownProduct, nullptr, unit, file);
    return value;
}

// Unlike the other product getters, it never ends the run: an unknown or null text gives 0, and
// callers test for that.
double GetSquareTimeUnitScale(const char *unit) {
    double value = 0;
    return FindProduct(kSquareTimes, unit, &value) ? value : 0.0;
}
