// The unit-scale rules: turn a single unit text (or one of a few product
// spellings) of one physical quantity into its scale, the SI value of one
// unit (0.001 for mm, 3600 for h). Each rule knows a list of fixed spellings,
// then asks the unit-mapping rows of its own signal type for a user alias
// (a number, or the name of another unit that is tried once more), and ends
// the run naming the text and the file when nothing matched.
//
// `file` is the name shown in messages; `unit` is never changed; `retry` is 0
// for every outside caller (1 is the rule's own second attempt).
#pragma once

#include <string>

// Longest unit text a rule accepts; a longer text is an unknown unit.
inline constexpr size_t kMaxUnitTextLength = 255;

double GetLengthUnitScale(const char *file, const char *unit, int retry);
double GetTimeUnitScale(const char *file, const char *unit, int retry);
double GetMassUnitScale(const char *file, const char *unit, int retry);
double GetForceUnitScale(const char *file, const char *unit, int retry);
double GetEnergyUnitScale(const char *file, const char *unit, int retry);
double GetPowerUnitScale(const char *file, const char *unit, int retry);
double GetPressureUnitScale(const char *file, const char *unit, int retry);
double GetFrequencyUnitScale(const char *file, const char *unit, int retry);
double GetCurrentUnitScale(const char *file, const char *unit, int retry);
double GetVoltageUnitScale(const char *file, const char *unit, int retry);
// Any case: rad, grad, deg and the ISO 8859-1 degree sign.
double GetAngleUnitScale(const char *file, const char *unit, int retry);
// The additive offset that turns a value of the unit into kelvin (K 0, C 273.15).
double GetTemperatureUnitScale(const char *file, const char *unit, int retry);
double GetAccelerationUnitScale(const char *file, const char *unit, int retry);
double GetKubicLengthUnitScale(const char *file, const char *unit, int retry);
double GetSquareLengthUnitScale(const char *file, const char *unit, int retry);
double GetMomentUnitScale(const char *file, const char *unit, int retry);

// A quantity that knows only its base unit (scale 1); `type` chooses the
// mapping rows and the quantity name of the message.
double GetDefaultUnitScale(const char *file, int type, const char *base, const char *unit, int retry);

// Product spellings without aliases. The first two end the run on an unknown
// text; the squared time gives 0 and leaves the decision to the caller.
double GetMassLengthUnitScale(const char *file, const char *unit);
double GetMassSquareLengthUnitScale(const char *file, const char *unit);
double GetSquareTimeUnitScale(const char *unit);

// The alias look-up: *out becomes a copy of unit; the first mapping row of the
// type with exactly this unit text answers with its number (whatever its size:
// callers take only values below 9e40), or puts the unit name it names into
// *out and gives 1e41; without such a row the result is 1e41.
double CheckForMappedUnit(const char *unit, int type, std::string *out);

// Ends the run with an unknown-unit message. `format` holds "%s" for the unit
// text and the file, preceded by one for `quantity` when that is not null.
[[noreturn]] void EndWithUnknownUnit(const char *format, const char *quantity, const char *unit, const char *file);

// "Error: unknown %s unit: %s, file: %s" with the quantity name of the type.
[[noreturn]] void EndWithUnknownUnitOfType(int type, const char *unit, const char *file);
