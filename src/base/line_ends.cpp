/*
 * Turns a line fault into the run's fatal message, naming the line and the file.
 */
#include "base/line_ends.h"

#include "base/message_format.h"

void FailLineFault(LineFault fault, int lineNumber, const char *fileName) {
    VelkFatal("Error: line %d of file %s %s", lineNumber, Shown(fileName), textrules::LineFaultText(fault));
}
