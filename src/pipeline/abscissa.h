// The abscissa of a signal's curves: time, or the dimension that column 6
// of an ISO 9790 signal line names (a force over a deflection), and the
// word with which messages name it.
#pragma once

#include <string>

#include "control/records.h"

// The signal type of the abscissa: time when the signal names none, 0 for a
// code that names no dimension.
int AbscissaType(const Signal *signal);

// The abscissa as messages name it: "time", or the dimension's name in
// lower case ("displacement"); "abscissa" for a code that names none (00 included).
std::string AbscissaName(const Signal *signal);
