// Unit expressions: the one entry that turns the unit text of a signal type
// into its scale (the SI value of one unit). It picks the unit-scale rule by
// the type and splits quotients at their first '/'.
#pragma once

// `file` is the name shown in messages (a unit file or a curve file); the unit
// text is not changed. Types whose scale does not depend on the text (and
// type 0) give 1; an unknown text ends the run naming the text and the file.
double GetStringUnitsScale(const char *file, const char *unit, int type);
