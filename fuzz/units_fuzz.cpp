// Unit texts and unit files: GetStringUnitsScale on one unit text, then
// ParseUnitsFile on a whole unit file, both with the user aliases of a
// map_units.txt in force.
//
// Input: byte 0 picks the signal type of the unit text (0 to 40); the rest is
// split at "#PART#" lines into the unit text, the unit file and map_units.txt.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/memory.h"
#include "control/mapping_files.h"
#include "control/records.h"
#include "control/unit_expressions.h"
#include "control/unit_tables.h"
#include "harness_support.h"


namespace {

void ReadAliases() {
    FILE *file = std::fopen("map_units.txt", "r");
    if (file == nullptr) fuzz::Finding("cannot open map_units.txt");
    ReadUnitMappings(file);
    std::fclose(file);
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
    fuzz::WriteFile("map_units.txt", parts[2]);

    fuzz::RunReader([&] {
        CreateWorkspace();
        ReadAliases();
        GetStringUnitsScale("unit.txt", unit.c_str(), type);
    });
    fuzz::RunReader([&] {
        CreateWorkspace();
        ReadAliases();
        WS->internalUnits = GetMemoOf<UnitTable>();
        FILE *file = std::fopen("units.txt", "r");
        if (file == nullptr) fuzz::Finding("cannot open the unit file");
        ParseUnitsFile(file, WS->internalUnits, "units.txt");
    });
    return 0;
}
