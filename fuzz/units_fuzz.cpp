// Unit texts and unit files: GetStringUnitsScale on one unit text, then
// ParseUnitsFile on a whole unit file, both with user aliases in force.
//
// Input: byte 0 picks the signal type of the unit text (0 to 40); the rest is
// split at "#PART#" lines into the unit text, the unit file and alias rows
// ("<type> <alias> <definition>" per line, as the unit-mapping rows hold
// them).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "harness_support.h"
#include "memory.h"
#include "records.h"
#include "unit_expressions.h"
#include "unit_tables.h"

namespace {

// The alias rows as the mapping reader leaves them in the workspace.
void AddAliasRows(const std::string &rows) {
    size_t start = 0;
    while (start < rows.size()) {
        size_t end = rows.find('\n', start);
        if (end == std::string::npos) end = rows.size();
        const std::string line = rows.substr(start, end - start);
        start = end + 1;
        char alias[256], definition[256];
        int type = 0;
        if (std::sscanf(line.c_str(), "%d %255s %255s", &type, alias, definition) != 3) continue;
        UnitMapping *row = AppendElement(WS->unitMappings, WS->unitMappingCount);
        row->signalType = type;
        row->unitText = StrDup(alias);
        row->definition = StrDup(definition);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::EnterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const int type = data[0] % 41;
    std::vector<std::string> parts = fuzz::SplitParts(data + 1, size - 1, 3);
    parts.resize(3);
    const std::string unit = parts[0].c_str();  // a text ends at its first zero byte
    fuzz::WriteFile("units.txt", parts[1]);

    fuzz::RunReader([&] {
        CreateWorkspace();
        AddAliasRows(parts[2]);
        GetStringUnitsScale("unit.txt", unit.c_str(), type);
    });
    fuzz::RunReader([&] {
        CreateWorkspace();
        AddAliasRows(parts[2]);
        WS->internalUnits = GetMemoOf<UnitTable>();
        FILE *file = std::fopen("units.txt", "r");
        if (file == nullptr) fuzz::Finding("cannot open the unit file");
        ParseUnitsFile(file, WS->internalUnits, "units.txt");
    });
    return 0;
}
