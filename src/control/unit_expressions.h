// Unit expressions: the one entry that turns the unit text of a signal type
// into its scale (the SI value of one unit). It picks the unit-scale rule by
// the type and splits quotients at their first '/'.
#pragma once

#include "control/records.h"

// `file` is the name shown in messages (a unit file or a curve file); the unit
// text is not changed. Types whose scale does not depend on the text (and
// type 0) give 1; an unknown text ends the run naming the text and the file.
double GetStringUnitsScale(const char *file, const char *unit, int type);

// The SI value of one unit of a curve's times: the curve's own abscissa unit
// where its reader set one (an ISO-MME channel is in seconds, a PAM-View
// curve gives Abs_unit, a DIAdem time channel its unit key), else the time
// unit of the data file's DATAFILES line (0 when the line gives no system of
// units). The times are converted, and filtered, by this one unit, so that a
// file's own clock is never read on the line's. An unknown unit text ends
// the run naming it and the data file.
double CurveTimeScale(const Datafile *datafile, const Curve *curve);
