// The control file: its top level (comments, blank lines, the GLOBAL_PARAMETERS
// and LOADCASE blocks). The blocks are read by their own readers.
#pragma once

// Reads Workspace.controlFile: the global parameters and the load cases.
void ReadControlFile();
