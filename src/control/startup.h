// Start-up of the rating program, up to the control file.
#pragma once

// The workspace, "VELKrate.log" and "VELKrate.msg", INST_PATH, the banner and
// the command line.
void StartUp(int argc, char *argv[]);

// VELKrate.cfg, the internal and output unit tables and the two mapping files.
void ReadConfiguration();
