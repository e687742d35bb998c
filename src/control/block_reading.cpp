#include "control/block_reading.h"

#include <cstring>

#include "base/line_reading.h"
#include "base/message_format.h"
#include "base/messages.h"
#include "base/number_checks.h"
#include "control/records.h"

bool ReadControlLine(FILE *file, char *buffer, int *lineCounter) {
    // The number the line gets if there is one, so an over-long line is named right.
    if (!ReadTextLine(file, buffer, *lineCounter + 1, WS->controlFile)) return false;
    ++*lineCounter;
    SetNumberSource(WS->controlFile, *lineCounter);
    return true;
}

int CheckParameterAndQuit(const char *block, const char *name, double value, double min, double max) {
    // Written as two "greater than" tests so that a NaN passes.
    const bool belowMin = min > value;
    const bool aboveMax = value > max;
    if (!belowMin && !aboveMax) return 0;
    VelkPrintMessage("\nError: ");
    VelkPrintMessage(block);
    VelkPrintMessage(" parameter ");
    VelkPrintMessage(name);
    if (belowMin)
        VelkPrintMessage(VelkFormat(" < %f", min).c_str());
    else
        VelkPrintMessage(VelkFormat(" > %f", max).c_str());
    VelkPrintError("\nQuitting\n");
}

std::string CutAtSemicolon(const char *value) {
    const char *semicolon = std::strchr(value, ';');
    return semicolon != nullptr ? std::string(value, semicolon) : std::string(value);
}

void NoAnswerQuit(const std::string &answer, const char *keyword, const char *block) {
    VelkFatal("Error: no answer for %s (end of input): give %s in the %s block", answer.c_str(), keyword, block);
}
