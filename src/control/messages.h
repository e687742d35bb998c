// Fatal errors, messages and the progress log of the rating program.
#pragma once

// Writes the text and a newline to stderr, then "In file %s" while the control
// file is parsed, and ends the program with exit code 1.
[[noreturn]] void VelkPrintError(const char *text);

// Writes the text unchanged to VELKrate.msg (when open) and to stderr; returns 1.
int VelkPrintMessage(const char *text);

// Leaves a progress dot on stderr and writes the text to VELKrate.log, flushed.
void WriteToLogFile(const char *text);

// Range check of a control-file parameter: 0 when value lies in [min, max]
// (a NaN passes); otherwise a fatal message naming the block and parameter.
int CheckParameterAndQuit(const char *block, const char *name, double value, double min, double max);

// Every exit of the program goes through here. A test harness may install a
// hook that is called first (it must not return to let the process go on).
using VelkExitHook = void (*)(int code);
void VelkSetExitHook(VelkExitHook hook);
[[noreturn]] void VelkExit(int code);
