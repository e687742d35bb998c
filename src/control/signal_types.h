// Signal types: the physical quantity of a curve or a unit row, chosen by the
// two-letter dimension code of an ISO-MME channel code (characters 13-14).
// 1 to 40 for the codes of the table, 0 for an unknown code.
#pragma once

#include "control/records.h"

inline constexpr int kSignalTypeCount = 40;

// Frequently named types.
inline constexpr int kTypeAcceleration = 2;
inline constexpr int kTypeAngle = 4;
inline constexpr int kTypeCurrent = 7;
inline constexpr int kTypeFrequency = 15;
inline constexpr int kTypeTemperature = 32;
inline constexpr int kTypeTime = 33;
inline constexpr int kTypeVoltage = 37;

// The type of the dimension code in the first two characters of code (what
// follows is ignored). A text shorter than two characters gives 0 silently;
// an unknown code gives 0 and the message "Signal type in: '...' unknown"
// quoting the whole text.
int GetSignalType(const char *code);

// The two-letter code of a type 1 to 40, else null.
const char *SignalTypeCode(int type);

// A new text (release with FreeMemo) with the quantity name of the type;
// "unknown" for 0 and any value outside 1 to 40.
char *GetSignalNameByType(int type);

// The unit text (a new text, never null) that a curve of the data file gets
// in the output unit system when it carries no unit text of its own, and in
// *factor the number by which its values are multiplied to get there.
char *TypeToUnitString(const Datafile *datafile, int type, double *factor);

// A new text with the PAM-View dimension expression of the type, or null for
// types without one (0, 22, 28 and values outside the table).
char *TypeToPamviewUnitString(int type);
