// The installation's configuration files: VELKrate.cfg through
// ReadConfigFile, map_units.txt through ReadUnitMappings and name_mapping.txt
// through ReadNameMappings, each read on its own.
//
// Input: parts split at "#PART#" lines: VELKrate.cfg, map_units.txt,
// name_mapping.txt.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/memory.h"
#include "control/config_file.h"
#include "control/mapping_files.h"
#include "control/records.h"
#include "harness_support.h"

// Runs once before any input: creates the scratch directory that ClearScratch, WriteFile and
// RunReader work in, away from libFuzzer's corpus.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::EnterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Input with fewer separators gives fewer parts; resize pads them with empty strings, so an
    // input without separators still writes all three files.
    std::vector<std::string> parts = fuzz::SplitParts(data, size, 3);
    parts.resize(3);
    fuzz::ClearScratch();
    // WriteNamedFile creates the config directory before writing; WriteFile would not.
    fuzz::WriteNamedFile("config/VELKrate.cfg\n" + parts[0]);
    fuzz::WriteFile("map_units.txt", parts[1]);
    fuzz::WriteFile("name_mapping.txt", parts[2]);

    // Each reader runs in its own RunReader with a fresh workspace, so a fatal exit in one still
    // lets the next run.
    fuzz::RunReader([] {
        CreateWorkspace();
        WS->installDir = StrDup(".");
        ReadConfigFile();
    });
    fuzz::RunReader([] {
        CreateWorkspace();
        FILE *file = std::fopen("map_units.txt", "r");
        if (file == nullptr) fuzz::Finding("cannot open map_units.txt");
        ReadUnitMappings(file);
        std::fclose(file);
    });
    fuzz::RunReader([] {
        CreateWorkspace();
        FILE *file = std::fopen("name_mapping.txt", "r");
        if (file == nullptr) fuzz::Finding("cannot open name_mapping.txt");
        ReadNameMappings(file);
        std::fclose(file);
    });
    return 0;
}
