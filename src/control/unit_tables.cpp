#include "control/unit_tables.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/line_reading.h"
#include "base/message_format.h"
#include "base/messages.h"
#include "control/signal_types.h"
#include "control/unit_expressions.h"
#include "control/unit_scales.h"
#include "textrules/byte_order_mark.h"

namespace {

// The rows whose scale is computed from their unit text, in the order in
// which they are computed. Temperature comes last and is an offset; every
// other row keeps the scale 1. Current (CU) and voltage (VO) are computed too:
// an output row of mA or kV then converts currents and voltages into that
// unit, so that the values match the unit text they carry (with the scale 1,
// a row of mA would label amperes as milliamperes).
constexpr int kComputedTypes[] = {1,  2,  4,  5,  7,  9,  10, 11, 12, 14, 15, 18,
                                  19, 23, 24, 25, 26, 33, 34, 35, 36, 37, 38, 39};

bool IsComputed(int type) {
    for (int computed : kComputedTypes)
        if (computed == type) return true;
    return false;
}

[[noreturn]] void EndInFile(FILE *file, const char *name) {
    std::fclose(file);
    const std::string text = std::string("in file ") + Shown(name);
    VelkPrintError(text.c_str());
}

// A unit text that does not fit a table row: the rule of its type rejects it
// with its own message; a type without a rule gets the quantity's message.
[[noreturn]] void RejectLongUnitText(int type, const char *text, const char *name) {
    if (type == kTypeTemperature)
        GetTemperatureUnitScale(name, text, 0);
    else if (IsComputed(type))
        GetStringUnitsScale(name, text, type);
    EndWithUnknownUnitOfType(type, text, name);
}

}  // namespace

int ParseUnitsFile(FILE *file, UnitTable *table, const char *name) {
    // Lines are read whole, as in the other control-side files: read in
    // pieces, the tail of a long comment would count as a row of its own. A
    // comment line is skipped whole whatever its length (a pasted note or a
    // ruler of dashes); any other line longer than 4095 characters ends the
    // run.
    textrules::SkipByteOrderMark(file);
    char line[kLineBufferSize];
    int lineNumber = 0;
    while (ReadTextLine(file, line, lineNumber + 1, name, LongLines::kSkipLongComment)) {
        ++lineNumber;
        if (line[0] == '#') continue;
        if (char *comment = std::strchr(line, '#')) *comment = '\0';
        if (std::strlen(line) < 2) EndInFile(file, name);
        const int type = GetSignalType(line);
        if (type == 0) EndInFile(file, name);
        const char *semicolon = std::strchr(line, ';');
        if (semicolon == nullptr) {
            char text[64];
            std::snprintf(text, sizeof text, "Error: Missing ; in line %d of file ", lineNumber);
            VelkPrintError((std::string(text) + Shown(name)).c_str());
        }
        // Only blanks and the line end delimit the unit text; tabs and
        // carriage returns belong to it.
        const char *start = semicolon + 1;
        while (*start == ' ') ++start;
        const size_t length = std::strcspn(start, " \n");
        const std::string unit(start, length);
        if (length > kMaxUnitTextLength) RejectLongUnitText(type, unit.c_str(), name);
        std::memcpy(table->unitText[type], unit.c_str(), length + 1);
    }
    std::fclose(file);

    for (double &scale : table->scale) scale = 1.0;
    for (int type : kComputedTypes) {
        if (table->unitText[type][0] != '\0')
            table->scale[type] = GetStringUnitsScale(name, table->unitText[type], type);
    }
    if (table->unitText[kTypeTemperature][0] != '\0')
        table->scale[kTypeTemperature] = GetTemperatureUnitScale(name, table->unitText[kTypeTemperature], 0);
    return 0;
}
