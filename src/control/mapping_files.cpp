#include "control/mapping_files.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/input_files.h"
#include "base/line_reading.h"
#include "base/memory.h"
#include "base/message_format.h"
#include "base/messages.h"
#include "base/number_checks.h"
#include "base/text_helpers.h"
#include "control/records.h"
#include "control/signal_types.h"
#include "textrules/byte_order_mark.h"

namespace {

int DimensionType(const char *line) {
    if (std::strncmp(line, "AA", 2) == 0) return 1;
    if (std::strncmp(line, "AC", 2) == 0) return 2;
    if (std::strncmp(line, "AD", 2) == 0) return 3;
    if (std::strncmp(line, "AN", 2) == 0) return 4;
    return GetSignalType(line);
}

// A digit, or a sign or point before one: the start of a number, not of a
// unit name.
bool BeginsWithNumber(const char *text) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (*text == '+' || *text == '-') ++text;
    if (*text == '.') ++text;
    return digit(*text);
}

std::string InstalledPath(const char *name) { return VelkFormat("%s/config/%s", WS->installDir, name); }

}  // namespace

void ReadUnitMappings(FILE *file) {
    textrules::SkipByteOrderMark(file);
    char line[kLineBufferSize];
    int lineNumber = 0;
    while (ReadTextLine(file, line, ++lineNumber, "map_units.txt")) {
        if (line[0] == '#') continue;
        if (char *comment = std::strchr(line, '#')) *comment = '\0';
        const size_t length = std::strlen(line);
        const int type = length > 1 ? DimensionType(line) : 0;
        char *unitPart = CleanString(length > 3 ? line + 3 : line + length);
        if (*unitPart == '\0') continue;
        char *comma = std::strchr(unitPart, ',');
        if (comma == nullptr)
            VelkPrintError(
                VelkFormat("Error: no comma in unit mapping definition in line %d of 'map_units.txt' !", lineNumber)
                    .c_str());
        *comma = '\0';
        char *unitText = CleanString(unitPart);
        char *definition = CleanString(comma + 1);
        if (*unitText == '\0' || *definition == '\0')
            VelkPrintError(
                VelkFormat("Error: empty unit in mapping definition in line %d of 'map_units.txt' !", lineNumber)
                    .c_str());
        // A definition that begins with a number is a factor, read as the unit
        // rules read it: the number it begins with (0.5abc is 0.5, 9.81m is
        // 9.81). Only a decimal comma would give another number without a
        // word ("9,81" would scale by 9), and a factor that is no finite
        // number (1e999) every curve in that unit into nonsense. Other words
        // (inch, nano) name a unit, except a bare nan or inf.
        char *end = nullptr;
        const double factor = std::strtod(definition, &end);
        if (BeginsWithNumber(definition)) {
            if (IsDecimalComma(end)) FailNotANumber("map_units.txt", lineNumber, NumberField(definition).c_str());
            if (!std::isfinite(factor)) FailNotFinite("map_units.txt", lineNumber, NumberField(definition).c_str());
        } else if (end != definition && !std::isfinite(factor) &&
                   (*end == '\0' || std::strchr("+-.", *definition) != nullptr)) {
            FailNotFinite("map_units.txt", lineNumber, definition);
        }
        UnitMapping *row = AppendElement(WS->unitMappings, WS->unitMappingCount);
        row->unitText = StrDup(unitText);
        row->definition = StrDup(definition);
        row->signalType = type;
    }
}

void ReadNameMappings(FILE *file) {
    textrules::SkipByteOrderMark(file);
    char line[kLineBufferSize];
    int lineNumber = 0;
    while (ReadTextLine(file, line, ++lineNumber, "name_mapping.txt")) {
        if (line[0] == '\n' || line[0] == '#' || line[0] == '$') continue;
        char *separator = std::strchr(line, ';');
        if (separator == nullptr) continue;
        *separator = '\0';
        char *name = CleanString(line);
        if (*name == '\0') continue;
        NameMapping *row = AppendElement(WS->nameMappings, WS->nameMappingCount);
        row->name = StrDup(name);
        char *piece = separator + 1;
        for (;;) {
            char *next = std::strchr(piece, ';');
            if (next != nullptr) *next = '\0';
            char *alias = CleanString(piece);
            if (*alias != '\0') *AppendElement(row->aliases, row->aliasCount) = StrDup(alias);
            if (next == nullptr) break;
            piece = next + 1;
        }
    }
}

// Each file is read from the working directory, else from the config
// directory. A copy in the working directory that is there but cannot be read
// ends the run: the installation's file would count in its place without a
// word. So does a name-mapping file of the installation that is there but
// cannot be read, where a missing one is passed over: its renamings would be
// lost without a word. A units-mapping file that cannot be opened is named
// in a warning.
void ReadMappingFiles() {
    FILE *units = OpenInputFileIfPresent("map_units.txt");
    if (units == nullptr) units = OpenInputFile(InstalledPath("map_units.txt").c_str());
    if (FILE *file = units) {
        WriteToLogFile("Parsing units mapping file\n");
        ReadUnitMappings(file);
        std::fclose(file);
    } else {
        VelkPrintMessage("Warning: Can't open VELKrate units mapping file 'map_units.txt' !");
    }
    FILE *file = OpenInputFileIfPresent("name_mapping.txt");
    if (file == nullptr) file = OpenInputFileIfPresent(InstalledPath("name_mapping.txt").c_str());
    if (file != nullptr) {
        WriteToLogFile("Reading signal name mapping file\n");
        ReadNameMappings(file);
        std::fclose(file);
    }
}
