// DIAdem files reach the pipeline through the DIAdem reader library: a silent
// probe tells whether a file is a DIAdem header, and a read hands every
// channel, paired with the time channel, to the curve callback, which copies
// it into a curve of the workspace's DIAdem buffer.
#pragma once

#include <cstdint>

#include "diadem/diadem.h"
#include "control/records.h"

// Clears all seven callbacks of the library, so that the probe reports
// nothing, and asks the library whether path is a DIAdem header.
bool IsDiademFile(const char *path);

// Reads every channel of the DIAdem header at path as a curve. Library
// messages go to the message file and stderr, library errors end the run.
// The new array belongs to the caller. Returns 0.
int ReadDiademCurves(const char *path, Curve **curves, int32_t *count);

// The curve callback: appends a copy of the channel pair y over x to
// Workspace.diademCurves; the fault of y, else of x, becomes the curve's
// Curve.readFault. Returns 1 when it kept a curve, else 0.
int Read_DiademCurve(DiademChannel *x, DiademChannel *y, int index);
