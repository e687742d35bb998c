// VELKrate.cfg of the installation: colours, curve colours, line widths and
// point sizes, the browser command and the post-processor programs.
#pragma once

#include <string>

#include "control/output_names.h"

// Reads "<installDir>/config/VELKrate.cfg" into Workspace.config and the
// browser and post-processor fields. Every failure ends the run, also a
// post-processor path, or the browser of option -b in post-processor mode
// (from the file or the BROWSER variable), that csh cannot quote. Returns 0.
int ReadConfigFile();

// The configured program of a post-processor format (null for none).
const char *PostProcessorProgram(OutputFormat format);

// Once the control file is read (OUTPUT_FORMAT and option -p known) and before
// anything is removed: ends the run when the post-processor that this run
// starts is not there. Only that program counts: the one OUTPUT_FORMAT names,
// in post-processor mode, when the HTML pass runs (not with -p, not when
// OUTPUT_FORMAT switched HTML output off, not with code 1). A bare name is
// looked for in PATH as the start script's csh looks for it, a path with '/'
// must be an executable regular file: "Error: Can't use program %s: it was
// not found on PATH", "Error: Can't use program path %s: it is not an
// executable file". An empty path is left to the session writers.
void CheckPostProcessorProgram();

// The path of VELKrate.cfg in the installation, made absolute against the
// working directory, as messages show it.
std::string ConfigFilePath();

// Row of the first colour of that name (case-sensitive), or -1.
int FindColor(const char *name);
