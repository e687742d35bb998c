// map_units.txt (unit spellings per dimension) and name_mapping.txt (aliases
// of signal names), each looked for in the working directory first, then in
// the installation's config directory.
#pragma once

#include <cstdio>

// Reads the rows of an open map_units.txt into Workspace.unitMappings.
void ReadUnitMappings(FILE *file);
// Reads the rows of an open name_mapping.txt into Workspace.nameMappings.
void ReadNameMappings(FILE *file);

// Finds, reads and closes both files; a missing map_units.txt is only a
// warning, a missing name_mapping.txt is not mentioned.
void ReadMappingFiles();
