// One HTML page per rated signal, filled from the signal template of its
// (sub)load case's method, with the colour texts and legend rows
// that the page shows beside the diagrams.
#pragma once

#include <cstdio>
#include <string>

#include "control/records.h"

// Fills the signal page of signal number signalIndex (from 0) of the (sub)load
// case from the template (read from its current position) into the page.
// subloadcaseIndex is -1 for a signal of a load case without subloadcases.
void ParseHtmlSignalPages(const Loadcase *loadcase, int loadcaseIndex, int subloadcaseIndex, int signalIndex,
                          const Signal *signal, FILE *tpl, FILE *page);

// A colour of the configuration's table as an HTML value in double quotes:
// "#rrggbb" for a row of the table, the named colours of the negative codes
// (-2 and -6 black, -3 red, -4 green, -5 blue), and "black" for an unset
// colour (-1) or a row beyond the table.
std::string GetHtmlColor(int index);

// The legend rows of a signal page, matching the diagrams of its method.
void WriteHtmlLegend(FILE *page, const Loadcase *loadcase, int signalIndex, const Signal *signal);
