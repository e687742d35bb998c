// VELKrate.cfg of the installation: colours, curve colours, line widths and
// point sizes, the browser command and the post-processor programs.
#pragma once

#include <string>

// Reads "<installDir>/config/VELKrate.cfg" into Workspace.config and the
// browser and post-processor fields. Every failure ends the run, also a
// post-processor path, or the browser of option -b in post-processor mode
// (from the file or the BROWSER variable), that csh cannot quote, and a
// post-processor path that is not an executable file. Returns 0.
int ReadConfigFile();

// The path of VELKrate.cfg in the installation, made absolute against the
// working directory, as messages show it.
std::string ConfigFilePath();

// Row of the first colour of that name (case-sensitive), or -1.
int FindColor(const char *name);
